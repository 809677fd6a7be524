// Results read from the server as their reader asks for rows.
#include "platform/mariadb/client.h"
#include "platform/mariadb/detail.h"

#include <errmsg.h>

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

Cursor::Cursor(Connection& c, void* res, QString where) : conn_(&c), res_(res), where_(std::move(where))
{
    if (res_)
        columns_ = c.describe(res_);
}

Cursor::~Cursor()
{
    release();
}

namespace {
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

void Cursor::release()
{
    awaitPrefetch();
    havePrefetched_ = false;
    prefetchFailure_ = nullptr;
    if (!res_)
        return;
    mysql_free_result(static_cast<MYSQL_RES*>(res_));  // reads and drops what the server still sends
    res_ = nullptr;
    if (conn_ && conn_->cursor_ == this)
        conn_->cursor_ = nullptr;
}

void Cursor::abandon()
{
    release();
    conn_ = nullptr;
    if (!error_)
        error_ = Error(where_, {{"08003", CR_CONNECTION_ERROR, "The connection was closed while its rows were read"}},
                       true);
}

namespace {
// Blocks smaller than this are read in place: a thread per block would cost more than it saves.
constexpr size_t kCursorPrefetchMinRows = 512;
}  // namespace

void Cursor::startPrefetch(size_t maxRows)
{
    shape(prefetched_, columns_);
    havePrefetched_ = true;
    prefetchedMore_ = false;
    prefetcher_ = std::thread([this, maxRows] {
        try {
            prefetchedMore_ = detail::fetchRows(static_cast<MYSQL_RES*>(res_), prefetched_, maxRows);
        } catch (...) {
            prefetchFailure_ = std::current_exception();
        }
    });
}

bool Cursor::awaitPrefetch()
{
    if (prefetcher_.joinable())
        prefetcher_.join();
    return havePrefetched_;
}

bool Cursor::takePrefetched(Result& out)
{
    awaitPrefetch();
    havePrefetched_ = false;
    if (prefetchFailure_) {  // the rows of that block are gone: the cursor cannot go on past them
        QString why = QStringLiteral("Reading the rows failed");
        try {
            std::rethrow_exception(std::exchange(prefetchFailure_, nullptr));
        } catch (const std::exception& e) {
            why += QStringLiteral(": ") + QString::fromLocal8Bit(e.what());
        } catch (...) {
        }
        release();
        error_ = Error(where_, {{"HY001", CR_OUT_OF_MEMORY, why}}, false);
        throw *error_;
    }
    std::swap(out, prefetched_);
    return prefetchedMore_;
}

bool Cursor::fetch(Result& out, size_t maxRows)
{
    MYSQL* db = detail::handle(conn_->db_);
    auto* res = static_cast<MYSQL_RES*>(res_);
    bool more = false;
    if (havePrefetched_) {
        more = takePrefetched(out);
        // The block read ahead was cut for a smaller reader: the rest comes from here.
        if (more && out.rowCount() < maxRows)
            more = detail::fetchRows(res, out, maxRows - out.rowCount());
    } else {
        more = detail::fetchRows(res, out, maxRows);
    }
    if (more) {
        if (maxRows >= kCursorPrefetchMinRows)
            startPrefetch(maxRows);
        return true;
    }
    // A fetch that ends on an error (a lost connection) is no end of the result.
    if (mysql_errno(db) != 0) {
        Error e = conn_->failure(where_);
        release();
        throw e;
    }
    release();
    detail::drainResults(db, [&] { conn_->fail(where_); });
    return out.rowCount() > 0;
}

bool Cursor::next(Result& block, size_t maxRows)
{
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
    if (res_)
        return fetch(block, maxRows);
    if (error_)
        throw *error_;
    return false;
}

void Cursor::readAhead()
{
    if (!res_)
        return;
    shape(ahead_, columns_);
    haveAhead_ = true;
    aheadPos_ = 0;
    MYSQL* db = detail::handle(conn_->db_);
    const bool more = havePrefetched_ ? takePrefetched(ahead_) : true;
    while (more && detail::fetchRows(static_cast<MYSQL_RES*>(res_), ahead_, static_cast<size_t>(-1))) {
    }
    if (mysql_errno(db) != 0) {
        error_ = conn_->failure(where_);
        release();
        throw *error_;
    }
    release();
}

}  // namespace mariadb
