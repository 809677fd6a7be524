#pragma once
// Balances of a journal version by class of account groups (1 to 5, 6 and 7, 8 and 9), for its entries
// apart from the regularisation entry and for that entry alone, from the stored statements
// "TOTAL_GRUPOS_1-5_6-7_ASTOS" and "TOTAL_GRUPOS_1-5_6-7_REG". Amounts are exact cents.
#include "ledger/visor_versiones.h"

#include <QString>

class Conexion;

namespace visor_totales {

struct SaldosClases {
    qint64 grupos15 = 0;  // debit minus credit, in cents
    qint64 grupos67 = 0;
    qint64 grupos89 = 0;
};

struct TotalesVersion {
    SaldosClases acumulado;       // every line of the version but those of the regularisation entry
    SaldosClases regularizacion;  // the regularisation entry's lines alone; zero without one
    bool conRegularizacion = false;
};

// Runs the stored statements for the version. `regularizacion` is the regularisation entry number as the
// viewer shows it: empty (none) or an entry number; any other text counts as none and is never pasted
// into a statement. A class without a row reads 0. Raises ErrorEjecucion when a statement fails.
TotalesVersion calcula(Conexion& con, const visor_versiones::VersionVisor& v, const QString& regularizacion);

// The result a balance of groups 6 and 7 implies: a positive accumulated balance is a loss; in the
// regularisation entry, which closes those groups, a negative amount is the loss.
QString resultadoAcumulado(qint64 grupos67);
QString resultadoRegularizacion(qint64 grupos67);

// The check light: green when the regularisation entry's amount on groups 6 and 7 equals the accumulated
// balance of groups 1 to 5, to the cent.
bool cuadra(const TotalesVersion& t);

// "#,##0.00": 123456789 -> "1.234.567,89".
QString formato(qint64 centimos);
// As the "8 y 9" button shows an amount: "0" without decimals when it is 0.
QString formatoSuma(qint64 centimos);

}  // namespace visor_totales
