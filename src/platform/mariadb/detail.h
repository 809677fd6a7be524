#pragma once
// What the component's files share and its users do not see.
#include "platform/mariadb/client.h"

#include <mysql.h>

namespace mariadb::detail {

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
