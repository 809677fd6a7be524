#pragma once
// Display formats of grid cells, written as the callers write them: "#,##0.00" (thousands grouped,
// two decimals), "#,##0", "0.000", "dd/mm/yyyy". Numbers are shown the Spanish way (1.234,56).
// A trailing comma ("#,##0.00,") is accepted and shown like the same format without it: it marks the
// total rows' format and must not scale a total by a thousand next to the lines it sums.
#include <QString>
#include <QVariant>

namespace cell_format {

QString format(const QVariant& value, const QString& format);

// True when the format shows numbers (it holds a 0 or # digit placeholder).
bool isNumeric(const QString& format);

// Number of decimals a numeric format shows; 0 for other formats.
int decimals(const QString& format);

// The value as a date when it is one (QDate, QDateTime or ISO text), else an invalid date.
QDate toDate(const QVariant& value);

// The Qt pattern for a day/month/year format ("dd/mm/yyyy" -> "dd/MM/yyyy").
QString qtDatePattern(const QString& format);

}  // namespace cell_format
