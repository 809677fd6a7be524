#include "core/configuracion.h"

#include "core/errores.h"
#include "core/mensajes.h"
#include "core/modulo.h"
#include "core/usuario.h"
#include "core/utilidades.h"
#include "core/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

AjustesPrograma G_Ajustes;

QString G_Version;
QString G_Unidad;

namespace {

const QString kFinLinea = QStringLiteral("\r\n");

void traza(const QString& texto)
{
    trap([&] { Escribe_Log(texto); });
}

QString carpetaPrograma()
{
    return QCoreApplication::applicationDirPath();
}

}  // namespace

QString Carpeta_Datos_Usuario()
{
    QString datos = QDir::fromNativeSeparators(qEnvironmentVariable("VELMO_DATOS").trimmed());
    while (datos.size() > 1 && datos.endsWith(u'/'))
        datos.chop(1);
    if (!datos.isEmpty())
        return datos;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    return base + QStringLiteral("/VELMO");
}

QString Inicio_Dialogo_Fichero(const QString& carpeta, const QString& titulo, const QString& filtro)
{
    QString inicio = !carpeta.isEmpty() && QFileInfo(carpeta).isDir()
                         ? carpeta
                         : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A documents folder the desktop names but that does not exist would be offered as the file's name.
    if (inicio.isEmpty() || !QFileInfo(inicio).isDir())
        inicio = QDir::homePath();
    while (inicio.size() > 1 && inicio.endsWith(u'/'))
        inicio.chop(1);
    QString nombre = titulo.trimmed();
    if (nombre.isEmpty())
        return inicio;
    static const QRegularExpression prohibidos(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    nombre.replace(prohibidos, QStringLiteral("_"));
    static const QRegularExpression extension(QStringLiteral("^\\*(\\.[A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = extension.match(filtro.trimmed());
    if (m.hasMatch() && !nombre.endsWith(m.captured(1), Qt::CaseInsensitive))
        nombre += m.captured(1).toLower();
    return inicio + u'/' + nombre;
}

namespace {

// Where merged documents' data sheets go by default: "VELMO" under the base folder. The start-up's base folder
// is the root of the system disk, where a user cannot create folders, so without a base folder of its own
// the installation uses the user's home folder ($HOME/VELMO/).
QString fusionadosPorDefecto()
{
    QString base = G_Unidad.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    if (base.isEmpty())
        base = QDir::homePath();
    return base + QStringLiteral("/VELMO/");
}

int aEntero(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("No coinciden los tipos: \"%1\" no es un número").arg(texto));
    return n;
}

QString conSeparador(QString carpeta)
{
    if (!carpeta.endsWith(u'/'))
        carpeta += u'/';
    return carpeta;
}

// Before anything is written: an existing file must be readable settings text, and a missing one must be
// creatable. Otherwise the user is told and the file is left as it is.
bool ficheroUtilizable(const QString& ruta)
{
    const QFileInfo info(ruta);
    QString problema;
    if (info.exists()) {
        try {
            if (info.isDir())
                throw ErrorEjecucion(errores::kRutaNoValida, QStringLiteral("La ruta es una carpeta."));
            Lee_INI(SECCION_PARAMETROS_APLICACION, QStringLiteral("Utilizar_Excel"), QString(), ruta, false);
            return true;
        } catch (const ErrorEjecucion& e) {
            problema = QStringLiteral("El fichero de configuración no se puede leer:") + kFinLinea + kFinLinea + ruta +
                       kFinLinea + kFinLinea + e.error().descripcion + kFinLinea + kFinLinea +
                       QStringLiteral("No se ha modificado. Corríjalo, o bórrelo para que se cree de nuevo.");
        }
    } else {
        const QFileInfo carpeta(info.absolutePath());
        if (carpeta.isDir() && carpeta.isWritable())
            return true;
        problema = QStringLiteral("No se puede crear el fichero de configuración:") + kFinLinea + kFinLinea + ruta +
                   kFinLinea + kFinLinea + QStringLiteral("La carpeta no existe o no admite escritura.");
    }
    MsgBox(problema, Boton::Aceptar, Icono::Critico);
    return false;
}

}  // namespace

QString Ruta_Fichero_INI(const QStringList& argumentos)
{
    QString ruta;
    for (qsizetype i = 1; i < argumentos.size() && ruta.isEmpty(); ++i) {
        if (argumentos[i] == QLatin1String("--ini") && i + 1 < argumentos.size())
            ruta = argumentos[i + 1];
        else if (argumentos[i].startsWith(QLatin1String("--ini=")))
            ruta = argumentos[i].mid(6);
    }
    if (ruta.isEmpty())
        ruta = qEnvironmentVariable("VELMO_INI");
    if (!ruta.isEmpty())
        return QFileInfo(ruta).absoluteFilePath();
    return carpetaPrograma() + u'/' + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
           QStringLiteral(".INI");
}

QString Ruta_Fichero_INI()
{
    return Ruta_Fichero_INI(QCoreApplication::arguments());
}

bool Lerr_Fichero_INI(const QString& ruta)
{
    Proceso p(QStringLiteral("Lerr_Fichero_INI"));
    traza(QStringLiteral("Leer Ini (1)"));
    if (!ficheroUtilizable(ruta))
        return false;

    traza(QStringLiteral("Leer Ini (2)"));
    G_Ajustes = {};  // nothing of an earlier reading survives a key this one cannot read

    const QString& apl = SECCION_PARAMETROS_APLICACION;
    const QString& loc = SECCION_DATOS_LOCALES;
    const QString& bd = SECCION_BASE_DATOS;
    const QString datos = Carpeta_Datos_Usuario();
    const QString no = QStringLiteral("N");
    const QString velmoExt = QStringLiteral("VELMO_EXT");

    // One reading of the file for every key, and at most one write for the defaults it lacked.
    struct Clave {
        ClaveINI clave;
        QString* destino;
    };
    QString excel, outlook, preview, zoom;
    const Clave claves[] = {
        {{apl, QStringLiteral("Utilizar_Excel"), no, true}, &excel},
        {{apl, QStringLiteral("Utilizar_Outlook"), no, true}, &outlook},
        {{apl, QStringLiteral("Utilizar_Preview"), no, true}, &preview},
        {{apl, QStringLiteral("Zoom_Impresion"), QStringLiteral("6"), true}, &zoom},
        {{loc, QStringLiteral("Path_Local"), datos + u'/', true}, &G_Path_Local},
        {{loc, QStringLiteral("Path_Log"), datos + QStringLiteral("/LOG/"), true}, &G_Path_Log},
        {{loc, QStringLiteral("Path_Control"), datos + QStringLiteral("/CONTROL/"), true}, &G_Path_Control},
        {{loc, QStringLiteral("Path_Base_Datos_Local"), datos + QStringLiteral("/BASE_DATOS/"), false},
         &G_Path_Base_Datos_Local},
        {{loc, QStringLiteral("Path_Fusionados"), fusionadosPorDefecto(), true}, &G_Path_Fusionados},
        {{loc, QStringLiteral("Nombre_Base_Datos_Local"), QStringLiteral("VELMO.MDB"), false},
         &G_Nombre_Base_Datos_Local},
        {{bd, QStringLiteral("ULTIMA_ENTRADA"), QStringLiteral("1"), false}, &G_Ultima_Entrada},
        {{bd, QStringLiteral("DIRECCION_LOCAL"), QString(), false}, &G_Direccion_Local},
        {{bd, QStringLiteral("IP_LOCAL"), QString(), false}, &G_IP_Local},
        {{bd, QStringLiteral("NOMBRE_BD_LOCAL"), velmoExt, true}, &G_Nombre_BD_Local},
        {{bd, QStringLiteral("DIRECCION_SERVIDOR"), QString(), false}, &G_Direccion_Servidor},
        {{bd, QStringLiteral("IP_SERVIDOR"), QString(), false}, &G_IP_Servidor},
        {{bd, QStringLiteral("NOMBRE_BD_SERVIDOR"), velmoExt, true}, &G_Nombre_BD_Servidor},
        {{bd, QStringLiteral("DIRECCION_TEMPORAL"), QString(), false}, &G_Direccion_Temporal},
        {{bd, QStringLiteral("IP_TEMPORAL"), QString(), false}, &G_IP_Temporal},
        {{bd, QStringLiteral("NOMBRE_BD_TEMPORAL"), velmoExt, true}, &G_Nombre_BD_Temporal},
        {{bd, QStringLiteral("CA_SERVIDOR"), datos + QStringLiteral("/ca-servidor.pem"), false}, &G_CA_Servidor},
        {{SECCION_EXPORTACION_DATOS, QStringLiteral("Path_Exportacion"), datos + QStringLiteral("/EXPORTACION/"), true},
         &G_Path_Exportacion},
    };
    QList<ClaveINI> lista;
    for (const Clave& c : claves) {
        lista << c.clave;
        *c.destino = c.clave.defecto;  // what an ignored failure leaves, never a value of an earlier read
    }
    trap([&] {
        const QStringList valores = Lee_INI(ruta, lista);
        for (qsizetype i = 0; i < valores.size(); ++i)
            *claves[i].destino = valores[i];
    });
    G_Utilizar_Excel = excel == u"S";
    G_Utilizar_Outlook = outlook == u"S";
    G_Utilizar_Preview = preview == u"S";
    trap([&] { G_Zoom_Impresion = aEntero(zoom); });

    // Only the variables get the separator; the file keeps the folders as they were typed.
    for (QString* carpeta : {&G_Path_Local, &G_Path_Log, &G_Path_Control, &G_Path_Base_Datos_Local, &G_Path_Exportacion,
                             &G_Path_Fusionados})
        *carpeta = conSeparador(*carpeta);

    traza(QStringLiteral("Fin Leer Ini"));
    return true;
}

bool IniciaAplicacion(QString& ruta)
{
    Proceso p(QStringLiteral("IniciaAplicacion"));
    traza(QStringLiteral("IniciaAplicacion (1)"));
    G_Version = QString::fromLatin1(velmo::kVersion);
    bool correcto = true;

    G_Usuario.CODIGO.clear();
    G_Usuario.Nombre.clear();
    G_Usuario.Perfil.clear();
    G_Usuario.NIVEL = 0;
    G_Usuario.Base_Datos_Origen.clear();
    G_Usuario.Password.clear();
    G_Usuario.Password_Anterior.clear();

    traza(QStringLiteral("IniciaAplicacion (2)"));
    if (ruta.isEmpty())
        ruta = Ruta_Fichero_INI();

    traza(QStringLiteral("IniciaAplicacion (3)"));
    if (!Lerr_Fichero_INI(ruta))
        return false;

    traza(QStringLiteral("IniciaAplicacion (4)"));
    traza(QStringLiteral("IniciaAplicacion (5)"));

    // The first folder is the log folder (the local folder is the program's own and always exists); its
    // message keeps the label of the local folder and names the folder that was tried.
    struct Carpeta {
        const QString& ruta;
        const char* etiqueta;
        bool necesaria;
    };
    const Carpeta carpetas[] = {
        {G_Path_Log, "No se ha podido crear el directorio (LOCAL):", true},
        {G_Path_Control, "No se ha podido crear el directorio (CONTROL):", true},
        {G_Path_Exportacion, "No se ha podido crear el directorio (EXPORTACION):", true},
        {G_Path_Base_Datos_Local, "No se ha podido crear el directorio (BASE DE DATOS LOCAL):", false},
        {G_Path_Fusionados, "No se ha podido crear el directorio (FUSIONADOS):", false},
    };
    for (const Carpeta& c : carpetas) {
        if (Crea_Directorio(c.ruta))
            continue;
        MsgBox(QString::fromUtf8(c.etiqueta) + kFinLinea + kFinLinea + c.ruta +
                   QStringLiteral(" en la ruta indicada en ") + kFinLinea + kFinLinea + ruta,
               Boton::Aceptar);
        if (c.necesaria)
            correcto = false;
    }

    traza(QStringLiteral("IniciaAplicacion (6)"));
    return correcto;
}
