#pragma once
// Materiality from a base amount by one of two sliding scales (turnover, profit), in exact decimals.
#include <QString>
#include <cstdint>

namespace importancia_relativa {

// The materiality of the amount typed as `importe` (as the user types numbers: "1.234,56", "29.999.999"),
// on the turnover scale for `escala` "V" and the profit scale for any other letter: the largest whole
// number not above the scale's value (also for negative amounts). 0 when the text is not a number.
std::int64_t Dame_Importancia_Relativa(const QString& escala, const QString& importe);

// True when `importe` is written as a number but is too large to compute (its cents do not fit in 64
// bits): its materiality is not 0 but unknown, and the user is told.
bool Importe_Demasiado_Grande(const QString& importe);

}  // namespace importancia_relativa
