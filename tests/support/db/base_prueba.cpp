#include "support/db/base_prueba.h"

#include <QElapsedTimer>
#include <QThread>

#include "core/contrasenas.h"
#include "core/dialogos_hoja.h"
#include "core/errores.h"
#include "core/esquema.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/salida.h"
#include "core/sesion.h"
#include "core/ui/ventanas_modales.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdlib>

namespace {
QString env(const char* nombre, const QString& porDefecto = {})
{
    return QProcessEnvironment::systemEnvironment().value(nombre, porDefecto);
}

QString& base()
{
    static QString b;
    return b;
}

void borrarBase()
{
    if (base().isEmpty())
        return;
    try {
        Conexion c;
        c.abrir(BaseDePrueba::parametrosServidor());
        // Run at exit: plain statements, nothing that leans on other static objects.
        c.ejecuta("DROP DATABASE IF EXISTS `" + base() + "`");
        c.ejecuta("DROP DATABASE IF EXISTS `" + esquema::baseDeDatos(base()) + "`");
        // The database's roles live on the server, apart from it.
        for (const char* clase : {"_USUARIO", "_ADMINISTRADOR"})
            c.ejecuta("DROP ROLE IF EXISTS " + c.literal("VELMO_" + base().toUpper() + clase));
    } catch (const std::exception&) {
        // The server is already stopped: the temporary folder goes with it.
    }
}
}  // namespace

QString BaseDePrueba::servidor()
{
    const QString socket = env("VELMO_TEST_SOCKET");
    if (!socket.isEmpty())
        return socket;
    return env("VELMO_TEST_HOST", "127.0.0.1") + ":" + env("VELMO_TEST_PORT", "3306");
}

QString BaseDePrueba::usuarioServidor()
{
    return env("VELMO_TEST_USER", "root");
}

QString BaseDePrueba::passwordServidor()
{
    return env("VELMO_TEST_PASSWORD");
}

ParametrosConexion BaseDePrueba::parametrosServidor(const QString& baseDatos)
{
    return Parametros_Conexion(servidor(), {}, usuarioServidor(), passwordServidor(), baseDatos);
}

QString BaseDePrueba::nombreBase()
{
    return base();
}

QString BaseDePrueba::passwordRootPrivado(const QString& datos)
{
    QFile f(datos + QStringLiteral("/cliente.cnf"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("password="))
            return QString::fromUtf8(linea.mid(9)).trimmed();
    return {};
}

void BaseDePrueba::SetUpTestSuite()
{
    if (!base().isEmpty() && G_Conexion.abierta())
        return;
    // Passwords stored by the tests are hashed at the lowest cost: their tests are about accounts and
    // rights, not the hash.
    contrasenas::usarCosteMinimo();
    if (env("VELMO_TEST_SOCKET").isEmpty() && env("VELMO_TEST_PORT").isEmpty())
        FAIL() << "No test database server: run the tests through scripts/test (VELMO_TEST_SOCKET unset)";
    if (base().isEmpty()) {
        const QString nombre = "velmo_t_" + QCoreApplication::applicationName().remove('-') + "_" +
                               QString::number(QCoreApplication::applicationPid());
        Conexion admin;
        admin.abrir(parametrosServidor());
        esquema::Crea_Base_Datos(admin, nombre);
        base() = nombre;
        std::atexit(borrarBase);
    }
    G_Conexion.abrir(parametrosServidor(base()));
}

void BaseDePrueba::SetUp()
{
    ASSERT_TRUE(G_Conexion.abierta()) << "the test database could not be created";
    mensajes::guion(true);
    mensajes::limpiar();
    Conecta_Dialogos_Hoja();
    G_Control_Errores() = {};
    Pon_Fin_Programa([] { throw FinDelPrograma{}; });
    reiniciaSesion();
}

void BaseDePrueba::TearDown()
{
    if (G_Conexion.enTransaccion())
        G_Conexion.RollbackTrans();
    mensajes::limpiar();
    ventanas_modales::guion({});
    reiniciaSesion();
}

void BaseDePrueba::reiniciaSesion()
{
    Limpia_Sesion();
    Limpia_Variable_G_Proyecto();
    Pon_Salida_Normal(false);  // an end marked normal by an earlier test is not this test's
}

long BaseDePrueba::contarFilas(const QString& tabla, const QString& donde)
{
    const QString sql = "SELECT COUNT(*) FROM " + tabla + (donde.isEmpty() ? QString() : " WHERE " + donde);
    return G_Conexion.consulta(sql).valor(0, 0).toLongLong();
}

long long BaseDePrueba::filasLeidasPorLaSesion()
{
    return G_Conexion
        .consulta("SELECT SUM(VARIABLE_VALUE) FROM information_schema.SESSION_STATUS "
                  "WHERE VARIABLE_NAME LIKE 'HANDLER\\_READ\\_%'")
        .valor(0, 0)
        .toLongLong();
}

void construyeBaseAnterior(Conexion& admin, const QString& nombre)
{
    admin.ejecuta("CREATE DATABASE `" + nombre + "` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
    admin.ejecuta("USE `" + nombre + "`");
    for (const char* carpeta : {"/schema/", "/data/"}) {
        const QString dir = esquema::carpeta() + QLatin1String(carpeta);
        for (const QString& f : QDir(dir).entryList({"*.sql"}, QDir::Files, QDir::Name)) {
            QFile in(dir + f);
            if (!in.open(QIODevice::ReadOnly))
                throw ErrorEjecucion(errores::kRutaNoValida, QStringLiteral("No se puede leer %1").arg(dir + f));
            for (const QString& s : esquema::sentencias(QString::fromUtf8(in.readAll())))
                if (esquema::lugarDe(s) != esquema::Lugar::Vista)
                    admin.ejecuta(s);
        }
    }
    admin.ejecuta("INSERT INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES (?, NOW())",
                  {QString::fromLatin1(esquema::kMarcaInstalacion)});
}

long long ejecutaEnDatos(Conexion& c, const QString& sql)
{
    const QString base = c.consulta(QStringLiteral("SELECT DATABASE()")).valor(0, 0).toString();
    if (!esquema::nombreValido(base))
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Sin base de datos en uso"));
    c.ejecuta("USE `" + esquema::baseDeDatos(base) + "`");
    struct Vuelta {
        Conexion& c;
        const QString& base;
        ~Vuelta()
        {
            try {
                c.ejecuta("USE `" + base + "`");
            } catch (const ErrorEjecucion&) {
                // The connection is gone: the next statement says so.
            }
        }
    } vuelta{c, base};
    return c.ejecuta(sql);
}

void BaseDePrueba::quitarCuenta(const QString& cuenta)
{
    Conexion c;
    c.abrir(parametrosServidor(nombreBase()));
    c.ejecuta("DROP USER IF EXISTS " + c.literal(cuenta) + "@'%'");
    c.ejecuta("DELETE FROM VELMO_CUENTAS WHERE CUENTA = ?", {cuenta});
}

bool BaseDePrueba::esperaFinSesion(long long sesion, int ms, const ParametrosConexion& servidor)
{
    Conexion espia;
    espia.abrir(servidor);
    QElapsedTimer reloj;
    reloj.start();
    do {
        if (espia.consulta(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?"), {sesion})
                .valor(0, 0)
                .toInt() == 0)
            return true;
        QThread::msleep(10);
    } while (reloj.elapsed() < ms);
    return false;
}

bool BaseDePrueba::cierraYEsperaFin(Conexion& c, int ms)
{
    const long long sesion = c.consulta(QStringLiteral("SELECT CONNECTION_ID()")).valor(0, 0).toLongLong();
    c.cerrar();
    return esperaFinSesion(sesion, ms);
}

bool BaseDePrueba::esperaSentenciaEnCurso(long long sesion, const QString& texto, int ms)
{
    Conexion espia;
    espia.abrir(parametrosServidor());
    QElapsedTimer reloj;
    reloj.start();
    do {
        if (espia
                .consulta(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ? AND "
                                         "COMMAND = 'Query' AND INSTR(INFO, ?) > 0"),
                          {sesion, texto})
                .valor(0, 0)
                .toInt() > 0)
            return true;
        QThread::msleep(10);
    } while (reloj.elapsed() < ms);
    return false;
}
