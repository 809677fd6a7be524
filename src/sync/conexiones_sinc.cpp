#include "sync/conexiones_sinc.h"

#include "core/conexion_explicita.h"
#include "core/configuracion.h"
#include "core/mensajes.h"
#include "core/secretos.h"
#include "core/sesion.h"
#include "core/utilidades.h"

namespace sinc {

std::vector<ServidorSinc> Carga_BBDD(const QString& rutaIni)
{
    const auto leer = [&](const char* clave) { return Lee_INI(SECCION_BASE_DATOS, clave, QString(), rutaIni, false); };
    return {{QStringLiteral("SERVIDOR_CENTRAL"), leer("NOMBRE_BD_SERVIDOR"), leer("DIRECCION_SERVIDOR"),
             leer("IP_SERVIDOR")},
            {QStringLiteral("SERVIDOR_TEMPORAL"), leer("NOMBRE_BD_TEMPORAL"), leer("DIRECCION_TEMPORAL"),
             leer("IP_TEMPORAL")}};
}

bool mismaMaquina(const QString& servidorLogin, const QString& elegido)
{
    QString login = servidorLogin.trimmed().toUpper();
    QString otro = elegido;
    if (otro.contains(QLatin1String("PORT")))
        otro = otro.section(QLatin1Char(';'), 0, 0);
    login = login.section(QLatin1Char(';'), 0, 0).trimmed();
    return !login.isEmpty() && login == otro.trimmed().toUpper();
}

Conexion conectaServidor(const QString& direccion, const QString& baseDatos)
{
    long estado = 0;
    QString proveedor;
    return Conecta_ADO_CONEX(direccion, {}, secretos::usuarioSincronizacion(), secretos::passwordSincronizacion(),
                             baseDatos, estado, proveedor);
}

Conexion conectaLocal()
{
    return G_Conexion.otra();
}

bool Puedo_Sincronizar(Conexion& origen, Conexion& destino)
{
    const auto version = [](Conexion& c) -> std::optional<QString> {
        const Recordset r =
            c.consulta(QStringLiteral(" SELECT VALOR FROM velmo_parametros WHERE PROPIEDAD = 'VERSION_BD'"));
        if (r.Eof() || r.Fields(0).isNull())
            return std::nullopt;
        return r.Fields(0).toString();
    };
    const auto vo = version(origen);
    const auto vd = version(destino);
    const QString crlf = QStringLiteral("\r\n");
    QString texto;
    if (!vo)
        texto =
            QStringLiteral("Versión de la base de datos origen erronea") + crlf + QStringLiteral("No se sincronizará");
    else if (!vd)
        texto =
            QStringLiteral("Versión de la base de datos destino erronea") + crlf + QStringLiteral("No se sincronizará");
    else if (vo->trimmed() != vd->trimmed())
        texto = QStringLiteral("Las versiones de las base de datos son distintas.") + crlf + crlf +
                QStringLiteral("Base de datos Origen: '") + *vo + QStringLiteral("' ") + crlf +
                QStringLiteral("Base de datos Destino: '") + *vd + QStringLiteral("' ") + crlf + crlf +
                QStringLiteral("No se sincronizará.");
    if (texto.isEmpty())
        return true;
    MsgBox(texto, Boton::Aceptar, Icono::Critico);
    return false;
}

std::vector<ProyectoServidor> proyectosDeUsuario(Conexion& c, const QString& idUsuario)
{
    const Recordset r = c.consulta(
        QStringLiteral(
            "SELECT A.ID, A.CODIGO, A.DESCRIPCION, CONCAT(B.NOMBRE, ' ', B.APELLIDOS) AS NOMBRE, B.RAZON_SOCIAL "
            "FROM USU_PROYECTOS A, USU_CLIENTES B WHERE A.CLIENTE = B.ID AND A.ID IN "
            "(SELECT DISTINCT (ID_PROYECTO) FROM USU_USUARIO_MENU_PROYECTO WHERE ID_USUARIO = ?) ORDER BY A.ID"),
        {idUsuario.toLongLong()});
    std::vector<ProyectoServidor> v;
    for (long i = 0; i < r.RecordCount(); ++i) {
        const QString nombre = r.valor(i, 3).toString().trimmed();
        v.push_back({r.valor(i, 0).toInt(), r.valor(i, 1).toString(), r.valor(i, 2).toString(),
                     nombre.isEmpty() ? r.valor(i, 4).toString() : nombre});
    }
    return v;
}

}  // namespace sinc
