// Results read over the binary protocol: the server sends numbers and dates as they are stored instead
// of writing them out as text, which is most of its work on a large read.
#include "platform/mariadb/client.h"
#include "platform/mariadb/detail.h"

#include <errmsg.h>

#include <algorithm>
#include <cstring>

namespace mariadb {

namespace {

struct StatementMetaDeleter {
    void operator()(MYSQL_RES* r) const
    {
        if (r)
            mysql_free_result(r);
    }
};

// How a column's values are sent and stored; nothing when the binary protocol would not give the value
// the text protocol gives, or the type is none this reader knows the sending of.
std::optional<detail::Statement::Slot> statementSlotOf(const MYSQL_FIELD& f)
{
    using As = detail::Statement::As;
    detail::Statement::Slot s;
    s.isUnsigned = (f.flags & UNSIGNED_FLAG) != 0;  // BIGINT UNSIGNED keeps its bits, as from text
    switch (f.type) {
        case MYSQL_TYPE_TINY:
            s.width = 1;
            break;
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_YEAR:
            s.width = 2;
            break;
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_INT24:
            s.width = 4;
            break;
        case MYSQL_TYPE_LONGLONG:
        case MYSQL_TYPE_DOUBLE:
            s.width = 8;
            break;
        case MYSQL_TYPE_FLOAT:
            return std::nullopt;  // its text is rounded to the float's own digits: the double read would differ
        case MYSQL_TYPE_NEWDATE:
        case MYSQL_TYPE_DATETIME2:
        case MYSQL_TYPE_TIMESTAMP2:
        case MYSQL_TYPE_TIME2:
            return std::nullopt;  // the server's storage types, which it never sends as such
        default:
            break;  // the other types the column store knows come with their length first
    }
    switch (detail::kindOf(f)) {
        case Kind::Integer:
            s.as = f.type == MYSQL_TYPE_BIT ? As::Text : As::Int;  // BIT comes as its bytes
            break;
        case Kind::Real:
            s.as = As::Real;
            break;
        case Kind::Decimal:
        case Kind::Text:
        case Kind::Binary:
            s.as = As::Bytes;
            break;
        case Kind::Date:
            s.as = As::Date;
            break;
        case Kind::DateTime:
            s.as = As::DateTime;
            break;
        case Kind::Time:
            s.as = As::Time;
            break;
        case Kind::Other:
            return std::nullopt;
    }
    return s;
}

// The library's callback for each value of a row, NULL ones with no position: notes where the value lies
// and moves the position past it. It runs inside the library and raises nothing.
void statementTakeValue(void* data, unsigned int column, unsigned char** row) noexcept
{
    detail::Statement& st = *static_cast<detail::Statement*>(data);
    detail::Statement::Slot& s = st.cells[column];
    ++st.taken;
    if (!row) {
        s.isNull = true;
        return;
    }
    s.isNull = false;
    const unsigned char* p = *row;
    unsigned long long n = s.width;
    if (n == 0) {  // a length-encoded integer; dates and times have only its one-byte form
        n = p[0];
        ++p;
        if (n >= 0xFC) {
            const unsigned bytes = n == 0xFC ? 2 : n == 0xFD ? 3 : 8;
            n = 0;
            for (unsigned k = 0; k < bytes; ++k)
                n |= static_cast<unsigned long long>(p[k]) << (8 * k);
            p += bytes;
        }
    }
    s.value = p;
    s.length = static_cast<unsigned long>(n);
    *row = const_cast<unsigned char*>(p + n);
}

// `bytes` little-endian bytes from p, as an unsigned number.
quint64 statementLittleEndian(const unsigned char* p, unsigned bytes)
{
    quint64 v = 0;
    for (unsigned k = 0; k < bytes; ++k)
        v |= static_cast<quint64>(p[k]) << (8 * k);
    return v;
}

// A time of day in milliseconds, as the text protocol's values are read; -1 for a time that is none
// (negative, or a day or more).
qint64 statementTimeOfDay(bool negative, quint64 days, int hour, int minute, int second, quint64 micro)
{
    if (negative || days > 0 || hour > 23 || minute > 59 || second > 59)
        return -1;
    return ((hour * 60LL + minute) * 60 + second) * 1000 + static_cast<qint64>(micro / 1000);
}

// A date or date-time as sent: its length (0, 4, 7 or 11), the year in two bytes, month, day, hour,
// minute, second, microseconds in four.
void appendStatementDate(const detail::Statement::Slot& s, ColumnData& d)
{
    const unsigned char* p = s.value;
    const unsigned long n = s.length;
    const int year = n >= 4 ? static_cast<int>(statementLittleEndian(p, 2)) : 0;
    const qint64 day = detail::julianDayOf(year, n >= 4 ? p[2] : 0, n >= 4 ? p[3] : 0);
    if (day < 0)
        return d.appendNull();
    if (s.as == detail::Statement::As::Date)
        return d.appendInt(day);
    const qint64 ms =
        n >= 7 ? statementTimeOfDay(false, 0, p[4], p[5], p[6], n >= 11 ? statementLittleEndian(p + 7, 4) : 0) : 0;
    d.appendInt(day * 86400000LL + std::max<qint64>(ms, 0));  // a time that is none reads as midnight, as from text
}

// A time as sent: its length (0, 8 or 12), the sign, whole days in four bytes, hour, minute, second,
// microseconds in four.
void appendStatementTime(const detail::Statement::Slot& s, ColumnData& d)
{
    const unsigned char* p = s.value;
    const unsigned long n = s.length;
    const qint64 ms = n >= 8 ? statementTimeOfDay(p[0] != 0, statementLittleEndian(p + 1, 4), p[5], p[6], p[7],
                                                  n >= 12 ? statementLittleEndian(p + 8, 4) : 0)
                             : 0;
    if (ms < 0)
        d.appendNull();
    else
        d.appendInt(ms);
}

void appendStatementValue(const detail::Statement::Slot& s, ColumnData& d)
{
    using As = detail::Statement::As;
    if (s.isNull)
        return d.appendNull();
    switch (s.as) {
        case As::Int: {
            const quint64 v = statementLittleEndian(s.value, s.width);
            if (s.isUnsigned || s.width == 8)
                return d.appendInt(static_cast<qint64>(v));
            const unsigned shift = 64 - 8 * s.width;  // the sign of a narrower number carried up
            return d.appendInt(static_cast<qint64>(v << shift) >> shift);
        }
        case As::Real: {
            const quint64 bits = statementLittleEndian(s.value, 8);
            double v = 0;
            std::memcpy(&v, &bits, sizeof v);
            return d.appendReal(v);
        }
        case As::Bytes:
            return d.appendBytes(reinterpret_cast<const char*>(s.value), static_cast<qsizetype>(s.length));
        case As::Text:
            return d.appendText(reinterpret_cast<const char*>(s.value), s.length);
        case As::Date:
        case As::DateTime:
            return appendStatementDate(s, d);
        case As::Time:
            return appendStatementTime(s, d);
    }
}

}  // namespace

detail::Statement::~Statement()
{
    if (stmt)
        mysql_stmt_close(stmt);  // reads and drops the rows the server still sends
}

Diagnostic detail::diagnosticOf(MYSQL_STMT* stmt)
{
    return {QString::fromLatin1(mysql_stmt_sqlstate(stmt)), static_cast<long>(mysql_stmt_errno(stmt)),
            QString::fromUtf8(mysql_stmt_error(stmt))};
}

std::unique_ptr<detail::Statement> detail::prepareForRows(MYSQL* db, const QByteArray& sql)
{
    auto st = std::make_unique<Statement>();
    st->db = db;
    st->stmt = mysql_stmt_init(db);
    if (!st->stmt || mysql_stmt_prepare(st->stmt, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        return nullptr;
    const unsigned n = mysql_stmt_field_count(st->stmt);
    if (n == 0)
        return nullptr;
    const std::unique_ptr<MYSQL_RES, StatementMetaDeleter> meta(mysql_stmt_result_metadata(st->stmt));
    if (!meta)
        return nullptr;
    const MYSQL_FIELD* f = mysql_fetch_fields(meta.get());
    st->cells.resize(n);
    for (unsigned c = 0; c < n; ++c) {
        const std::optional<Statement::Slot> slot = statementSlotOf(f[c]);
        if (!slot)
            return nullptr;
        st->cells[c] = *slot;
    }
    // No result buffers bound: the library then hands every value to the callback.
    const ps_result_callback take = &statementTakeValue;
    if (mysql_stmt_attr_set(st->stmt, STMT_ATTR_CB_USER_DATA, st.get()) != 0 ||
        mysql_stmt_attr_set(st->stmt, STMT_ATTR_CB_RESULT, reinterpret_cast<const void*>(take)) != 0)
        return nullptr;
    return st;
}

bool detail::fetchRows(Statement& s, Result& out, size_t maxRows)
{
    const unsigned ncols = static_cast<unsigned>(out.data.size());
    ColumnData* const data = out.data.data();
    for (size_t n = 0; n < maxRows; ++n) {
        s.taken = 0;
        const int rc = mysql_stmt_fetch(s.stmt);
        if (rc == MYSQL_NO_DATA)
            return false;
        if (rc != 0) {
            // A read that breaks off leaves its error on the connection, not always on the statement.
            s.failed = mysql_stmt_errno(s.stmt) != 0
                           ? diagnosticOf(s.stmt)
                           : Diagnostic{QString::fromLatin1(mysql_sqlstate(s.db)), static_cast<long>(mysql_errno(s.db)),
                                        QString::fromUtf8(mysql_error(s.db))};
            return false;
        }
        if (s.taken != ncols) {  // a library that does not hand the values over: none is read stale
            s.failed = Diagnostic{QStringLiteral("HY000"), CR_UNKNOWN_ERROR,
                                  QStringLiteral("The client library did not hand over the values of a row")};
            return false;
        }
        for (unsigned c = 0; c < ncols; ++c)
            appendStatementValue(s.cells[c], data[c]);
    }
    return true;
}

}  // namespace mariadb
