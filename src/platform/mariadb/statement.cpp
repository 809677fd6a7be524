// Results read over the binary protocol: the server sends numbers and dates as they are stored instead
// of writing them out as text, which is most of its work on a large read.
#include "platform/mariadb/client.h"
#include "platform/mariadb/detail.h"

#include <algorithm>

namespace mariadb {

namespace {

// Text values start in a buffer of at most this size; a longer one grows it to its own length.
constexpr unsigned long kStatementFirstBuffer = 1024;
// Room for any DECIMAL as text: 65 digits, the sign and the point.
constexpr unsigned long kStatementDecimalBuffer = 80;

struct StatementMetaDeleter {
    void operator()(MYSQL_RES* r) const
    {
        if (r)
            mysql_free_result(r);
    }
};

// How a column's values are bound and stored; nothing when the binary protocol would not give the
// value the text protocol gives.
std::optional<detail::Statement::As> statementSlotOf(const MYSQL_FIELD& f)
{
    using As = detail::Statement::As;
    if (f.type == MYSQL_TYPE_FLOAT)
        return std::nullopt;  // its text is rounded to the float's own digits: the double read would differ
    switch (detail::kindOf(f)) {
        case Kind::Integer:
            return f.type == MYSQL_TYPE_BIT ? As::Text : As::Int;  // BIT comes as its bytes
        case Kind::Real:
            return As::Real;
        case Kind::Decimal:
        case Kind::Text:
        case Kind::Binary:
            return As::Bytes;
        case Kind::Date:
            return As::Date;
        case Kind::DateTime:
            return As::DateTime;
        case Kind::Time:
            return As::Time;
        case Kind::Other:
            break;
    }
    return std::nullopt;
}

void bindStatementSlot(MYSQL_BIND& b, detail::Statement::Slot& s, const MYSQL_FIELD& f)
{
    using As = detail::Statement::As;
    b.length = &s.length;
    b.is_null = &s.isNull;
    b.error = &s.error;
    switch (s.as) {
        case As::Int:
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &s.i;
            b.is_unsigned = (f.flags & UNSIGNED_FLAG) != 0;  // BIGINT UNSIGNED keeps its bits, as from text
            return;
        case As::Real:
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &s.d;
            return;
        case As::Date:
        case As::DateTime:
        case As::Time:
            b.buffer_type = s.as == As::Date   ? MYSQL_TYPE_DATE
                            : s.as == As::Time ? MYSQL_TYPE_TIME
                                               : MYSQL_TYPE_DATETIME;
            b.buffer = &s.t;
            return;
        case As::Bytes:
        case As::Text:
            s.buf.resize(std::max(std::min<unsigned long>(f.length, kStatementFirstBuffer), kStatementDecimalBuffer));
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = s.buf.data();
            b.buffer_length = static_cast<unsigned long>(s.buf.size());
            return;
    }
}

// A value longer than its buffer: the buffer grows to hold it and the value is fetched again into it;
// the rows that follow are read into the larger buffer once this row is stored (binding the columns
// again clears what the fetch said of the other columns). False, with the statement's failure kept,
// when the library refuses.
bool fetchLongValue(detail::Statement& st, unsigned c)
{
    detail::Statement::Slot& s = st.cells[c];
    const unsigned long need = s.length;
    s.buf.resize(std::max<size_t>(need, s.buf.size() * 2));
    MYSQL_BIND& b = st.binds[c];
    b.buffer = s.buf.data();
    b.buffer_length = static_cast<unsigned long>(s.buf.size());
    st.rebind = true;
    if (mysql_stmt_fetch_column(st.stmt, &b, c, 0) != 0) {
        st.failed = detail::diagnosticOf(st.stmt);
        return false;
    }
    return s.length == need;
}

// A time of day in milliseconds, as the text protocol's values are read; -1 for a time that is none
// (negative, or a day or more).
qint64 statementTimeOfDay(const MYSQL_TIME& t)
{
    if (t.neg || t.hour > 23 || t.minute > 59 || t.second > 59)
        return -1;
    return ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + static_cast<qint64>(t.second_part / 1000);
}

void appendStatementValue(const detail::Statement::Slot& s, ColumnData& d)
{
    using As = detail::Statement::As;
    if (s.isNull)
        return d.appendNull();
    switch (s.as) {
        case As::Int:
            d.appendInt(s.i);
            break;
        case As::Real:
            d.appendReal(s.d);
            break;
        case As::Bytes:
        case As::Text:
            if (s.as == As::Text)
                d.appendText(s.buf.data(), s.length);
            else
                d.appendBytes(s.buf.data(), static_cast<qsizetype>(s.length));
            break;
        case As::Date:
        case As::DateTime: {
            const qint64 day =
                detail::julianDayOf(static_cast<int>(s.t.year), static_cast<int>(s.t.month), static_cast<int>(s.t.day));
            if (day < 0)
                d.appendNull();
            else if (s.as == As::Date)
                d.appendInt(day);
            else  // a time that is none reads as midnight, as from text
                d.appendInt(day * 86400000LL + std::max<qint64>(statementTimeOfDay(s.t), 0));
            break;
        }
        case As::Time: {
            const qint64 ms = s.t.day > 0 ? -1 : statementTimeOfDay(s.t);  // a TIME may carry whole days apart
            if (ms < 0)
                d.appendNull();
            else
                d.appendInt(ms);
            break;
        }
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
    st->binds.assign(n, MYSQL_BIND{});
    for (unsigned c = 0; c < n; ++c) {
        const std::optional<Statement::As> as = statementSlotOf(f[c]);
        if (!as)
            return nullptr;
        st->cells[c].as = *as;
        bindStatementSlot(st->binds[c], st->cells[c], f[c]);
    }
    if (mysql_stmt_bind_result(st->stmt, st->binds.data()) != 0)
        return nullptr;
    return st;
}

bool detail::fetchRows(Statement& s, Result& out, size_t maxRows)
{
    const unsigned ncols = static_cast<unsigned>(out.data.size());
    ColumnData* const data = out.data.data();
    for (size_t n = 0; n < maxRows; ++n) {
        if (s.rebind) {
            if (mysql_stmt_bind_result(s.stmt, s.binds.data()) != 0) {
                s.failed = diagnosticOf(s.stmt);
                return false;
            }
            s.rebind = false;
        }
        const int rc = mysql_stmt_fetch(s.stmt);
        if (rc == MYSQL_NO_DATA)
            return false;
        if (rc == 1) {
            // A read that breaks off leaves its error on the connection, not always on the statement.
            s.failed = mysql_stmt_errno(s.stmt) != 0
                           ? diagnosticOf(s.stmt)
                           : Diagnostic{QString::fromLatin1(mysql_sqlstate(s.db)), static_cast<long>(mysql_errno(s.db)),
                                        QString::fromUtf8(mysql_error(s.db))};
            return false;
        }
        for (unsigned c = 0; c < ncols; ++c) {  // long values first: a row is stored whole or not at all
            const Statement::Slot& cell = s.cells[c];
            const bool bytes = cell.as == Statement::As::Bytes || cell.as == Statement::As::Text;
            if (bytes && !cell.isNull && cell.length > cell.buf.size() && !fetchLongValue(s, c))
                return false;
        }
        for (unsigned c = 0; c < ncols; ++c)
            appendStatementValue(s.cells[c], data[c]);
    }
    return true;
}

}  // namespace mariadb
