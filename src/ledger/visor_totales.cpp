#include "ledger/visor_totales.h"

#include "core/conexion.h"
#include "core/recordset.h"
#include "core/sql_maestra.h"
#include "platform/decimal/decimal_value.h"

namespace visor_totales {

namespace {

SaldosClases visorLeeClases(Conexion& con, const QString& codigo, const Parametros_SQL& p)
{
    const QString sql = Reemplaza_Parametros(Dame_SQL_Maestra(codigo), p);
    Recordset rs = con.consulta(sql);
    SaldosClases s;
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint64 saldo = decimal_value::toScaled(rs.Fields(QStringLiteral("SALDO")), 2).value_or(0);
        switch (rs.Fields(QStringLiteral("GRUPO")).toInt()) {
            case 1:
                s.grupos15 = saldo;
                break;
            case 2:
                s.grupos67 = saldo;
                break;
            case 3:
                s.grupos89 = saldo;
                break;
            default:
                break;
        }
    }
    return s;
}

}  // namespace

TotalesVersion calcula(Conexion& con, const visor_versiones::VersionVisor& v, const QString& regularizacion)
{
    const std::optional<qint32> reg = visor_versiones::numeroAsiento(regularizacion);
    Parametros_SQL p;
    p.PROYECTO_1 = QString::number(v.proyecto);
    p.AÑO_1 = v.agno;
    p.VERSION_1 = v.version;
    p.CUENTAS_1 = reg ? QString::number(*reg) : QStringLiteral("-1");
    TotalesVersion t;
    t.acumulado = visorLeeClases(con, QStringLiteral("TOTAL_GRUPOS_1-5_6-7_ASTOS"), p);
    if (reg) {
        t.conRegularizacion = true;
        t.regularizacion = visorLeeClases(con, QStringLiteral("TOTAL_GRUPOS_1-5_6-7_REG"), p);
    }
    return t;
}

QString resultadoAcumulado(qint64 grupos67)
{
    if (grupos67 > 0)
        return QStringLiteral("Pérdidas");
    return grupos67 < 0 ? QStringLiteral("Beneficios") : QStringLiteral("=");
}

QString resultadoRegularizacion(qint64 grupos67)
{
    if (grupos67 < 0)
        return QStringLiteral("Pérdidas");
    return grupos67 > 0 ? QStringLiteral("Beneficios") : QStringLiteral("=");
}

bool cuadra(const TotalesVersion& t)
{
    return t.regularizacion.grupos67 == t.acumulado.grupos15;
}

QString formato(qint64 centimos)
{
    return decimal_value::formatScaled(centimos, 2, 2, true);
}

QString formatoSuma(qint64 centimos)
{
    return centimos == 0 ? QStringLiteral("0") : formato(centimos);
}

}  // namespace visor_totales
