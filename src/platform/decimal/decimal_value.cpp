#include "platform/decimal/decimal_value.h"

#include "platform/decimal/typed_amount.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <limits>

namespace decimal_value {
namespace {

constexpr std::int64_t kPow10[] = {1,
                                   10,
                                   100,
                                   1000,
                                   10000,
                                   100000,
                                   1000000,
                                   10000000,
                                   100000000,
                                   1000000000,
                                   10000000000,
                                   100000000000,
                                   1000000000000,
                                   10000000000000,
                                   100000000000000,
                                   1000000000000000,
                                   10000000000000000,
                                   100000000000000000,
                                   1000000000000000000};

std::int64_t pow10(int n)
{
    return kPow10[n < 0 ? 0 : (n > 18 ? 18 : n)];
}

std::optional<std::int64_t> fromDouble(double v, int scale)
{
    if (!std::isfinite(v))
        return std::nullopt;
    const double scaled = v * static_cast<double>(pow10(scale));
    if (std::fabs(scaled) >= 9.2e18)
        return std::nullopt;
    return std::llround(scaled);
}

// Text in either convention (see the header). Digits past `scale` decide the rounding only through
// the first of them, which is what rounding half away from zero needs. Written over the raw UTF-16
// units: grouping a large grid reads every amount of a column once per level.
std::optional<std::int64_t> fromText(QStringView text, int scale)
{
    const char16_t* p = text.utf16();
    const char16_t* end = p + text.size();
    while (p < end && (*p == u' ' || *p == u'\t'))
        ++p;
    while (end > p && (end[-1] == u' ' || end[-1] == u'\t'))
        --end;
    if (p == end)
        return std::nullopt;
    bool comma = false;
    for (const char16_t* q = p; q < end; ++q)
        if (*q == u',') {
            comma = true;
            break;
        }
    if (comma)
        return decimal::scaledFromTyped(QStringView(p, end), scale);
    const char16_t decimalSep = u'.';
    bool negative = false;
    if (*p == u'-' || *p == u'+') {
        negative = *p == u'-';
        ++p;
    }
    const std::int64_t limit = (std::numeric_limits<std::int64_t>::max() - 9) / 10 / pow10(scale);
    std::int64_t whole = 0;
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool afterSep = false;
    bool roundUp = false;
    bool anyDigit = false;
    for (; p < end; ++p) {
        const char16_t ch = *p;
        if (ch >= u'0' && ch <= u'9') {
            const int d = ch - u'0';
            anyDigit = true;
            if (!afterSep) {
                if (whole > limit)
                    return std::nullopt;
                whole = whole * 10 + d;
            } else if (fracDigits < scale) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (fracDigits == scale) {
                roundUp = d >= 5;
                ++fracDigits;
            }
        } else if (ch == decimalSep) {
            if (afterSep)
                return std::nullopt;
            afterSep = true;
        } else if (ch == u'e' || ch == u'E') {
            bool ok = false;
            const double v = text.toString().toDouble(&ok);
            return ok ? fromDouble(v, scale) : std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    const int shown = fracDigits < scale ? fracDigits : scale;
    std::int64_t units = whole * pow10(scale) + frac * pow10(scale - shown) + (roundUp ? 1 : 0);
    return negative ? -units : units;
}

}  // namespace

std::optional<std::int64_t> toScaled(QStringView text, int scale)
{
    return fromText(text, scale);
}

std::optional<std::int64_t> toScaled(const QVariant& value, int scale)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
            return value.toLongLong() * pow10(scale);
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            return static_cast<std::int64_t>(value.toULongLong()) * pow10(scale);
        case QMetaType::Double:
        case QMetaType::Float:
            return fromDouble(value.toDouble(), scale);
        case QMetaType::Bool:
        case QMetaType::QDate:
        case QMetaType::QDateTime:
        case QMetaType::QTime:
            return std::nullopt;
        case QMetaType::QString:
            return fromText(QStringView(*static_cast<const QString*>(value.constData())), scale);
        default:
            if (value.canConvert<QString>())
                return fromText(value.toString(), scale);
            return std::nullopt;
    }
}

std::optional<double> toDouble(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Double:
        case QMetaType::Float:
            return value.toDouble();
        case QMetaType::Bool:
        case QMetaType::QDate:
        case QMetaType::QDateTime:
        case QMetaType::QTime:
            return std::nullopt;
        default:
            break;
    }
    if (!value.canConvert<QString>())
        return std::nullopt;
    QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.contains(u',')) {
        const auto plain = decimal::plainFromTyped(text);
        if (!plain)
            return std::nullopt;
        text = *plain;
    }
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString scaledToText(std::int64_t units, int scale)
{
    const bool negative = units < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    const std::uint64_t p = static_cast<std::uint64_t>(pow10(scale));
    QString out = QString::number(magnitude / p);
    if (scale > 0)
        out += u'.' + QString::number(magnitude % p).rightJustified(scale, u'0');
    return negative ? u'-' + out : out;
}

QString formatScaled(std::int64_t units, int scale, int decimals, bool grouping)
{
    if (decimals < scale) {
        const std::int64_t divisor = pow10(scale - decimals);
        std::int64_t q = units / divisor;
        const std::int64_t r = units % divisor;
        if ((r < 0 ? -r : r) * 2 >= divisor)
            q += units < 0 ? -1 : 1;
        units = q;
    } else if (decimals > scale) {
        units *= pow10(decimals - scale);
    }
    const bool negative = units < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    const std::uint64_t p = static_cast<std::uint64_t>(pow10(decimals));
    const QString whole = QString::number(magnitude / p);
    QString out;
    out.reserve(whole.size() + whole.size() / 3 + decimals + 2);
    if (negative && magnitude != 0)
        out += u'-';
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (grouping && i > 0 && (whole.size() - i) % 3 == 0)
            out += u'.';
        out += whole[i];
    }
    if (decimals > 0)
        out += u',' + QString::number(magnitude % p).rightJustified(decimals, u'0');
    return out;
}

QString formatCount(std::int64_t n)
{
    return formatScaled(n, 0, 0, true);
}

QString formatCents(std::int64_t cents)
{
    return formatScaled(cents, 2, 2, true);
}

}  // namespace decimal_value
