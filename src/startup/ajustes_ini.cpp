#include "startup/ajustes_ini.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/direccion_servidor.h"
#include "core/entrada_cuenta.h"
#include "core/errores.h"
#include "core/esquema.h"
#include "core/utilidades.h"
#include "startup/alta_bbdd.h"
#include "startup/login.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace ajustes_ini {

namespace {
constexpr long kAccesoFichero = 75;
// Longest machine name (or socket path) a connection takes: a host name has at most 255 characters.
constexpr int kLargoMaximoServidor = 255;
const QString kFinAjustesIni = QStringLiteral("\r\n");

QString erroresDe(const ErrorEjecucion& e)
{
    QString texto;
    for (const auto& d : e.error().proveedor)
        texto +=
            QStringLiteral("(Nº:") + QString::number(d.numero) + QStringLiteral(") ") + d.descripcion + kFinAjustesIni;
    if (texto.isEmpty())
        texto = QStringLiteral("(Nº:0) ") + e.error().descripcion + kFinAjustesIni;
    return texto;
}
}  // namespace

QList<ClaveEditor> clavesEditor()
{
    const QString programa = Carpeta_Datos_Usuario();
    const QString& loc = SECCION_DATOS_LOCALES;
    const QString& bd = SECCION_BASE_DATOS;
    const QString velmoExt = QStringLiteral("VELMO_EXT");
    return {
        {"TB_PATH_LOCAL", loc, "Path_Local", programa + "/", Guardado::AlCrear},
        {"TB_PATH_LOG", loc, "Path_Log", programa + "/LOG/", Guardado::AlCrear},
        {"TB_PATH_CONTROL", loc, "Path_Control", programa + "/CONTROL/", Guardado::AlCrear},
        {"TB_PATH_EXPORTACION", SECCION_EXPORTACION_DATOS, "Path_Exportacion", programa + "/EXPORTACION/",
         Guardado::Siempre},
        {"TB_MAQUINA_LOCAL", bd, "DIRECCION_LOCAL", {}, Guardado::Nunca},
        {"TB_IP_LOCAL", bd, "IP_LOCAL", {}, Guardado::Nunca},
        {"TB_NOMBRE_BD_LOCAL", bd, "NOMBRE_BD_LOCAL", velmoExt, Guardado::AlCrear},
        {"TB_MAQUINA_SERVIDOR", bd, "DIRECCION_SERVIDOR", {}, Guardado::Nunca},
        {"TB_IP_SERVIDOR", bd, "IP_SERVIDOR", {}, Guardado::Nunca},
        {"TB_NOMBRE_BD_SERVIDOR", bd, "NOMBRE_BD_SERVIDOR", velmoExt, Guardado::AlCrear},
        {"TB_MAQUINA_TEMPORAL", bd, "DIRECCION_TEMPORAL", {}, Guardado::Nunca},
        {"TB_IP_TEMPORAL", bd, "IP_TEMPORAL", {}, Guardado::Nunca},
        {"TB_NOMBRE_BD_TEMPORAL", bd, "NOMBRE_BD_TEMPORAL", velmoExt, Guardado::AlCrear},
    };
}

Valores leer(const QString& ruta, bool crear)
{
    Valores v;
    for (const ClaveEditor& c : clavesEditor()) {
        const bool guardar = c.guardado == Guardado::Siempre || (crear && c.guardado == Guardado::AlCrear);
        v.insert(c.control, Lee_INI(c.seccion, c.clave, c.defecto, ruta, guardar));
    }
    return v;
}

void comprobarEscribible(const QString& ruta)
{
    const QFileInfo info(ruta);
    bool escribible;
    if (info.exists())
        escribible =
            info.isFile() && info.isWritable() &&
            (info.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
    else
        escribible = QFileInfo(info.absolutePath()).isDir() && QFileInfo(info.absolutePath()).isWritable();
    if (!escribible)
        throw ErrorEjecucion(kAccesoFichero, QStringLiteral("El fichero de configuración ") + ruta +
                                                 QStringLiteral(" no admite escritura (es de solo lectura o su "
                                                                "carpeta no existe).") +
                                                 kFinAjustesIni + kFinAjustesIni +
                                                 QStringLiteral("No se ha modificado."));
}

void escribirClaves(const QString& ruta, const QList<Entrada>& entradas)
{
    comprobarEscribible(ruta);
    QFile f(ruta);
    const bool existia = f.exists();
    QByteArray antes;
    if (existia) {
        if (!f.open(QIODevice::ReadOnly))
            throw ErrorEjecucion(kAccesoFichero, QStringLiteral("No se puede leer el fichero de configuración ") +
                                                     ruta + QStringLiteral(": ") + f.errorString());
        antes = f.readAll();
        f.close();
    }
    try {
        for (const Entrada& e : entradas)
            Escribe_INI(e.seccion, e.clave, e.valor, ruta);
    } catch (const ErrorEjecucion&) {
        // Put the file back as it was, so the settings never hold half of a change.
        if (!existia) {
            QFile::remove(ruta);
        } else if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(antes);
            f.close();
        }
        throw;
    }
}

void grabar(const QString& ruta, const Valores& valores)
{
    QList<Entrada> entradas;
    for (const ClaveEditor& c : clavesEditor()) {
        if (c.clave.startsWith(QLatin1String("DIRECCION_")))
            direccion_servidor::comprobar(valores.value(c.control));
        entradas.push_back({c.seccion, c.clave, valores.value(c.control)});
    }
    escribirClaves(ruta, entradas);
}

QString maquina(const QString& direccion, const QString& ip)
{
    return direccion.isEmpty() ? ip : direccion;
}

Conexion conectar(const QString& servidor, const QString& baseDatos, const QString& usuario, const QString& password,
                  QString& motivo, const QString& anterior)
{
    motivo.clear();
    // Names the server could not take are told in the user's words, before the server's own text.
    if (servidor.trimmed().size() > kLargoMaximoServidor) {
        motivo =
            QStringLiteral("El nombre del servidor no puede tener más de %1 caracteres.").arg(kLargoMaximoServidor);
        return {};
    }
    if (!baseDatos.trimmed().isEmpty() && !esquema::nombreValido(baseDatos.trimmed())) {
        motivo = QStringLiteral(
            "El nombre de la base de datos no es válido: solo puede tener letras sin acentos, "
            "cifras y '_', hasta 64 caracteres.");
        return {};
    }
    Conexion c;
    try {
        entrada_cuenta::abrir(
            c, Parametros_Conexion(servidor.trimmed(), {}, usuario.trimmed(), password, baseDatos.trimmed()), anterior);
    } catch (const ErrorEjecucion& e) {
        motivo = e.error().descripcion;  // the connection's reason in the user's words, as the login shows it
        return c;
    }
    if (!alta_bbdd::minusculasCorrectas(c)) {
        motivo = alta_bbdd::textoSinMinusculas();
        c.cerrar();
    }
    return c;
}

Conexion conectarComoUsuario(const QString& servidor, const QString& baseDatos, const QString& codigo,
                             const QString& password, QString& motivo)
{
    if (codigo.trimmed().isEmpty() || password.trimmed().isEmpty()) {
        motivo = QStringLiteral("Escriba su usuario y su password para comprobar la conexión.");
        return {};
    }
    const login::Cuenta cuenta = login::cuentaDeLogin(codigo, password);
    return conectar(servidor, baseDatos, cuenta.cuenta, cuenta.password, motivo, cuenta.tecleada);
}

bool pruebaLectura(Conexion& c, const std::function<void(int)>& progreso, QString& error)
{
    error.clear();
    try {
        const Recordset r = c.consulta(QStringLiteral("SELECT * FROM app_textos_documentos_dinamicos"));
        const int filas = static_cast<int>(r.RecordCount());
        if (filas == 0) {
            error = QStringLiteral("Se ha producido el siguiente error al intentar leer de la base de datos:") +
                    kFinAjustesIni + kFinAjustesIni +
                    QStringLiteral("(Nº:3021) La tabla app_textos_documentos_dinamicos no tiene filas.") +
                    kFinAjustesIni;
            return false;
        }
        const int texto = r.FieldIndex(QStringLiteral("TEXTO"));
        const long long total = static_cast<long long>(filas) * 10;
        long long contador = 0;
        for (int pasada = 0; pasada < 10; ++pasada)
            for (int f = 0; f < filas; ++f) {
                ++contador;
                if (texto >= 0)
                    r.valor(f, texto).toString();  // each text is taken out of the result, as a reader would
                if (progreso)
                    progreso(static_cast<int>(contador * 100 / total));
            }
        return true;
    } catch (const ErrorEjecucion& e) {
        c.limpiarErrores();
        error = QStringLiteral("Se ha producido el siguiente error al intentar leer de la base de datos:") +
                kFinAjustesIni + kFinAjustesIni + erroresDe(e);
        return false;
    }
}

bool pruebaEscritura(Conexion& c, const std::function<void(int)>& progreso, QString& error)
{
    error.clear();
    const QString borrar = QStringLiteral("DELETE FROM pro_datos_asientos_importados WHERE ID_PROYECTO = -999");
    try {
        c.ejecuta(borrar);
        Transaccion t(c);
        const QString fecha = Formatea_Fecha_SQL(QStringLiteral("01/01/2008"), 4);
        for (int i = 1; i <= 50; ++i) {
            if (progreso)
                progreso(i * 100 / 50);
            c.ejecuta(QStringLiteral("INSERT INTO pro_datos_asientos_importados (ID, ID_PROYECTO, VERSION, "
                                     "AGNO, NUMERO_ASIENTO, FECHA, CUENTA) VALUES (?, -999, 1, 2008, ?, ?, ?)"),
                      {i, i, fecha, QString::number(i)});
        }
        // The transaction is not committed: the scratch rows go with the rollback.
        return true;
    } catch (const ErrorEjecucion& e) {
        c.limpiarErrores();
        error = QStringLiteral("Se ha producido el siguiente error al intentar escribir en la base de datos:") +
                kFinAjustesIni + kFinAjustesIni + erroresDe(e);
        return false;
    }
}

}  // namespace ajustes_ini
