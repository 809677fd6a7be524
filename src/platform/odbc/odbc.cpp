#include "platform/odbc/odbc.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <memory>

namespace odbc {

namespace {

constexpr SQLULEN kRowsetSize = 1024;
constexpr qulonglong kLongLimit = 4096;       // wider text is read piecewise, not bound in arrays
constexpr int kChunk = 1 << 20;               // piece size for long values
constexpr qsizetype kPutDataLimit = 1 << 20;  // larger binary parameters are streamed

bool ok(SQLRETURN r)
{
    return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO;
}

QVector<Diagnostic> diagnostics(SQLSMALLINT type, SQLHANDLE h)
{
    QVector<Diagnostic> out;
    if (!h)
        return out;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {0};
        SQLINTEGER native = 0;
        SQLCHAR msg[2048] = {0};
        SQLSMALLINT len = 0;
        if (!ok(SQLGetDiagRec(type, h, i, state, &native, msg, sizeof msg, &len)))
            break;
        out.push_back({QString::fromLatin1(reinterpret_cast<char*>(state)), static_cast<long>(native),
                       QString::fromUtf8(reinterpret_cast<char*>(msg))});
    }
    return out;
}

bool looksLost(const QVector<Diagnostic>& d)
{
    for (const auto& x : d)
        if (x.sqlstate == "08S01" || x.sqlstate == "08003" || x.sqlstate == "08007" || x.native == 2006 ||
            x.native == 2013)
            return true;
    return false;
}

Kind kindOf(SQLSMALLINT t, SQLULEN size)
{
    switch (t) {
    case SQL_TINYINT: case SQL_SMALLINT: case SQL_INTEGER: case SQL_BIGINT: return Kind::Integer;
    case SQL_BIT: return size <= 1 ? Kind::Integer : Kind::Binary;
    case SQL_REAL: case SQL_FLOAT: case SQL_DOUBLE: return Kind::Real;
    case SQL_DECIMAL: case SQL_NUMERIC: return Kind::Decimal;
    case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR:
    case SQL_WCHAR: case SQL_WVARCHAR: case SQL_WLONGVARCHAR: return Kind::Text;
    case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY: return Kind::Binary;
    case SQL_TYPE_DATE: return Kind::Date;
    case SQL_TYPE_TIMESTAMP: return Kind::DateTime;
    case SQL_TYPE_TIME: return Kind::Time;
    default: return Kind::Other;
    }
}

QVariant fromDate(const SQL_DATE_STRUCT& d)
{
    const QDate v(d.year, d.month, d.day);
    return v.isValid() ? QVariant(v) : QVariant();
}

QVariant fromTimestamp(const SQL_TIMESTAMP_STRUCT& t)
{
    const QDate d(t.year, t.month, t.day);
    if (!d.isValid())
        return {};
    return QDateTime(d, QTime(t.hour, t.minute, t.second, static_cast<int>(t.fraction / 1000000)));
}

QVariant fromTime(const SQL_TIME_STRUCT& t)
{
    return QTime(t.hour, t.minute, t.second);
}

// RAII statement handle on a connection.
struct Stmt {
    SQLHSTMT h = SQL_NULL_HSTMT;
    ~Stmt()
    {
        if (h)
            SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
};

// Storage for one bound parameter; must outlive the execution.
struct Param {
    QByteArray bytes;
    SQLLEN ind = 0;
    SQLBIGINT i = 0;
    double d = 0;
    SQL_DATE_STRUCT date{};
    SQL_TIMESTAMP_STRUCT ts{};
    SQL_TIME_STRUCT time{};
    bool streamed = false;
};

}  // namespace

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

QString connectionValue(const QString& value)
{
    QString v = value;
    v.replace('}', "}}");
    return '{' + v + '}';
}

Connection::Connection()
{
    SQLHENV env = SQL_NULL_HENV;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    env_ = env;
}

Connection::~Connection()
{
    close();
    if (env_)
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

void Connection::fail(const QString& where, short handleType, void* handle)
{
    last_ = diagnostics(handleType, handle);
    bool lost = looksLost(last_);
    if (!lost && dbc_ && handleType != SQL_HANDLE_DBC) {
        SQLUINTEGER dead = SQL_CD_FALSE;
        if (ok(SQLGetConnectAttr(dbc_, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) && dead == SQL_CD_TRUE)
            lost = true;
    }
    throw Error(where, last_, lost);
}

void Connection::open(const QString& connectionString)
{
    close();
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!ok(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc)))
        fail("SQLAllocHandle", SQL_HANDLE_ENV, env_);
    dbc_ = dbc;
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(10), 0);
    const QByteArray cs = connectionString.toUtf8();
    SQLCHAR out[1024];
    SQLSMALLINT outLen = 0;
    const SQLRETURN r = SQLDriverConnect(dbc, nullptr, (SQLCHAR*)cs.constData(), SQL_NTS, out, sizeof out, &outLen,
                                         SQL_DRIVER_NOPROMPT);
    if (!ok(r)) {
        last_ = diagnostics(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        dbc_ = nullptr;
        throw Error("SQLDriverConnect", last_, false);
    }
    open_ = true;
    autocommit_ = true;
    const Result mode = query("SELECT @@SESSION.sql_mode");
    backslashEscapes_ = mode.rowCount() == 0 || !mode.value(0, 0).toString().contains("NO_BACKSLASH_ESCAPES");
}

void Connection::close() noexcept
{
    if (!dbc_)
        return;
    if (open_) {
        if (!autocommit_)
            SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        SQLDisconnect(dbc_);
    }
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    dbc_ = nullptr;
    open_ = false;
}

bool Connection::isDead() const
{
    if (!isOpen())
        return true;
    SQLUINTEGER dead = SQL_CD_FALSE;
    return ok(SQLGetConnectAttr(dbc_, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) && dead == SQL_CD_TRUE;
}

void Connection::setAutocommit(bool on)
{
    if (!isOpen())
        throw Error("setAutocommit", {{"08003", 0, "Connection not open"}}, true);
    const auto v = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
    if (!ok(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(v)), 0)))
        fail("SQL_ATTR_AUTOCOMMIT", SQL_HANDLE_DBC, dbc_);
    autocommit_ = on;
}

void Connection::commit()
{
    if (!ok(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT)))
        fail("COMMIT", SQL_HANDLE_DBC, dbc_);
}

void Connection::rollback()
{
    if (!ok(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK)))
        fail("ROLLBACK", SQL_HANDLE_DBC, dbc_);
}

QString Connection::quote(const QString& text) const
{
    QString out;
    out.reserve(text.size() + 2);
    out += '\'';
    for (const QChar c : text) {
        if (c == '\'')
            out += "''";
        else if (backslashEscapes_ && c == '\\')
            out += "\\\\";
        else if (backslashEscapes_ && c == QChar(0))
            out += "\\0";
        else
            out += c;
    }
    out += '\'';
    return out;
}

long long Connection::connectionId()
{
    const Result r = query("SELECT CONNECTION_ID()");
    return r.value(0, 0).toLongLong();
}

// Prepares (or directly runs) a statement with bound parameters and streams large binaries.
class Statement {
public:
    Statement(Connection& c, const QString& sql, const QVector<QVariant>& params) : c_(c)
    {
        if (!c.isOpen())
            throw Error(sql, {{"08003", 0, "Connection not open"}}, true);
        if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, c.dbc_, &s_.h)))
            c.fail(sql, SQL_HANDLE_DBC, c.dbc_);
        sql_ = sql.toUtf8();
        if (params.isEmpty()) {
            check(SQLExecDirect(s_.h, (SQLCHAR*)sql_.constData(), static_cast<SQLINTEGER>(sql_.size())));
            return;
        }
        check(SQLPrepare(s_.h, (SQLCHAR*)sql_.constData(), static_cast<SQLINTEGER>(sql_.size())));
        p_.resize(params.size());
        for (int i = 0; i < params.size(); ++i)
            bind(i, params[i]);
        SQLRETURN r = SQLExecute(s_.h);
        while (r == SQL_NEED_DATA) {
            SQLPOINTER token = nullptr;
            r = SQLParamData(s_.h, &token);
            if (r != SQL_NEED_DATA)
                break;
            const Param& p = p_[reinterpret_cast<std::uintptr_t>(token)];
            for (qsizetype off = 0; off < p.bytes.size(); off += kChunk) {
                const qsizetype n = std::min<qsizetype>(kChunk, p.bytes.size() - off);
                check(SQLPutData(s_.h, const_cast<char*>(p.bytes.constData() + off), n));
            }
        }
        check(r);
    }

    SQLHSTMT handle() const { return s_.h; }

    void check(SQLRETURN r)
    {
        if (!ok(r) && r != SQL_NO_DATA)
            c_.fail(QString::fromUtf8(sql_.left(200)), SQL_HANDLE_STMT, s_.h);
    }

private:
    void bind(int i, const QVariant& v)
    {
        Param& p = p_[i];
        SQLSMALLINT ctype = SQL_C_CHAR, stype = SQL_VARCHAR;
        SQLULEN colSize = 1;
        SQLSMALLINT digits = 0;
        SQLPOINTER ptr = nullptr;
        SQLLEN bufLen = 0;
        if (!v.isValid() || v.isNull()) {
            p.ind = SQL_NULL_DATA;
            ptr = p.bytes.data();
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
            case QMetaType::Long: case QMetaType::Short: case QMetaType::UShort:
                p.i = v.toLongLong();
                ctype = SQL_C_SBIGINT; stype = SQL_BIGINT; ptr = &p.i; colSize = 20;
                break;
            case QMetaType::Double: case QMetaType::Float:
                p.d = v.toDouble();
                ctype = SQL_C_DOUBLE; stype = SQL_DOUBLE; ptr = &p.d; colSize = 15;
                break;
            case QMetaType::QDate: {
                const QDate d = v.toDate();
                p.date = {static_cast<SQLSMALLINT>(d.year()), static_cast<SQLUSMALLINT>(d.month()),
                          static_cast<SQLUSMALLINT>(d.day())};
                ctype = SQL_C_TYPE_DATE; stype = SQL_TYPE_DATE; ptr = &p.date; colSize = 10;
                break;
            }
            case QMetaType::QDateTime: {
                const QDateTime t = v.toDateTime();
                const QDate d = t.date();
                const QTime h = t.time();
                p.ts = {static_cast<SQLSMALLINT>(d.year()), static_cast<SQLUSMALLINT>(d.month()),
                        static_cast<SQLUSMALLINT>(d.day()), static_cast<SQLUSMALLINT>(h.hour()),
                        static_cast<SQLUSMALLINT>(h.minute()), static_cast<SQLUSMALLINT>(h.second()), 0};
                ctype = SQL_C_TYPE_TIMESTAMP; stype = SQL_TYPE_TIMESTAMP; ptr = &p.ts; colSize = 19;
                break;
            }
            case QMetaType::QTime: {
                const QTime h = v.toTime();
                p.time = {static_cast<SQLUSMALLINT>(h.hour()), static_cast<SQLUSMALLINT>(h.minute()),
                          static_cast<SQLUSMALLINT>(h.second())};
                ctype = SQL_C_TYPE_TIME; stype = SQL_TYPE_TIME; ptr = &p.time; colSize = 8;
                break;
            }
            case QMetaType::QByteArray:
                p.bytes = v.toByteArray();
                ctype = SQL_C_BINARY; stype = SQL_LONGVARBINARY;
                colSize = std::max<SQLULEN>(1, p.bytes.size());
                if (p.bytes.size() > kPutDataLimit) {
                    p.streamed = true;
                    p.ind = SQL_LEN_DATA_AT_EXEC(static_cast<SQLLEN>(p.bytes.size()));
                    ptr = reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(i));
                } else {
                    p.ind = p.bytes.size();
                    ptr = p.bytes.data();
                    bufLen = p.bytes.size();
                }
                break;
            default:
                p.bytes = v.toString().toUtf8();
                stype = p.bytes.size() > 8000 ? SQL_LONGVARCHAR : SQL_VARCHAR;
                colSize = std::max<SQLULEN>(1, p.bytes.size());
                p.ind = p.bytes.size();
                ptr = p.bytes.data();
                bufLen = p.bytes.size();
                break;
            }
            if (ptr == &p.i || ptr == &p.d || ptr == &p.date || ptr == &p.ts || ptr == &p.time)
                p.ind = 0;
        }
        check(SQLBindParameter(s_.h, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, ctype, stype, colSize,
                               digits, ptr, bufLen, &p.ind));
    }

    Connection& c_;
    Stmt s_;
    QByteArray sql_;
    std::vector<Param> p_;
};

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

void ColumnData::reserve(size_t n)
{
    null_.reserve(n);
    if (kind_ == Kind::Real)
        real_.reserve(n);
    else
        num_.reserve(n);
}

void ColumnData::reserveLike(size_t total)
{
    if (null_.empty() || bytes_.isEmpty())
        return;
    const double porFila = static_cast<double>(bytes_.size()) / static_cast<double>(null_.size());
    bytes_.reserve(static_cast<qsizetype>(porFila * static_cast<double>(total) * 1.1) + 64);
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
        const qint64 inicio = row == 0 ? 0 : num_[row - 1];
        const qint64 fin = num_[row];
        if (kind_ == Kind::Binary)
            return bytes_.mid(inicio, fin - inicio);
        return QString::fromUtf8(bytes_.constData() + inicio, fin - inicio);
    }
    }
}

long long Connection::execute(const QString& sql, const QVector<QVariant>& params)
{
    Statement st(*this, sql, params);
    SQLLEN n = -1;
    SQLRowCount(st.handle(), &n);
    return n;
}

namespace {

struct Bound {
    SQLSMALLINT ctype = SQL_C_CHAR;
    SQLLEN width = 0;
    std::unique_ptr<char[]> buf;
    std::unique_ptr<SQLLEN[]> ind;
};

void appendBound(ColumnData& out, const Bound& b, SQLULEN row)
{
    const SQLLEN ind = b.ind[row];
    if (ind == SQL_NULL_DATA)
        return out.appendNull();
    const char* p = b.buf.get() + row * b.width;
    switch (b.ctype) {
    case SQL_C_SBIGINT: { SQLBIGINT v; std::memcpy(&v, p, sizeof v); return out.appendInt(v); }
    case SQL_C_DOUBLE: { double v; std::memcpy(&v, p, sizeof v); return out.appendReal(v); }
    case SQL_C_TYPE_DATE: return out.appendDate(fromDate(*reinterpret_cast<const SQL_DATE_STRUCT*>(p)).toDate());
    case SQL_C_TYPE_TIMESTAMP:
        return out.appendDateTime(fromTimestamp(*reinterpret_cast<const SQL_TIMESTAMP_STRUCT*>(p)).toDateTime());
    case SQL_C_TYPE_TIME: return out.appendTime(fromTime(*reinterpret_cast<const SQL_TIME_STRUCT*>(p)).toTime());
    case SQL_C_BINARY: return out.appendBytes(p, std::min<SQLLEN>(ind, b.width));
    default: return out.appendBytes(p, std::min<SQLLEN>(ind, b.width - 1));
    }
}

Bound makeBound(const Column& c)
{
    Bound b;
    switch (c.kind) {
    case Kind::Integer: b.ctype = SQL_C_SBIGINT; b.width = sizeof(SQLBIGINT); break;
    case Kind::Real: b.ctype = SQL_C_DOUBLE; b.width = sizeof(double); break;
    case Kind::Date: b.ctype = SQL_C_TYPE_DATE; b.width = sizeof(SQL_DATE_STRUCT); break;
    case Kind::DateTime: b.ctype = SQL_C_TYPE_TIMESTAMP; b.width = sizeof(SQL_TIMESTAMP_STRUCT); break;
    case Kind::Time: b.ctype = SQL_C_TYPE_TIME; b.width = sizeof(SQL_TIME_STRUCT); break;
    case Kind::Binary: b.ctype = SQL_C_BINARY; b.width = static_cast<SQLLEN>(c.size) + 1; break;
    case Kind::Decimal: b.ctype = SQL_C_CHAR; b.width = static_cast<SQLLEN>(c.size) + 4; break;
    default: b.ctype = SQL_C_CHAR; b.width = static_cast<SQLLEN>(c.size) * 4 + 1; break;
    }
    // Column-wise binding lays fixed-size types out at their own size (a date is 6 bytes); only the
    // variable-length buffers take the width given here, which is rounded for alignment.
    if (b.ctype == SQL_C_CHAR || b.ctype == SQL_C_BINARY)
        b.width = (b.width + 7) / 8 * 8;
    return b;
}

bool needsPieces(const Column& c)
{
    if (c.kind == Kind::Text || c.kind == Kind::Binary || c.kind == Kind::Other)
        return c.size == 0 || c.size > kLongLimit || c.sqlType == SQL_LONGVARCHAR ||
               c.sqlType == SQL_LONGVARBINARY || c.sqlType == SQL_WLONGVARCHAR;
    return false;
}

}  // namespace

Result Connection::query(const QString& sql, const QVector<QVariant>& params)
{
    Statement st(*this, sql, params);
    SQLHSTMT h = st.handle();
    Result res;
    SQLSMALLINT ncols = 0;
    st.check(SQLNumResultCols(h, &ncols));
    if (ncols <= 0)
        return res;
    bool pieces = false;
    for (SQLUSMALLINT i = 1; i <= ncols; ++i) {
        SQLCHAR name[512];
        SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        st.check(SQLDescribeCol(h, i, name, sizeof name, &nameLen, &type, &size, &digits, &nullable));
        Column c;
        c.name = QString::fromUtf8(reinterpret_cast<char*>(name));
        c.sqlType = type;
        c.size = size;
        c.decimals = digits;
        c.nullable = nullable != SQL_NO_NULLS;
        c.kind = kindOf(type, size);
        char text[512];
        SQLSMALLINT len = 0;
        SQLLEN num = 0;
        if (ok(SQLColAttribute(h, i, SQL_DESC_BASE_COLUMN_NAME, text, sizeof text, &len, nullptr)))
            c.baseName = QString::fromUtf8(text);
        if (ok(SQLColAttribute(h, i, SQL_DESC_BASE_TABLE_NAME, text, sizeof text, &len, nullptr)))
            c.table = QString::fromUtf8(text);
        if (ok(SQLColAttribute(h, i, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &num)))
            c.autoIncrement = num == SQL_TRUE;
        pieces = pieces || needsPieces(c);
        res.data.emplace_back(c.kind);
        res.columns.push_back(std::move(c));
    }
    SQLLEN total = 0;
    if (ok(SQLRowCount(h, &total)) && total > 0)
        for (auto& d : res.data)
            d.reserve(static_cast<size_t>(total));

    if (!pieces) {
        std::vector<Bound> bound;
        bound.reserve(ncols);
        SQLULEN fetched = 0;
        st.check(SQLSetStmtAttr(h, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0));
        st.check(SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kRowsetSize), 0));
        st.check(SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
        for (SQLUSMALLINT i = 0; i < ncols; ++i) {
            Bound b = makeBound(res.columns[i]);
            b.buf.reset(new char[b.width * kRowsetSize]);
            b.ind.reset(new SQLLEN[kRowsetSize]);
            st.check(SQLBindCol(h, i + 1, b.ctype, b.buf.get(), b.width, b.ind.get()));
            bound.push_back(std::move(b));
        }
        for (bool primera = true;; primera = false) {
            const SQLRETURN r = SQLFetch(h);
            if (r == SQL_NO_DATA)
                break;
            st.check(r);
            for (SQLUSMALLINT i = 0; i < ncols; ++i) {
                for (SQLULEN row = 0; row < fetched; ++row)
                    appendBound(res.data[i], bound[i], row);
                if (primera && total > 0)
                    res.data[i].reserveLike(static_cast<size_t>(total));
            }
        }
        return res;
    }

    // Some column is long: read every value piecewise, one row at a time.
    std::vector<char> chunk(kChunk + 1);
    for (;;) {
        const SQLRETURN r = SQLFetch(h);
        if (r == SQL_NO_DATA)
            break;
        st.check(r);
        for (SQLUSMALLINT i = 0; i < ncols; ++i) {
            const Column& c = res.columns[i];
            ColumnData& out = res.data[i];
            SQLLEN ind = 0;
            switch (c.kind) {
            case Kind::Integer: {
                SQLBIGINT v = 0;
                st.check(SQLGetData(h, i + 1, SQL_C_SBIGINT, &v, 0, &ind));
                ind == SQL_NULL_DATA ? out.appendNull() : out.appendInt(v);
                break;
            }
            case Kind::Real: {
                double v = 0;
                st.check(SQLGetData(h, i + 1, SQL_C_DOUBLE, &v, 0, &ind));
                ind == SQL_NULL_DATA ? out.appendNull() : out.appendReal(v);
                break;
            }
            case Kind::Date: {
                SQL_DATE_STRUCT v{};
                st.check(SQLGetData(h, i + 1, SQL_C_TYPE_DATE, &v, 0, &ind));
                ind == SQL_NULL_DATA ? out.appendNull() : out.appendDate(fromDate(v).toDate());
                break;
            }
            case Kind::DateTime: {
                SQL_TIMESTAMP_STRUCT v{};
                st.check(SQLGetData(h, i + 1, SQL_C_TYPE_TIMESTAMP, &v, 0, &ind));
                ind == SQL_NULL_DATA ? out.appendNull() : out.appendDateTime(fromTimestamp(v).toDateTime());
                break;
            }
            case Kind::Time: {
                SQL_TIME_STRUCT v{};
                st.check(SQLGetData(h, i + 1, SQL_C_TYPE_TIME, &v, 0, &ind));
                ind == SQL_NULL_DATA ? out.appendNull() : out.appendTime(fromTime(v).toTime());
                break;
            }
            default: {
                const bool binary = c.kind == Kind::Binary;
                const SQLSMALLINT ctype = binary ? SQL_C_BINARY : SQL_C_CHAR;
                QByteArray all;
                bool isNull = false;
                for (;;) {
                    const SQLRETURN g = SQLGetData(h, i + 1, ctype, chunk.data(), kChunk, &ind);
                    if (g == SQL_NO_DATA)
                        break;
                    st.check(g);
                    if (ind == SQL_NULL_DATA) {
                        isNull = true;
                        break;
                    }
                    const SQLLEN room = binary ? kChunk : kChunk - 1;
                    const SQLLEN got = (ind == SQL_NO_TOTAL || ind > room) ? room : ind;
                    all.append(chunk.data(), got);
                    if (g == SQL_SUCCESS)
                        break;
                }
                if (isNull)
                    out.appendNull();
                else
                    out.appendBytes(all.constData(), all.size());
                break;
            }
            }
        }
    }
    return res;
}

}  // namespace odbc
