#include "ledger/visor_arbol.h"

#include "core/conexion.h"
#include "core/recordset.h"
#include "core/tanda_diario.h"

#include <QSet>

namespace visor_arbol {

QList<CuentaPlan> leePlan(Conexion& con, qint32 proyecto, const QString& plan)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM PRO_CON_CUENTAS_CONTABLES "
                                               "WHERE ID_PROYECTO = ? AND COD_PLAN = ? ORDER BY CODIGO"),
                                {proyecto, plan});
    QList<CuentaPlan> cuentas;
    for (; !rs.Eof(); rs.MoveNext())
        cuentas << CuentaPlan{rs.Fields(0).toString(), rs.Fields(1).toString()};
    return cuentas;
}

QList<NodoPlan> construye(const QList<CuentaPlan>& cuentas)
{
    QList<NodoPlan> nodos{{QString(), QString(), QStringLiteral("Ver todos los movimientos"), TipoNodo::Todos}};
    QSet<QString> claves;
    const auto añade = [&](const QString& clave, const QString& padre, const QString& texto, TipoNodo tipo) {
        nodos << NodoPlan{clave, padre, texto, tipo};
        claves.insert(clave);
    };
    for (const CuentaPlan& c : cuentas) {
        const QString codigo = c.codigo;
        if (codigo.isEmpty())
            continue;
        const QString p1 = codigo.left(1), p2 = codigo.left(2);
        if (!claves.contains(p1))
            añade(p1, {}, QStringLiteral("GRUPO ") + p1, TipoNodo::Grupo1);
        const QString texto = codigo + QLatin1Char(' ') + c.descripcion;
        if (codigo.size() > 4) {
            if (!claves.contains(p2))
                añade(p2, p1, QStringLiteral("GRUPO ") + p2, TipoNodo::Grupo2);
            const QString p3 = codigo.left(3), p4 = codigo.left(4);
            QString padre = p3;
            if (!claves.contains(p3)) {
                if (claves.contains(p4))
                    padre = p4;
                else
                    añade(p3, p2, QStringLiteral("GRUPO ") + p3, TipoNodo::Grupo3);
            }
            if (!claves.contains(codigo))
                añade(codigo, padre, texto, TipoNodo::Subcuenta);
            continue;
        }
        if (!claves.contains(p2))
            añade(p2, p1, QStringLiteral("Grupo ") + p2, TipoNodo::Grupo2);
        if (!claves.contains(codigo))
            añade(codigo, p2, texto, TipoNodo::Cuenta);
    }
    return nodos;
}

QHash<QString, qint32> asientosPorCuenta(Conexion& con, const visor_versiones::VersionVisor& v)
{
    // in the account index's order, the version's current load alone (core/tanda_diario.h)
    Recordset rs = tanda_diario::conActual(con, v.proyecto, v.agno, v.version, [&](qint64 tanda) {
        return con.consulta(QStringLiteral("SELECT CUENTA, COUNT(DISTINCT NUMERO_ASIENTO) AS TOTAL_ASIENTOS "
                                           "FROM PRO_CON_DATOS_ASIENTOS_POR_CUENTA WHERE ID_PROYECTO = ? AND AGNO = ? "
                                           "AND VERSION = ?") +
                                tanda_diario::kCondicion + QStringLiteral(" GROUP BY CUENTA"),
                            {v.proyecto, v.agno, v.version, tanda});
    });
    QHash<QString, qint32> cuentas;
    for (; !rs.Eof(); rs.MoveNext())
        cuentas[rs.Fields(0).toString().trimmed()] += rs.Fields(1).toInt();
    return cuentas;
}

QHash<QString, qint32> acumula(const QList<NodoPlan>& nodos, const QHash<QString, qint32>& porCuenta)
{
    QHash<QString, QString> padres;
    for (const NodoPlan& n : nodos)
        if (!n.clave.isEmpty())
            padres.insert(n.clave, n.padre);
    QHash<QString, qint32> totales;
    for (auto it = porCuenta.cbegin(); it != porCuenta.cend(); ++it) {
        // A journal account the plan does not hold counts under the longest node that starts its code
        // (a sub-account under its ledger account), as the journal load of that node finds its lines.
        QString k = it.key();
        while (!k.isEmpty() && !padres.contains(k))
            k.chop(1);
        for (; !k.isEmpty(); k = padres.value(k))
            totales[k] += it.value();
    }
    return totales;
}

}  // namespace visor_arbol
