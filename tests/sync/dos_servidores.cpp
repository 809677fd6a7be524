#include "sync/dos_servidores.h"

#include "sync/copia_proyecto.h"

#include "core/cuentas_bd.h"
#include "core/esquema.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdlib>
#include <utility>

namespace {

QString& nombre2()
{
    static QString n;
    return n;
}

Conexion& conexionAdmin2()
{
    static Conexion c;
    return c;
}

void borrarBase2()
{
    if (nombre2().isEmpty())
        return;
    try {
        Conexion c;
        c.abrir(DosServidores::parametrosServidor2());
        esquema::Borra_Base_Datos(c, nombre2());
        for (const char* clase : {"_USUARIO", "_ADMINISTRADOR"})
            c.ejecuta("DROP ROLE IF EXISTS " + c.literal("VELMO_" + nombre2().toUpper() + clase));
        c.ejecuta("DROP USER IF EXISTS " + c.literal(DosServidores::cuentaSinc()) + "@'%'");
    } catch (const std::exception&) {
    }
}

}  // namespace

QString DosServidores::servidor2()
{
    return QProcessEnvironment::systemEnvironment().value("VELMO_TEST2_SOCKET");
}

ParametrosConexion DosServidores::parametrosServidor2(const QString& baseDatos)
{
    return Parametros_Conexion(servidor2(), {}, "root",
                               QProcessEnvironment::systemEnvironment().value("VELMO_TEST2_PASSWORD"), baseDatos);
}

QString DosServidores::base2()
{
    return nombre2();
}

QString DosServidores::cuentaSinc()
{
    return QStringLiteral("SINCRO$") + QString::number(QCoreApplication::applicationPid());
}

QString DosServidores::passwordSinc()
{
    return QStringLiteral("Sincro.Prueba.1");
}

void DosServidores::SetUpTestSuite()
{
    BaseDePrueba::SetUpTestSuite();
    if (servidor2().isEmpty())
        FAIL() << "No second test server: run the tests through scripts/test (VELMO_TEST2_SOCKET unset)";
    if (!nombre2().isEmpty())
        return;
    const QString nombre = "velmo_t2_" + QString::number(QCoreApplication::applicationPid());
    Conexion& admin = conexionAdmin2();
    admin.abrir(parametrosServidor2());
    esquema::Crea_Base_Datos(admin, nombre);
    nombre2() = nombre;
    std::atexit(borrarBase2);
    cuentas_bd::crear(admin, cuentaSinc(), passwordSinc(), nombre, true);
}

void DosServidores::SetUp()
{
    BaseDePrueba::SetUp();
    ASSERT_FALSE(nombre2().isEmpty());
    for (const char* t : {"PRO_SINCRONIZACION", "VELMO_SINC_EJECUCIONES", "USU_PROYECTOS", "USU_CLIENTES",
                          "USU_USUARIO_MENU_PROYECTO", "PRO_RIESGOS"})
        enAmbas(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    // Every test starts with no project work on either side: what one leaves would change another's tree.
    for (const QString& t : sinc::tablasProyecto())
        enAmbas(QStringLiteral("DELETE FROM ") + t);
}

void DosServidores::TearDown()
{
    // No test leaves a branch behind for the next. A branch is undone from here only once the session
    // that held it has gone: undone while that session still closes, it would stay, unlisted, holding its
    // rows for every later test.
    for (const auto& [id, enServidor2] : std::exchange(cortadas(), {}))
        EXPECT_TRUE(esperaFinSesion(id, enServidor2)) << "session " << id << " still there";
    Conexion a = conectaLocal();
    for (const QString& x : preparadas(a))
        a.XA_Deshace(x);
    for (const QString& x : preparadas(admin2()))
        admin2().XA_Deshace(x);
    BaseDePrueba::TearDown();
}

Conexion DosServidores::conectaSinc()
{
    Conexion c;
    c.abrir(Parametros_Conexion(servidor2(), {}, cuentaSinc(), passwordSinc(), base2()));
    return c;
}

Conexion& DosServidores::admin2()
{
    return conexionAdmin2();
}

Conexion DosServidores::conectaLocal()
{
    return G_Conexion.otra();
}

QList<QPair<long long, bool>>& DosServidores::cortadas()
{
    static QList<QPair<long long, bool>> v;
    return v;
}

void DosServidores::corta(Conexion& sesion, bool enServidor2)
{
    const long long id = sesion.idSesion();
    cortadas().append({id, enServidor2});
    if (enServidor2) {
        admin2().ejecuta(QStringLiteral("KILL CONNECTION ") + QString::number(id));
    } else {
        Conexion root;
        root.abrir(parametrosServidor());
        root.ejecuta(QStringLiteral("KILL CONNECTION ") + QString::number(id));
    }
}

void DosServidores::enAmbas(const QString& sql, const QVector<QVariant>& p)
{
    G_Conexion.ejecuta(sql, p);
    admin2().ejecuta(sql, p);
}

void DosServidores::creaProyecto(int id, int padre, int usuario)
{
    enAmbas(
        QStringLiteral("INSERT IGNORE INTO USU_CLIENTES (ID, CODIGO, NOMBRE, APELLIDOS, RAZON_SOCIAL) "
                       "VALUES (1, 'C1', NULL, NULL, 'Cliente Uno, S.A.')"));
    enAmbas(QStringLiteral("INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, CLIENTE, PROYECTO_PADRE, "
                           "USUARIOS_PERMITIDOS) VALUES (?, ?, ?, 1, ?, ?)"),
            {id, QStringLiteral("P%1").arg(id), QStringLiteral("Auditoría %1").arg(id), padre,
             usuario ? QVariant(QString::number(usuario)) : QVariant()});
    if (usuario)
        enAmbas(QStringLiteral(
                    "INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_PROYECTO, ID_MENU) VALUES (?, ?, 40201)"),
                {usuario, id});
}

bool DosServidores::esperaFinSesion(long long id, bool enServidor2, int ms)
{
    QDeadlineTimer limite(ms);
    const ParametrosConexion servidor = enServidor2 ? parametrosServidor2() : parametrosServidor();
    if (!BaseDePrueba::esperaFinSesion(id, ms, servidor))
        return false;
    // The storage engine lets the session's transaction go a moment after the session has left the
    // process list; a branch settled from another session in between is reported done and is not.
    // Its list of transactions names the session until then.
    Conexion espia;
    espia.abrir(servidor);
    const QString marca = QStringLiteral("thread id %1,").arg(id);
    do {
        const QString estado = espia.consulta(QStringLiteral("SHOW ENGINE INNODB STATUS")).valor(0, 2).toString();
        if (!estado.contains(marca))
            return true;
        QThread::msleep(5);
    } while (!limite.hasExpired());
    return false;
}

QStringList DosServidores::preparadas(Conexion& c)
{
    QStringList v;
    const Recordset r = c.consulta(QStringLiteral("XA RECOVER"));
    for (long i = 0; i < r.RecordCount(); ++i)
        if (r.valor(i, 3).toString().startsWith(QLatin1String("VELMO_SINC_")))
            v << r.valor(i, 3).toString();
    return v;
}

QString DosServidores::escribeIni(const QTemporaryDir& dir)
{
    const QString ruta = dir.filePath(QStringLiteral("VELMO.INI"));
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("[BASE_DATOS]\nNOMBRE_BD_SERVIDOR=%1\nDIRECCION_SERVIDOR=%2\nIP_SERVIDOR=\n")
                .arg(base2(), servidor2())
                .toUtf8());
    return ruta;
}
