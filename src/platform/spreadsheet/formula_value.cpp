#include "platform/spreadsheet/formula_value.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace spreadsheet::formula {

namespace {
const char* const kErrorNames[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
}

QString errorText(Err e)
{
    return QLatin1String(kErrorNames[int(e)]);
}

std::optional<Err> errorFromText(QStringView text)
{
    for (int i = 0; i < 7; ++i)
        if (text.compare(QLatin1String(kErrorNames[i]), Qt::CaseInsensitive) == 0)
            return Err(i);
    return std::nullopt;
}

QString numberText(double v)
{
    if (v == 0 || !std::isfinite(v))
        return QStringLiteral("0");
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    QString s = QString::fromLatin1(buf);
    const qsizetype e = s.indexOf(u'E');
    QString mantissa = e < 0 ? s : s.left(e);
    QString exponent = e < 0 ? QString() : s.mid(e + 1);
    if (mantissa.contains(u'.')) {
        while (mantissa.endsWith(u'0'))
            mantissa.chop(1);
        if (mantissa.endsWith(u'.'))
            mantissa.chop(1);
    }
    if (exponent.isEmpty())
        return mantissa;
    // Excel writes the exponent with a sign and at least two digits: 1E+20, 1.5E-07.
    const QChar sign = exponent[0] == u'-' ? u'-' : u'+';
    if (exponent[0] == u'-' || exponent[0] == u'+')
        exponent.remove(0, 1);
    while (exponent.size() > 2 && exponent.startsWith(u'0'))
        exponent.remove(0, 1);
    if (exponent.size() < 2)
        exponent.prepend(u'0');
    return mantissa + u'E' + sign + exponent;
}

std::optional<double> plainNumber(QStringView text)
{
    char buf[64];
    const qsizetype n = text.size();
    if (n == 0 || n >= qsizetype(sizeof buf))
        return std::nullopt;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c > 127)
            return std::nullopt;
        buf[i] = char(c);
    }
    const char* begin = buf + (buf[0] == '+' ? 1 : 0);
    double v = 0;
    const auto [end, ec] = std::from_chars(begin, buf + n, v);
    if (ec != std::errc() || end != buf + n || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> numberFromText(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    double scale = 1;
    if (t.endsWith(u'%')) {
        scale = 0.01;
        t.chop(1);
        t = t.trimmed();
    }
    if (t.contains(u',')) {
        // Thousands separators only between groups of three digits: "1,234.5" but not "1,2".
        const QString intPart = t.section(u'.', 0, 0);
        const QStringList groups = intPart.split(u',');
        for (int k = 1; k < groups.size(); ++k)
            if (groups[k].size() != 3)
                return std::nullopt;
        t.remove(u',');
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return std::nullopt;
    return v * scale;
}

}  // namespace spreadsheet::formula
