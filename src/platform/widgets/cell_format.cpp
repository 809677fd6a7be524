#include "platform/widgets/cell_format.h"

#include "platform/decimal/decimal_value.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace cell_format {
namespace {

struct NumberFormat {
    int decimals = 0;
    bool grouping = false;
};

NumberFormat parseNumber(QString f)
{
    while (f.endsWith(u','))
        f.chop(1);
    NumberFormat n;
    const qsizetype dot = f.indexOf(u'.');
    const QString whole = dot < 0 ? f : f.left(dot);
    n.grouping = whole.contains(u',');
    if (dot >= 0) {
        for (qsizetype i = dot + 1; i < f.size() && (f[i] == u'0' || f[i] == u'#'); ++i)
            ++n.decimals;
    }
    return n;
}

bool isDateFormat(const QString& f)
{
    return f.contains(u'd', Qt::CaseInsensitive) || f.contains(u'y', Qt::CaseInsensitive);
}

QString generalNumber(double v)
{
    QString s = QString::number(v, 'g', 15);
    s.replace(u'.', u',');
    return s;
}

QString plain(const QVariant& value)
{
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return generalNumber(value.toDouble());
        case QMetaType::QDate:
            return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            if (dt.time() == QTime(0, 0))
                return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
            return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        }
        default:
            return value.toString();
    }
}

QString formatNumber(const QVariant& value, const QString& f)
{
    const NumberFormat n = parseNumber(f);
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double v = value.toDouble();
        if (!std::isfinite(v) || std::fabs(v) * std::pow(10.0, n.decimals) >= 9e15)
            return generalNumber(v);
        return decimal_value::formatScaled(std::llround(v * std::pow(10.0, n.decimals)), n.decimals, n.decimals,
                                           n.grouping);
    }
    // Text and integers are read exactly, rounded at the shown decimals.
    if (const auto units = decimal_value::toScaled(value, n.decimals))
        return decimal_value::formatScaled(*units, n.decimals, n.decimals, n.grouping);
    return plain(value);
}

}  // namespace

bool isNumeric(const QString& f)
{
    return !isDateFormat(f) && (f.contains(u'0') || f.contains(u'#'));
}

int decimals(const QString& f)
{
    return isNumeric(f) ? parseNumber(f).decimals : 0;
}

QDate toDate(const QVariant& value)
{
    switch (value.typeId()) {
        case QMetaType::QDate:
            return value.toDate();
        case QMetaType::QDateTime:
            return value.toDateTime().date();
        case QMetaType::QString: {
            const QString s = value.toString().trimmed();
            QDate d = QDate::fromString(s.left(10), Qt::ISODate);
            if (!d.isValid())
                d = QDate::fromString(s.left(10), QStringLiteral("dd/MM/yyyy"));
            return d;
        }
        default:
            return {};
    }
}

QString qtDatePattern(const QString& f)
{
    QString out = f;
    out.replace(u'm', u'M');
    return out;
}

QString format(const QVariant& value, const QString& f)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (f.isEmpty())
        return plain(value);
    if (isDateFormat(f)) {
        const QDate d = toDate(value);
        return d.isValid() ? d.toString(qtDatePattern(f)) : plain(value);
    }
    if (isNumeric(f))
        return formatNumber(value, f);
    return plain(value);
}

}  // namespace cell_format
