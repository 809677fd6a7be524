#include "core/bd_datos.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

long G_Error_SQL = 0;

namespace {

QString ruta(const QString& carpeta, const QString& fichero)
{
    if (carpeta.isEmpty() || carpeta.endsWith('/'))
        return carpeta + fichero;
    return carpeta + '/' + fichero;
}

}  // namespace

namespace BD_Datos {

Recordset Abre_Recordset(const QString& sql, long& error, long tipoCursor, long tipoBloqueo,
                         const QVector<QVariant>& parametros)
{
    error = 0;
    G_Conexion.limpiarErrores();
    const Lectura lectura = tipoBloqueo != cursor::adLockReadOnly     ? Lectura::Actualizable
                            : tipoCursor == cursor::adOpenForwardOnly ? Lectura::Avance
                                                                      : Lectura::Cliente;
    auto rs = trap([&] { return G_Conexion.consulta(sql, parametros, lectura); });
    if (rs)
        return std::move(*rs);
    error = Error_Pendiente().numero ? Error_Pendiente().numero : errores::kErrorProveedor;
    return Recordset();
}

long Ejecuta_SQL(const QString& sql, long& filas, const QVector<QVariant>& parametros)
{
    filas = 0;
    G_Conexion.limpiarErrores();
    auto n = trap([&] { return G_Conexion.ejecuta(sql, parametros); });
    if (!n)
        return Error_Pendiente().numero ? Error_Pendiente().numero : errores::kErrorProveedor;
    filas = static_cast<long>(*n);
    return 0;
}

long Ejecuta_SQL(const QString& sql, const QVector<QVariant>& parametros)
{
    long filas = 0;
    return Ejecuta_SQL(sql, filas, parametros);
}

Conexion Abre_Conexion(const QString& servidor, const QString& driver, const QString& usuario, const QString& password,
                       const QString& baseDatos, long& estado, QString& errorTexto)
{
    Conexion c;
    estado = 0;
    try {
        c.abrir(Parametros_Conexion(servidor, driver, usuario, password, baseDatos));
        estado = 1;
    } catch (const ErrorEjecucion& e) {
        errorTexto = e.error().descripcion;
    }
    return c;
}

void Graba_Campo_Fichero(const QString& carpeta, const QString& fichero, const Recordset& rs, const QString& campo)
{
    const QString destino = ruta(carpeta, fichero);
    trap([&] {
        const QByteArray datos = rs.Fields(campo).toByteArray();
        QSaveFile f(destino);
        if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit())
            throw ErrorEjecucion(
                errores::kRutaNoValida,
                QStringLiteral("No se ha podido escribir el fichero %1: %2").arg(destino, f.errorString()));
    });
}

void Carga_Fichero_Campo(const QString& carpeta, const QString& fichero, Recordset& rs, const QString& campo)
{
    const QString origen = ruta(carpeta, fichero);
    trap([&] {
        QFile f(origen);
        if (!f.exists())
            throw ErrorEjecucion(errores::kFicheroNoEncontrado,
                                 QStringLiteral("No se encuentra el fichero %1").arg(origen));
        if (!f.open(QIODevice::ReadOnly))
            throw ErrorEjecucion(errores::kRutaNoValida,
                                 QStringLiteral("No se ha podido leer el fichero %1: %2").arg(origen, f.errorString()));
        rs.SetField(campo, f.readAll());
    });
}

}  // namespace BD_Datos

bool Cierra_Conexion()
{
    G_Conexion.cerrar();
    return true;
}
