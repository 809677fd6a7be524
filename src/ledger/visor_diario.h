#pragma once
// The journal lines the ledger viewer lists for an account, an account group or a whole version, with the
// viewer's options: every line of the entries that touch the selection (counterparts) or only the
// selection's own lines, adjustments only, the opening entry left out, or the regularisation entries of
// the special-entries table without the closing entry.
#include "core/recordset.h"
#include "ledger/visor_versiones.h"

#include <QString>

class Conexion;

namespace visor_diario {

struct OpcionesDiario {
    bool contrapartidas = false;  // every line of the entries found, entry number first
    bool ajustes = false;         // only lines marked AJU, AJP, REC or REP
    bool sinApertura = false;     // leave out the opening entry `apertura`
    bool regularizacion = false;  // read the special-entries table and leave out the closing entry `cierre`
    QString apertura;             // entry numbers as the viewer shows them; empty: none
    QString cierre;
};

// An account code (exact) or a prefix of codes; an empty code selects the whole version.
struct Seleccion {
    QString codigo;
    bool prefijo = false;
};

// The selection of a node of the account tree with `hijos` child nodes: a heading or an account with
// accounts under it selects every account that starts with its code; so does a ledger account (four
// characters or fewer) without nodes under it, which stands for its sub-accounts, also for those the
// journal holds and the plan does not yet; a sub-account selects itself.
Seleccion seleccionDeNodo(const QString& codigo, int hijos);

enum class Estado {
    Lineas,       // `filas` holds the lines
    SinAsientos,  // no entry touches the selection
    SinLineas,    // entries exist but no line passes the options
};

struct ResultadoDiario {
    Estado estado = Estado::SinAsientos;
    Recordset filas;
};

// The 13 columns of a line, in the grid's order: with counterparts NUMERO_ASIENTO, CONCEPTO, FECHA, CUENTA,
// DESCRIPCION; without them CUENTA, DESCRIPCION, FECHA, NUMERO_ASIENTO, CONCEPTO; then SALDO, IMPORTE_DEBE,
// IMPORTE_HABER, CONTRAPARTIDA, NUMERO_FACTURA, NUMERO_DOCUMENTO, CTA_PADRE, MARCA. Ordered by entry
// number. Descriptions and parent accounts come from `plan` of the owning project; a line whose account
// is not in the plan is listed with them empty. Entries are selected with one statement (the entries that
// touch the selection as a subquery), the code and entry numbers as bound values; an entry number that
// is not a whole number excludes nothing. Raises ErrorEjecucion.
ResultadoDiario selecciona(Conexion& con, const visor_versiones::VersionVisor& v, const QString& plan,
                           const Seleccion& s, const OpcionesDiario& o);

// A code as a LIKE prefix pattern: '%', '_' and the escape character match only themselves.
QString patronPrefijo(const QString& codigo);

}  // namespace visor_diario
