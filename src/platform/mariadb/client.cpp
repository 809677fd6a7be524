#include "platform/mariadb/client.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <mysql.h>
#include <errmsg.h>
#include <mysqld_error.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace mariadb {

namespace {

MYSQL* handle(void* p)
{
    return static_cast<MYSQL*>(p);
}

struct ResultDeleter {
    void operator()(MYSQL_RES* r) const
    {
        if (r)
            mysql_free_result(r);  // reads and drops what a streamed result still has
    }
};
using ResultPtr = std::unique_ptr<MYSQL_RES, ResultDeleter>;

Kind kindOf(const MYSQL_FIELD& f)
{
    switch (f.type) {
    case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT: case MYSQL_TYPE_LONG: case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_INT24: case MYSQL_TYPE_YEAR: return Kind::Integer;
    case MYSQL_TYPE_BIT: return f.length <= 1 ? Kind::Integer : Kind::Binary;
    case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE: return Kind::Real;
    case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL: return Kind::Decimal;
    case MYSQL_TYPE_DATE: case MYSQL_TYPE_NEWDATE: return Kind::Date;
    case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP: case MYSQL_TYPE_DATETIME2: case MYSQL_TYPE_TIMESTAMP2:
        return Kind::DateTime;
    case MYSQL_TYPE_TIME: case MYSQL_TYPE_TIME2: return Kind::Time;
    case MYSQL_TYPE_STRING: case MYSQL_TYPE_VAR_STRING: case MYSQL_TYPE_VARCHAR: case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB: case MYSQL_TYPE_LONG_BLOB: case MYSQL_TYPE_BLOB: case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET: case MYSQL_TYPE_JSON:
        return f.charsetnr == 63 ? Kind::Binary : Kind::Text;
    case MYSQL_TYPE_GEOMETRY: return Kind::Binary;
    default: return Kind::Other;
    }
}

qulonglong sizeOf(const MYSQL_FIELD& f, Kind k)
{
    if (k == Kind::Text) {
        const MARIADB_CHARSET_INFO* cs = mariadb_get_charset_by_nr(f.charsetnr);
        const unsigned maxlen = cs && cs->char_maxlen > 0 ? cs->char_maxlen : 1;
        return f.length / maxlen;
    }
    if (k == Kind::Decimal) {  // the display width counts the sign and the decimal point
        qulonglong n = f.length;
        if (f.decimals > 0 && n > 0)
            --n;
        if (!(f.flags & UNSIGNED_FLAG) && n > 0)
            --n;
        return n;
    }
    return f.length;
}

// Reads the digits of p[0..n) from position i; returns -1 when there are none.
int digits(const char* p, unsigned long n, unsigned long& i, int max)
{
    int v = 0, count = 0;
    while (i < n && count < max && p[i] >= '0' && p[i] <= '9') {
        v = v * 10 + (p[i++] - '0');
        ++count;
    }
    return count ? v : -1;
}

QDate parseDate(const char* p, unsigned long n, unsigned long& i)
{
    const int y = digits(p, n, i, 4);
    if (i >= n || p[i++] != '-')
        return {};
    const int m = digits(p, n, i, 2);
    if (i >= n || p[i++] != '-')
        return {};
    const int d = digits(p, n, i, 2);
    return QDate(y, m, d);
}

// "hh:mm:ss[.ffffff]"; an hour count past the day (TIME can hold up to 838 hours) is not a QTime.
QTime parseTime(const char* p, unsigned long n, unsigned long& i)
{
    if (i < n && p[i] == '-')
        return {};
    const int h = digits(p, n, i, 3);
    if (i >= n || p[i++] != ':')
        return {};
    const int m = digits(p, n, i, 2);
    if (i >= n || p[i++] != ':')
        return {};
    const int s = digits(p, n, i, 2);
    int ms = 0;
    if (i < n && p[i] == '.') {
        ++i;
        int scale = 100;
        while (i < n && p[i] >= '0' && p[i] <= '9') {
            ms += (p[i++] - '0') * scale;
            scale /= 10;
        }
    }
    return QTime(h, m, s, ms);
}

Diagnostic diagnosticOf(MYSQL* db)
{
    return {QString::fromLatin1(mysql_sqlstate(db)), static_cast<long>(mysql_errno(db)),
            QString::fromUtf8(mysql_error(db))};
}

// Local-infile callbacks. A load in progress points the connection's user data at its feeder; at any
// other time a server asking for a local file gets an error instead of a file from this machine.
struct Feeder {
    const std::function<qsizetype(char*, qsizetype)>* source = nullptr;
    QString error;
};

int infileInit(void** ptr, const char*, void* userdata)
{
    *ptr = userdata;
    return userdata ? 0 : 1;
}

int infileRead(void* ptr, char* buf, unsigned int len)
{
    auto* f = static_cast<Feeder*>(ptr);
    if (!f || !f->source)
        return -1;
    try {
        const qsizetype n = (*f->source)(buf, static_cast<qsizetype>(len));
        return n < 0 ? -1 : static_cast<int>(n);
    } catch (const std::exception& e) {
        f->error = QString::fromUtf8(e.what());
        return -1;
    }
}

void infileEnd(void*) {}

int infileError(void* ptr, char* msg, unsigned int len)
{
    auto* f = static_cast<Feeder*>(ptr);
    const QByteArray text = (f && !f->error.isEmpty()) ? f->error.toUtf8()
                                                         : QByteArrayLiteral("No local file was requested by this program");
    std::snprintf(msg, len, "%s", text.constData());
    return CR_UNKNOWN_ERROR;
}

}  // namespace

void appendLoadField(QByteArray& out, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        out += "\\N";
        return;
    }
    QByteArray raw;
    switch (v.typeId()) {
    case QMetaType::Bool: out += v.toBool() ? '1' : '0'; return;
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Long: case QMetaType::Short:
        out += QByteArray::number(v.toLongLong());
        return;
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::ULong: case QMetaType::UShort:
        out += QByteArray::number(v.toULongLong());
        return;
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        out += std::isfinite(d) ? QByteArray::number(d, 'g', 17) : QByteArrayLiteral("\\N");
        return;
    }
    case QMetaType::QDate: raw = v.toDate().toString(Qt::ISODate).toLatin1(); break;
    case QMetaType::QDateTime: raw = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1(); break;
    case QMetaType::QTime: raw = v.toTime().toString(QStringLiteral("HH:mm:ss")).toLatin1(); break;
    case QMetaType::QByteArray: raw = v.toByteArray(); break;
    default: raw = v.toString().toUtf8(); break;
    }
    if (raw.isEmpty() && v.typeId() != QMetaType::QByteArray && v.typeId() != QMetaType::QString) {
        out += "\\N";  // an invalid date or time, as a bound parameter would send it
        return;
    }
    const char* p = raw.constData();
    const char* const end = p + raw.size();
    while (p < end) {
        const char* q = p;  // the run of bytes that need no escape goes in one piece
        while (q < end && *q != '\\' && *q != '\t' && *q != '\n' && *q != '\r' && *q != '\0')
            ++q;
        out.append(p, q - p);
        if (q == end)
            break;
        out += '\\';
        out += *q == '\t' ? 't' : *q == '\n' ? 'n' : *q == '\r' ? 'r' : *q == '\0' ? '0' : '\\';
        p = q + 1;
    }
}

unsigned long clientVersion()
{
    return mysql_get_client_version();
}

bool isConnectionLost(long native)
{
    switch (native) {
    case CR_SERVER_GONE_ERROR: case CR_SERVER_LOST: case CR_SERVER_LOST_EXTENDED: case CR_CONNECTION_ERROR:
    case ER_CONNECTION_KILLED: case ER_SERVER_SHUTDOWN:
        return true;
    default:
        return false;
    }
}

Error::Error(QString where, QVector<Diagnostic> diags, bool lost)
    : std::runtime_error((where + ": " + (diags.isEmpty() ? QString() : diags.front().message)).toStdString()),
      diags_(std::move(diags)),
      lost_(lost)
{
}

QString Error::message() const
{
    return diags_.isEmpty() ? QString::fromUtf8(what()) : diags_.front().message;
}

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

void Connection::fail(const QString& where)
{
    MYSQL* db = handle(db_);
    last_ = {diagnosticOf(db)};
    const bool lost = isConnectionLost(last_.front().native);
    if (lost)
        dead_ = true;
    throw Error(where, last_, lost);
}

void Connection::open(const ConnectParams& p)
{
    close();
    MYSQL* db = mysql_init(nullptr);
    if (!db)
        throw Error("mysql_init", {{"HY001", CR_OUT_OF_MEMORY, "Out of memory"}}, false);
    const unsigned timeout = 10;
    const my_bool on = 1;
    mysql_options(db, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(db, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_options(db, MYSQL_OPT_LOCAL_INFILE, &on);
    const QByteArray host = p.host.toUtf8(), sock = p.socket.toUtf8(), user = p.user.toUtf8(),
                     pass = p.password.toUtf8(), base = p.database.toUtf8();
    // FOUND_ROWS: an UPDATE reports the rows it matched, also those already holding the new value.
    if (!mysql_real_connect(db, host.isEmpty() ? nullptr : host.constData(), user.constData(), pass.constData(),
                            base.isEmpty() ? nullptr : base.constData(), p.port,
                            sock.isEmpty() ? nullptr : sock.constData(), CLIENT_FOUND_ROWS | CLIENT_MULTI_RESULTS)) {
        last_ = {diagnosticOf(db)};
        mysql_close(db);
        throw Error("mysql_real_connect", last_, false);
    }
    mysql_set_local_infile_handler(db, infileInit, infileRead, infileEnd, infileError, nullptr);
    db_ = db;
    dead_ = false;
    autocommit_ = true;
}

void Connection::close() noexcept
{
    if (!db_)
        return;
    MYSQL* db = handle(db_);
    if (!autocommit_ && !dead_)
        mysql_rollback(db);
    mysql_close(db);
    db_ = nullptr;
}

void Connection::run(const QByteArray& sql, const QString& where)
{
    if (!db_)
        throw Error(where, {{"08003", CR_CONNECTION_ERROR, "Connection not open"}}, true);
    if (mysql_real_query(handle(db_), sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        fail(where);
}

namespace {
// Reads and drops the further results of a statement (a CALL ends with a status result).
void drainResults(MYSQL* db, const std::function<void()>& onError)
{
    while (mysql_more_results(db)) {
        if (mysql_next_result(db) > 0)
            onError();
        ResultPtr r(mysql_store_result(db));
        if (!r && mysql_field_count(db) > 0)
            onError();
    }
}

// The statement as its caller wrote it, markers and not values: a bound password never reaches a message.
QString shortSql(const QString& sql)
{
    return sql.left(200);
}
}  // namespace

long long Connection::execute(const QString& sql, const QVector<QVariant>& params)
{
    const QString where = shortSql(sql);
    run(bind(sql, params), where);
    MYSQL* db = handle(db_);
    long long n = -1;
    if (mysql_field_count(db) > 0) {
        ResultPtr r(mysql_store_result(db));
        if (!r)
            fail(where);
        n = static_cast<long long>(mysql_num_rows(r.get()));
    } else {
        const my_ulonglong a = mysql_affected_rows(db);
        n = a == static_cast<my_ulonglong>(-1) ? -1 : static_cast<long long>(a);
    }
    drainResults(db, [&] { fail(where); });
    return n;
}

std::vector<Column> Connection::describe(void* res) const
{
    auto* r = static_cast<MYSQL_RES*>(res);
    const unsigned n = mysql_num_fields(r);
    const MYSQL_FIELD* f = mysql_fetch_fields(r);
    std::vector<Column> cols(n);
    for (unsigned i = 0; i < n; ++i) {
        Column& c = cols[i];
        c.name = QString::fromUtf8(f[i].name, f[i].name_length);
        c.baseName = QString::fromUtf8(f[i].org_name, f[i].org_name_length);
        c.table = QString::fromUtf8(f[i].org_table, f[i].org_table_length);
        c.kind = kindOf(f[i]);
        c.size = sizeOf(f[i], c.kind);
        c.decimals = static_cast<short>(f[i].decimals);
        c.nullable = !(f[i].flags & NOT_NULL_FLAG);
        c.autoIncrement = (f[i].flags & AUTO_INCREMENT_FLAG) != 0;
    }
    return cols;
}

long long Connection::stream(const QString& sql, const QVector<QVariant>& params, size_t blockRows,
                             const std::function<bool(const Result&)>& block)
{
    Result out;
    return readRows(bind(sql, params), shortSql(sql), out, blockRows == 0 ? 1 : blockRows, &block);
}

Result Connection::query(const QString& sql, const QVector<QVariant>& params)
{
    Result out;
    readRows(bind(sql, params), shortSql(sql), out, static_cast<size_t>(-1), nullptr);
    return out;
}

long long Connection::readRows(const QByteArray& text, const QString& where, Result& out, size_t blockRows,
                               const std::function<bool(const Result&)>* block)
{
    run(text, where);
    MYSQL* db = handle(db_);
    long long total = 0;
    {
        ResultPtr r(mysql_use_result(db));
        if (!r) {
            if (mysql_field_count(db) > 0)
                fail(where);
            drainResults(db, [&] { fail(where); });
            return 0;
        }
        out.columns = describe(r.get());
        out.data.clear();
        for (const Column& c : out.columns)
            out.data.emplace_back(c.kind);
        const unsigned ncols = static_cast<unsigned>(out.columns.size());
        bool wanted = true;
        while (wanted) {
            MYSQL_ROW row = mysql_fetch_row(r.get());
            if (!row)
                break;
            const unsigned long* len = mysql_fetch_lengths(r.get());
            for (unsigned c = 0; c < ncols; ++c) {
                if (row[c])
                    out.data[c].appendText(row[c], len[c]);
                else
                    out.data[c].appendNull();
            }
            ++total;
            if (block && out.rowCount() >= blockRows) {
                wanted = (*block)(out);
                for (auto& d : out.data)
                    d.clear();
            }
        }
        // A fetch that ends early on an error (a lost connection) is no end of the result.
        if (wanted && mysql_errno(db) != 0)
            fail(where);
        // The reader of an empty result still learns its columns.
        if (block && wanted && (out.rowCount() > 0 || total == 0))
            (*block)(out);
    }  // freeing a result left early reads and drops its remaining rows
    if (mysql_errno(db) != 0)
        fail(where);
    drainResults(db, [&] { fail(where); });
    return total;
}

LoadResult Connection::loadLocal(const QString& sql, const std::function<qsizetype(char*, qsizetype)>& source)
{
    if (!db_)
        throw Error(sql, {{"08003", CR_CONNECTION_ERROR, "Connection not open"}}, true);
    MYSQL* db = handle(db_);
    Feeder feeder;
    feeder.source = &source;
    mysql_set_local_infile_handler(db, infileInit, infileRead, infileEnd, infileError, &feeder);
    struct Restore {
        MYSQL* db;
        ~Restore() { mysql_set_local_infile_handler(db, infileInit, infileRead, infileEnd, infileError, nullptr); }
    } restore{db};
    run(sql.toUtf8(), shortSql(sql));
    LoadResult out;
    out.rows = static_cast<long long>(mysql_affected_rows(db));
    out.warningCount = mysql_warning_count(db);
    if (out.warningCount > 0) {
        const Result w = query(QStringLiteral("SHOW WARNINGS"));
        for (size_t i = 0; i < w.rowCount(); ++i)
            out.warnings.push_back({QStringLiteral("01000"), static_cast<long>(w.value(i, 1).toLongLong()),
                                    w.value(i, 2).toString()});
    }
    return out;
}

void Connection::setAutocommit(bool on)
{
    if (!db_)
        throw Error("setAutocommit", {{"08003", CR_CONNECTION_ERROR, "Connection not open"}}, true);
    if (mysql_autocommit(handle(db_), on ? 1 : 0) != 0)
        fail("SET autocommit");
    autocommit_ = on;
}

void Connection::commit()
{
    if (!db_)
        throw Error("COMMIT", {{"08003", CR_CONNECTION_ERROR, "Connection not open"}}, true);
    if (mysql_commit(handle(db_)) != 0)
        fail("COMMIT");
}

void Connection::rollback()
{
    if (!db_)
        throw Error("ROLLBACK", {{"08003", CR_CONNECTION_ERROR, "Connection not open"}}, true);
    if (mysql_rollback(handle(db_)) != 0)
        fail("ROLLBACK");
}

QString Connection::quote(const QString& text) const
{
    return QString::fromUtf8(literal(text));
}

QByteArray Connection::literal(const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return QByteArrayLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Long: case QMetaType::Short:
    case QMetaType::SChar:
        return QByteArray::number(v.toLongLong());
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::ULong: case QMetaType::UShort:
    case QMetaType::UChar:
        return QByteArray::number(v.toULongLong());
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        return std::isfinite(d) ? QByteArray::number(d, 'g', 17) : QByteArrayLiteral("NULL");
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? '\'' + d.toString(Qt::ISODate).toLatin1() + '\'' : QByteArrayLiteral("NULL");
    }
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        return t.isValid() ? '\'' + t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() + '\''
                           : QByteArrayLiteral("NULL");
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return t.isValid() ? '\'' + t.toString(QStringLiteral("HH:mm:ss")).toLatin1() + '\'' : QByteArrayLiteral("NULL");
    }
    default:
        break;
    }
    const bool binary = v.typeId() == QMetaType::QByteArray;
    const QByteArray raw = binary ? v.toByteArray() : v.toString().toUtf8();
    QByteArray out;
    out.resize(raw.size() * 2 + 10);
    qsizetype pos = 0;
    if (binary) {
        std::memcpy(out.data(), "_binary", 7);
        pos = 7;
    }
    out[pos++] = '\'';
    unsigned long n = 0;
    if (db_) {
        n = mysql_real_escape_string(handle(db_), out.data() + pos, raw.constData(), static_cast<unsigned long>(raw.size()));
    } else {
        // Without a connection: the server's default mode, where the backslash escapes.
        n = mysql_escape_string(out.data() + pos, raw.constData(), static_cast<unsigned long>(raw.size()));
    }
    pos += static_cast<qsizetype>(n);
    out[pos++] = '\'';
    out.truncate(pos);
    return out;
}

QByteArray Connection::bind(const QString& sql, const QVector<QVariant>& params) const
{
    const QByteArray in = sql.toUtf8();
    if (params.isEmpty())
        return in;
    QByteArray out;
    out.reserve(in.size() + params.size() * 16);
    int next = 0;
    const qsizetype n = in.size();
    for (qsizetype i = 0; i < n;) {
        const char c = in[i];
        if (c == '\'' || c == '"' || c == '`') {  // a quoted literal or name, with its escapes
            const qsizetype start = i++;
            while (i < n) {
                if (in[i] == '\\' && c != '`') {
                    i += 2;
                } else if (in[i] == c) {
                    if (i + 1 < n && in[i + 1] == c)
                        i += 2;
                    else {
                        ++i;
                        break;
                    }
                } else {
                    ++i;
                }
            }
            out.append(in.constData() + start, std::min(i, n) - start);
        } else if (c == '#' || (c == '-' && i + 2 < n && in[i + 1] == '-' && (in[i + 2] == ' ' || in[i + 2] == '\t'))) {
            const qsizetype start = i;
            while (i < n && in[i] != '\n')
                ++i;
            out.append(in.constData() + start, i - start);
        } else if (c == '/' && i + 1 < n && in[i + 1] == '*') {
            const qsizetype end = in.indexOf("*/", i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out.append(in.constData() + i, stop - i);
            i = stop;
        } else if (c == '?') {
            if (next >= params.size())
                throw Error(sql.left(200),
                            {{"07002", CR_PARAMS_NOT_BOUND, "More markers than bound parameters"}}, false);
            out += literal(params[next++]);
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    if (next != params.size())
        throw Error(sql.left(200),
                    {{"07002", CR_PARAMS_NOT_BOUND, "More bound parameters than markers"}}, false);
    return out;
}

long long Connection::connectionId()
{
    if (!db_)
        throw Error("CONNECTION_ID", {{"08003", CR_CONNECTION_ERROR, "Connection not open"}}, true);
    return static_cast<long long>(mysql_thread_id(handle(db_)));
}

void ColumnData::appendNull()
{
    null_.push_back(1);
    switch (kind_) {
    case Kind::Real: real_.push_back(0); break;
    case Kind::Integer: case Kind::Date: case Kind::DateTime: case Kind::Time: num_.push_back(0); break;
    default: num_.push_back(bytes_.size()); break;
    }
}

void ColumnData::appendInt(qint64 v)
{
    null_.push_back(0);
    num_.push_back(v);
}

void ColumnData::appendReal(double v)
{
    null_.push_back(0);
    real_.push_back(v);
}

void ColumnData::appendBytes(const char* p, qsizetype n)
{
    null_.push_back(0);
    bytes_.append(p, n);
    num_.push_back(bytes_.size());
}

void ColumnData::appendDate(const QDate& d)
{
    if (!d.isValid())
        return appendNull();
    appendInt(d.toJulianDay());
}

void ColumnData::appendDateTime(const QDateTime& t)
{
    if (!t.isValid())
        return appendNull();
    appendInt(t.date().toJulianDay() * 86400000LL + t.time().msecsSinceStartOfDay());
}

void ColumnData::appendTime(const QTime& t)
{
    if (!t.isValid())
        return appendNull();
    appendInt(t.msecsSinceStartOfDay());
}

void ColumnData::appendText(const char* p, unsigned long n)
{
    switch (kind_) {
    case Kind::Integer: {
        if (n > 0 && (p[0] < '0' || p[0] > '9') && p[0] != '-' && p[0] != '+') {  // BIT: raw bytes, high first
            quint64 v = 0;
            for (unsigned long i = 0; i < n; ++i)
                v = (v << 8) | static_cast<unsigned char>(p[i]);
            return appendInt(static_cast<qint64>(v));
        }
        qint64 v = 0;
        const char* b = p + (n > 0 && p[0] == '+' ? 1 : 0);
        if (std::from_chars(b, p + n, v).ec != std::errc()) {
            quint64 u = 0;  // BIGINT UNSIGNED past the signed range keeps its bits
            std::from_chars(b, p + n, u);
            v = static_cast<qint64>(u);
        }
        return appendInt(v);
    }
    case Kind::Real: {
        double v = 0;
        std::from_chars(p, p + n, v);
        return appendReal(v);
    }
    case Kind::Date: {
        unsigned long i = 0;
        return appendDate(parseDate(p, n, i));
    }
    case Kind::DateTime: {
        unsigned long i = 0;
        const QDate d = parseDate(p, n, i);
        if (!d.isValid())
            return appendNull();
        QTime t(0, 0);
        if (i < n && (p[i] == ' ' || p[i] == 'T')) {
            ++i;
            t = parseTime(p, n, i);
        }
        return appendDateTime(QDateTime(d, t));
    }
    case Kind::Time: {
        unsigned long i = 0;
        return appendTime(parseTime(p, n, i));
    }
    default:
        return appendBytes(p, static_cast<qsizetype>(n));
    }
}

void ColumnData::reserve(size_t n)
{
    null_.reserve(n);
    if (kind_ == Kind::Real)
        real_.reserve(n);
    else
        num_.reserve(n);
}

void ColumnData::clear()
{
    null_.clear();
    num_.clear();
    real_.clear();
    bytes_.resize(0);  // keeps the allocation for the next block
}

const char* ColumnData::bytesAt(size_t row, qsizetype& length) const
{
    const qint64 start = row == 0 ? 0 : num_[row - 1];
    length = static_cast<qsizetype>(num_[row] - start);
    return bytes_.constData() + start;
}

QVariant ColumnData::value(size_t row) const
{
    if (null_.at(row))
        return {};
    switch (kind_) {
    case Kind::Integer: return QVariant(static_cast<qlonglong>(num_[row]));
    case Kind::Real: return real_[row];
    case Kind::Date: return QDate::fromJulianDay(num_[row]);
    case Kind::DateTime: {
        const qint64 v = num_[row];
        return QDateTime(QDate::fromJulianDay(v / 86400000LL), QTime::fromMSecsSinceStartOfDay(v % 86400000LL));
    }
    case Kind::Time: return QTime::fromMSecsSinceStartOfDay(static_cast<int>(num_[row]));
    default: {
        qsizetype n = 0;
        const char* p = bytesAt(row, n);
        if (kind_ == Kind::Binary)
            return QByteArray(p, n);
        return QString::fromUtf8(p, n);
    }
    }
}

}  // namespace mariadb
