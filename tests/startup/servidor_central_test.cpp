// The firm's central server on a machine of its own: scripts/db on the one address it is given, with TLS,
// set up by scripts/servidor-central as README says; it goes on answering when the last program of its
// machine closes, and "Servicio de base de datos" shows it, stops it and starts it again as it was.
#include "support/db/base_prueba.h"

#include "core/configuracion.h"
#include "core/esquema.h"
#include "core/mensajes.h"
#include "platform/widgets/multi_column_combo.h"
#include "startup/NARO_FR_SERVICIO_BD.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace servidor_central {

QString script(const char* nombre)
{
    return QDir::cleanPath(esquema::carpeta() + QStringLiteral("/../scripts/") + QLatin1String(nombre));
}

struct Salida {
    int codigo = -1;
    QString texto;  // standard output and error
};

Salida ejecuta(const QString& programa, const QStringList& argumentos, const QProcessEnvironment& entorno)
{
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    p.waitForFinished(900000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

QString valorDe(const QString& salida, const QString& nombre)
{
    return salida.section(nombre + "=", 1).section(' ', 0, 0).trimmed();
}

bool soloDelDueno(const QString& ruta)
{
    const QFile::Permissions p = QFile::permissions(ruta);
    return p != QFile::Permissions() && !(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                               QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
}

// A connection to the server of `datos` as its root, through its socket.
Conexion porSocket(const QString& datos)
{
    Conexion c;
    c.abrir(Parametros_Conexion(datos + "/run/mysqld.sock", {}, "root", BaseDePrueba::passwordRootPrivado(datos), {}));
    return c;
}

QString cifrado(Conexion& c)
{
    return c.consulta(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'")).valor(0, 1).toString();
}

class ServidorCentral : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        direccion_ = QProcessEnvironment::systemEnvironment().value("VELMO_TEST_DIRECCION_LOCAL");
        if (direccion_.isEmpty())
            GTEST_SKIP() << "This machine has no address but the loopback: "
                         << qEnvironmentVariable("VELMO_TEST_SIN_RED").toStdString();
        mensajes::guion();
        mensajes::limpiar();
        // The server on the network that root starts runs as an account of its own, which must get through
        // to its data folder.
        QFile::setPermissions(
            dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    }
    void TearDown() override
    {
        // Whatever the test did, the server it started goes.
        QProcess::execute(script("db"), {"stop", datos_});
        G_CA_Servidor.clear();
        qunsetenv("VELMO_INI");
        BaseDePrueba::TearDown();
    }

    // An account of the server that enters from the network, made by its root.
    void cuentaDeRed(Conexion& root)
    {
        root.ejecuta(QStringLiteral("CREATE USER IF NOT EXISTS 'red'@'%' IDENTIFIED BY 'Red.Prueba.1'"));
    }
    // A connection from this machine to the server's address on the network, as that account.
    Conexion porLaRed(const QString& puerto)
    {
        Conexion c;
        c.abrir(Parametros_Conexion(direccion_ + ":" + puerto, {}, "red", "Red.Prueba.1", {}));
        return c;
    }

    QString direccion_;
    QTemporaryDir dir_{QDir::tempPath() + "/velmo-central-XXXXXX"};
    QString datos_ = dir_.filePath("mariadb");
};

// scripts/db with an address listens on it alone, takes only TLS there, keeps its socket, and never
// listens on every address by accident.
TEST_F(ServidorCentral, ScriptsDbEscuchaSoloEnLaDireccionDadaYConTls)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("VELMO_DB_DIRECCION", direccion_);
    e.insert("VELMO_DB_PUERTO", "auto");
    const Salida s = ejecuta(script("db"), {"start", datos_}, e);
    ASSERT_EQ(s.codigo, 0) << s.texto.toStdString();
    EXPECT_EQ(valorDe(s.texto, "VELMO_DB_DIRECCION"), direccion_) << s.texto.toStdString();
    const QString puerto = valorDe(s.texto, "VELMO_DB_PORT");
    ASSERT_FALSE(puerto.isEmpty()) << s.texto.toStdString();
    const QString ca = valorDe(s.texto, "VELMO_DB_CA");
    EXPECT_EQ(ca, datos_ + "/tls/ca.pem");
    for (const char* clave : {"/tls/ca-clave.pem", "/tls/servidor-clave.pem", "/tls"})
        EXPECT_TRUE(soloDelDueno(datos_ + clave)) << clave;

    Conexion root = porSocket(datos_);
    EXPECT_TRUE(cifrado(root).isEmpty());
    EXPECT_EQ(root.consulta("SELECT CONCAT(@@bind_address, ' ', @@port, ' ', @@require_secure_transport + 0)")
                  .valor(0, 0)
                  .toString(),
              direccion_ + " " + puerto + " 1");
    cuentaDeRed(root);

    G_CA_Servidor = ca;
    Conexion red = porLaRed(puerto);
    EXPECT_FALSE(cifrado(red).isEmpty());
    // Not on the loopback.
    try {
        Conexion c;
        c.abrir(Parametros_Conexion("127.0.0.1:" + puerto, {}, "red", "Red.Prueba.1", {}));
        ADD_FAILURE() << "the server answers on the loopback";
    } catch (const ErrorEjecucion& e) {
        EXPECT_TRUE(e.error().descripcion.startsWith("No se puede conectar con el servidor de base de datos"))
            << e.error().descripcion.toStdString();
    }

    // Started by root, the server on the network is not root's.
    if (geteuid() == 0) {
        QFile pid(datos_ + "/run/mysqld.pid");
        ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
        QFile estado(QStringLiteral("/proc/%1/status").arg(QString::fromLatin1(pid.readAll().trimmed())));
        ASSERT_TRUE(estado.open(QIODevice::ReadOnly));
        const QString uid = QString::fromLatin1(estado.readAll()).section("Uid:", 1).section('\n', 0, 0).simplified();
        EXPECT_FALSE(uid.startsWith("0 ")) << uid.toStdString();
        EXPECT_EQ(QFileInfo(datos_ + "/data").ownerId(), uid.section(' ', 0, 0).toUInt());
    }
}

// Every address at once, however it is written, and an address that is not one of this machine's are refused
// before anything starts, with the reason, by scripts/db and by the central server's set-up.
TEST_F(ServidorCentral, NoEscuchaEnTodasLasDireccionesNiEnLasDeOtraMaquina)
{
    struct Caso {
        QString direccion;
        const char* motivo;
    };
    QVector<Caso> casos;
    for (const char* todas : {"0.0.0.0", "::", "0:0:0:0:0:0:0:0", "::0", "0::0", "0", "[::]", "*"})
        casos.push_back({todas, "escucharía en todas las direcciones de la máquina"});
    // TEST-NET-3, no machine's; and the central server of the test run, another machine's when it has its
    // own network.
    casos.push_back({"203.0.113.77", "no es una dirección de esta máquina"});
    const QString central = QProcessEnvironment::systemEnvironment().value("VELMO_TEST2_DIRECCION");
    if (!central.isEmpty() && !central.startsWith(direccion_ + ":"))
        casos.push_back({central.left(central.lastIndexOf(':')), "no es una dirección de esta máquina"});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.direccion.toStdString());
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("VELMO_DB_DIRECCION", c.direccion);
        const Salida t = ejecuta(script("db"), {"start", dir_.filePath("otro")}, e);
        EXPECT_EQ(t.codigo, 2) << t.texto.toStdString();
        EXPECT_TRUE(t.texto.contains(QString::fromUtf8(c.motivo))) << t.texto.toStdString();
        QProcessEnvironment d = QProcessEnvironment::systemEnvironment();
        d.insert("VELMO_DATOS", dir_.filePath("otro"));
        const Salida u = ejecuta(script("servidor-central"), {"--sin-systemd", c.direccion}, d);
        EXPECT_EQ(u.codigo, 2) << u.texto.toStdString();
        EXPECT_TRUE(u.texto.contains(QString::fromUtf8(c.motivo))) << u.texto.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir_.filePath("otro")));
    }
}

// The account Admin shipped for the first login, with its documented password, enters through the server's
// socket only: from the network it is refused, and saying why, although its password is right.
TEST_F(ServidorCentral, AdminSoloEntraPorElSocket)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("VELMO_DB_DIRECCION", direccion_);
    e.insert("VELMO_DB_PUERTO", "auto");
    const Salida s = ejecuta(script("db"), {"start", datos_}, e);
    ASSERT_EQ(s.codigo, 0) << s.texto.toStdString();
    const QString puerto = valorDe(s.texto, "VELMO_DB_PORT");
    {
        Conexion root = porSocket(datos_);
        root.ejecuta(QStringLiteral("CREATE USER 'Admin'@'%' IDENTIFIED BY 'Kov3.Prueba'"));
        cuentaDeRed(root);
    }
    G_CA_Servidor = datos_ + "/tls/ca.pem";
    try {
        Conexion c;
        c.abrir(Parametros_Conexion(direccion_ + ":" + puerto, {}, "Admin", "Kov3.Prueba", {}));
        ADD_FAILURE() << "Admin entered from the network: " << cifrado(c).toStdString();
    } catch (const ErrorEjecucion& error) {
        EXPECT_TRUE(
            error.error().descripcion.contains("la cuenta Admin, la del primer acceso, solo entra en la máquina"))
            << error.error().descripcion.toStdString();
    }
    Conexion socket;
    socket.abrir(Parametros_Conexion(datos_ + "/run/mysqld.sock", {}, "Admin", "Kov3.Prueba", {}));
    EXPECT_TRUE(socket.abierta());
    Conexion red = porLaRed(puerto);  // the other accounts as before
    EXPECT_FALSE(cifrado(red).isEmpty());
}

// The central server as README sets it up, on a machine without systemd: it answers on its address with
// TLS, stays when the last program that scripts/run started on its machine ends, and "Servicio de base de
// datos" shows it running, stops it and starts it again on its address.
TEST_F(ServidorCentral, SigueEnMarchaCuandoSeCierraElUltimoPrograma)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("VELMO_DATOS", dir_.path());
    e.remove("VELMO_INI");
    e.remove("VELMO_DB_DIR");
    const Salida central = ejecuta(script("servidor-central"), {"--sin-systemd", direccion_}, e);
    ASSERT_EQ(central.codigo, 0) << central.texto.toStdString();
    const QString puerto = central.texto.section("puerto ", 1).section(' ', 0, 0);
    ASSERT_FALSE(puerto.isEmpty()) << central.texto.toStdString();
    EXPECT_TRUE(central.texto.contains(datos_ + "/tls/ca.pem")) << central.texto.toStdString();
    {
        Conexion root = porSocket(datos_);
        cuentaDeRed(root);
    }
    G_CA_Servidor = datos_ + "/tls/ca.pem";
    {
        Conexion red = porLaRed(puerto);
        EXPECT_FALSE(cifrado(red).isEmpty());
    }

    // A program on the central server's machine, started and ended by scripts/run (a stand-in for the
    // program, so that nothing is built: the server, the database and the settings are scripts/run's own).
    QTemporaryDir programa;
    QDir().mkpath(programa.filePath("src"));
    QFile velmo(programa.filePath("src/VELMO"));
    ASSERT_TRUE(velmo.open(QIODevice::WriteOnly));
    velmo.write("#!/bin/sh\nexit 0\n");
    velmo.close();
    velmo.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    e.insert("VELMO_BUILD_DIR", programa.path());
    const Salida run = ejecuta(script("run"), {}, e);
    ASSERT_EQ(run.codigo, 0) << run.texto.toStdString();
    EXPECT_EQ(QProcess::execute(script("db"), {"status", datos_}), 0) << "the central server stopped with the program";
    {
        Conexion red = porLaRed(puerto);
        EXPECT_FALSE(cifrado(red).isEmpty());
    }

    // "Servicio de base de datos" of that machine's program.
    QFile ini(dir_.filePath("VELMO.INI"));
    ASSERT_TRUE(ini.exists());
    qputenv("VELMO_INI", ini.fileName().toUtf8());
    qputenv("VELMO_DATOS", dir_.path().toUtf8());
    NARO_FR_SERVICIO_BD w;
    qunsetenv("VELMO_DATOS");
    w.show();
    const auto espera = [&](const char* estado) {
        return QTest::qWaitFor(
            [&] { return !w.servicio().ocupado() && w.TB_ESTADO->text() == QString::fromUtf8(estado); }, 300000);
    };
    ASSERT_TRUE(espera("Servicio iniciado")) << w.TB_ESTADO->text().toStdString();
    EXPECT_TRUE(w.TB_NOMBRE->text().startsWith("Servidor central de VELMO")) << w.TB_NOMBRE->text().toStdString();
    EXPECT_TRUE(w.TB_NOMBRE->text().contains(direccion_ + ":" + puerto)) << w.TB_NOMBRE->text().toStdString();
    EXPECT_EQ(w.CBB_INICIO->value(), "3");  // started by hand on a machine without systemd
    mensajes::responder(Boton::Si);         // the session of this program goes with the server
    QTest::mouseClick(w.CB_ACCION[1], Qt::LeftButton);
    ASSERT_TRUE(espera("Servicio detenido")) << w.TB_ESTADO->text().toStdString();
    QTest::mouseClick(w.CB_ACCION[0], Qt::LeftButton);
    ASSERT_TRUE(espera("Servicio iniciado")) << w.TB_ESTADO->text().toStdString();
    EXPECT_EQ(mensajes::textos().size(), 1) << mensajes::textos().join("\n").toStdString();
    // Back on its address, with the certificate the laptops trust.
    Conexion red = porLaRed(puerto);
    EXPECT_FALSE(cifrado(red).isEmpty());
    QTest::mouseClick(w.CB_SALIR, Qt::LeftButton);
}

}  // namespace servidor_central
