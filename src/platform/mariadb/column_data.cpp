// The column store of results: values kept by type, converted from the text protocol once.
#include "platform/mariadb/client.h"
#include "platform/mariadb/detail.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace mariadb {

namespace {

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

// "yyyy-mm-dd" from position i, as a Julian day; -1 when it is no date.
qint64 parseDate(const char* p, unsigned long n, unsigned long& i)
{
    const int y = digits(p, n, i, 4);
    if (i >= n || p[i++] != '-')
        return -1;
    const int m = digits(p, n, i, 2);
    if (i >= n || p[i++] != '-')
        return -1;
    const int d = digits(p, n, i, 2);
    return detail::julianDayOf(y, m, d);
}

// "hh:mm:ss[.ffffff]" as milliseconds since midnight; -1 for a time that is no time of day (TIME holds
// up to 838 hours, and negative ones).
qint64 parseTime(const char* p, unsigned long n, unsigned long& i)
{
    if (i < n && p[i] == '-')
        return -1;
    const int h = digits(p, n, i, 3);
    if (i >= n || p[i++] != ':')
        return -1;
    const int m = digits(p, n, i, 2);
    if (i >= n || p[i++] != ':')
        return -1;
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
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return -1;
    return ((h * 60 + m) * 60 + s) * 1000LL + ms;
}

// A decimal as the server writes it ("-1234.56", "0.50", "7"), in units of 10^-scale: only text that
// reads back the same from the number (no leading zero, no "-0", a dot only before decimals, at most 18
// digits) and has `scale` decimals, or any number of them while `scale` is -1 (then set to it).
std::optional<qint64> decimalUnits(const char* p, qsizetype n, int& scale)
{
    qsizetype i = 0;
    const bool negative = n > 0 && p[0] == '-';
    if (negative)
        ++i;
    const qsizetype whole = i;
    qint64 v = 0;
    while (i < n && p[i] >= '0' && p[i] <= '9')
        v = v * 10 + (p[i++] - '0');
    const qsizetype wholeDigits = i - whole;
    if (wholeDigits == 0 || (wholeDigits > 1 && p[whole] == '0') || wholeDigits > 18)
        return std::nullopt;
    int decimals = 0;
    if (i < n && p[i] == '.') {
        ++i;
        while (i < n && p[i] >= '0' && p[i] <= '9' && wholeDigits + decimals < 18) {
            v = v * 10 + (p[i++] - '0');
            ++decimals;
        }
        if (decimals == 0)
            return std::nullopt;
    }
    if (i != n || (scale >= 0 && decimals != scale) || (negative && v == 0))
        return std::nullopt;
    scale = decimals;
    return negative ? -v : v;
}

}  // namespace

qint64 detail::julianDayOf(int y, int m, int d)
{
    static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return -1;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kLengths[m - 1] + (m == 2 && leap ? 1 : 0))
        return -1;
    // Days since 1 March of year 0 by 400-year eras, then moved to the Julian day count.
    const int yy = m <= 2 ? y - 1 : y;
    const int era = yy / 400;
    const int yoe = yy - era * 400;
    const int doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<qint64>(era) * 146097 + doe + 1721120;
}

void* detail::growBlock(void* block, size_t oldBytes, size_t newBytes, bool& mapped)
{
    constexpr size_t kMapped = size_t(1) << 20;
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    if (newBytes < kMapped && !mapped) {
        void* p = std::realloc(block, newBytes);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    const auto pages = [](size_t n) { return (n + page - 1) / page * page; };
    if (mapped) {
        void* p = mremap(block, pages(oldBytes), pages(newBytes), MREMAP_MAYMOVE);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return p;
    }
    void* p = mmap(nullptr, pages(newBytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    if (oldBytes > 0)
        std::memcpy(p, block, oldBytes);
    std::free(block);
    mapped = true;
    return p;
}

void detail::freeBlock(void* block, size_t bytes, bool mapped) noexcept
{
    if (!block)
        return;
    if (!mapped) {
        std::free(block);
        return;
    }
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    munmap(block, (bytes + page - 1) / page * page);
}

std::shared_ptr<ColumnData::Store> ColumnData::newStore()
{
    return std::make_shared<Store>();
}

void ColumnData::spread(Store& s, qint64 v)
{
    const size_t n = s.sameCount;
    if (s.same == static_cast<qint32>(s.same) && v == static_cast<qint32>(v)) {
        s.narrow.reserve(std::max<size_t>(n * 2, 16));
        s.narrow.append(n, static_cast<qint32>(s.same));
        s.narrow.push_back(static_cast<qint32>(v));
        s.width = Store::Width::Narrow;
    } else {
        s.wide.reserve(std::max<size_t>(n * 2, 16));
        s.wide.append(n, s.same);
        s.wide.push_back(v);
        s.width = Store::Width::Wide;
    }
    s.same = 0;
    s.sameCount = 0;
}

void ColumnData::widen(Store& s)
{
    s.wide.reserve(std::max<size_t>(s.narrow.size() * 2, 16));
    for (size_t i = 0; i < s.narrow.size(); ++i)
        s.wide.push_back(s.narrow[i]);
    s.narrow = PodArray<qint32>();
    s.width = Store::Width::Wide;
}

namespace {

// A decimal of `scale` decimals kept in units, as the server writes it, written backwards so that it ends
// just before `end`; returns its first character. 24 characters hold any.
template <class Char>
Char* writeDecimalUnits(qint64 v, int scale, Char* end)
{
    quint64 whole = v < 0 ? 0 - static_cast<quint64>(v) : static_cast<quint64>(v);
    Char* p = end;
    for (int k = 0; k < scale; ++k) {
        *--p = static_cast<Char>('0' + whole % 10);
        whole /= 10;
    }
    if (scale > 0)
        *--p = '.';
    do {
        *--p = static_cast<Char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (v < 0)
        *--p = '-';
    return p;
}

}  // namespace

void ColumnData::appendDecimalText(const Store& s, size_t row, PodArray<char>& out)
{
    char buffer[24];
    char* const end = buffer + sizeof buffer;
    out.append(writeDecimalUnits(numAt(s, row), std::max(s.scale, 0), end), end);
}

QString ColumnData::decimalStringAt(const Store& s, size_t row)
{
    char16_t buffer[24];
    char16_t* const end = buffer + std::size(buffer);
    const char16_t* p = writeDecimalUnits(numAt(s, row), std::max(s.scale, 0), end);
    return QString(reinterpret_cast<const QChar*>(p), end - p);
}

// The column's decimals from units to text, with the end offsets of text values in place of the units.
void ColumnData::decimalsToText(Store& s)
{
    if (s.decimalText)
        return;
    PodArray<char> bytes;
    std::vector<qint64> ends;
    ends.reserve(s.rows);
    for (size_t row = 0; row < s.rows; ++row) {
        if (s.null.empty() || s.null[row] == 0)
            appendDecimalText(s, row, bytes);
        ends.push_back(static_cast<qint64>(bytes.size()));
    }
    s.narrow = PodArray<qint32>();
    s.wide = PodArray<qint64>();
    s.width = Store::Width::Same;
    s.sameCount = 0;
    for (qint64 e : ends)
        pushNum(s, e);
    s.bytes = std::move(bytes);
    s.decimalText = true;
}

void ColumnData::appendDecimal(Store& s, const char* p, qsizetype n)
{
    if (!s.decimalText) {
        if (const auto units = decimalUnits(p, n, s.scale)) {
            pushNum(s, *units);
            notNull(s);
            return;
        }
        decimalsToText(s);
    }
    s.bytes.append(p, p + n);
    pushNum(s, static_cast<qint64>(s.bytes.size()));
    notNull(s);
}

ColumnData::Store& ColumnData::detach()
{
    if (!s_)
        s_ = newStore();
    else if (s_.use_count() > 1) {
        s_ = std::make_shared<Store>(*s_);
        s_->strings.resize(s_->built);  // the strings kept for a refill stay with the arrays they came from
    }
    return *s_;
}

void ColumnData::appendNull()
{
    Store& s = own();
    if (s.null.empty())
        s.null.append(s.rows, 0);
    s.null.push_back(1);
    switch (kind_) {
        case Kind::Real:
            s.real.push_back(0);
            break;
        case Kind::Integer:
        case Kind::Date:
        case Kind::DateTime:
        case Kind::Time:
            pushNum(s, 0);
            break;
        case Kind::Decimal:
            pushNum(s, s.decimalText ? static_cast<qint64>(s.bytes.size()) : 0);
            break;
        default:
            pushNum(s, static_cast<qint64>(s.bytes.size()));
            break;
    }
    ++s.rows;
}

void ColumnData::appendInt(qint64 v)
{
    Store& s = own();
    pushNum(s, v);
    notNull(s);
}

void ColumnData::appendReal(double v)
{
    Store& s = own();
    s.real.push_back(v);
    notNull(s);
}

void ColumnData::appendBytes(const char* p, qsizetype n)
{
    Store& s = own();
    if (kind_ == Kind::Decimal)
        return appendDecimal(s, p, n);
    s.bytes.append(p, p + n);
    pushNum(s, static_cast<qint64>(s.bytes.size()));
    notNull(s);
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
            const qint64 day = parseDate(p, n, i);
            return day < 0 ? appendNull() : appendInt(day);
        }
        case Kind::DateTime: {
            unsigned long i = 0;
            const qint64 day = parseDate(p, n, i);
            if (day < 0)
                return appendNull();
            qint64 ms = 0;
            if (i < n && (p[i] == ' ' || p[i] == 'T')) {
                ++i;
                ms = std::max<qint64>(parseTime(p, n, i), 0);  // a time that is none reads as midnight
            }
            return appendInt(day * 86400000LL + ms);
        }
        case Kind::Time: {
            unsigned long i = 0;
            const qint64 ms = parseTime(p, n, i);
            return ms < 0 ? appendNull() : appendInt(ms);
        }
        case Kind::Decimal:
            return appendDecimal(own(), p, static_cast<qsizetype>(n));
        default:
            return appendBytes(p, static_cast<qsizetype>(n));
    }
}

void ColumnData::appendRange(const ColumnData& o, size_t from, size_t to)
{
    if (to <= from)
        return;
    const Store& src = *o.s_;  // held before own(): a column that shares with `o` copies away from it
    const std::shared_ptr<Store> keep = o.s_;
    Store& s = own();
    if (!src.null.empty() || !s.null.empty()) {
        if (s.null.empty())
            s.null.append(s.rows, 0);
        if (src.null.empty())
            s.null.append(to - from, 0);
        else
            s.null.append(src.null.data() + from, src.null.data() + to);
    }
    if (kind_ == Kind::Decimal && !src.decimalText && !s.decimalText &&
        (s.scale == src.scale || s.scale < 0 || src.scale < 0)) {  // units of one scale (or only NULLs)
        if (s.scale < 0)
            s.scale = src.scale;
        for (size_t k = from; k < to; ++k)
            pushNum(s, numAt(src, k));
        s.rows += to - from;
        return;
    }
    if (kind_ == Kind::Decimal) {  // as text here, every value of `o` in its own text
        decimalsToText(s);
        for (size_t k = from; k < to; ++k) {
            if (src.null.empty() || src.null[k] == 0) {
                if (src.decimalText) {
                    const qint64 start = k == 0 ? 0 : numAt(src, k - 1);
                    s.bytes.append(src.bytes.data() + start, src.bytes.data() + numAt(src, k));
                } else {
                    appendDecimalText(src, k, s.bytes);
                }
            }
            pushNum(s, static_cast<qint64>(s.bytes.size()));
        }
        s.rows += to - from;
        return;
    }
    switch (kind_) {
        case Kind::Real:
            s.real.append(src.real.data() + from, src.real.data() + to);
            break;
        case Kind::Integer:
        case Kind::Date:
        case Kind::DateTime:
        case Kind::Time:
            if (src.width == Store::Width::Narrow &&
                (s.width == Store::Width::Narrow || (s.width == Store::Width::Same && s.sameCount == 0))) {
                s.width = Store::Width::Narrow;
                s.narrow.append(src.narrow.data() + from, src.narrow.data() + to);
            } else {
                for (size_t k = from; k < to; ++k)
                    pushNum(s, numAt(src, k));
            }
            break;
        default: {  // end offsets move to where the bytes land here
            const qint64 start = from == 0 ? 0 : numAt(src, from - 1);
            const qint64 shift = static_cast<qint64>(s.bytes.size()) - start;
            for (size_t k = from; k < to; ++k)
                pushNum(s, numAt(src, k) + shift);
            s.bytes.append(src.bytes.data() + start, src.bytes.data() + numAt(src, to - 1));
        }
    }
    s.rows += to - from;
}

namespace {

// Room a new string is given past its value: the next rows' values of a column are mostly as long, give
// or take a digit, so the string can be refilled in place.
constexpr qsizetype kStringSlack = 8;

// `out` holding `n` code units to be written, in place when nothing else holds it and its memory fits
// (neither short nor so large that a short value would keep it), else in a new string.
char16_t* refill(QString& out, qsizetype n)
{
    const qsizetype room = out.capacity();
    if (!out.isDetached() || room < n || room > 2 * n + 64)
        out = QString(n + kStringSlack, Qt::Uninitialized);
    out.resize(n);
    return reinterpret_cast<char16_t*>(out.data());
}

// Well-formed UTF-8 into `out` (room for n code units); the code units written, or -1 for anything else
// (a sequence that is invalid, overlong, cut short or a surrogate, a byte order mark at the start), which
// is left to QString::fromUtf8 so that such text reads exactly as it always has.
qsizetype decodeUtf8(const unsigned char* p, qsizetype n, char16_t* out)
{
    qsizetype o = 0;
    const auto follows = [&](qsizetype i, int k) {
        if (i + k > n)
            return false;
        for (int j = 1; j < k; ++j)
            if ((p[i + j] & 0xC0) != 0x80)
                return false;
        return true;
    };
    for (qsizetype i = 0; i < n;) {
        const unsigned c = p[i];
        if (c < 0x80) {
            out[o++] = static_cast<char16_t>(c);
            ++i;
        } else if (c >= 0xC2 && c < 0xE0 && follows(i, 2)) {
            out[o++] = static_cast<char16_t>(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        } else if (c >= 0xE0 && c < 0xF0 && follows(i, 3)) {
            const unsigned u = ((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
            if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF) || (u == 0xFEFF && i == 0))
                return -1;
            out[o++] = static_cast<char16_t>(u);
            i += 3;
        } else if (c >= 0xF0 && c < 0xF5 && follows(i, 4)) {
            unsigned u = ((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
            if (u < 0x10000 || u > 0x10FFFF)
                return -1;
            u -= 0x10000;
            out[o++] = static_cast<char16_t>(0xD800 + (u >> 10));
            out[o++] = static_cast<char16_t>(0xDC00 + (u & 0x3FF));
            i += 4;
        } else {
            return -1;
        }
    }
    return o;
}

void refillUtf8(QString& out, const char* p, qsizetype n)
{
    char16_t* d = refill(out, n);  // UTF-16 takes no more code units than UTF-8 takes bytes
    const qsizetype written = decodeUtf8(reinterpret_cast<const unsigned char*>(p), n, d);
    if (written < 0)
        out = QString::fromUtf8(p, n);
    else
        out.resize(written);
}

void refillLatin1(QString& out, const char* p, qsizetype n)
{
    char16_t* d = refill(out, n);
    for (qsizetype i = 0; i < n; ++i)
        d[i] = static_cast<unsigned char>(p[i]);
}

}  // namespace

void ColumnData::buildStrings()
{
    if (kind_ != Kind::Text && kind_ != Kind::Decimal)
        return;
    Store& s = own();
    const size_t n = s.rows;
    if (s.strings.size() < n)
        s.strings.resize(n);
    for (size_t row = s.built; row < n; ++row) {
        if (isNull(row))
            continue;  // value() answers NULL without looking here
        QString& out = s.strings[row];
        if (kind_ == Kind::Decimal && !s.decimalText) {
            char16_t buffer[24];
            char16_t* const end = buffer + std::size(buffer);
            const char16_t* first = writeDecimalUnits(numAt(s, row), std::max(s.scale, 0), end);
            std::copy(first, static_cast<const char16_t*>(end), refill(out, end - first));
            continue;
        }
        qsizetype len = 0;
        const char* p = bytesAt(row, len);
        if (len == 0)
            out = kind_ == Kind::Decimal ? QString::fromLatin1(p, 0) : QString::fromUtf8(p, 0);
        else if (kind_ == Kind::Decimal)
            refillLatin1(out, p, len);
        else
            refillUtf8(out, p, len);
    }
    s.built = n;
}

void ColumnData::reserve(size_t n)
{
    Store& s = own();
    if (!s.null.empty())
        s.null.reserve(n);
    if (kind_ == Kind::Real)
        s.real.reserve(n);
    else if (s.width == Store::Width::Wide)
        s.wide.reserve(n);
    else if (s.width == Store::Width::Narrow)
        s.narrow.reserve(n);
    // while every value is the same nothing is kept per row: an array is sized when it starts
}

void ColumnData::clear()
{
    if (!s_ || s_.use_count() > 1) {  // another copy keeps the values: start afresh
        s_ = newStore();
        return;
    }
    s_->rows = 0;
    s_->null.clear();
    s_->narrow.clear();
    s_->wide.clear();
    s_->width = Store::Width::Same;
    s_->same = 0;
    s_->sameCount = 0;
    s_->real.clear();
    s_->bytes.clear();  // keeps the allocations for the next block
    s_->built = 0;      // the strings stay, to be refilled by the next build
    s_->scale = -1;
    s_->decimalText = false;
}

QVariant ColumnData::value(size_t row) const
{
    if (row >= size())
        throw std::out_of_range("ColumnData::value");
    if (isNull(row))
        return {};
    switch (kind_) {
        case Kind::Integer:
            return QVariant(static_cast<qlonglong>(intAt(row)));
        case Kind::Real:
            return s_->real[row];
        case Kind::Date:
            return QDate::fromJulianDay(intAt(row));
        case Kind::DateTime: {
            const qint64 v = intAt(row);
            return QDateTime(QDate::fromJulianDay(v / 86400000LL), QTime::fromMSecsSinceStartOfDay(v % 86400000LL));
        }
        case Kind::Time:
            return QTime::fromMSecsSinceStartOfDay(static_cast<int>(intAt(row)));
        default: {
            if (row < s_->built)
                return s_->strings[row];
            if (kind_ == Kind::Decimal && !s_->decimalText)
                return decimalStringAt(*s_, row);
            qsizetype n = 0;
            const char* p = bytesAt(row, n);
            if (kind_ == Kind::Binary)
                return QByteArray(p, n);
            if (kind_ == Kind::Decimal)  // digits, sign and point: plain ASCII
                return QString::fromLatin1(p, n);
            return QString::fromUtf8(p, n);
        }
    }
}

void ColumnData::numbersOfRows(const int* rows, size_t count, std::int64_t* out) const
{
    const Store& s = *s_;
    switch (s.width) {
        case Store::Width::Narrow:
            for (size_t i = 0; i < count; ++i)
                out[i] = s.narrow[static_cast<size_t>(rows[i])];
            break;
        case Store::Width::Wide:
            for (size_t i = 0; i < count; ++i)
                out[i] = s.wide[static_cast<size_t>(rows[i])];
            break;
        case Store::Width::Same:
            std::fill(out, out + count, s.same);
            break;
    }
    if (!s.null.empty())
        for (size_t i = 0; i < count; ++i)
            if (s.null[static_cast<size_t>(rows[i])])
                out[i] = 0;
}

namespace {

template <class T>
void changesOf(const T* values, size_t count, quint8* out)
{
    for (size_t i = 1; i < count; ++i)
        out[i] = values[i] != values[i - 1];
}

}  // namespace

void ColumnData::changesInRange(size_t first, size_t count, quint8* out) const
{
    if (count == 0)
        return;
    const Store& s = *s_;
    out[0] = 1;
    if (!s.null.empty()) {
        for (size_t i = 1; i < count; ++i) {
            const size_t a = first + i;
            const bool nullA = s.null[a] != 0, nullB = s.null[a - 1] != 0;
            out[i] = nullA != nullB || (!nullA && numAt(s, a) != numAt(s, a - 1));
        }
        return;
    }
    switch (s.width) {
        case Store::Width::Narrow:
            changesOf(s.narrow.data() + first, count, out);
            break;
        case Store::Width::Wide:
            changesOf(s.wide.data() + first, count, out);
            break;
        case Store::Width::Same:
            std::fill(out + 1, out + count, quint8(0));
            break;
    }
}

void Result::clearRows()
{
    for (auto& d : data)
        d.clear();
}

}  // namespace mariadb
