#include "support/db/base_prueba.h"

#include "core/configuracion.h"
#include "core/cuentas_bd.h"
#include "core/esquema.h"
#include "core/mensajes.h"
#include "core/secretos.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "core/utilidades.h"
#include "startup/NARO_FR_ALTA_BBDD.h"
#include "startup/NARO_FR_INICIO.h"
#include "startup/alta_bbdd.h"
#include "startup/login.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

void registrarVentanas_startup();

namespace {

QByteArray contenidoAltaBbdd(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin fichero>");
}

void escribe(const QString& ruta, const QString& texto)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto.toUtf8());
}

QString scriptDb()
{
    return QDir::cleanPath(esquema::carpeta() + "/../scripts/db");
}

// A second MariaDB server of its own in a temporary folder, empty like a new installation's; stopped
// when the test ends. With `minusculas` false it is started by hand with lower_case_table_names=0, the
// default of a server on Linux.
class ServidorAparte {
public:
    explicit ServidorAparte(bool minusculas)
        : minusculas_(minusculas)
    {
        const QString dir = dir_.path();
        if (minusculas_) {
            QProcess p;
            p.start(scriptDb(), {"start", dir});
            p.waitForFinished(120000);
            const QString salida = QString::fromLocal8Bit(p.readAllStandardOutput());
            error_ = QString::fromLocal8Bit(p.readAllStandardError());
            socket_ = salida.section("VELMO_DB_SOCKET=", 1).section(' ', 0, 0).trimmed();
            return;
        }
        QDir().mkpath(dir + "/run");
        QDir().mkpath(dir + "/tmp");
        QProcess init;
        init.start("mariadb-install-db",
                   {"--no-defaults", "--user=" + qEnvironmentVariable("USER", "root"), "--datadir=" + dir + "/data",
                    "--auth-root-authentication-method=normal", "--skip-test-db", "--lower-case-table-names=0",
                    "--innodb-log-file-size=16M"});
        init.waitForFinished(120000);
        socket_ = dir + "/run/mysqld.sock";
        servidor_.setProgram("mariadbd");
        servidor_.setArguments(
            {"--no-defaults", "--user=" + qEnvironmentVariable("USER", "root"), "--datadir=" + dir + "/data",
             "--socket=" + socket_, "--pid-file=" + dir + "/run/mysqld.pid", "--skip-networking",
             "--tmpdir=" + dir + "/tmp", "--log-error=" + dir + "/mysqld.err", "--lower-case-table-names=0",
             "--character-set-server=utf8mb4", "--collation-server=utf8mb4_unicode_ci", "--innodb-log-file-size=16M"});
        servidor_.start();
        // A server that never answers fails the tests that use it.
        (void)QTest::qWaitFor([&] { return responde(); }, 300000);
    }
    ~ServidorAparte()
    {
        if (minusculas_) {
            QProcess::execute(scriptDb(), {"stop", dir_.path()});
        } else if (servidor_.state() != QProcess::NotRunning) {
            servidor_.terminate();
            servidor_.waitForFinished(60000);
        }
    }
    bool responde() const
    {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start("mariadb-admin", {"--no-defaults", "--socket=" + socket_, "-uroot", "ping"});
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    const QString& socket() const { return socket_; }
    // root's password: the one scripts/db generated, none on the server started by hand.
    QString passwordRoot() const { return minusculas_ ? BaseDePrueba::passwordRootPrivado(dir_.path()) : QString(); }
    // What the start script said on its error output, for a server that did not start.
    std::string error() const { return error_.toStdString(); }
    bool existeBase(const QString& base) const
    {
        Conexion c;
        c.abrir(Parametros_Conexion(socket_, {}, "root", passwordRoot(), {}));
        return c.consulta("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?", {base})
                   .valor(0, 0)
                   .toInt() > 0;
    }

private:
    QTemporaryDir dir_{QDir::tempPath() + "/velmo-ajustes-XXXXXX"};
    bool minusculas_;
    QString socket_;
    QString error_;
    QProcess servidor_;
};

class AltaBBDD : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        registrarVentanas_startup();
        Pon_Fin_Programa([] {});
        ini_ = dir_.filePath("VELMO.INI");
        qputenv("VELMO_INI", ini_.toUtf8());
    }
    void TearDown() override
    {
        QFile::setPermissions(ini_, QFile::ReadOwner | QFile::WriteOwner);
        if (!G_Conexion.abierta() || G_Conexion.consulta("SELECT DATABASE()").valor(0, 0).toString() != nombreBase()) {
            G_Conexion.cerrar();
            G_Conexion.abrir(parametrosServidor(nombreBase()));
        }
        BaseDePrueba::TearDown();
    }
    // A settings file as the start leaves it on a new installation, with `baseDatos` as the local database.
    void iniNuevo(const QString& baseDatos, const QString& extra = {})
    {
        escribe(ini_, QStringLiteral("[DATOS_LOCALES]\nPath_Local=%1/\nPath_Log=%1/LOG/\nPath_Control=%1/CONTROL/\n"
                                     "Path_Fusionados=%1/FUS/\n[EXPORTACION_DATOS]\nPath_Exportacion=%1/EXP/\n"
                                     "[BASE_DATOS]\nNOMBRE_BD_LOCAL=%2\nNOMBRE_BD_SERVIDOR=%2\n%3")
                          .arg(dir_.path(), baseDatos, extra));
    }

    QTemporaryDir dir_;
    QString ini_;
};

// The whole first installation: the start finds no local database address, the set-up builds the
// database on an empty server, and the next start offers it and logs in with the shipped account.
TEST_F(AltaBBDD, InstalacionNuevaCreaLaBaseYElSiguienteArranqueEntra)
{
    ServidorAparte servidor(true);
    ASSERT_TRUE(servidor.responde()) << servidor.error();
    // An empty address that is present must not keep every start in the set-up.
    iniNuevo("VELMO_EXT", "DIRECCION_LOCAL=\nDIRECCION_SERVIDOR=\n");

    bool visto = false;
    ventanas_modales::guion([&](QWidget* t) {
        if (auto* a = qobject_cast<NARO_FR_ALTA_BBDD*>(t)) {
            visto = true;
            a->TX_NOMBRE_LOCAL->setText(servidor.socket());
            a->TX_NOMBRE_SERVIDOR->setText(servidor.socket());
            a->TX_USUARIO_ADMIN->setText("root");
            a->TX_PASSWORD_ADMIN->setText(servidor.passwordRoot());
            QTest::mouseClick(a->CB_GRABAR, Qt::LeftButton);
        }
    });
    {
        NARO_FR_INICIO primera({"VELMO"});
        EXPECT_FALSE(primera.Form_Load());  // the set-up ends the start whatever it did
    }
    ASSERT_TRUE(visto);
    ASSERT_FALSE(mensajes::textos().isEmpty());
    EXPECT_TRUE(mensajes::textos().back().startsWith("Datos grabados correctamente"))
        << mensajes::textos().join("\n").toStdString();
    EXPECT_TRUE(servidor.existeBase("VELMO_EXT"));
    EXPECT_EQ(Lee_INI("BASE_DATOS", "DIRECCION_LOCAL", "?", ini_, false), servidor.socket());
    EXPECT_EQ(Lee_INI("BASE_DATOS", "DIRECCION_SERVIDOR", "?", ini_, false), servidor.socket());
    EXPECT_EQ(Lee_INI("BASE_DATOS", "IP_LOCAL", "?", ini_, false), "0.0.0.0");

    mensajes::limpiar();
    NARO_FR_INICIO segunda({"VELMO"});
    ASSERT_TRUE(segunda.Form_Load()) << mensajes::textos().join("\n").toStdString();
    bool primeraEntrada = false;
    login::Login l(login::Acciones{[](int) {}, [&] { primeraEntrada = true; }, [] {}, [] {}, [](const QString&) {},
                                   [](const QString&) { return true; }});
    l.Inicia_Version("Admin", secretos::passwordAdminInicial(), 1);
    EXPECT_TRUE(primeraEntrada)
        << mensajes::textos().join("\n").toStdString();  // logged in: the first-run set-up follows
    EXPECT_EQ(G_Usuario.CODIGO, "Admin");
    G_Conexion.cerrar();
    segunda.Descargar();
}

// The close box is the set-up's other exit: nothing is written and the start ends too.
TEST_F(AltaBBDD, CerrarSinGrabarTerminaElArranque)
{
    iniNuevo("VELMO_EXT");
    bool visto = false;
    QByteArray antes;
    ventanas_modales::guion([&](QWidget* t) {
        if (t->objectName() == "NARO_FR_ALTA_BBDD") {
            visto = true;
            antes = contenidoAltaBbdd(ini_);
            t->close();
        }
    });
    NARO_FR_INICIO w({"VELMO"});
    EXPECT_FALSE(w.Form_Load());
    EXPECT_TRUE(visto);
    EXPECT_EQ(contenidoAltaBbdd(ini_), antes);
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("\n").toStdString();
}

TEST_F(AltaBBDD, ServidorQueDistingueMayusculasSeRechaza)
{
    ServidorAparte servidor(false);
    ASSERT_TRUE(servidor.responde());
    iniNuevo("VELMO_EXT");
    const QByteArray antes = contenidoAltaBbdd(ini_);
    const alta_bbdd::Resultado r = alta_bbdd::grabar(ini_, {servidor.socket(), servidor.socket(), "root", ""});
    EXPECT_EQ(r.rechazo, alta_bbdd::textoSinMinusculas());
    EXPECT_FALSE(servidor.existeBase("VELMO_EXT"));
    EXPECT_EQ(contenidoAltaBbdd(ini_), antes);

    // The window's local test says the same before anything is saved.
    NARO_FR_ALTA_BBDD w;
    w.TX_NOMBRE_LOCAL->setText(servidor.socket());
    QTest::mouseClick(w.BN_COMPROBAR_2, Qt::LeftButton);
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos().front().contains("lower_case_table_names=1"));
}

// Nothing is written and nothing is built when the machine cannot be reached or the settings file cannot
// take the change; the user is told why.
TEST_F(AltaBBDD, RechazosDejanElFicheroComoEstaba)
{
    const QString otraBase = "velmo_t_alta_nueva";
    struct Caso {
        const char* nombre;
        QString local;
        bool soloLectura;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"maquina inexistente", "maquina-que-no-existe.invalid", false, "No se encuentra el servidor de BBDD local"},
        {"puerto equivocado", "127.0.0.1:1", false, "No se encuentra el servidor de BBDD local"},
        {"sin nombre local", "", false, "Debe indicar el nombre del servidor y del localhost"},
        {"algo que no es puerto tras ':'", "127.0.0.1:3306;INITSTMT={DROP DATABASE mysql}", false,
         "solo puede ir el número de puerto"},
        {"fichero de solo lectura", servidor(), true, "no admite escritura"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::setPermissions(ini_, QFile::ReadOwner | QFile::WriteOwner);
        iniNuevo(otraBase);
        if (c.soloLectura)
            QFile::setPermissions(ini_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        const QByteArray antes = contenidoAltaBbdd(ini_);
        const alta_bbdd::Resultado r =
            alta_bbdd::grabar(ini_, {"localhost", c.local, usuarioServidor(), passwordServidor()});
        EXPECT_TRUE(r.rechazo.contains(c.mensaje)) << r.rechazo.toStdString();
        EXPECT_FALSE(r.baseCreada);
        EXPECT_EQ(contenidoAltaBbdd(ini_), antes);
        EXPECT_EQ(con()
                      .consulta("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?", {otraBase})
                      .valor(0, 0)
                      .toInt(),
                  0);
    }
}

// With the database already on the server only the settings are written: an empty key is filled, a key
// with a value keeps it and the message says so.
TEST_F(AltaBBDD, BaseExistenteSoloEscribeLasClavesQueFaltan)
{
    iniNuevo(nombreBase(), "DIRECCION_LOCAL=\nDIRECCION_SERVIDOR=central.oficina\n");
    NARO_FR_ALTA_BBDD w;
    w.TX_NOMBRE_LOCAL->setText(servidor());
    w.TX_NOMBRE_SERVIDOR->setText("otro.servidor");
    w.TX_USUARIO_ADMIN->setText(usuarioServidor());
    w.TX_PASSWORD_ADMIN->setText(passwordServidor());
    QTest::mouseClick(w.CB_GRABAR, Qt::LeftButton);
    ASSERT_EQ(mensajes::textos().size(), 1);
    const QString texto = mensajes::textos().front();
    EXPECT_TRUE(texto.startsWith("Datos grabados correctamente")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("Se ha creado"));
    EXPECT_TRUE(texto.contains("DIRECCION_SERVIDOR = central.oficina"));
    EXPECT_EQ(Lee_INI("BASE_DATOS", "DIRECCION_LOCAL", "?", ini_, false), servidor());
    EXPECT_EQ(Lee_INI("BASE_DATOS", "DIRECCION_SERVIDOR", "?", ini_, false), "central.oficina");
    EXPECT_EQ(Lee_INI("BASE_DATOS", "IP_SERVIDOR", "?", ini_, false), "0.0.0.0");
    if (!passwordServidor().isEmpty()) {
        EXPECT_FALSE(contenidoAltaBbdd(ini_).contains(passwordServidor().toUtf8()));
    }
}

// Several databases on one server share the shipped Admin account: each set-up lets it in to its new
// database, and the installation's own administrator retires it from one database without taking it
// from the others; retired from all, it opens again only for the next new database. The central-server
// check passes on a server that refuses the retired account.
TEST_F(AltaBBDD, VariasBasesEnUnServidorYAdminRetiradoEnCadaUna)
{
    ServidorAparte servidor(true);
    ASSERT_TRUE(servidor.responde()) << servidor.error();
    const auto entra = [&](const QString& base, const QString& password) {
        try {
            Conexion c;
            c.abrir(Parametros_Conexion(servidor.socket(), {}, "Admin", password, base));
            return c.consulta("SELECT COUNT(*) FROM USU_USUARIOS").valor(0, 0).toInt() > 0;
        } catch (const ErrorEjecucion&) {
            return false;
        }
    };
    const auto alta = [&](const QString& base) {
        iniNuevo(base);
        const alta_bbdd::Resultado r =
            alta_bbdd::grabar(ini_, {servidor.socket(), servidor.socket(), "root", servidor.passwordRoot()});
        EXPECT_TRUE(r.rechazo.isEmpty()) << r.rechazo.toStdString();
        EXPECT_TRUE(r.baseCreada);
    };
    const auto retira = [&](const QString& base) {
        Conexion c;
        c.abrir(Parametros_Conexion(servidor.socket(), {}, "Admin", secretos::passwordAdminInicial(), base));
        cuentas_bd::retirar(c, "Admin", secretos::passwordAdminRetirado());
    };
    const QString inicial = secretos::passwordAdminInicial();
    alta("VELMO_UNA");
    alta("VELMO_DOS");
    EXPECT_TRUE(entra("VELMO_UNA", inicial));
    EXPECT_TRUE(entra("VELMO_DOS", inicial));

    retira("VELMO_UNA");
    EXPECT_FALSE(entra("VELMO_UNA", inicial));
    EXPECT_TRUE(entra("VELMO_DOS", inicial));
    retira("VELMO_DOS");
    EXPECT_FALSE(entra("VELMO_DOS", inicial));
    EXPECT_FALSE(entra("VELMO_DOS", secretos::passwordAdminRetirado()));
    EXPECT_TRUE(alta_bbdd::probarServidor(servidor.socket(), "VELMO_DOS").isEmpty());

    alta("VELMO_TRES");
    EXPECT_TRUE(entra("VELMO_TRES", inicial));
    EXPECT_FALSE(entra("VELMO_UNA", inicial));
    EXPECT_FALSE(entra("VELMO_DOS", inicial));
    EXPECT_FALSE(alta_bbdd::probarServidor("127.0.0.1:1", "VELMO_TRES").isEmpty());
}

// A database in use whose completion mark is gone (deleted by hand) holds rows of its own: the set-up
// refuses it, naming them, asks nothing and drops nothing; the same for a companion left without its
// database. Only a database whose rows all came from the shipped files is offered to be built again.
TEST_F(AltaBBDD, BaseConDatosPropiosSinMarcaNuncaSeBorra)
{
    Conexion admin;
    admin.abrir(parametrosServidor(nombreBase()));
    admin.ejecuta("INSERT INTO usu_mensajes (ID_MENSAJE, TITULO_MENSAJE) VALUES ('PROPIO', 'Fila propia')");
    ejecutaEnDatos(admin, "DELETE FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'INSTALACION_COMPLETA'");
    EXPECT_FALSE(esquema::instalacionCompleta(admin, nombreBase()));
    EXPECT_TRUE(esquema::tablasConFilasPropias(admin, nombreBase()).contains("USU_MENSAJES"));

    iniNuevo(nombreBase());
    const QByteArray antes = contenidoAltaBbdd(ini_);
    mensajes::limpiar();
    const alta_bbdd::Resultado r =
        alta_bbdd::grabar(ini_, {servidor(), servidor(), usuarioServidor(), passwordServidor()});
    const long long filas =
        admin.consulta("SELECT COUNT(*) FROM usu_mensajes WHERE ID_MENSAJE = 'PROPIO'").valor(0, 0).toLongLong();
    ejecutaEnDatos(admin, "INSERT INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES ('INSTALACION_COMPLETA', NOW())");
    admin.ejecuta("DELETE FROM usu_mensajes WHERE ID_MENSAJE = 'PROPIO'");
    EXPECT_TRUE(r.rechazo.startsWith(QStringLiteral("La base de datos ") + nombreBase() +
                                     " no tiene la marca de instalación completa, pero guarda datos propios"))
        << r.rechazo.toStdString();
    EXPECT_FALSE(r.baseCreada);
    EXPECT_TRUE(mensajes::mostrados().isEmpty());
    EXPECT_EQ(filas, 1);
    EXPECT_EQ(contenidoAltaBbdd(ini_), antes);
    EXPECT_TRUE(esquema::instalacionCompleta(admin, nombreBase()));
}

// A creation whose session dies half-way (as when the server is killed) cannot drop what it built: the
// database stays without its completion mark. The set-up does not take it as installed: it asks, and
// builds it again only when told to.
TEST_F(AltaBBDD, CreacionInterrumpidaSeRechazaYSeConstruyeDeNuevoSiSeAcepta)
{
    const QString parcial = nombreBase() + "_parcial";
    Conexion admin;
    admin.abrir(parametrosServidor());
    admin.ejecuta("DROP DATABASE IF EXISTS `" + parcial + "`");
    {
        Conexion c;
        c.abrir(parametrosServidor());
        const long long sesion = c.idSesion();
        EXPECT_THROW(esquema::Crea_Base_Datos(c, parcial, esquema::carpeta(),
                                              [&](int hechos, int) {
                                                  if (hechos == 3)
                                                      admin.ejecuta("KILL " + QString::number(sesion));
                                              }),
                     ErrorEjecucion);
        // A loaded server ends the killed statement some time later; until then its files are in the
        // database's folder and dropping the database fails.
        for (int i = 0;
             i < 6000 && admin.consulta("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?", {sesion})
                                 .valor(0, 0)
                                 .toInt() > 0;
             ++i)
            QThread::msleep(50);
    }
    ASSERT_EQ(admin.consulta("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?", {parcial})
                  .valor(0, 0)
                  .toInt(),
              1);
    EXPECT_FALSE(esquema::instalacionCompleta(admin, parcial));
    EXPECT_TRUE(esquema::instalacionCompleta(admin, nombreBase()));

    iniNuevo(parcial);
    const QByteArray antes = contenidoAltaBbdd(ini_);
    const alta_bbdd::Alta alta{servidor(), servidor(), usuarioServidor(), passwordServidor()};

    mensajes::limpiar();
    mensajes::responder(Boton::No);
    alta_bbdd::Resultado r = alta_bbdd::grabar(ini_, alta);
    EXPECT_EQ(r.rechazo, esquema::textoInstalacionIncompleta(parcial));
    EXPECT_FALSE(r.baseCreada);
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    EXPECT_EQ(contenidoAltaBbdd(ini_), antes);  // not reported as installed, nothing written

    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    r = alta_bbdd::grabar(ini_, alta);
    EXPECT_TRUE(r.rechazo.isEmpty()) << r.rechazo.toStdString();
    EXPECT_TRUE(r.baseCreada);
    EXPECT_TRUE(esquema::instalacionCompleta(admin, parcial));
    EXPECT_EQ(Lee_INI("BASE_DATOS", "DIRECCION_LOCAL", "?", ini_, false), servidor());

    admin.ejecuta("DROP DATABASE IF EXISTS `" + parcial + "`");
    for (bool administrador : {false, true})
        admin.ejecuta("DROP ROLE IF EXISTS " + admin.literal(cuentas_bd::rol(parcial, administrador)));
    quitarCuenta("Admin");
}

// A database of an earlier version, whose tables are still its own, is converted only when the user says
// so; refused, it stays as it was, and accepted, its rows are read through the views as in a new one.
TEST_F(AltaBBDD, BaseAnteriorSeConvierteSoloSiSeAcepta)
{
    const QString anterior = nombreBase() + "_anterior";
    Conexion admin;
    admin.abrir(parametrosServidor());
    esquema::Borra_Base_Datos(admin, anterior);
    construyeBaseAnterior(admin, anterior);
    admin.ejecuta(
        "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, IMPORTE_DEBE) VALUES "
        "(1, 8801, 2025, 1, 12.34)");
    const auto tablasPropias = [&] {
        return admin
            .consulta(
                "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? "
                "AND TABLE_TYPE = 'BASE TABLE'",
                {anterior})
            .valor(0, 0)
            .toLongLong();
    };
    const long long antes = tablasPropias();
    ASSERT_GT(antes, 0);

    iniNuevo(anterior);
    const alta_bbdd::Alta alta{servidor(), servidor(), usuarioServidor(), passwordServidor()};
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    alta_bbdd::Resultado r = alta_bbdd::grabar(ini_, alta);
    EXPECT_EQ(r.rechazo, esquema::textoPendienteDeConversion(anterior));
    EXPECT_FALSE(r.baseConvertida);
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    EXPECT_EQ(tablasPropias(), antes);

    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    r = alta_bbdd::grabar(ini_, alta);
    EXPECT_TRUE(r.rechazo.isEmpty()) << r.rechazo.toStdString();
    EXPECT_TRUE(r.baseConvertida);
    EXPECT_FALSE(r.baseCreada);
    EXPECT_EQ(tablasPropias(), 0);
    EXPECT_FALSE(esquema::pendienteDeConversion(admin, anterior));
    EXPECT_EQ(admin.consulta("SELECT SUM(IMPORTE_DEBE) FROM `" + anterior + "`.PRO_CON_DATOS_ASIENTOS")
                  .valor(0, 0)
                  .toString(),
              "12.34");

    esquema::Borra_Base_Datos(admin, anterior);
    for (bool administrador : {false, true})
        admin.ejecuta("DROP ROLE IF EXISTS " + admin.literal(cuentas_bd::rol(anterior, administrador)));
}

TEST_F(AltaBBDD, PruebasDeConexionSinNombreOInalcanzables)
{
    iniNuevo("VELMO_EXT");
    NARO_FR_ALTA_BBDD w;
    w.TX_NOMBRE_LOCAL->clear();
    QTest::mouseClick(w.BN_COMPROBAR_2, Qt::LeftButton);
    w.TX_NOMBRE_SERVIDOR->setText("127.0.0.1:1");
    QTest::mouseClick(w.BN_COMPROBAR_1, Qt::LeftButton);
    ASSERT_EQ(mensajes::textos().size(), 2);
    EXPECT_EQ(mensajes::textos()[0], "No ha indicado ningun nombre de maquina local");
    EXPECT_TRUE(mensajes::textos()[1].startsWith("No se encuentra el servidor de BBDD en el equipo indicado\r\n\r\n"));
    EXPECT_FALSE(mensajes::textos()[1].contains(secretos::passwordAdminRetirado()));
}

}  // namespace
