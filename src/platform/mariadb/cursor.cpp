// Results read from the server as their reader asks for rows.
#include "platform/mariadb/client.h"
#include "platform/mariadb/detail.h"

#include <errmsg.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace mariadb {

bool detail::fetchRows(MYSQL_RES* res, Result& out, size_t maxRows)
{
    const unsigned ncols = static_cast<unsigned>(out.data.size());
    ColumnData* const data = out.data.data();
    for (size_t n = 0; n < maxRows; ++n) {
        const MYSQL_ROW row = mysql_fetch_row(res);
        if (!row)
            return false;
        const unsigned long* len = mysql_fetch_lengths(res);
        for (unsigned c = 0; c < ncols; ++c) {
            if (row[c])
                data[c].appendText(row[c], len[c]);
            else
                data[c].appendNull();
        }
    }
    return true;
}

namespace {

// Blocks smaller than this are read in place: a thread would cost more than it saves.
constexpr size_t kCursorReaderMinRows = 512;
// Blocks the reading thread may hold ahead of the reader: one to hand over while it reads the next.
constexpr size_t kCursorBlocksAhead = 2;
// Blocks in flight when a second thread builds the strings: one read, one built, one handed over, one
// held by the reader, and one on its way back to be emptied.
constexpr size_t kCursorBlocksInFlight = 5;

void shape(Result& r, const std::vector<Column>& columns)
{
    if (r.columns.size() == columns.size() && r.data.size() == columns.size()) {
        r.clearRows();
        return;
    }
    r.columns = columns;
    r.data.clear();
    for (const Column& c : columns)
        r.data.emplace_back(c.kind);
}

}  // namespace

// The threads that read blocks ahead, and the blocks between them and the reader. When the strings of
// the blocks are built ahead, a second thread builds them (and frees the strings of the blocks handed
// back) while the first reads the next block from the connection: building and freeing a string per
// text value is as much work as reading the rows, and neither then waits for the other.
struct Cursor::Reader {
    struct Block {
        Result rows;
        bool last = false;  // no rows follow it (the end of the result, or the read stopped on an error)
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::mutex connection;      // held by the reading thread while it reads from the connection
    std::deque<Block> fetched;  // read, their strings still to build (with a building thread), in order
    std::deque<Block> ready;    // read ahead (and built), in order
    std::vector<Result> spare;  // handed back by the reader, to be emptied and refilled
    std::vector<Result> empty;  // emptied by the building thread, to be refilled
    size_t blocks = 0;          // blocks the reading thread made (with a building thread)
    bool building = false;      // a second thread builds the strings
    bool stop = false;
    bool readDone = false;       // the reading thread has nothing more to read
    bool ended = false;          // nothing more comes to `ready` (its last block is `last`, or a failure)
    std::exception_ptr failure;  // what stopped the reading otherwise (out of memory): that block's rows are gone
    std::thread thread;
    std::thread builder;

    void run(Cursor& cursor, const std::vector<Column>& columns, size_t blockRows)
    {
        for (;;) {
            Block b;
            {
                std::unique_lock lock(mutex);
                if (building) {
                    wake.wait(lock, [&] { return stop || !empty.empty() || blocks < kCursorBlocksInFlight; });
                    if (stop)
                        break;
                    if (!empty.empty()) {
                        b.rows = std::move(empty.back());
                        empty.pop_back();
                    } else {
                        ++blocks;
                    }
                } else {
                    wake.wait(lock, [&] { return stop || ready.size() < kCursorBlocksAhead; });
                    if (stop)
                        break;
                    if (!spare.empty()) {
                        b.rows = std::move(spare.back());
                        spare.pop_back();
                    }
                }
            }
            try {
                shape(b.rows, columns);  // a block handed back: its values are freed here, off the reader
                const std::lock_guard reading(connection);
                b.last = !cursor.readRows(b.rows, blockRows);
            } catch (...) {
                const std::lock_guard lock(mutex);
                failure = std::current_exception();
                break;
            }
            const std::lock_guard lock(mutex);
            const bool last = b.last;
            (building ? fetched : ready).push_back(std::move(b));
            wake.notify_all();
            if (last)
                break;
        }
        const std::lock_guard lock(mutex);
        readDone = true;
        if (!building)
            ended = true;
        wake.notify_all();
    }

    // The building thread: empties the blocks handed back first (the reading thread waits for them),
    // then builds the strings of the blocks read, in their order.
    void build(const std::vector<Column>& columns)
    {
        for (;;) {
            Result toEmpty;
            Block toBuild;
            bool emptying = false;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stop || !spare.empty() || !fetched.empty() || readDone; });
                if (stop)
                    break;
                if (!spare.empty()) {
                    toEmpty = std::move(spare.back());
                    spare.pop_back();
                    emptying = true;
                } else if (!fetched.empty()) {
                    toBuild = std::move(fetched.front());
                    fetched.pop_front();
                } else {
                    break;  // read to the end, and every block built
                }
            }
            if (emptying) {
                try {
                    shape(toEmpty, columns);
                } catch (...) {
                    continue;  // a block that could not be emptied is dropped: it held only rows already read
                }
                const std::lock_guard lock(mutex);
                empty.push_back(std::move(toEmpty));
                wake.notify_all();
                continue;
            }
            try {
                for (ColumnData& d : toBuild.rows.data)
                    d.buildStrings();
            } catch (...) {
                // out of memory: the values not built are built as they are read
            }
            const std::lock_guard lock(mutex);
            ready.push_back(std::move(toBuild));
            wake.notify_all();
        }
        const std::lock_guard lock(mutex);
        ended = true;
        wake.notify_all();
    }
};

Cursor::Cursor(Connection& c, void* res, QString where)
    : conn_(&c),
      res_(res),
      where_(std::move(where))
{
    if (res_)
        columns_ = c.describe(res_);
}

Cursor::Cursor(Connection& c, std::unique_ptr<detail::Statement> stmt, QString where)
    : conn_(&c),
      res_(nullptr),
      stmt_(std::move(stmt)),
      binary_(true),
      where_(std::move(where))
{
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt_->stmt);  // as executed
    columns_ = c.describe(meta);
    mysql_free_result(meta);
}

bool Cursor::readRows(Result& out, size_t maxRows)
{
    return stmt_ ? detail::fetchRows(*stmt_, out, maxRows)
                 : detail::fetchRows(static_cast<MYSQL_RES*>(res_), out, maxRows);
}

Cursor::~Cursor()
{
    release();
}

void Cursor::startReader(size_t blockRows)
{
    reader_ = std::make_unique<Reader>();
    Reader* r = reader_.get();
    r->building = buildStrings_;
    r->thread = std::thread([r, this, blockRows] { r->run(*this, columns_, blockRows); });
    if (r->building)
        r->builder = std::thread([r, this] { r->build(columns_); });
    readerRows_ = blockRows;
    readerReachedEnd_ = false;
}

void Cursor::stopReader(bool keep)
{
    if (!reader_)
        return;
    {
        const std::lock_guard lock(reader_->mutex);
        reader_->stop = true;
    }
    reader_->wake.notify_all();
    reader_->thread.join();
    if (reader_->builder.joinable())
        reader_->builder.join();
    // The blocks read and not yet built follow those built.
    for (Reader::Block& b : reader_->fetched)
        reader_->ready.push_back(std::move(b));
    reader_->fetched.clear();
    readerReachedEnd_ = reader_->failure || (!reader_->ready.empty() && reader_->ready.back().last);
    if (reader_->failure) {
        QString why = QStringLiteral("Reading the rows failed");
        try {
            std::rethrow_exception(reader_->failure);
        } catch (const std::exception& e) {
            why += QStringLiteral(": ") + QString::fromLocal8Bit(e.what());
        } catch (...) {
        }
        error_ = Error(where_, {{"HY001", CR_OUT_OF_MEMORY, why}}, false);
    }
    if (keep) {
        for (Reader::Block& b : reader_->ready) {
            if (!haveAhead_) {
                std::swap(ahead_, b.rows);
                haveAhead_ = true;
                aheadPos_ = 0;
                continue;
            }
            for (size_t c = 0; c < ahead_.data.size(); ++c)
                ahead_.data[c].appendRange(b.rows.data[c], 0, b.rows.data[c].size());
        }
    }
    reader_.reset();
}

void Cursor::finish()
{
    MYSQL* db = detail::handle(conn_->db_);
    // A read that ends on an error (a lost connection) is no end of the result.
    if (!error_ && stmt_ && stmt_->failed)
        error_ = conn_->failure(where_, *stmt_->failed);
    else if (!error_ && !stmt_ && mysql_errno(db) != 0)
        error_ = conn_->failure(where_);
    release();
    if (!error_)
        detail::drainResults(db, [&] { conn_->fail(where_); });
}

void Cursor::release()
{
    stopReader(false);
    if (!streaming())
        return;
    if (res_)
        mysql_free_result(static_cast<MYSQL_RES*>(res_));  // reads and drops what the server still sends
    res_ = nullptr;
    stmt_.reset();  // the same, and closes the statement
    if (conn_ && conn_->cursor_ == this)
        conn_->cursor_ = nullptr;
}

void Cursor::abandon()
{
    release();
    conn_ = nullptr;
    if (!error_)
        error_ =
            Error(where_, {{"08003", CR_CONNECTION_ERROR, "The connection was closed while its rows were read"}}, true);
}

std::unique_lock<std::mutex> Cursor::holdConnection()
{
    return reader_ ? std::unique_lock<std::mutex>(reader_->connection) : std::unique_lock<std::mutex>();
}

bool Cursor::takeReadAhead(Result& out)
{
    Reader& r = *reader_;
    std::unique_lock lock(r.mutex);
    r.wake.wait(lock, [&] { return !r.ready.empty() || r.ended; });
    if (!r.ready.empty()) {
        Reader::Block& b = r.ready.front();
        std::swap(out, b.rows);
        const bool last = b.last;
        r.spare.push_back(std::move(b.rows));  // the reader's earlier rows, emptied by the thread
        r.ready.pop_front();
        r.wake.notify_all();
        if (!last)
            return true;
    }
    lock.unlock();
    // The thread is done: the end of the result, a read stopped on an error, or a failure of its own.
    stopReader(false);
    finish();
    if (error_)
        throw *error_;
    return out.rowCount() > 0;
}

bool Cursor::fetch(Result& out, size_t maxRows)
{
    if (readRows(out, maxRows)) {
        if (maxRows >= kCursorReaderMinRows)
            startReader(maxRows);
        return true;
    }
    finish();
    if (error_)
        throw *error_;
    return out.rowCount() > 0;
}

bool Cursor::next(Result& block, size_t maxRows)
{
    if (reader_ && maxRows != readerRows_) {  // a reader that changes its block size: cut from ahead_
        stopReader(true);
        if (readerReachedEnd_)
            finish();
    }
    if (reader_)
        return takeReadAhead(block);
    shape(block, columns_);
    if (haveAhead_) {
        const size_t total = ahead_.rowCount();
        if (aheadPos_ < total) {
            const size_t to = total - aheadPos_ <= maxRows ? total : aheadPos_ + maxRows;
            if (aheadPos_ == 0 && to == total) {
                std::swap(block, ahead_);
            } else {
                for (size_t c = 0; c < block.data.size(); ++c)
                    block.data[c].appendRange(ahead_.data[c], aheadPos_, to);
                aheadPos_ = to;
                if (to < total)
                    return true;
            }
        }
        haveAhead_ = false;
        ahead_ = {};
        if (block.rowCount() > 0)
            return true;
    }
    if (streaming())
        return fetch(block, maxRows);
    if (error_)
        throw *error_;
    return false;
}

void Cursor::readAhead()
{
    if (!streaming())
        return;
    stopReader(true);
    if (!haveAhead_) {
        shape(ahead_, columns_);
        haveAhead_ = true;
        aheadPos_ = 0;
    }
    if (!readerReachedEnd_)
        while (readRows(ahead_, static_cast<size_t>(-1))) {
        }
    finish();
    if (error_)
        throw *error_;
}

}  // namespace mariadb
