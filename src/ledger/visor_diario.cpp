#include "ledger/visor_diario.h"

#include "core/conexion.h"
#include "core/tanda_diario.h"
#include "core/utilidades.h"

namespace visor_diario {

namespace {

QString visorTablaDiario(const OpcionesDiario& o)
{
    return o.regularizacion ? QStringLiteral("PRO_CON_DATOS_ASIENTOS_ESPECIALES")
                            : QStringLiteral("PRO_CON_DATOS_ASIENTOS");
}

// Where an account's lines are read from: the journal's through its account index, the version's current
// load alone (core/tanda_diario.h), which the index holds before the account.
QString visorTablaCuenta(const QString& tabla, qint64 tanda, QVector<QVariant>& p, QString& condicion)
{
    if (tabla != QLatin1String("PRO_CON_DATOS_ASIENTOS"))
        return tabla;
    condicion = tanda_diario::kCondicion;
    p << tanda;
    return QStringLiteral("PRO_CON_DATOS_ASIENTOS_POR_CUENTA");
}

// The account condition on `alias`.CUENTA and its bound value.
QString visorCondicionCuenta(const QString& alias, const Seleccion& s, QVector<QVariant>& p)
{
    if (s.prefijo) {
        p << patronPrefijo(s.codigo);
        return QStringLiteral(" AND %1.CUENTA LIKE ?").arg(alias);
    }
    p << s.codigo;
    return QStringLiteral(" AND %1.CUENTA = ?").arg(alias);
}

}  // namespace

Seleccion seleccionDeNodo(const QString& codigo, int hijos)
{
    constexpr qsizetype kLargoCuentaMayor = 4;  // the tree hangs longer codes as sub-accounts
    return {codigo, hijos > 0 || (!codigo.isEmpty() && codigo.size() <= kLargoCuentaMayor)};
}

QString patronPrefijo(const QString& codigo)
{
    return Escapa_Like(codigo) + QLatin1Char('%');
}

namespace {

// selecciona, an account's lines of the journal read from the load `tanda`
ResultadoDiario visorSelecciona(Conexion& con, const visor_versiones::VersionVisor& v, const QString& plan,
                                const Seleccion& s, const OpcionesDiario& o, qint64 tanda)
{
    const QString tabla = visorTablaDiario(o);
    ResultadoDiario r;
    const bool conCodigo = !s.codigo.isEmpty();
    if (conCodigo) {
        QVector<QVariant> p{v.proyecto, v.version, v.agno};
        QString condicionTanda;
        const QString deCuenta = visorTablaCuenta(tabla, tanda, p, condicionTanda);
        const QString sql =
            QStringLiteral("SELECT 1 FROM %1 S WHERE S.ID_PROYECTO = ? AND S.VERSION = ? AND S.AGNO = ?")
                .arg(deCuenta) +
            condicionTanda + visorCondicionCuenta(QStringLiteral("S"), s, p) + QStringLiteral(" LIMIT 1");
        if (con.consulta(sql, p).Eof())
            return r;
    }
    // The plan's description and parent of each line's account. One account's own lines share them: read
    // once, they go into every line as values instead of a look-up per line; an account the plan holds
    // more than once (under two classes) keeps the look-up, which lists its lines once per plan row.
    QString descripcion = QStringLiteral("B.DESCRIPCION"), padre = QStringLiteral("B.CTA_PADRE");
    QString unionPlan = QStringLiteral(
        " LEFT JOIN PRO_CON_CUENTAS_CONTABLES B ON (B.ID_PROYECTO = A.ID_PROYECTO AND B.COD_PLAN = ? "
        "AND B.CODIGO = A.CUENTA)");
    QVector<QVariant> p;
    if (conCodigo && !s.prefijo && !o.contrapartidas) {
        Recordset cuenta = con.consulta(QStringLiteral("SELECT DESCRIPCION, CTA_PADRE FROM PRO_CON_CUENTAS_CONTABLES "
                                                       "WHERE ID_PROYECTO = ? AND COD_PLAN = ? AND CODIGO = ? LIMIT 2"),
                                        {v.proyecto, plan, s.codigo});
        if (cuenta.RecordCount() <= 1) {
            descripcion = QStringLiteral("CAST(? AS CHAR(255)) AS DESCRIPCION");
            padre = QStringLiteral("CAST(? AS CHAR(50)) AS CTA_PADRE");
            unionPlan.clear();
            p << (cuenta.Eof() ? QVariant() : cuenta.Fields(0)) << (cuenta.Eof() ? QVariant() : cuenta.Fields(1));
        }
    }
    if (!unionPlan.isEmpty())
        p << plan;
    QString sql = o.contrapartidas ? QStringLiteral("SELECT A.NUMERO_ASIENTO, A.CONCEPTO, A.FECHA, A.CUENTA, %1, ")
                                   : QStringLiteral("SELECT A.CUENTA, %1, A.FECHA, A.NUMERO_ASIENTO, A.CONCEPTO, ");
    sql = sql.arg(descripcion);
    p << v.proyecto << v.version << v.agno;
    QString tandaA;
    // an account's lines alone (no counterparts) are read by the account
    const QString tablaA = conCodigo && !o.contrapartidas ? visorTablaCuenta(tabla, tanda, p, tandaA) : tabla;
    sql += QStringLiteral(
               "(A.IMPORTE_DEBE - A.IMPORTE_HABER) AS SALDO, A.IMPORTE_DEBE, A.IMPORTE_HABER, "
               "A.CONTRAPARTIDA, A.NUMERO_FACTURA, A.NUMERO_DOCUMENTO, %1, A.MARCA FROM %2 A%3 "
               "WHERE A.ID_PROYECTO = ? AND A.VERSION = ? AND A.AGNO = ?")
               .arg(padre, tablaA, unionPlan);
    sql += tandaA;  // its parameters follow the version's
    if (conCodigo) {
        if (o.contrapartidas) {
            // the lines of every entry with a line on the selection: a semi-join, however many entries
            QString condicionTanda;
            p << v.proyecto << v.version << v.agno;
            const QString deCuenta = visorTablaCuenta(tabla, tanda, p, condicionTanda);
            sql += QStringLiteral(
                       " AND A.NUMERO_ASIENTO IN (SELECT S.NUMERO_ASIENTO FROM %1 S WHERE S.ID_PROYECTO = ? "
                       "AND S.VERSION = ? AND S.AGNO = ?")
                       .arg(deCuenta) +
                   condicionTanda;
            sql += visorCondicionCuenta(QStringLiteral("S"), s, p) + QLatin1Char(')');
        } else {
            // a line on the selection belongs to an entry that touches it: the account condition alone
            // gives the same lines (those without an entry number belong to no entry)
            sql += QStringLiteral(" AND A.NUMERO_ASIENTO IS NOT NULL");
            sql += visorCondicionCuenta(QStringLiteral("A"), s, p);
        }
    }
    if (o.ajustes)
        sql += QStringLiteral(" AND A.MARCA IN ('AJU','AJP','REC','REP')");
    const auto excluye = [&](const QString& numero) {
        if (const auto n = visor_versiones::numeroAsiento(numero)) {
            sql += QStringLiteral(" AND A.NUMERO_ASIENTO <> ?");
            p << *n;
        }
    };
    if (o.sinApertura)
        excluye(o.apertura);
    if (o.regularizacion)
        excluye(o.cierre);
    sql += QStringLiteral(" ORDER BY A.NUMERO_ASIENTO");
    r.filas = con.consulta(sql, p);
    r.estado = r.filas.Eof() ? Estado::SinLineas : Estado::Lineas;
    return r;
}

}  // namespace

ResultadoDiario selecciona(Conexion& con, const visor_versiones::VersionVisor& v, const QString& plan,
                           const Seleccion& s, const OpcionesDiario& o)
{
    if (s.codigo.isEmpty() || o.regularizacion)
        return visorSelecciona(con, v, plan, s, o, 0);
    return tanda_diario::conActual(con, v.proyecto, v.agno, v.version,
                                   [&](qint64 tanda) { return visorSelecciona(con, v, plan, s, o, tanda); });
}

}  // namespace visor_diario
