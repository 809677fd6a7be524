#pragma once
// The account tree of the ledger viewer as data: which nodes the project's plan gives, under which parent
// and with which text, and the entry counts of a version per node. The window draws the nodes.
#include "ledger/visor_versiones.h"

#include <QHash>
#include <QList>
#include <QString>

class Conexion;

namespace visor_arbol {

// What a node stands for; it decides the node's colour.
enum class TipoNodo { Todos, Grupo1, Grupo2, Grupo3, Cuenta, Subcuenta };

struct NodoPlan {
    QString clave;  // empty only for the first node, "Ver todos los movimientos"
    QString padre;  // the parent's key; empty for a top-level node
    QString texto;
    TipoNodo tipo = TipoNodo::Cuenta;
};

struct CuentaPlan {
    QString codigo;
    QString descripcion;
};

// The project's plan accounts in code order.
QList<CuentaPlan> leePlan(Conexion& con, qint32 proyecto, const QString& plan);

// The nodes for a plan in code order, in the order they are added: the first node, then for each code its
// missing group nodes and the code itself. Codes of up to four characters hang under their two-character
// group (430 and 4300 are siblings); longer codes under their three-character prefix, else their
// four-character prefix, else a new three-character group. A code of one or two characters, whose key
// is a group's, adds no node of its own.
QList<NodoPlan> construye(const QList<CuentaPlan>& cuentas);

// Distinct entries per account of the version's journal table.
QHash<QString, qint32> asientosPorCuenta(Conexion& con, const visor_versiones::VersionVisor& v);

// Each node's count: its account's own count plus that of every account below it. Accounts that have
// no node are left out.
QHash<QString, qint32> acumula(const QList<NodoPlan>& nodos, const QHash<QString, qint32>& porCuenta);

}  // namespace visor_arbol
