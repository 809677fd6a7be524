#include "sync/conexiones_sinc.h"

#include "core/conexion_explicita.h"
#include "core/configuracion.h"
#include "core/direccion_servidor.h"
#include "core/entrada_cuenta.h"
#include "core/errores.h"
#include "core/errores_usuario.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/sesion.h"
#include "core/usuario.h"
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

QString ServidorSinc::nombre() const
{
    return tipo == QLatin1String("SERVIDOR_TEMPORAL") ? QStringLiteral("Servidor temporal")
                                                      : QStringLiteral("Servidor central");
}

QString ServidorSinc::texto() const
{
    QString t = nombre();
    const QString maquina = direccion();
    if (nombreBD.trimmed().isEmpty() && maquina.isEmpty())
        return t + QStringLiteral(" (sin definir)");
    t += QStringLiteral(": base de datos ") + nombreBD.trimmed();
    if (maquina.isEmpty())
        return t + QStringLiteral(" (sin dirección)");
    if (!maquina.startsWith(QLatin1Char('/')))
        t += QStringLiteral(" en ") + maquina;
    return t;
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

namespace {
// What to check when a run cannot reach a server, after the connection's own reason.
QString consejo(long numero)
{
    switch (numero) {
    case 1045:
    case 1698:
        return QStringLiteral("La sincronización entra en el servidor con su usuario y la contraseña de esta "
                              "sesión: su usuario debe existir allí con la misma contraseña (pida al "
                              "administrador que lo compruebe).");
    case 1044:
    case 1049:
        return QStringLiteral("Compruebe el nombre de la base de datos en \"Modificar conexiones\".");
    case 2002:
    case 2003:
    case 2005:
        return QStringLiteral("Compruebe la dirección en \"Modificar conexiones\".");
    default:
        return {};
    }
}
}  // namespace

Conexion conectaServidor(const QString& direccion, const QString& baseDatos, QString* motivo, long* numero)
{
    try {
        const std::optional<ParametrosConexion> p = G_Conexion.parametrosEn(direccion, baseDatos);
        if (!p)
            throw ErrorEjecucion(errores::kConexionPerdida, QStringLiteral("La conexión no está abierta"));
        // The session's own password; a server whose account is still of an earlier version takes the typed
        // one as the login formed it, and the account gets the derived one.
        Conexion c;
        entrada_cuenta::abrir(c, *p, G_Usuario.Password_Anterior);
        return c;
    } catch (const ErrorEjecucion& e) {
        const long n = errores_usuario::cuentaRechazada(e.error()) ? errores_usuario::cuentaRechazada(e.error())
                                                                   : e.error().nativo();
        if (numero)
            *numero = n;
        if (motivo) {
            const QString que = consejo(n);
            *motivo = e.error().descripcion + (que.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + que);
        }
        return Conexion();
    }
}

QString motivoLocal(const QString& direccion, const QString& baseDatos, const QString& motivo, long numero)
{
    if (direccion.trimmed().isEmpty() || baseDatos.trimmed().isEmpty())
        return QStringLiteral("No está definida la base de datos de esta máquina (dirección y nombre de la base de "
                              "datos local). Defínala en \"Modificar conexiones\".");
    const QString maquina = direccion_servidor::enPalabras(direccion);
    if (numero == 1045 || numero == 1698)
        return QStringLiteral("La base de datos \"%1\" de esta máquina (%2) no tiene su usuario con la contraseña de "
                              "esta sesión. La sincronización entra en las dos bases de datos con su propio usuario: "
                              "en la primera entrada a la base de datos de esta máquina (usuario \"Admin\"), dé en "
                              "la ventana \"Alta del usuario administrador\" su mismo código y contraseña del "
                              "servidor central, y vuelva a esta ventana.")
            .arg(baseDatos, maquina);
    if (numero != 1044 && numero != 1049)
        return motivo;
    return QStringLiteral("La base de datos \"%1\" de esta máquina (%2) no existe todavía o su usuario no tiene acceso "
                          "a ella. Créela en esta máquina con la ventana \"Alta de la BBDD\" del inicio del programa; "
                          "en su primera entrada (usuario \"Admin\") la ventana \"Alta del usuario administrador\" "
                          "le pide el administrador de esta máquina: dé su mismo código y contraseña del servidor "
                          "central. Después entre en el programa conectado al servidor central y lance aquí la "
                          "\"Sincronización inicial desde el servidor\", que trae los datos maestros y los usuarios.")
        .arg(baseDatos, maquina);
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

ErrorVelmo enEspanol(const ErrorVelmo& e)
{
    QString texto;
    switch (e.nativo()) {
    case 1044:
    case 1142:
    case 1143:
    case 1227:
    case 1370:
        texto = QStringLiteral("Su usuario no tiene permiso en esa base de datos para esta operación.");
        break;
    case 1205:
        texto = QStringLiteral("Otro usuario tiene bloqueados estos datos en este momento. Inténtelo de nuevo más "
                               "tarde.");
        break;
    case 1213:
        texto = QStringLiteral("Otro usuario estaba cambiando los mismos datos: no se ha guardado nada. Inténtelo de "
                               "nuevo.");
        break;
    case 1406:
        texto = QStringLiteral("Un dato es más largo de lo que admite la base de datos de destino.");
        break;
    case 1369:
        // A view's check: the row belongs to a project whose team, in that database, does not hold the user.
        texto = QStringLiteral("Su usuario no puede escribir esos datos en esa base de datos: son de un proyecto "
                               "de cuyo equipo no forma parte allí.");
        break;
    default:
        if (e.numero == errores::kConexionPerdida)
            texto = QStringLiteral("Se ha perdido la conexión con el servidor.");
        break;
    }
    if (texto.isEmpty())
        return e;
    ErrorVelmo v = e;
    v.descripcion = texto;
    v.proveedor.clear();
    return v;
}

std::vector<ProyectoServidor> proyectosDeUsuario(Conexion& c, const QString& idUsuario)
{
    // The project's team on the server (partner, manager, team leader, permitted users), the same list the
    // server's views read to let the user's account reach the project's rows: what is listed is what the
    // run can bring. The team is what every project save writes, on a new installation as on one made by
    // an earlier version.
    const Recordset r = c.consulta(
        QStringLiteral(
            "SELECT A.ID, A.CODIGO, A.DESCRIPCION, CONCAT(B.NOMBRE, ' ', B.APELLIDOS) AS NOMBRE, B.RAZON_SOCIAL "
            "FROM USU_PROYECTOS A, USU_CLIENTES B WHERE A.CLIENTE = B.ID AND ") +
            condicionMiembroProyecto(QStringLiteral("A")) + QStringLiteral(" ORDER BY A.ID"),
        parametrosMiembroProyecto(idUsuario.toInt()));
    std::vector<ProyectoServidor> v;
    for (long i = 0; i < r.RecordCount(); ++i) {
        const QString nombre = r.valor(i, 3).toString().trimmed();
        v.push_back({r.valor(i, 0).toInt(), r.valor(i, 1).toString(), r.valor(i, 2).toString(),
                     nombre.isEmpty() ? r.valor(i, 4).toString() : nombre});
    }
    return v;
}

}  // namespace sinc
