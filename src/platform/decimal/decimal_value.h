#pragma once
// Exact decimal reading and writing of cell values. Amounts reach the grid as whatever the caller holds
// (integers, doubles, decimal text from the database or typed by the user); sums of money columns are
// kept in integer units of 10^-scale so that no binary rounding ever reaches the shown cents.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace decimal_value {

// The value in units of 10^-scale, rounded half away from zero; std::nullopt for an empty or
// non-numeric value. Text that holds a comma is read by the one rule for typed numbers
// (platform/decimal/typed_amount.h: "1.234,56"); other text is database text ("1234.56").
std::optional<std::int64_t> toScaled(const QVariant& value, int scale);
// The same for text, read as toScaled reads a QString value.
std::optional<std::int64_t> toScaled(QStringView text, int scale);

// Text with a full stop as decimal separator and exactly `scale` decimals: 123456, 2 -> "1234.56".
QString scaledToText(std::int64_t units, int scale);

// The value as a double, read with the same rules as toScaled; std::nullopt when not numeric.
std::optional<double> toDouble(const QVariant& value);

// Shown form: `decimals` decimals (rounded half away from zero), comma decimal separator and, when
// `grouping`, a full stop between thousands.
QString formatScaled(std::int64_t units, int scale, int decimals, bool grouping);

// The shown forms of every count and amount on screen and in messages, the same on every Qt: a count
// "1.234.567" (Qt's own Spanish data groups 1234 as "1234" and 1234567 as "1234.567" in some versions), an
// amount in cents "-1.234,56".
QString formatCount(std::int64_t n);
QString formatCents(std::int64_t cents);

}  // namespace decimal_value
