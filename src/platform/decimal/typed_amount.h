#pragma once
// The one reader of numbers typed by a Spanish user, for every field, filter and cell that takes one.
// The rule: a comma is the decimal separator and full stops may only group thousands, so "1.234,56" is
// 1234.56, "1.234" and "12.500" are 1234 and 12500, and "1.5" or "1.23,4" are not numbers at all (a
// full stop that does not group by three would silently change the amount by a factor of a thousand).
// Blanks around the number and one leading sign are allowed; exponents, letters and a second comma are not.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace decimal {

// Plain decimal text with a full stop ("1234.56", "-0.5", "12"): exact, as many decimals as typed, no
// grouping and no leading zeros beyond one; std::nullopt when the text breaks the rule above.
std::optional<QString> plainFromTyped(QStringView typed);

// The same number in units of 10^-scale, rounded half away from zero; std::nullopt when the text is not
// a number or the amount does not fit in 64 bits.
std::optional<std::int64_t> scaledFromTyped(QStringView typed, int scale);

}  // namespace decimal
