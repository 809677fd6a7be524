#include "core/conexion_explicita.h"

Conexion Conecta_ADO_CONEX(const QString& servidor, const QString& driver, const QString& usuario,
                           const QString& password, const QString& baseDatos, long& estado, QString& proveedor)
{
    estado = 0;
    QString drv = driver.trimmed();
    if (proveedor.trimmed().isEmpty()) {
        proveedor = QStringLiteral("MSDASQL.1");
        drv.clear();  // the default driver of this installation
    } else if (drv.isEmpty()) {
        estado = -99;  // an explicit provider without a driver names nothing to open
        return Conexion();
    }
    Conexion c;
    try {
        c.abrir(
            Parametros_Conexion(servidor.trimmed(), drv, usuario.trimmed(), password.trimmed(), baseDatos.trimmed()));
        estado = 1;
    } catch (const ErrorEjecucion&) {
        estado = -99;
    }
    return c;
}

Recordset Dame_RADO_CONEX(Conexion& conexion, const QString& sql, long& error, long, long,
                          const QVector<QVariant>& parametros)
{
    Proceso p("Dame_RADO_CONEX");
    error = 0;
    auto rs = trap([&] { return conexion.consulta(sql, parametros, true); });
    if (rs)
        return std::move(*rs);
    error = Error_Pendiente().numero;
    return Recordset();
}

long Lanza_ExADO_CONEX(Conexion* conexion, const QString& sql, long& registros, const QVector<QVariant>& parametros)
{
    registros = 0;
    if (!conexion || !conexion->abierta())
        return errores::kConexionPerdida;
    Proceso p("Lanza_ExADO_CONEX");
    auto n = trap([&] { return conexion->ejecuta(sql, parametros); });
    if (!n)
        return Error_Pendiente().numero ? Error_Pendiente().numero : errores::kErrorProveedor;
    registros = static_cast<long>(*n);
    return 0;
}
