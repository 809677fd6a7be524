#include "core/errores_usuario.h"

#include "core/direccion_servidor.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace errores_usuario {

QString nombreColumna(const QString& columna)
{
    // The words of the column names that carry an accent in Spanish.
    static const QHash<QString, QString> acentos{
        {QStringLiteral("descripcion"), QStringLiteral("descripción")}, {QStringLiteral("codigo"), QStringLiteral("código")},
        {QStringLiteral("numero"), QStringLiteral("número")},           {QStringLiteral("razon"), QStringLiteral("razón")},
        {QStringLiteral("direccion"), QStringLiteral("dirección")},     {QStringLiteral("telefono"), QStringLiteral("teléfono")},
        {QStringLiteral("agno"), QStringLiteral("año")},                {QStringLiteral("anio"), QStringLiteral("año")},
        {QStringLiteral("categoria"), QStringLiteral("categoría")},     {QStringLiteral("pais"), QStringLiteral("país")},
        {QStringLiteral("poblacion"), QStringLiteral("población")},     {QStringLiteral("version"), QStringLiteral("versión")},
        {QStringLiteral("evaluacion"), QStringLiteral("evaluación")},   {QStringLiteral("consideracion"), QStringLiteral("consideración")},
    };
    QStringList palabras;
    for (const QString& p : columna.trimmed().toLower().split(u'_', Qt::SkipEmptyParts))
        palabras << acentos.value(p, p);
    QString texto = palabras.join(u' ');
    if (!texto.isEmpty())
        texto[0] = texto[0].toUpper();
    return texto;
}

namespace {
const QString kFin = QStringLiteral("\r\n");

// Server errors of a refused account: access denied (kAccesoDenegado), denied through a socket's
// authentication, account locked, account blocked after too many wrong passwords in a row, no access to the database.
constexpr long kAccesoDenegadoSocket = 1698;
constexpr long kCuentaCerrada = 4151;
constexpr long kCuentaBloqueadaPorErrores = 4150;
constexpr long kSinAccesoABase = 1044;
// The client library's failure to set TLS up: the server has none, or its certificate was not accepted.
constexpr long kErrorCifrado = 2026;

QString alCifrar(const ErrorVelmo& e, const QString& servidor, const QString& ca)
{
    const QString libreria = e.proveedor.isEmpty() ? QString() : e.proveedor.front().descripcion;
    const QString nada = QStringLiteral("No se le ha enviado ni su usuario ni ningún dato.");
    if (libreria.contains(QLatin1String("does not support")))
        return QStringLiteral(
                   "El servidor de base de datos \"%1\" no admite conexiones cifradas, y VELMO no se "
                   "conecta sin cifrar con un servidor de otra máquina. ")
                   .arg(servidor) +
               nada + kFin + kFin +
               QStringLiteral(
                   "Compruebe la dirección. Si es la del servidor central, su administrador debe "
                   "prepararlo como servidor central (scripts/servidor-central).");
    const QString fichero = ca.trimmed().isEmpty() ? QStringLiteral(
                                                         "el que indique CA_SERVIDOR en la sección "
                                                         "[BASE_DATOS] de VELMO.INI")
                                                   : ca.trimmed();
    const QFileInfo autoridad(ca.trimmed());
    const bool falta = ca.trimmed().isEmpty() || !autoridad.isFile() || autoridad.size() == 0;
    const QString comprobar =
        QStringLiteral("No se ha podido comprobar que el servidor de base de datos \"%1\" es el servidor de la firma")
            .arg(servidor);
    if (falta)
        return comprobar +
               QStringLiteral(
                   ": esta máquina no tiene el certificado de la autoridad del servidor central (%1), y "
                   "VELMO no se conecta sin él con un servidor de otra máquina. No se ha intentado la "
                   "conexión. ")
                   .arg(fichero) +
               nada + kFin + kFin +
               QStringLiteral(
                   "Esta máquina no tiene todavía el certificado de la autoridad del servidor central: pida "
                   "a su administrador el fichero ca.pem del servidor central y cópielo como %1.")
                   .arg(fichero);
    return comprobar +
           QStringLiteral(
               ": su certificado no está firmado por la autoridad en la que confía esta máquina, o no es "
               "para esa dirección. No se ha establecido la conexión. ") +
           nada + kFin + kFin +
           QStringLiteral(
               "Compruebe que la dirección es la misma con la que se preparó el servidor central. Si lo es "
               "y el servidor central se ha preparado de nuevo, pida a su administrador su fichero ca.pem y "
               "cópielo como %1.")
               .arg(fichero);
}
}  // namespace

long cuentaRechazada(const ErrorVelmo& e)
{
    for (const ErrorProveedor& p : e.proveedor)
        if (p.numero == kAccesoDenegado || p.numero == kAccesoDenegadoSocket || p.numero == kCuentaCerrada ||
            p.numero == kCuentaBloqueadaPorErrores || p.numero == kSinAccesoABase)
            return p.numero;
    return 0;
}

bool fallaCifrado(const ErrorVelmo& e)
{
    return e.nativo() == kErrorCifrado;
}

QString alConectar(const ErrorVelmo& e, const QString& direccion, const QString& baseDatos, const QString& ca)
{
    const QString base = baseDatos.trimmed();
    const QString servidor = direccion.trimmed();
    const QString donde = servidor.isEmpty()           ? QString()
                          : direccion_servidor::esLocal(servidor) ? QStringLiteral(" de esta máquina")
                                                                  : QStringLiteral(" \"%1\"").arg(servidor);
    const long rechazo = cuentaRechazada(e);
    switch (rechazo ? rechazo : e.nativo()) {
        case kAccesoDenegado:
        case kAccesoDenegadoSocket:
        case kCuentaCerrada:
            return QStringLiteral("El usuario o la password no son correctos.");
        case kCuentaBloqueadaPorErrores:
            return QStringLiteral("La cuenta está bloqueada por demasiados intentos con una password errónea.") + kFin +
                   QStringLiteral("Pida a su administrador que la desbloquee desde el mantenimiento de usuarios.");
        case kSinAccesoABase:
            return (base.isEmpty() ? QStringLiteral("El usuario no tiene acceso a esa base de datos.")
                                   : QStringLiteral("El usuario no tiene acceso a la base de datos %1.").arg(base)) +
                   kFin + kFin +
                   QStringLiteral("Si la creación de la base de datos se interrumpió, vuelva a crearla (scripts/run o "
                                  "la configuración inicial de la base de datos); si no, consulte con su "
                                  "administrador.");
        case 1049:  // unknown database
            return (base.isEmpty() ? QStringLiteral("La base de datos indicada")
                                   : QStringLiteral("La base de datos %1").arg(base)) +
                   QStringLiteral(" no existe en el servidor%1.").arg(donde);
        case 2005:  // unknown host
            return QStringLiteral("No se encuentra el servidor de base de datos%1: compruebe el nombre del equipo "
                                  "(o su dirección) y la red.")
                .arg(donde);
        case 2002:  // no socket, or refused
        case 2003:
        case 2001:
            return QStringLiteral("No se puede conectar con el servidor de base de datos%1: compruebe que está en "
                                  "marcha y que la red llega hasta él.")
                .arg(donde);
        case kErrorCifrado:
            return alCifrar(e, servidor, ca);
        case kSesionRechazada:
            return QStringLiteral(
                       "El servidor de base de datos%1 ha cerrado la sesión al entrar: la cuenta Admin, "
                       "la del primer acceso, solo entra en la máquina del servidor de base de datos, "
                       "nunca desde la red.")
                       .arg(donde) +
                   kFin + kFin +
                   QStringLiteral(
                       "Entre con su propio usuario de VELMO; el primer acceso (Admin) se hace en la "
                       "máquina del servidor.");
        case 2006:
        case 2013:
        case 4031:
            return QStringLiteral("Se ha perdido la conexión con el servidor de base de datos%1.").arg(donde);
        default:
            return QStringLiteral("No se puede conectar con el servidor de base de datos%1 (error %2).")
                .arg(donde)
                .arg(e.nativo());
    }
}

QString sesionCerrada(const QString& cuenta, const QString& maquina, bool local)
{
    // The user code is the account's name up to its suffix.
    const QString usuario = cuenta.section(u'$', 0, 0);
    const QString volver = QStringLiteral(
        "Lo que no se haya grabado ya no se puede grabar desde esta sesión. Para seguir trabajando, salga de VELMO y "
        "vuelva a entrar");
    if (maquina.isEmpty())
        return QStringLiteral("Se ha perdido la conexión con la base de datos: el servidor ha cerrado esta sesión "
                              "(otra entrada del mismo usuario, su administrador o un reinicio del servidor).") +
               kFin + kFin + volver + QStringLiteral(".");
    // A session on the server's own socket names no machine: it is the server's, which is this one only when
    // this session came through the socket too.
    const bool delServidor = maquina == QLatin1String("localhost") || maquina == QLatin1String("127.0.0.1") ||
                             maquina == QLatin1String("::1");
    const QString desde = !delServidor ? QStringLiteral("desde otra máquina (%1)").arg(maquina)
                          : local      ? QStringLiteral("desde otro VELMO abierto en esta misma máquina")
                                       : QStringLiteral("desde la máquina del servidor de base de datos");
    return QStringLiteral("Se ha perdido la conexión con la base de datos: el usuario %1 ha entrado en VELMO %2 y "
                          "ha cerrado esta sesión, porque no se permiten dos conexiones con el mismo usuario.")
               .arg(usuario, desde) +
           kFin + kFin + volver + QStringLiteral(": se cerrará entonces la otra sesión.");
}

Motivo motivo(const ErrorVelmo& e)
{
    const QString fin = QStringLiteral("\r\n\r\n");
    const Motivo perdida{Clase::Conexion,
                         QStringLiteral("Se ha perdido la conexión con el servidor de base de datos.") + fin +
                             QStringLiteral("Compruebe la red y vuelva a intentarlo; lo que no se haya grabado sigue "
                                            "en la ventana.")};
    if (e.sesionCerrada)
        return {Clase::Sesion, e.descripcion};
    if (e.numero == errores::kConexionPerdida)
        return perdida;
    switch (e.nativo()) {
        case 1406: {  // data too long for the column: the server names it between quotes
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("'([A-Za-z0-9_]+)'")).match(e.proveedor.front().descripcion);
            const QString campo = m.hasMatch() ? QStringLiteral("El texto del campo \"%1\"").arg(nombreColumna(m.captured(1)))
                                               : QStringLiteral("Uno de los textos");
            return {Clase::Dato, campo + QStringLiteral(" es más largo de lo que admite la base de datos.") + fin +
                                     QStringLiteral("Acórtelo y vuelva a grabar; no se ha grabado nada.")};
        }
        case 1369:  // CHECK OPTION of a view: the row would fall outside what the account may see
            return {Clase::Permiso,
                    QStringLiteral("No se puede grabar: los datos quedarían fuera de los proyectos o registros en los "
                                   "que su usuario puede escribir.") +
                        fin + QStringLiteral("Compruebe el proyecto y sus permisos en él, o consulte con el "
                                             "administrador de VELMO.")};
        case 1264:  // out of range
        case 1265:  // truncated
        case 1292:  // incorrect date or number
        case 1366:  // incorrect value
        case 1048:  // a required value missing
            return {Clase::Dato, QStringLiteral("Uno de los valores no es válido para la base de datos (demasiado "
                                                "grande, vacío o con un formato que no admite).") +
                                     fin + QStringLiteral("Corríjalo y vuelva a grabar; no se ha grabado nada.")};
        case 1644:  // the database's own refusal, already worded for the user
            return {Clase::Dato, e.proveedor.front().descripcion};
        case 1044:
        case 1142:
        case 1143:
        case 1227:
        case 1370:
        case 1095:
            return {Clase::Permiso, QStringLiteral("No tiene permiso para hacer esta operación.") + fin +
                                        QStringLiteral("Consulte con el administrador de VELMO.")};
        case 1356:  // a view whose invoker or definer lacks a right (or that reads what is gone)
            return {Clase::Permiso, QStringLiteral("No se pueden leer estos datos: su cuenta no tiene permiso, o la "
                                                   "base de datos necesita que su administrador la revise.") +
                                        fin + QStringLiteral("Consulte con el administrador de VELMO.")};
        case 1213:  // deadlock, once the silent retries are spent
            return {Clase::Bloqueo, QStringLiteral("Otro usuario está modificando estos mismos datos y los tiene "
                                                   "bloqueados.") +
                                        fin + QStringLiteral("Espere un momento y vuelva a intentarlo.")};
        case 2002:
        case 2003:
        case 2006:
        case 2013:
        case 4031:
            return perdida;
        default:
            return {};
    }
}

}  // namespace errores_usuario
