// A laptop's connections to the firm's central server on the network (the second test server, set up by
// scripts/test as README says for a central server, on an address that is not the loopback): encrypted and
// only to the server whose certificate the authority the laptop was given signs; the server takes nothing
// in clear from the network; a server the laptop cannot verify is refused, in Spanish and saying what to
// do, in the login, the connection check and the synchronisation.
#include "sync/dos_servidores.h"

#include "core/configuracion.h"
#include "core/mensajes.h"
#include "core/usuario.h"
#include "startup/ajustes_ini.h"
#include "startup/login.h"
#include "sync/conexiones_sinc.h"
#include "sync/confirmacion.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <unistd.h>

namespace conexion_red {

QString env(const char* nombre)
{
    return QProcessEnvironment::systemEnvironment().value(QLatin1String(nombre));
}

QString cifrado(Conexion& c)
{
    return c.consulta(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'")).valor(0, 1).toString();
}

class ConexionRed : public DosServidores {
protected:
    void SetUp() override
    {
        DosServidores::SetUp();
        if (direccion().isEmpty())
            GTEST_SKIP() << "The central server has no address on the network: "
                         << env("VELMO_TEST_SIN_RED").toStdString();
        mensajes::guion();
        mensajes::limpiar();
        G_CA_Servidor = env("VELMO_TEST2_CA");
    }
    void TearDown() override
    {
        G_CA_Servidor.clear();
        mensajes::limpiar();
        DosServidores::TearDown();
    }
    static QString direccion() { return env("VELMO_TEST2_DIRECCION"); }

    // The mariadb client of this machine to the central server's address as the synchronisation account,
    // with the options given; its exit code.
    static int clienteMariadb(const QStringList& opciones)
    {
        QProcess p;
        p.start(QStringLiteral("mariadb"),
                QStringList{QStringLiteral("--no-defaults"), QStringLiteral("-h"), direccion().section(u':', 0, 0),
                            QStringLiteral("-P"), direccion().section(u':', 1), QStringLiteral("-u"), cuentaSinc(),
                            QStringLiteral("-p") + passwordSinc(), QStringLiteral("-e"), QStringLiteral("SELECT 1")} +
                    opciones);
        p.waitForFinished(60000);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

TEST_F(ConexionRed, SoloCifradaYSoloConElServidorDeLaFirma)
{
    // The laptop's connection: encrypted, with the authority it was given.
    Conexion c;
    c.abrir(Parametros_Conexion(direccion(), {}, cuentaSinc(), passwordSinc(), base2()));
    EXPECT_FALSE(cifrado(c).isEmpty());
    // The server itself takes the same account from the network only over TLS.
    EXPECT_NE(clienteMariadb({QStringLiteral("--skip-ssl")}), 0) << "a connection in clear was taken";
    EXPECT_EQ(clienteMariadb({QStringLiteral("--ssl"), QStringLiteral("--ssl-verify-server-cert"),
                              QStringLiteral("--ssl-ca=") + env("VELMO_TEST2_CA")}),
              0);
    // Its own machine's programs keep its socket, in clear.
    EXPECT_TRUE(cifrado(admin2()).isEmpty());
    EXPECT_EQ(admin2().consulta(QStringLiteral("SELECT @@require_secure_transport")).valor(0, 0).toInt(), 1);
}

// A laptop that trusts another authority (the certificate of the server it reaches is not one its
// authority signed), or that was never given one, does not connect: the login, the connection check of
// "Modificar conexiones" and the synchronisation say why and what to do.
TEST_F(ConexionRed, ServidorQueNoSePuedeComprobarSeRechazaEnEspanol)
{
    QTemporaryDir dir;
    const QString otra = dir.filePath(QStringLiteral("otra-ca.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-new"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=Otra autoridad"), QStringLiteral("-keyout"),
                   dir.filePath(QStringLiteral("otra-clave.pem")), QStringLiteral("-out"), otra});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

    const QString inicio =
        QStringLiteral("No se ha podido comprobar que el servidor de base de datos \"%1\" es el servidor de la firma")
            .arg(direccion());
    struct Caso {
        const char* nombre;
        QString ca;
        QString queHacer;
    };
    const Caso casos[] = {
        {"otra autoridad", otra, QStringLiteral("pida a su administrador su fichero ca.pem y cópielo como ") + otra},
        {"sin certificado", dir.filePath(QStringLiteral("ca-servidor.pem")),
         QStringLiteral("Esta máquina no tiene todavía el certificado de la autoridad del servidor central")},
    };
    Conexion guardada = std::move(G_Conexion);
    const CLS_USUARIO usuario = G_Usuario;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        G_CA_Servidor = c.ca;

        // The connection check of "Modificar conexiones".
        QString motivo;
        Conexion prueba = ajustes_ini::conectar(direccion(), base2(), cuentaSinc(), passwordSinc(), motivo);
        EXPECT_FALSE(prueba.abierta());
        EXPECT_TRUE(motivo.startsWith(inicio)) << motivo.toStdString();
        EXPECT_TRUE(motivo.contains(c.queHacer)) << motivo.toStdString();

        // The synchronisation, from a session of this machine.
        G_Conexion = std::move(guardada);
        QString motivoSinc;
        long numero = 0;
        Conexion s = sinc::conectaServidor(direccion(), base2(), &motivoSinc, &numero);
        guardada = std::move(G_Conexion);
        EXPECT_FALSE(s.abierta());
        EXPECT_TRUE(motivoSinc.startsWith(inicio)) << motivoSinc.toStdString();
        EXPECT_TRUE(motivoSinc.contains(c.queHacer)) << motivoSinc.toStdString();

        // The login: the reason, once, and back to the fields (trying again would meet the same server).
        G_Direccion_Servidor = direccion();
        G_IP_Servidor.clear();
        G_Nombre_BD_Servidor = base2();
        mensajes::limpiar();
        login::Login l(login::Acciones{[](int) {}, [] {}, [] {}, [] {}, [](const QString&) {},
                                       [](const QString&) { return true; }});
        EXPECT_FALSE(l.Inicia_Version(QStringLiteral("Admin"), QStringLiteral("Clave.De.Prueba"), 0));
        ASSERT_EQ(mensajes::textos().size(), 1) << mensajes::textos().join("\n").toStdString();
        EXPECT_TRUE(mensajes::textos().front().startsWith(inicio)) << mensajes::textos().front().toStdString();
        EXPECT_FALSE(G_Conexion.abierta());
    }
    G_Conexion = std::move(guardada);
    G_Usuario = usuario;
    G_Direccion_Servidor.clear();
    G_Nombre_BD_Servidor.clear();
}

// Without the firm's authority, a laptop reaches no server on another machine, although the system trusts
// the server's authority (SSL_CERT_FILE names it): nothing is tried, and the reason names the file to ask
// for.
TEST_F(ConexionRed, SinLaAutoridadDeLaFirmaNoSeConectaAunqueElSistemaConfieEnElServidor)
{
    QTemporaryDir dir;
    const QString vacia = dir.filePath(QStringLiteral("vacia.pem"));
    QFile f(vacia);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QByteArray antes = qgetenv("SSL_CERT_FILE");
    qputenv("SSL_CERT_FILE", env("VELMO_TEST2_CA").toUtf8());
    struct Caso {
        const char* nombre;
        QString servidor;
        QString ca;
    };
    const Caso casos[] = {
        {"sin CA_SERVIDOR", direccion(), QString()},
        {"sin el fichero", direccion(), dir.filePath(QStringLiteral("ca-servidor.pem"))},
        {"fichero vacío", direccion(), vacia},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        G_CA_Servidor = c.ca;
        try {
            Conexion x;
            x.abrir(Parametros_Conexion(c.servidor, {}, cuentaSinc(), passwordSinc(), base2()));
            ADD_FAILURE() << "connected, encrypted with " << cifrado(x).toStdString();
        } catch (const ErrorEjecucion& e) {
            const QString t = e.error().descripcion;
            EXPECT_TRUE(
                t.contains(QStringLiteral("esta máquina no tiene el certificado de la autoridad del servidor "
                                          "central")))
                << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("No se ha intentado la conexión"))) << t.toStdString();
            if (!c.ca.isEmpty()) {
                EXPECT_TRUE(t.contains(QStringLiteral("cópielo como ") + c.ca)) << t.toStdString();
            }
        }
    }
    if (antes.isNull())
        qunsetenv("SSL_CERT_FILE");
    else
        qputenv("SSL_CERT_FILE", antes);
}

// A host name that begins as a loopback address does ("127.0.0.1.velmo.prueba") but resolves to the
// central server's address is another machine: without the firm's authority nothing is tried, and with it
// the connection is TLS, verified (the certificate is not for that name), never the account's name in
// clear. The name is given its address in /etc/hosts of a mount namespace of its own, where this test runs
// again.
TEST_F(ConexionRed, UnNombreQueEmpiezaComoElLoopbackEsOtraMaquina)
{
    const QString nombre = QStringLiteral("127.0.0.1.velmo.prueba");
    const QString puerto = direccion().section(u':', -1);
    if (!qEnvironmentVariableIsSet("VELMO_TEST_HOSTS_PROPIO")) {
        if (geteuid() != 0)
            GTEST_SKIP() << "Only root gives the test a mount namespace of its own";
        QTemporaryDir dir;
        QFile hosts(dir.filePath(QStringLiteral("hosts")));
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
        hosts.write((direccion().left(direccion().lastIndexOf(u':')) + u' ' + nombre + u'\n').toUtf8());
        hosts.close();
        const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("VELMO_TEST_HOSTS_PROPIO"), QStringLiteral("1"));
        e.remove(QStringLiteral("GTEST_SHUFFLE"));
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("unshare"),
                {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("mount --bind \"$0\" /etc/hosts && exec \"$1\" --gtest_filter=\"$2\""),
                 hosts.fileName(), QCoreApplication::applicationFilePath(),
                 QString::fromLatin1(t->test_suite_name()) + u'.' + QString::fromLatin1(t->name())});
        ASSERT_TRUE(p.waitForFinished(600000));
        const QString salida = QString::fromLocal8Bit(p.readAll());
        EXPECT_EQ(p.exitCode(), 0) << salida.toStdString();
        EXPECT_TRUE(salida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << salida.toStdString();
        return;
    }
    struct Caso {
        const char* nombre;
        QString ca;
        QString motivo;
    };
    const Caso casos[] = {
        {"sin la autoridad", QString(), QStringLiteral("No se ha intentado la conexión")},
        {"con la autoridad", env("VELMO_TEST2_CA"),
         QStringLiteral("su certificado no está firmado por la autoridad en la que confía esta máquina, o no es "
                        "para esa dirección")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        G_CA_Servidor = c.ca;
        try {
            Conexion x;
            x.abrir(Parametros_Conexion(nombre + u':' + puerto, {}, cuentaSinc(), passwordSinc(), base2()));
            ADD_FAILURE() << "connected, encrypted with " << cifrado(x).toStdString();
        } catch (const ErrorEjecucion& e) {
            const QString t = e.error().descripcion;
            EXPECT_TRUE(t.startsWith(QStringLiteral("No se ha podido comprobar que el servidor de base de datos \"%1\" es "
                                                    "el servidor de la firma")
                                         .arg(nombre + u':' + puerto)))
                << t.toStdString();
            EXPECT_TRUE(t.contains(c.motivo)) << t.toStdString();
        }
    }
}

// The synchronisation's question names the central server by the address this machine reaches it at, not
// by the host name the server gives itself.
TEST_F(ConexionRed, LaConfirmacionNombraLaDireccionQueUsaEstaMaquina)
{
    Conexion c;
    c.abrir(Parametros_Conexion(direccion(), {}, cuentaSinc(), passwordSinc(), base2()));
    EXPECT_EQ(sinc::extremoDe(c).servidor, direccion());
}

}  // namespace conexion_red
