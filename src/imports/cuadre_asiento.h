#pragma once
// When a journal entry balances, in one place: the code that sums an entry's lines itself uses the
// functions, the statements that sum them on the server write the SQL forms beside them word for word
// (the stored review statement COMP_CUADRE_ASIENTOS_CON_APE_Y_CIE among them; a test holds it to these).
// The viewer's unbalanced entries (visor_versiones::descuadrados) sum each entry's debit minus credit in
// 128 bits instead, as a version's lines stream in: the same test, beyond what 64 bits hold.
#include <QtGlobal>

namespace cuadre_asiento {

// An entry balances when the sum of its lines' debits equals the sum of their credits, to the cent.
inline bool cuadra(qint64 debeCentimos, qint64 haberCentimos)
{
    return debeCentimos == haberCentimos;
}
// The same over one entry's lines grouped on the server (GROUP BY NUMERO_ASIENTO): true for an entry
// that does not balance.
inline constexpr char kDescuadradoSql[] = "SUM(IMPORTE_DEBE) - SUM(IMPORTE_HABER) <> 0";

// An entry whose lines carry no amount at all balances and moves nothing: a journal read with the wrong
// number format looks like that, so the review reports it beside the unbalanced ones. The sums are of
// the lines' absolute amounts.
inline bool sinImportes(qint64 debeAbsCentimos, qint64 haberAbsCentimos)
{
    return debeAbsCentimos + haberAbsCentimos == 0;
}
inline constexpr char kSinImportesSql[] = "SUM(ABS(IMPORTE_DEBE)) + SUM(ABS(IMPORTE_HABER)) = 0";

}  // namespace cuadre_asiento
