#include "ledger/visor_patrones.h"

#include "core/conexion.h"
#include "core/recordset.h"
#include "platform/decimal/decimal_value.h"

#include <algorithm>

namespace visor_patrones {

namespace {

struct VisorEntradaAbierta {
    qint32 numero = 0;
    QStringList tokens;
    qint64 debe = 0, haber = 0, saldo = 0;
};

void visorCierraEntrada(QList<Patron_Asiento>& patrones, const VisorEntradaAbierta& e)
{
    const QString clave = e.tokens.join(QLatin1Char('#'));
    if (clave.isEmpty())
        return;
    for (Patron_Asiento& p : patrones) {
        if (p.Clave == clave) {
            ++p.Repeticiones;
            p.Asientos += QLatin1Char('+') + QString::number(e.numero);
            p.Debe += e.debe;
            p.Haber += e.haber;
            p.Saldo += e.saldo;
            return;
        }
    }
    patrones << Patron_Asiento{1, clave, e.debe, e.haber, e.saldo, QString::number(e.numero)};
}

// The common conditions of both reads on alias `a`: version, adjustments only, opening left out.
QString visorFiltros(const QString& a, const visor_versiones::VersionVisor& v, const visor_diario::OpcionesDiario& o,
                     QVector<QVariant>& p)
{
    QString sql = QStringLiteral(" WHERE %1.ID_PROYECTO = ? AND %1.AGNO = ? AND %1.VERSION = ?").arg(a);
    p << v.proyecto << v.agno << v.version;
    if (o.ajustes)
        sql += QStringLiteral(" AND %1.MARCA IN ('AJU','AJP','REC','REP')").arg(a);
    if (o.sinApertura)
        if (const auto n = visor_versiones::numeroAsiento(o.apertura)) {
            sql += QStringLiteral(" AND %1.NUMERO_ASIENTO <> ?").arg(a);
            p << *n;
        }
    return sql;
}

}  // namespace

QList<Patron_Asiento> agrupa(const QList<LineaCuenta>& filas, int largo)
{
    QList<Patron_Asiento> patrones;
    VisorEntradaAbierta e;
    bool abierta = false;
    for (const LineaCuenta& f : filas) {
        if (!abierta || f.asiento != e.numero) {
            if (abierta)
                visorCierraEntrada(patrones, e);
            e = VisorEntradaAbierta{f.asiento, {}, 0, 0, 0};
            abierta = true;
        }
        const QString lado = f.debe != 0 ? QStringLiteral(" D") : f.haber != 0 ? QStringLiteral(" H") : QString();
        const QString token = QLatin1Char('$') + f.cuenta.left(largo) + lado + QLatin1Char('$');
        if (!e.tokens.contains(token))
            e.tokens << token;
        e.debe += f.debe;
        e.haber += f.haber;
        e.saldo += f.saldo;
    }
    if (abierta)
        visorCierraEntrada(patrones, e);
    return patrones;
}

Analisis analiza(Conexion& con, const visor_versiones::VersionVisor& v, const visor_diario::Seleccion& s,
                 const visor_diario::OpcionesDiario& o)
{
    const QString tabla = o.regularizacion ? QStringLiteral("PRO_CON_DATOS_ASIENTOS_ESPECIALES")
                                           : QStringLiteral("PRO_CON_DATOS_ASIENTOS");
    QVector<QVariant> p;
    QString entradas = QStringLiteral("SELECT S.NUMERO_ASIENTO FROM %1 S").arg(tabla) + visorFiltros("S", v, o, p);
    if (s.prefijo) {
        entradas += QStringLiteral(" AND S.CUENTA LIKE ?");
        p << visor_diario::patronPrefijo(s.codigo);
    } else {
        entradas += QStringLiteral(" AND S.CUENTA = ?");
        p << s.codigo;
    }
    Analisis a;
    if (con.consulta(entradas + QStringLiteral(" LIMIT 1"), p).Eof())
        return a;
    QVector<QVariant> q;
    QString sql = QStringLiteral(
                      "SELECT A.NUMERO_ASIENTO, A.CUENTA, SUM(A.IMPORTE_DEBE) AS DEBE, SUM(A.IMPORTE_HABER) AS HABER, "
                      "SUM(A.IMPORTE_DEBE) - SUM(A.IMPORTE_HABER) AS SALDO FROM %1 A")
                      .arg(tabla) +
                  visorFiltros("A", v, o, q);
    sql += QStringLiteral(" AND A.NUMERO_ASIENTO IN (") + entradas +
           QStringLiteral(
               ") GROUP BY A.NUMERO_ASIENTO, A.CUENTA "
               "ORDER BY A.NUMERO_ASIENTO, A.CUENTA");
    Recordset rs = con.consulta(sql, q + p);
    QList<LineaCuenta> filas;
    for (; !rs.Eof(); rs.MoveNext())
        filas << LineaCuenta{
            rs.Fields(0).toInt(), rs.Fields(1).toString(), decimal_value::toScaled(rs.Fields(2), 2).value_or(0),
            decimal_value::toScaled(rs.Fields(3), 2).value_or(0), decimal_value::toScaled(rs.Fields(4), 2).value_or(0)};
    a.patrones = agrupa(filas, static_cast<int>(s.codigo.size()));
    std::stable_sort(a.patrones.begin(), a.patrones.end(),
                     [](const Patron_Asiento& x, const Patron_Asiento& y) { return x.Repeticiones > y.Repeticiones; });
    a.estado = a.patrones.isEmpty() ? Estado::SinInformacion : Estado::Patrones;
    return a;
}

QString cuentasTexto(const QString& clave)
{
    QString texto;
    for (const QString& t : clave.split(QLatin1Char('#')))
        texto += t.mid(1, t.size() - 2) + QStringLiteral("\r\n");
    return texto;
}

}  // namespace visor_patrones
