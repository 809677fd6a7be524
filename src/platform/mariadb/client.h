#pragma once
// Thin wrapper over MariaDB's own client library (Connector/C).
//
// Values travel as QVariant: NULL is an invalid QVariant; integers qlonglong; floating double;
// DECIMAL as QString text so that amounts stay exact; DATE QDate; DATETIME/TIMESTAMP QDateTime;
// TIME QTime; text QString (UTF-8 on the wire); binary QByteArray. A zero date ('0000-00-00') reads
// as NULL.
//
// Statements go over the text protocol, except streamed reads, which go over the binary protocol where it
// gives the same values (Protocol); bound parameters are written into the statement as literals
// escaped by the library for this connection's character set and sql_mode, so quotes, backslashes
// and NUL bytes arrive intact.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace mariadb {

struct Diagnostic {
    QString sqlstate;
    long native = 0;
    QString message;
};

// A failed call, with the server's (or the library's) native number, SQLSTATE and message.
class Error : public std::runtime_error {
public:
    Error(QString where, QVector<Diagnostic> diags, bool lost);
    const QVector<Diagnostic>& diagnostics() const { return diags_; }
    long native() const { return diags_.isEmpty() ? 0 : diags_.front().native; }
    QString sqlstate() const { return diags_.isEmpty() ? QString() : diags_.front().sqlstate; }
    QString message() const;
    bool connectionLost() const { return lost_; }

private:
    QVector<Diagnostic> diags_;
    bool lost_;
};

enum class Kind { Integer, Real, Decimal, Text, Binary, Date, DateTime, Time, Other };

struct Column {
    QString name;      // label as the statement names it
    QString baseName;  // the table's own column name, when the server knows it
    QString table;     // the base table, when the server knows it
    Kind kind = Kind::Other;
    qulonglong size = 0;  // characters for text, bytes for binaries, digits for numbers
    short decimals = 0;
    bool nullable = true;
    bool autoIncrement = false;
};

namespace detail {
// The memory of a PodArray: blocks from 1 MiB on are mappings of their own, which the kernel grows in
// place or moves without copying.
void* growBlock(void* block, size_t oldBytes, size_t newBytes, bool& mapped);
void freeBlock(void* block, size_t bytes, bool mapped) noexcept;
}  // namespace detail

// An array of plain values that grows without copying its values once it is large (see growBlock): a
// large result never holds its old and new copies at once, and pages not yet written take no memory.
template <class T>
class PodArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodArray() = default;
    PodArray(const PodArray& o) { append(o.begin(), o.end()); }
    PodArray& operator=(const PodArray& o)
    {
        if (this != &o) {
            size_ = 0;
            append(o.begin(), o.end());
        }
        return *this;
    }
    PodArray(PodArray&& o) noexcept { swap(o); }
    PodArray& operator=(PodArray&& o) noexcept
    {
        swap(o);
        return *this;
    }
    ~PodArray() { detail::freeBlock(data_, capacity_ * sizeof(T), mapped_); }
    void swap(PodArray& o) noexcept
    {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(capacity_, o.capacity_);
        std::swap(mapped_, o.mapped_);
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }

    void push_back(T v)
    {
        if (size_ == capacity_) [[unlikely]]
            grow(size_ + 1);
        data_[size_++] = v;
    }
    void append(const T* first, const T* last)
    {
        const size_t n = static_cast<size_t>(last - first);
        if (n == 0)
            return;
        if (size_ + n > capacity_)
            grow(size_ + n);
        std::memcpy(data_ + size_, first, n * sizeof(T));
        size_ += n;
    }
    void append(size_t n, T v)
    {
        if (size_ + n > capacity_)
            grow(size_ + n);
        std::fill(data_ + size_, data_ + size_ + n, v);
        size_ += n;
    }
    void reserve(size_t n)
    {
        if (n > capacity_)
            resizeBlock(n);
    }
    void clear() { size_ = 0; }  // keeps the memory, for the next rows

private:
    void grow(size_t need) { resizeBlock(std::max<size_t>({need, capacity_ * 2, 16})); }
    void resizeBlock(size_t n)
    {
        data_ = static_cast<T*>(detail::growBlock(data_, capacity_ * sizeof(T), n * sizeof(T), mapped_));
        capacity_ = n;
    }

    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    bool mapped_ = false;
};

// The values of one column of a result, stored by type in contiguous arrays: a million-row result is
// a few large blocks, not millions of small objects. Values become QVariants only when read. Integers,
// dates, times and the ends of text values take no memory per row while every one of the column is the
// same (a version's project, year and version number), then 32 bits each while every one fits, 64 from
// the first that does not; NULLs take a byte per row only from the first NULL of the column on.
// Decimals are kept as whole numbers of their smallest unit (cents for DECIMAL(18,2)) while every value
// of the column reads back as the very text the server sent; the first that would not (more digits than
// 64 bits hold, another number of decimals) turns the column into text.
// Copies share the arrays until one of them changes, so a copy of a large result (a recordset handed
// to a grid) costs nothing.
class ColumnData {
public:
    explicit ColumnData(Kind kind = Kind::Other)
        : kind_(kind),
          s_(newStore())
    {
    }
    void appendNull();
    void appendInt(qint64 v);
    void appendReal(double v);
    void appendBytes(const char* p, qsizetype n);
    void appendDate(const QDate& d);
    void appendDateTime(const QDateTime& t);
    void appendTime(const QTime& t);
    // Appends a value as the text protocol sends it, converted to this column's kind.
    void appendText(const char* p, unsigned long n);
    // Appends the rows [from, to) of another column of the same kind.
    void appendRange(const ColumnData& other, size_t from, size_t to);
    void reserve(size_t n);
    void clear();
    // Builds the QString of every text and decimal value not built yet, so that value() only hands out
    // a shared copy: a stream's reading thread does it for the block its reader takes next. Values
    // appended later are built when read.
    void buildStrings();
    Kind kind() const { return kind_; }
    size_t size() const { return s_ ? s_->rows : 0; }
    bool isNull(size_t row) const { return !s_->null.empty() && s_->null[row] != 0; }
    QVariant value(size_t row) const;

    // Raw access for readers that must not build a QVariant per cell.
    qint64 intAt(size_t row) const { return numAt(*s_, row); }  // Integer, Date (Julian day), DateTime/Time (ms)
    double realAt(size_t row) const { return s_->real[row]; }
    // A decimal column kept in units: unitsAt(row) is the value in units of 10^-decimalScale() (0 on a
    // NULL). A decimal column kept as text reads through bytesAt.
    bool decimalInUnits() const { return kind_ == Kind::Decimal && s_ && !s_->decimalText; }
    int decimalScale() const { return s_ && s_->scale > 0 ? s_->scale : 0; }
    qint64 unitsAt(size_t row) const { return numAt(*s_, row); }
    // Text, binary and decimal-as-text values: the bytes as the server sent them (not NUL-terminated).
    const char* bytesAt(size_t row, qsizetype& length) const
    {
        const Store& s = *s_;
        const qint64 start = row == 0 ? 0 : numAt(s, row - 1);
        length = static_cast<qsizetype>(numAt(s, row) - start);
        return s.bytes.data() + start;
    }
    // Readings of many rows at once, for readers that go over a column: out[i] is intAt (or unitsAt) of
    // rows[i], 0 on a NULL.
    void numbersOfRows(const int* rows, size_t count, std::int64_t* out) const;
    // Of a column of numbers, dates, times or decimals kept in units: out[i] tells whether the row
    // first + i holds another value than the row before it (a NULL differs from any value); out[0] is 1.
    void changesInRange(size_t first, size_t count, quint8* out) const;

private:
    struct Store {
        size_t rows = 0;
        PodArray<quint8> null;  // empty while no value is NULL
        // integers, dates (Julian day), date-times (ms), times (ms), or end offsets: only `same` (and how
        // many) while every one is equal, then in `narrow` while every one fits 32 bits, else all in `wide`
        enum class Width : quint8 { Same, Narrow, Wide };
        Width width = Width::Same;
        qint64 same = 0;
        size_t sameCount = 0;
        PodArray<qint32> narrow;
        PodArray<qint64> wide;
        PodArray<double> real;
        PodArray<char> bytes;  // text, decimals kept as text and binaries, one after another
        // The first `built` rows' text or decimal values, built by buildStrings(). Past `built`, the
        // strings of the rows of an earlier fill (the column was cleared): each is refilled in place by
        // the next build when nothing else holds it, so a block read again and again allocates no
        // string per value.
        std::vector<QString> strings;
        size_t built = 0;
        int scale = -1;            // decimals in units: the decimals of every value; -1 before the first
        bool decimalText = false;  // decimals kept as text, in `bytes`
    };
    static std::shared_ptr<Store> newStore();
    static qint64 numAt(const Store& s, size_t row)
    {
        if (s.width == Store::Width::Narrow) [[likely]]
            return s.narrow[row];
        return s.width == Store::Width::Same ? s.same : s.wide[row];
    }
    static void pushNum(Store& s, qint64 v)
    {
        if (s.width == Store::Width::Narrow) [[likely]] {
            if (v == static_cast<qint32>(v)) [[likely]] {
                s.narrow.push_back(static_cast<qint32>(v));
                return;
            }
            widen(s);
        } else if (s.width == Store::Width::Same) {
            if (v == s.same || s.sameCount == 0) {
                s.same = v;
                ++s.sameCount;
                return;
            }
            spread(s, v);
            return;
        }
        s.wide.push_back(v);
    }
    // From one value for all to one per row: 32 bits each when the values so far and `v` fit, else 64;
    // then `v` appended.
    static void spread(Store& s, qint64 v);
    static void widen(Store& s);
    void appendDecimal(Store& s, const char* p, qsizetype n);
    static void decimalsToText(Store& s);
    // A value of a decimal column kept in units, as the server's text: appended to `out`, or as a string.
    static void appendDecimalText(const Store& s, size_t row, PodArray<char>& out);
    static QString decimalStringAt(const Store& s, size_t row);
    // A row that is not NULL: its byte, once the column has NULLs.
    static void notNull(Store& s)
    {
        if (!s.null.empty())
            s.null.push_back(0);
        ++s.rows;
    }
    // The arrays to change: this column's own, copied first while another copy shares them.
    Store& own()
    {
        if (s_ && s_.use_count() == 1) [[likely]]
            return *s_;
        return detach();
    }
    Store& detach();

    Kind kind_;
    std::shared_ptr<Store> s_;
};

struct Result {
    std::vector<Column> columns;
    std::vector<ColumnData> data;  // one per column
    size_t rowCount() const { return data.empty() ? 0 : data.front().size(); }
    QVariant value(size_t row, int column) const { return data.at(column).value(row); }
    // Empties the rows and keeps the columns and the allocations, to be refilled.
    void clearRows();
};

class Connection;

namespace detail {
struct Statement;
}

// How a cursor's rows travel. Binary: a prepared statement whose numbers and dates the server sends as
// stored, less work for it than writing them as text; a statement the server cannot prepare, or whose
// columns would read back otherwise than as text (FLOAT), goes over the text protocol instead.
enum class Protocol { Text, Binary };

// A result read from the server row by row as the reader asks for it (the library's unbuffered read):
// only the blocks around the reader's are in memory. While it is open the connection is busy with it, so
// any other call on the same connection (a statement, a commit, another cursor, closing it) first reads
// the cursor's remaining rows into memory; the cursor then goes on over those rows. So a caller may run
// statements inside its loop and lose nothing, at the price of the memory of the rows still unread at
// that moment. A connection lost while reading raises Error with connectionLost() when the reader
// reaches the point where the rows stopped, never an early end.
// Once a result runs past its first block, a thread of the cursor reads the next blocks (at most two
// ahead of the reader) while the reader works on the one it was handed, so the reader's work and the
// server's sending overlap and the server is never left waiting for a reader busy with its block; the
// connection is never used by two threads at once (every other call on it first stops that thread).
class Cursor {
public:
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    const std::vector<Column>& columns() const { return columns_; }
    // Refills `block` with the next rows, at most `maxRows` of them. False, with `block` empty, after the
    // last row. The rows `block` held before go back to the cursor, which reuses their memory: a reader
    // that keeps them copies the Result.
    bool next(Result& block, size_t maxRows);
    // True while rows still come from the server (nothing was read ahead).
    bool streaming() const { return res_ != nullptr || stmt_ != nullptr; }
    // True when the rows come over the binary protocol.
    bool binary() const { return binary_; }
    // From now on the blocks read ahead also hold their text and decimal values built
    // (ColumnData::buildStrings), for a reader that takes every value as a QVariant: building them then
    // overlaps with the reader's work instead of adding to it.
    void buildStringsAhead() { buildStrings_ = true; }
    // For a reader that keeps every row: a connection closed under this cursor first reads the remaining
    // rows into memory instead of dropping them. The reading thread still keeps no more than two blocks
    // ahead of the reader: a reader that keeps every row copies each block it takes, and blocks piled up
    // ahead of it would be held twice (a million journal rows took 86 MB instead of 59).
    void keepRowsOnClose() { keepRows_ = true; }
    // True when no row is left to hand over and the result is released (nothing more can fail).
    bool finished() const { return !reader_ && !streaming() && !haveAhead_ && !error_; }

private:
    friend class Connection;
    struct Reader;
    Cursor(Connection& c, void* res, QString where);
    Cursor(Connection& c, std::unique_ptr<detail::Statement> stmt, QString where);
    // Appends up to `maxRows` rows from the server; false when none follow (or the read failed).
    bool readRows(Result& out, size_t maxRows);
    // Keeps the reading thread off the connection while the lock is held (it ends the block under way
    // first), for calls that read the session's state without taking the connection.
    std::unique_lock<std::mutex> holdConnection();
    // Reads the remaining rows into `ahead_` and lets the connection go; a failure is kept for the reader
    // and also raised to the caller that wanted the connection.
    void readAhead();
    // Reads the next block on this thread; past the first, starts the reading thread.
    bool fetch(Result& out, size_t maxRows);
    // The next block of the reading thread, swapped into `out`.
    bool takeReadAhead(Result& out);
    void startReader(size_t blockRows);
    // Stops the reading thread; the blocks it read go into `ahead_` (dropped when `keep` is false).
    void stopReader(bool keep);
    // The result has no more rows: a read that stopped on a failure leaves it in error_, and the result
    // is released.
    void finish();
    // Frees the result and lets the connection go (reading and dropping what the server still sends).
    void release();
    // The connection closes under the cursor: its unread rows are gone, and reading on is an error.
    void abandon();

    Connection* conn_;
    void* res_;
    std::unique_ptr<detail::Statement> stmt_;
    bool binary_ = false;
    QString where_;
    std::vector<Column> columns_;
    Result ahead_;
    bool haveAhead_ = false;
    size_t aheadPos_ = 0;             // the first row of ahead_ not yet handed over
    std::optional<Error> error_;      // a failure met while reading ahead, raised when the reader gets there
    std::unique_ptr<Reader> reader_;  // set while the reading thread runs
    size_t readerRows_ = 0;           // the size of its blocks
    bool readerReachedEnd_ = false;   // the reading thread read the result to its end (or failed)
    bool buildStrings_ = false;
    bool keepRows_ = false;
};

struct ConnectParams {
    QString host;       // empty or "localhost" with a socket: the local socket
    unsigned port = 0;  // 0: the library's default
    QString socket;
    QString user;
    QString password;
    QString database;  // empty: none
    // The certificate authority (a PEM file) that signs the certificate of a server on another machine.
    // Empty, a file that does not exist or an empty file: no server on another machine is reached.
    QString tlsCa;
};

// True when `p` reaches a server of this very machine: through a socket, or at a host that resolves to
// loopback addresses only. Any other host, whatever its name looks like, is another machine.
bool onThisMachine(const ConnectParams& p);

// True when the server refuses account `p.user` as blocked by too many wrong passwords in a row. The
// question offers the server no credential (no password, and no authentication method that would send
// one), so it never counts as one more wrong password; `p.password` and `p.database` are not used.
bool blockedByPasswordErrors(const ConnectParams& p);

// What a bulk load left: the rows the server took and the warnings it raised about the data.
struct LoadResult {
    long long rows = 0;
    unsigned warningCount = 0;
    QVector<Diagnostic> warnings;  // SHOW WARNINGS, at most the server's own limit
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void open(const ConnectParams& params);
    void close() noexcept;
    bool isOpen() const { return db_ != nullptr; }
    // True when a call found the server gone (killed, shut down, packet too large) or nothing is open.
    bool isDead() const { return !isOpen() || dead_; }

    // Runs a statement and returns the rows it matched (-1 when the server does not say).
    long long execute(const QString& sql, const QVector<QVariant>& params = {});
    // Runs a statement and reads every row into a column store.
    Result query(const QString& sql, const QVector<QVariant>& params = {});
    // Runs a statement and hands its rows to `block` in pieces of at most `blockRows` rows, reusing one
    // block: memory stays at one block whatever the size of the result. `block` returns false to stop
    // early (the rest of the result is then read and dropped). A connection lost in the middle raises
    // Error with connectionLost(), never a short result. Returns the rows handed over.
    long long stream(const QString& sql, const QVector<QVariant>& params, size_t blockRows,
                     const std::function<bool(const Result&)>& block);

    // Runs a statement and returns a cursor over its rows, read from the server as the cursor is read
    // (see Cursor). Only one cursor streams on a connection at a time: a new one reads the earlier one's
    // rest into memory first.
    std::unique_ptr<Cursor> openCursor(const QString& sql, const QVector<QVariant>& params = {},
                                       Protocol protocol = Protocol::Text);

    // Runs a LOAD DATA LOCAL INFILE statement whose file is fed from memory: `source` appends the next
    // piece of the data to the buffer it is given (empty at each call); a buffer left empty ends the
    // data. `source` runs on the calling thread while the library sends the previous pieces from another,
    // so preparing the data and the server's work overlap. The file name in the statement is not opened.
    // Raises Error on a server error; an exception of `source` abandons the load and is raised as it is
    // (the server may have taken the rows sent before it: run the load inside a transaction).
    LoadResult loadLocal(const QString& sql, const std::function<void(QByteArray&)>& source);

    void setAutocommit(bool on);
    bool autocommit() const { return autocommit_; }
    void commit();
    void rollback();

    // SQL literal for a value, escaped for this connection (NULL for an invalid QVariant).
    QString quote(const QString& text) const;
    QByteArray literal(const QVariant& value) const;
    // The statement with each '?' outside quotes and comments replaced by its parameter's literal.
    QByteArray bind(const QString& sql, const QVector<QVariant>& params) const;
    // Server-side number of this session (for KILL, process lists).
    long long connectionId();

    // Diagnostics of the last failed call, kept for the error dialogue.
    const QVector<Diagnostic>& lastDiagnostics() const { return last_; }
    void clearDiagnostics() { last_.clear(); }

private:
    friend class Cursor;
    void run(const QByteArray& sql, const QString& where);
    // Makes the connection free for a new call: an open cursor reads its remaining rows into memory.
    void claim();
    [[noreturn]] void fail(const QString& where);
    // The error of the last failed call (the connection marked dead when it was lost), not raised.
    Error failure(const QString& where);
    Error failure(const QString& where, const Diagnostic& d);
    std::vector<Column> describe(void* res) const;

    void* db_ = nullptr;
    Cursor* cursor_ = nullptr;  // the cursor streaming on this connection, if any
    bool dead_ = false;
    bool autocommit_ = true;
    QVector<Diagnostic> last_;
};

// Appends one value as a field of LOAD DATA's default text format: NULL as \N; a backslash, tab,
// newline, carriage return and NUL escaped with a backslash, so no value can end its field or row.
// Text is written as UTF-8 straight from the value, with no copy made per value.
void appendLoadField(QByteArray& out, const QVariant& value);

// Version of the client library loaded at run time, as major * 10000 + minor * 100 + patch.
unsigned long clientVersion();

// True for the library's and server's numbers of a connection that is gone.
bool isConnectionLost(long native);

}  // namespace mariadb
