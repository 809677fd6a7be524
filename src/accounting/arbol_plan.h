#pragma once
// The account tree of a plan and group as nodes without widgets: lead schedules ("C1|code|n"),
// sub-schedules ("C2|code|block|n"), ledger accounts ("C3|code|n") and auxiliary accounts ("F4|code|n"),
// where n is the next value of the level's counter, so keys stay unique when one code shows twice.
// The root "Ver todas las cuentas" has an empty key; the review folders have keys without "|".
#include "accounting/planes_contables.h"

#include <QString>
#include <QVector>
#include <cstdint>

namespace arbol_plan {

inline const QString kTextoRaiz = QStringLiteral("Ver todas las cuentas");

enum class Nivel { Raiz, Sumaria, SumariaII, Mayor, Auxiliar, Carpeta };

struct Nodo {
    QString clave;
    QString padre;  // key of the parent node; empty for a top-level node
    QString texto;
    Nivel nivel = Nivel::Raiz;
};

// The window's four node counters, one per level; 32-bit so that a large plan cannot overflow them.
struct Contadores {
    std::int32_t sum = 0;
    std::int32_t sumII = 0;
    std::int32_t mayor = 0;
    std::int32_t aux = 0;
};

// Field n (from 1) of a key split at "|": "C2|430|7|3" has "C2", "430", "7", "3"; empty when missing.
QString campo(const QString& clave, int n);
// The class prefix of a key ("C1", "C2", "C3", "F4"); empty for the root and for the review folders.
QString prefijo(const QString& clave);

QString claveSumaria(const QString& codigo, Contadores& c);
QString claveSumariaII(const QString& codigo, const QString& bloque, Contadores& c);
QString claveMayor(const QString& codigo, Contadores& c);
QString claveAuxiliar(const QString& codigo, Contadores& c);
QString textoSumariaII(const QString& codigo, const QString& bloque, const QString& descripcion);

// The tree of the plan and group of `ctx`: the root, then every lead schedule with its sub-schedules,
// their ledger accounts and these accounts' auxiliary accounts, parents before children. Resets the
// counters and leaves them at the number of nodes of each level. Reads only.
QVector<Nodo> cargar(Conexion& con, const planes_contables::Contexto& ctx, Contadores& c);

}  // namespace arbol_plan
