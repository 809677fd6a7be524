#pragma once
// The load of a journal line (TANDA of PRO_CON_DATOS_ASIENTOS, shown by PRO_CON_DATOS_ASIENTOS_POR_CUENTA):
// a version's lines are those of its current load (PRO_ASIENTOS_TANDAS; load 0 for a version without a
// row there). The lines of another load of the version are waiting for their commit, or a later commit
// took them out and they wait for their deletion: the journal's views leave them out all the same, but a
// read that names the current load reaches the version's lines in the account index without passing them.
#include <QString>

namespace tanda_diario {

// The condition on PRO_CON_DATOS_ASIENTOS_POR_CUENTA that keeps the version's current load alone, read in
// the same statement (a commit that changes it is seen whole or not at all). Its three parameters are the
// version's project, year and version, at the condition's place among the statement's.
inline const QString kActual = QStringLiteral(
    " AND TANDA = COALESCE((SELECT T.TANDA FROM PRO_ASIENTOS_TANDAS T WHERE T.ID_PROYECTO = ? AND T.AGNO = ? AND "
    "T.VERSION = ?), 0)");

}  // namespace tanda_diario
