#pragma once
// What the component's files share and its users do not see.
#include "platform/mariadb/client.h"

#include <mysql.h>

#include <optional>
#include <vector>

namespace mariadb::detail {

// The kind of value a column of a result holds.
Kind kindOf(const MYSQL_FIELD& f);

// The Julian day of a date of the proleptic Gregorian calendar, as QDate numbers it; -1 for a date that
// is none (a zero date or zero part, a day past the month's end, the year 0).
qint64 julianDayOf(int y, int m, int d);

// A prepared statement executed over the binary protocol whose rows are read unbuffered. No result
// buffers are bound: the library hands each value of a row, where it lies in the packet it read, to a
// callback that notes it, and the values go from there straight into the column store.
struct Statement {
    enum class As { Int, Real, Bytes, Text, Date, DateTime, Time };
    struct Slot {
        As as = As::Bytes;
        unsigned width = 0;  // bytes of a number as sent; 0: its length comes first
        bool isUnsigned = false;
        // The value of the row being read: in the library's packet, valid until the next fetch.
        const unsigned char* value = nullptr;
        unsigned long length = 0;
        bool isNull = false;
    };
    MYSQL* db = nullptr;
    MYSQL_STMT* stmt = nullptr;
    std::vector<Slot> cells;
    unsigned taken = 0;                // values the callback noted for the row being read
    std::optional<Diagnostic> failed;  // why the rows stopped, when it was no end of the result

    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();
};

// Prepares `sql` for a read over the binary protocol, each column read as its type is sent; nullptr when
// the statement is better read over the text protocol: the server cannot prepare it (CALL, SHOW, several
// statements, anything it refuses), it has no result columns when prepared, or one of them would not read
// back as the text protocol gives it (FLOAT, whose text the server rounds; types the column store does not
// know).
std::unique_ptr<Statement> prepareForRows(MYSQL* db, const QByteArray& sql);

// Appends up to `maxRows` rows of an executed statement to `out`; false when it has no more rows (or the
// read failed: `failed` tells).
bool fetchRows(Statement& s, Result& out, size_t maxRows);

Diagnostic diagnosticOf(MYSQL_STMT* stmt);

inline MYSQL* handle(void* p)
{
    return static_cast<MYSQL*>(p);
}

// Appends up to `maxRows` rows of an unbuffered result to `out`; false when the result has no more rows
// (or the read failed: the connection's error number tells).
bool fetchRows(MYSQL_RES* res, Result& out, size_t maxRows);

// Reads and drops the further results of a statement (a CALL ends with a status result); a failed one
// calls `onError`, which raises.
template <class F>
void drainResults(MYSQL* db, F&& onError)
{
    while (mysql_more_results(db)) {
        if (mysql_next_result(db) > 0)
            onError();
        MYSQL_RES* r = mysql_store_result(db);
        if (r)
            mysql_free_result(r);
        else if (mysql_field_count(db) > 0)
            onError();
    }
}

// The statement as its caller wrote it, markers and not values: a bound password never reaches a message.
inline QString shortSql(const QString& sql)
{
    return sql.left(200);
}

// Points the connection's local-infile callbacks at a load in progress, or at none (nullptr): with none,
// a server asking for a local file gets an error instead of a file from this machine.
void installLocalInfile(MYSQL* db, void* load);

}  // namespace mariadb::detail
