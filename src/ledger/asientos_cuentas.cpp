#include "ledger/asientos_cuentas.h"

#include "core/conexion.h"
#include "core/utilidades.h"

#include <QSet>

namespace {

QVector<asientos_cuentas::Cuenta> cuentasDe(const Recordset& r)
{
    QVector<asientos_cuentas::Cuenta> cuentas;
    cuentas.reserve(r.RecordCount());
    for (long f = 0; f < r.RecordCount(); ++f)
        cuentas.append({r.valor(f, 0).toString(), r.valor(f, 1).isNull() ? QString() : r.valor(f, 1).toString()});
    return cuentas;
}

// The typed text anywhere in the description, its '%' and '_' characters like any other.
QString cuentasPatronLiteral(const QString& texto)
{
    return QLatin1Char('%') + Escapa_Like(texto) + QLatin1Char('%');
}

}  // namespace

namespace asientos_cuentas {

QVector<Cuenta> Carga_Cuentas(Conexion& con, int proyecto)
{
    return cuentasDe(con.consulta(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM PRO_CON_CUENTAS_CONTABLES WHERE "
                                                 "ID_PROYECTO = ? AND CLASE_CTA = 'A' ORDER BY CODIGO"),
                                  {proyecto}));
}

QVector<Cuenta> buscaPorDescripcion(Conexion& con, int proyecto, const QString& texto)
{
    return cuentasDe(con.consulta(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM PRO_CON_CUENTAS_CONTABLES WHERE "
                                                 "ID_PROYECTO = ? AND CLASE_CTA = 'A' AND DESCRIPCION LIKE ? "
                                                 "ORDER BY CODIGO"),
                                  {proyecto, cuentasPatronLiteral(texto)}));
}

int cuentasDeClase(Conexion& con, int proyecto, const QString& plan, const QString& clase)
{
    return con
        .consulta(QStringLiteral("SELECT COUNT(*) AS TOTAL_CTAS FROM PRO_CON_CUENTAS_CONTABLES WHERE "
                                 "ID_PROYECTO = ? AND COD_PLAN = ? AND CLASE_CTA = ?"),
                  {proyecto, plan, clase})
        .valor(0, 0)
        .toInt();
}

QString codigoSubcuenta(const QString& codigoMayor)
{
    const QString c = codigoMayor.trimmed();
    if (c.size() != 3 && c.size() != 4)
        return {};
    return (c + QStringLiteral("00")).left(5);
}

int altaCuentas5Digitos(Conexion& con, int proyecto, const QString& plan)
{
    int creadas = 0;
    Reintenta_Transaccion(con, [&] {
        creadas = 0;
        QSet<QString> existentes;
        const Recordset todas = con.consulta(
            QStringLiteral(
                "SELECT CODIGO FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = ? AND COD_PLAN = ? FOR UPDATE"),
            {proyecto, plan});
        for (long f = 0; f < todas.RecordCount(); ++f)
            existentes.insert(todas.valor(f, 0).toString().trimmed());
        const Recordset mayores = con.consulta(
            QStringLiteral("SELECT CODIGO, DESCRIPCION, TIPO_CTA, SALDO_ESPERADO, BLOQUEO_USU_TODOS, BLOQUEO_PROYECTO, "
                           "BLOQUEO_SISTEMA FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = ? AND COD_PLAN = ? AND "
                           "CLASE_CTA = 'M' ORDER BY CODIGO"),
            {proyecto, plan});
        for (long f = 0; f < mayores.RecordCount(); ++f) {
            const QString mayor = mayores.valor(f, 0).toString().trimmed();
            const QString codigo = codigoSubcuenta(mayor);
            if (codigo.isEmpty() || existentes.contains(codigo))
                continue;
            con.ejecuta(
                QStringLiteral("INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CTA_PADRE, CODIGO, "
                               "CLASE_CTA, DESCRIPCION, TIPO_CTA, SALDO_ESPERADO, BLOQUEO_USU_TODOS, "
                               "BLOQUEO_PROYECTO, BLOQUEO_SISTEMA) VALUES (?, ?, ?, ?, 'A', ?, ?, ?, ?, ?, ?)"),
                {plan, proyecto, mayor, codigo, mayores.valor(f, 1), mayores.valor(f, 2), mayores.valor(f, 3),
                 mayores.valor(f, 4), mayores.valor(f, 5), mayores.valor(f, 6)});
            existentes.insert(codigo);
            ++creadas;
        }
    });
    return creadas;
}

}  // namespace asientos_cuentas
