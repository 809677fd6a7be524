#include "platform/mariadb/client.h"
#include "platform/mariadb/detail.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <errmsg.h>
#include <mysqld_error.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace mariadb {

using detail::handle;
using detail::shortSql;

namespace {

struct ResultDeleter {
    void operator()(MYSQL_RES* r) const
    {
        if (r)
            mysql_free_result(r);
    }
};
using ResultPtr = std::unique_ptr<MYSQL_RES, ResultDeleter>;

}  // namespace

Kind detail::kindOf(const MYSQL_FIELD& f)
{
    switch (f.type) {
        case MYSQL_TYPE_TINY:
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_LONGLONG:
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_YEAR:
            return Kind::Integer;
        case MYSQL_TYPE_BIT:
            return f.length <= 1 ? Kind::Integer : Kind::Binary;
        case MYSQL_TYPE_FLOAT:
        case MYSQL_TYPE_DOUBLE:
            return Kind::Real;
        case MYSQL_TYPE_DECIMAL:
        case MYSQL_TYPE_NEWDECIMAL:
            return Kind::Decimal;
        case MYSQL_TYPE_DATE:
        case MYSQL_TYPE_NEWDATE:
            return Kind::Date;
        case MYSQL_TYPE_DATETIME:
        case MYSQL_TYPE_TIMESTAMP:
        case MYSQL_TYPE_DATETIME2:
        case MYSQL_TYPE_TIMESTAMP2:
            return Kind::DateTime;
        case MYSQL_TYPE_TIME:
        case MYSQL_TYPE_TIME2:
            return Kind::Time;
        case MYSQL_TYPE_STRING:
        case MYSQL_TYPE_VAR_STRING:
        case MYSQL_TYPE_VARCHAR:
        case MYSQL_TYPE_TINY_BLOB:
        case MYSQL_TYPE_MEDIUM_BLOB:
        case MYSQL_TYPE_LONG_BLOB:
        case MYSQL_TYPE_BLOB:
        case MYSQL_TYPE_ENUM:
        case MYSQL_TYPE_SET:
        case MYSQL_TYPE_JSON:
            return f.charsetnr == 63 ? Kind::Binary : Kind::Text;
        case MYSQL_TYPE_GEOMETRY:
            return Kind::Binary;
        default:
            return Kind::Other;
    }
}

namespace {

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

bool isLoopback(const sockaddr* a)
{
    if (a->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(a);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (a->sa_family == AF_INET6)
        return IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr);
    return false;
}

// What `host` resolves to: nothing, loopback addresses only (the first, in numbers), or another
// machine's address among them. A name is judged by what it resolves to, never by how it is spelled:
// "127.x.example" may be any machine.
struct Resolved {
    bool found = false;
    QByteArray loopback;  // empty when an address of another machine is among them
};

Resolved resolve(const QString& host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &list) != 0 || !list)
        return {};
    Resolved r{true, {}};
    bool onlyLoopback = true;
    for (const addrinfo* a = list; a && onlyLoopback; a = a->ai_next) {
        if (!isLoopback(a->ai_addr)) {
            onlyLoopback = false;
        } else if (r.loopback.isEmpty()) {
            char text[NI_MAXHOST] = {};
            if (getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0)
                r.loopback = text;
        }
    }
    freeaddrinfo(list);
    if (!onlyLoopback)
        r.loopback.clear();
    return r;
}

// The library takes a missing host and "localhost" to this machine's socket.
bool socketHost(const ConnectParams& p)
{
    const QString h = p.host.trimmed();
    return !p.socket.isEmpty() || h.isEmpty() || h == QLatin1String("localhost");
}

bool usableAuthority(const QString& file)
{
    const QFileInfo f(file);
    return !file.isEmpty() && f.isFile() && f.size() > 0;
}

// What the connection is pointed at, set before anything is sent. A host that resolves to nothing is not
// tried. A server of this machine is reached as asked, or at the loopback address its name resolved to, so
// that the library does not resolve the name again to another machine. A server on another machine is reached over TLS or not at all (the library
// never falls back to clear text once TLS is enforced), and only when its certificate is signed by the
// firm's authority, the file given, and names the host as it was asked for: without that file nothing is
// tried (the library would otherwise trust every authority of the system). Nothing, not even the
// account's name, goes to a server that cannot show it is the one meant.
void prepare(MYSQL* db, const ConnectParams& p, QByteArray& ca, QByteArray& host)
{
    host = p.host.toUtf8();
    if (socketHost(p))
        return;
    const Resolved where = resolve(p.host.trimmed());
    if (!where.found)
        throw Error("mysql_real_connect",
                    {{"HY000", CR_UNKNOWN_HOST, "Unknown server host '" + p.host.trimmed() + "'"}}, false);
    if (!where.loopback.isEmpty()) {
        host = where.loopback;
        return;
    }
    if (!usableAuthority(p.tlsCa))
        throw Error("mysql_real_connect",
                    {{"HY000", CR_SSL_CONNECTION_ERROR,
                      "No certificate authority to verify a server on another machine: " + p.tlsCa}},
                    false);
    const my_bool on = 1;
    mysql_optionsv(db, MYSQL_OPT_SSL_ENFORCE, &on);
    mysql_optionsv(db, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    ca = QFile::encodeName(p.tlsCa);
    mysql_optionsv(db, MYSQL_OPT_SSL_CA, ca.constData());
}

Diagnostic diagnosticOf(MYSQL* db)
{
    return {QString::fromLatin1(mysql_sqlstate(db)), static_cast<long>(mysql_errno(db)),
            QString::fromUtf8(mysql_error(db))};
}

}  // namespace

bool onThisMachine(const ConnectParams& p)
{
    return socketHost(p) || !resolve(p.host.trimmed()).loopback.isEmpty();
}

unsigned long clientVersion()
{
    return mysql_get_client_version();
}

bool isConnectionLost(long native)
{
    switch (native) {
        case CR_SERVER_GONE_ERROR:
        case CR_SERVER_LOST:
        case CR_SERVER_LOST_EXTENDED:
        case CR_CONNECTION_ERROR:
        case ER_CONNECTION_KILLED:
        case ER_SERVER_SHUTDOWN:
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

Error Connection::failure(const QString& where)
{
    return failure(where, diagnosticOf(handle(db_)));
}

Error Connection::failure(const QString& where, const Diagnostic& d)
{
    last_ = {d};
    const bool lost = isConnectionLost(last_.front().native);
    if (lost)
        dead_ = true;
    return Error(where, last_, lost);
}

void Connection::fail(const QString& where)
{
    throw failure(where);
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
    QByteArray ca, host;
    try {
        prepare(db, p, ca, host);
    } catch (const Error& e) {
        last_ = e.diagnostics();
        mysql_close(db);
        throw;
    }
    const QByteArray sock = p.socket.toUtf8(), user = p.user.toUtf8(), pass = p.password.toUtf8(),
                     base = p.database.toUtf8();
    // FOUND_ROWS: an UPDATE reports the rows it matched, also those already holding the new value.
    if (!mysql_real_connect(db, host.isEmpty() ? nullptr : host.constData(), user.constData(), pass.constData(),
                            base.isEmpty() ? nullptr : base.constData(), p.port,
                            sock.isEmpty() ? nullptr : sock.constData(), CLIENT_FOUND_ROWS | CLIENT_MULTI_RESULTS)) {
        last_ = {diagnosticOf(db)};
        mysql_close(db);
        throw Error("mysql_real_connect", last_, false);
    }
    detail::installLocalInfile(db, nullptr);
    db_ = db;
    dead_ = false;
    autocommit_ = true;
}

bool blockedByPasswordErrors(const ConnectParams& p)
{
    MYSQL* db = mysql_init(nullptr);
    if (!db)
        return false;
    const unsigned timeout = 10;
    mysql_options(db, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    // Only the method whose empty answer the server takes as "no password": an account of another method
    // asks to switch, and the library stops there without answering.
    mysql_optionsv(db, MARIADB_OPT_RESTRICTED_AUTH, "mysql_native_password");
    QByteArray ca, host;
    try {
        prepare(db, p, ca, host);
    } catch (const Error&) {
        mysql_close(db);
        return false;  // nothing was asked
    }
    const QByteArray sock = p.socket.toUtf8(), user = p.user.toUtf8();
    constexpr unsigned kUserIsBlocked = 4150;
    const bool connected = mysql_real_connect(db, host.isEmpty() ? nullptr : host.constData(), user.constData(), "",
                                          nullptr, p.port, sock.isEmpty() ? nullptr : sock.constData(), 0) != nullptr;
    const bool blocked = !connected && mysql_errno(db) == kUserIsBlocked;
    mysql_close(db);
    return blocked;
}

void Connection::close() noexcept
{
    if (!db_)
        return;
    if (cursor_ && cursor_->keepRows_) {
        try {
            cursor_->readAhead();  // its reader keeps every row: they stay with it
        } catch (...) {
            // the rows could not be read: the cursor is abandoned below and its reader told so
        }
    }
    if (cursor_)
        cursor_->abandon();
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
    claim();
    if (mysql_real_query(handle(db_), sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        fail(where);
}

void Connection::claim()
{
    if (cursor_)
        cursor_->readAhead();
    // A cursor left before its end may leave the further results of a CALL behind.
    if (db_ && !dead_)
        detail::drainResults(handle(db_), [&] { fail("CALL"); });
}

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
    detail::drainResults(db, [&] { fail(where); });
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
        c.kind = detail::kindOf(f[i]);
        c.size = sizeOf(f[i], c.kind);
        c.decimals = static_cast<short>(f[i].decimals);
        c.nullable = !(f[i].flags & NOT_NULL_FLAG);
        c.autoIncrement = (f[i].flags & AUTO_INCREMENT_FLAG) != 0;
    }
    return cols;
}

std::unique_ptr<Cursor> Connection::openCursor(const QString& sql, const QVector<QVariant>& params, Protocol protocol)
{
    const QString where = shortSql(sql);
    const QByteArray text = bind(sql, params);
    if (protocol == Protocol::Binary && db_) {
        claim();
        if (std::unique_ptr<detail::Statement> s = detail::prepareForRows(handle(db_), text)) {
            if (mysql_stmt_execute(s->stmt) != 0)
                throw failure(where, detail::diagnosticOf(s->stmt));
            std::unique_ptr<Cursor> c(new Cursor(*this, std::move(s), where));
            cursor_ = c.get();
            return c;
        }
    }
    run(text, where);
    MYSQL* db = handle(db_);
    MYSQL_RES* r = mysql_use_result(db);
    if (!r) {
        if (mysql_field_count(db) > 0)
            fail(where);
        detail::drainResults(db, [&] { fail(where); });
    }
    std::unique_ptr<Cursor> c(new Cursor(*this, r, where));
    if (r)
        cursor_ = c.get();
    return c;
}

long long Connection::stream(const QString& sql, const QVector<QVariant>& params, size_t blockRows,
                             const std::function<bool(const Result&)>& block)
{
    const std::unique_ptr<Cursor> c = openCursor(sql, params, Protocol::Binary);
    if (c->columns().empty())
        return 0;
    Result out;
    long long total = 0;
    while (c->next(out, blockRows == 0 ? 1 : blockRows)) {
        total += static_cast<long long>(out.rowCount());
        if (!block(out))
            return total;  // the cursor reads and drops the rest as it closes
    }
    if (total == 0)
        block(out);  // the reader of an empty result still learns its columns
    return total;
}

Result Connection::query(const QString& sql, const QVector<QVariant>& params)
{
    const std::unique_ptr<Cursor> c = openCursor(sql, params);
    Result out;
    out.columns = c->columns();
    for (const Column& col : out.columns)
        out.data.emplace_back(col.kind);
    c->next(out, static_cast<size_t>(-1));
    return out;
}

void Connection::setAutocommit(bool on)
{
    if (!db_)
        throw Error("setAutocommit", {{"08003", CR_CONNECTION_ERROR, "Connection not open"}}, true);
    claim();
    if (mysql_autocommit(handle(db_), on ? 1 : 0) != 0)
        fail("SET autocommit");
    autocommit_ = on;
}

void Connection::commit()
{
    if (!db_)
        throw Error("COMMIT", {{"08003", CR_CONNECTION_ERROR, "Connection not open"}}, true);
    claim();
    if (mysql_commit(handle(db_)) != 0)
        fail("COMMIT");
}

void Connection::rollback()
{
    if (!db_)
        throw Error("ROLLBACK", {{"08003", CR_CONNECTION_ERROR, "Connection not open"}}, true);
    claim();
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
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::SChar:
            return QByteArray::number(v.toLongLong());
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::ULong:
        case QMetaType::UShort:
        case QMetaType::UChar:
            return QByteArray::number(v.toULongLong());
        case QMetaType::Double:
        case QMetaType::Float: {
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
            return t.isValid() ? '\'' + t.toString(QStringLiteral("HH:mm:ss")).toLatin1() + '\''
                               : QByteArrayLiteral("NULL");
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
    // The escaping reads the session's state, which the cursor's reading thread may change.
    const std::unique_lock<std::mutex> hold = cursor_ ? cursor_->holdConnection() : std::unique_lock<std::mutex>();
    if (db_) {
        n = mysql_real_escape_string(handle(db_), out.data() + pos, raw.constData(),
                                     static_cast<unsigned long>(raw.size()));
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
    // Whether a backslash escapes inside a quoted literal, as the session's SQL mode has it now.
    unsigned int status = 0;
    if (db_)
        mariadb_get_infov(handle(db_), MARIADB_CONNECTION_SERVER_STATUS, &status);
    const bool backslashEscapes = !(status & SERVER_STATUS_NO_BACKSLASH_ESCAPES);
    for (qsizetype i = 0; i < n;) {
        const char c = in[i];
        if (c == '\'' || c == '"' || c == '`') {  // a quoted literal or name, with its escapes
            const qsizetype start = i++;
            while (i < n) {
                if (in[i] == '\\' && c != '`' && backslashEscapes) {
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
                throw Error(sql.left(200), {{"07002", CR_PARAMS_NOT_BOUND, "More markers than bound parameters"}},
                            false);
            out += literal(params[next++]);
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    if (next != params.size())
        throw Error(sql.left(200), {{"07002", CR_PARAMS_NOT_BOUND, "More bound parameters than markers"}}, false);
    return out;
}

long long Connection::connectionId()
{
    if (!db_)
        throw Error("CONNECTION_ID", {{"08003", CR_CONNECTION_ERROR, "Connection not open"}}, true);
    const std::unique_lock<std::mutex> hold = cursor_ ? cursor_->holdConnection() : std::unique_lock<std::mutex>();
    return static_cast<long long>(mysql_thread_id(handle(db_)));
}

}  // namespace mariadb
