// LOAD DATA LOCAL INFILE fed from memory, and the text format of its fields.
#include "platform/mariadb/client.h"
#include "platform/mariadb/detail.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <errmsg.h>

#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace mariadb {

namespace {

// The pieces of a load on their way from the caller's thread, which prepares them, to the library's
// read callback on the sending thread. A few buffers go round, so memory stays at a few pieces and the
// caller works on the next piece while the library sends the last.
class Pipe {
public:
    // Caller's side: an empty buffer to fill (its allocation kept from the last round); false once the
    // statement has ended on the sending side (the server refused it or failed).
    bool takeEmpty(QByteArray& buffer)
    {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return stopped_ || !empty_.empty() || made_ < kBuffers; });
        if (stopped_)
            return false;
        if (empty_.empty()) {
            ++made_;
            buffer = QByteArray();
        } else {
            buffer = std::move(empty_.front());
            empty_.pop_front();
        }
        buffer.resize(0);
        return true;
    }
    void put(QByteArray&& buffer)
    {
        std::lock_guard lock(m_);
        full_.push_back(std::move(buffer));
        cv_.notify_all();
    }
    void finish()
    {
        std::lock_guard lock(m_);
        finished_ = true;
        cv_.notify_all();
    }
    void abort()
    {
        std::lock_guard lock(m_);
        aborted_ = true;
        cv_.notify_all();
    }

    // Sending side: copies the next bytes into the library's buffer; 0 at the end, -1 when abandoned.
    int read(char* out, unsigned len)
    {
        if (pos_ >= current_.size()) {
            std::unique_lock lock(m_);
            if (!current_.isNull())
                empty_.push_back(std::move(current_));
            current_ = QByteArray();
            pos_ = 0;
            cv_.notify_all();
            cv_.wait(lock, [&] { return aborted_ || finished_ || !full_.empty(); });
            if (aborted_)
                return -1;
            if (full_.empty())
                return 0;
            current_ = std::move(full_.front());
            full_.pop_front();
        }
        const qsizetype n = std::min<qsizetype>(len, current_.size() - pos_);
        std::memcpy(out, current_.constData() + pos_, static_cast<size_t>(n));
        pos_ += n;
        return static_cast<int>(n);
    }
    void stop()
    {
        std::lock_guard lock(m_);
        stopped_ = true;
        cv_.notify_all();
    }

private:
    static constexpr int kBuffers = 4;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<QByteArray> full_, empty_;
    int made_ = 0;
    bool finished_ = false, aborted_ = false, stopped_ = false;
    QByteArray current_;  // sending side only
    qsizetype pos_ = 0;
};

int infileInit(void** ptr, const char*, void* userdata)
{
    *ptr = userdata;
    return userdata ? 0 : 1;
}

int infileRead(void* ptr, char* buf, unsigned int len)
{
    return ptr ? static_cast<Pipe*>(ptr)->read(buf, len) : -1;
}

void infileEnd(void*) {}

int infileError(void* ptr, char* msg, unsigned int len)
{
    std::snprintf(msg, len, "%s",
                  ptr ? "The load was abandoned by the program" : "No local file was requested by this program");
    return CR_UNKNOWN_ERROR;
}

inline bool needsEscape(char16_t c)
{
    return c == '\\' || c == '\t' || c == '\n' || c == '\r' || c == 0;
}

inline char escapeOf(char16_t c)
{
    return c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : c == 0 ? '0' : '\\';
}

void appendEscaped(QByteArray& out, const char* p, qsizetype n)
{
    const char* const end = p + n;
    while (p < end) {
        const char* q = p;  // the run of bytes that need no escape goes in one piece
        while (q < end && !needsEscape(static_cast<unsigned char>(*q)))
            ++q;
        out.append(p, q - p);
        if (q == end)
            break;
        out += '\\';
        out += escapeOf(static_cast<unsigned char>(*q));
        p = q + 1;
    }
}

// UTF-16 to UTF-8 with the field escapes, written in place: at most 3 bytes per UTF-16 unit.
void appendEscaped(QByteArray& out, QStringView s)
{
    const qsizetype start = out.size();
    out.resize(start + s.size() * 3);
    char* d = out.data() + start;
    const char16_t* p = s.utf16();
    const char16_t* const end = p + s.size();
    while (p < end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            if (needsEscape(c)) {
                *d++ = '\\';
                *d++ = escapeOf(c);
            } else {
                *d++ = static_cast<char>(c);
            }
        } else if (c < 0x800) {
            *d++ = static_cast<char>(0xC0 | (c >> 6));
            *d++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
            const char32_t u = QChar::surrogateToUcs4(c, *p++);
            *d++ = static_cast<char>(0xF0 | (u >> 18));
            *d++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            *d++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *d++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            const char16_t u = QChar::isSurrogate(c) ? char16_t(QChar::ReplacementCharacter) : c;
            *d++ = static_cast<char>(0xE0 | (u >> 12));
            *d++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *d++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    out.truncate(d - out.constData());
}

template <class T>
void appendNumber(QByteArray& out, T v)
{
    char b[24];
    const auto r = std::to_chars(b, b + sizeof b, v);
    out.append(b, r.ptr - b);
}

// "yyyy-mm-dd" into b; false for a year outside 1..9999, which the server's DATE does not hold.
bool formatDate(const QDate& d, char* b)
{
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    if (!d.isValid() || y < 1 || y > 9999)
        return false;
    std::snprintf(b, 11, "%04d-%02d-%02d", y, m, day);
    return true;
}

}  // namespace

void detail::installLocalInfile(MYSQL* db, void* load)
{
    mysql_set_local_infile_handler(db, infileInit, infileRead, infileEnd, infileError, load);
}

void appendLoadField(QByteArray& out, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        out += "\\N";
        return;
    }
    switch (v.typeId()) {
        case QMetaType::QString:
            return appendEscaped(out, *static_cast<const QString*>(v.constData()));
        case QMetaType::QByteArray: {
            const auto* b = static_cast<const QByteArray*>(v.constData());
            return appendEscaped(out, b->constData(), b->size());
        }
        case QMetaType::Bool:
            out += v.toBool() ? '1' : '0';
            return;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            return appendNumber(out, v.toLongLong());
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::ULong:
        case QMetaType::UShort:
            return appendNumber(out, v.toULongLong());
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            out += std::isfinite(d) ? QByteArray::number(d, 'g', 17) : QByteArrayLiteral("\\N");
            return;
        }
        case QMetaType::QDate: {
            char b[16];
            out += formatDate(v.toDate(), b) ? QByteArrayView(b, 10) : QByteArrayView("\\N");
            return;
        }
        case QMetaType::QDateTime: {
            const QDateTime t = v.toDateTime();
            char b[32];
            if (!t.isValid() || !formatDate(t.date(), b)) {
                out += "\\N";  // an invalid date or time, as a bound parameter would send it
                return;
            }
            const QTime h = t.time();
            std::snprintf(b + 10, 10, " %02d:%02d:%02d", h.hour(), h.minute(), h.second());
            out.append(b, 19);
            return;
        }
        case QMetaType::QTime: {
            const QTime h = v.toTime();
            if (!h.isValid()) {
                out += "\\N";
                return;
            }
            char b[16];
            std::snprintf(b, sizeof b, "%02d:%02d:%02d", h.hour(), h.minute(), h.second());
            out.append(b, 8);
            return;
        }
        default:
            return appendEscaped(out, v.toString());
    }
}

LoadResult Connection::loadLocal(const QString& sql, const std::function<void(QByteArray&)>& source)
{
    const QString where = detail::shortSql(sql);
    if (!db_)
        throw Error(where, {{"08003", CR_CONNECTION_ERROR, "Connection not open"}}, true);
    claim();
    MYSQL* db = detail::handle(db_);
    const QByteArray text = sql.toUtf8();
    Pipe pipe;
    detail::installLocalInfile(db, &pipe);
    struct Restore {
        MYSQL* db;
        ~Restore() { detail::installLocalInfile(db, nullptr); }
    } restore{db};
    bool ok = false;
    std::thread sender([&] {
        ok = mysql_real_query(db, text.constData(), static_cast<unsigned long>(text.size())) == 0;
        pipe.stop();
    });
    // The caller's failure (a bad row, a cancelled job) ends the load and reaches the caller as it was
    // raised, once the library has told the server that the data ends here.
    std::exception_ptr failed;
    try {
        QByteArray buffer;
        while (pipe.takeEmpty(buffer)) {
            source(buffer);
            if (buffer.isEmpty()) {
                pipe.finish();
                break;
            }
            pipe.put(std::move(buffer));
        }
    } catch (...) {
        failed = std::current_exception();
        pipe.abort();
    }
    sender.join();
    if (failed) {
        if (!ok)
            last_ = {{QString::fromLatin1(mysql_sqlstate(db)), static_cast<long>(mysql_errno(db)),
                      QString::fromUtf8(mysql_error(db))}};
        std::rethrow_exception(failed);
    }
    if (!ok)
        fail(where);
    LoadResult out;
    out.rows = static_cast<long long>(mysql_affected_rows(db));
    out.warningCount = mysql_warning_count(db);
    if (out.warningCount > 0) {
        const Result w = query(QStringLiteral("SHOW WARNINGS"));
        for (size_t i = 0; i < w.rowCount(); ++i)
            out.warnings.push_back(
                {QStringLiteral("01000"), static_cast<long>(w.value(i, 1).toLongLong()), w.value(i, 2).toString()});
    }
    return out;
}

}  // namespace mariadb
