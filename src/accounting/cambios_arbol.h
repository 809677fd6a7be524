#pragma once
// What a move or a deletion in the account tree writes into the plan tables. Each runs as one
// transaction and raises ErrorEjecucion with nothing written; the window changes its tree only after
// these return, so a failed write leaves tree and tables as they were.
#include "accounting/planes_contables.h"

#include <QString>

namespace cambios_arbol {

enum class Escritura {
    Ninguna,           // a pair that is not stored (the tree alone changes)
    CuentaPadre,       // auxiliary account onto a ledger account: its CTA_PADRE
    SumariaIIDet,      // ledger account onto a sub-schedule: its one link row of the group re-pointed
    SumariaIIDetAlta,  // ... or added when the group had none
    SumariaDet,        // sub-schedule onto a lead schedule: its link row re-pointed
    SumariaDetAlta,    // ... or added when the group had none (a sub-schedule the review filed as unlinked)
};

// Writes the new parent link of the element with key `movida` dropped onto the node with key `destino`,
// by their class prefixes: "F4" onto "C3", "C3" onto "C2", "C2" onto "C1"; other pairs write nothing.
// Codes are compared as text ("0430" is not "430"). Raises ErrorEjecucion when the moved auxiliary
// account is not in the plan.
Escritura grabarMovimiento(Conexion& con, const planes_contables::Contexto& ctx, const QString& movida,
                           const QString& destino);

// Deletes the rows of the element with key `clave` whose parent node has key `clavePadre`: a lead
// schedule's header; a sub-schedule's link to its parent and its header; a ledger account's row and its
// link row to the parent sub-schedule in the current group; an auxiliary account's row. An element
// under a review folder (a parent key without "|") takes its link from the tables instead of the
// parent's key. Review folders have no rows. Returns the rows deleted.
long long eliminarElemento(Conexion& con, const planes_contables::Contexto& ctx, const QString& clave,
                           const QString& clavePadre);

}  // namespace cambios_arbol
