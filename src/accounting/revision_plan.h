#pragma once
// The plan review: files every account or schedule without a sound place in the plan's hierarchy
// under the tree folders "SIN CLASIFICAR" (C8888) and "CONFLICTOS" (C7777, with "Auxiliar" C77774,
// "Mayor" C77773 and "Sumaria II" C77772). It only reads: the folders live in the tree alone.
#include "accounting/arbol_plan.h"

#include <functional>

namespace revision_plan {

inline const QString kSinProblemas = QStringLiteral("Su plan contable no presenta ningún problema.");
inline const QString kConProblemas =
    QStringLiteral("Las cuentas con problemas han sido colocadas en la carpeta 'SIN CLASIFICAR' y 'CONFLICTOS'.");

struct Resultado {
    QVector<arbol_plan::Nodo> nodos;  // folders and entries to add, parents before children
    bool problemas = false;           // a folder was added
};

// Reviews the plan and group of `ctx` against `cargados`, the nodes the loader built for them. A ledger
// account counts as placed when a loaded node's text begins with its code and a blank; the review's
// own entries do not count, so every auxiliary account of an unclassified ledger account is filed under
// it. Restarts the ledger and auxiliary counters, continues the sub-schedule one. `progreso` gets the
// number of rows read. An auxiliary account whose ledger is missing is found even when some ledger row
// has a NULL CTA_PADRE.
Resultado revisar(Conexion& con, const planes_contables::Contexto& ctx, const QVector<arbol_plan::Nodo>& cargados,
                  arbol_plan::Contadores& c, const std::function<void(long)>& progreso = {});

}  // namespace revision_plan
