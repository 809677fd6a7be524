// The private server that scripts/db starts, on a data folder as an older installation left it (root
// without a password, on every local address): no account enters without a password, the folder and its
// password file are the owner's alone, and the server listens on the loopback only when asked.
#include "support/db/base_prueba.h"

#include "core/esquema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString scriptDb()
{
    return QDir::cleanPath(esquema::carpeta() + "/../scripts/db");
}

// The assignments scripts/db start prints, by name.
QString valorDe(const QString& salida, const QString& nombre)
{
    return salida.section(nombre + "=", 1).section(' ', 0, 0).trimmed();
}

QString arrancar(const QString& datos, const QStringList& extra = {})
{
    QProcess p;
    p.start(scriptDb(), QStringList{"start", datos} + extra);
    p.waitForFinished(300000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

bool entra(const QString& servidor, const QString& password)
{
    try {
        Conexion c;
        c.abrir(Parametros_Conexion(servidor, {}, "root", password, {}));
        return true;
    } catch (const ErrorEjecucion&) {
        return false;
    }
}

bool soloDelDueno(const QString& ruta)
{
    const QFile::Permissions p = QFile::permissions(ruta);
    return p != QFile::Permissions() && !(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                               QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
}

// A private server of its own in a temporary folder, as scripts/db starts it; stopped when it goes.
struct ServidorTemporal {
    QTemporaryDir dir;
    QString datos;
    QString salida;  // what scripts/db start printed
    explicit ServidorTemporal(const QString& nombre)
        : dir(QDir::tempPath() + "/" + nombre + "-XXXXXX"),
          datos(dir.filePath("mariadb")),
          salida(arrancar(datos))
    {
    }
    ~ServidorTemporal() { QProcess::execute(scriptDb(), {"stop", datos}); }
    QString socket() const { return valorDe(salida, "VELMO_DB_SOCKET"); }
    QString opciones() const { return valorDe(salida, "VELMO_DB_OPCIONES"); }
    // Runs scripts/base for `base` on this server, in `env`; returns what it printed.
    QString creaBase(const QString& base, QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) const
    {
        QProcess p;
        env.insert("VELMO_DB_OPCIONES", opciones());
        p.setProcessEnvironment(env);
        p.start(QDir::cleanPath(esquema::carpeta() + "/../scripts/base"), {base});
        EXPECT_TRUE(p.waitForFinished(600000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST(ServidorPrivado, NingunaCuentaEntraSinPasswordYLaRedSoloSiSePide)
{
    QTemporaryDir dir(QDir::tempPath() + "/velmo-privado-XXXXXX");
    const QString datos = dir.filePath("mariadb");
    struct Parada {
        QString datos;
        ~Parada() { QProcess::execute(scriptDb(), {"stop", datos}); }
    } parada{datos};
    // The folder as the earlier start script made it.
    QDir().mkpath(datos);
    QProcess init;
    init.start("mariadb-install-db", {"--no-defaults", "--user=" + qEnvironmentVariable("USER", "root"),
                                      "--datadir=" + datos + "/data", "--auth-root-authentication-method=normal",
                                      "--skip-test-db", "--lower-case-table-names=1", "--innodb-log-file-size=16M"});
    ASSERT_TRUE(init.waitForFinished(300000));
    ASSERT_EQ(init.exitCode(), 0) << init.readAllStandardError().toStdString();

    // Asked for the loopback.
    const QString salida = arrancar(datos, {"auto"});
    const QString puerto = valorDe(salida, "VELMO_DB_PORT");
    ASSERT_FALSE(puerto.isEmpty()) << salida.toStdString();
    EXPECT_EQ(valorDe(salida, "VELMO_DB_OPCIONES"), datos + "/cliente.cnf");
    const QString password = BaseDePrueba::passwordRootPrivado(datos);
    ASSERT_GE(password.size(), 20);
    EXPECT_TRUE(soloDelDueno(datos));
    EXPECT_TRUE(soloDelDueno(datos + "/cliente.cnf"));
    const QString red = "127.0.0.1:" + puerto;
    const QString socket = valorDe(salida, "VELMO_DB_SOCKET");
    // root enters on this machine's socket only, never over the network, with or without a password.
    EXPECT_FALSE(entra(red, {}));
    EXPECT_FALSE(entra(red, password));
    ASSERT_TRUE(entra(socket, password));
    Conexion c;
    c.abrir(Parametros_Conexion(socket, {}, "root", password, {}));
    EXPECT_EQ(
        c.consulta("SELECT CONCAT(@@skip_networking + 0, ' ', @@bind_address, ' ', @@port)").valor(0, 0).toString(),
        "0 127.0.0.1 " + puerto);
    // Every account enters with a password, or is locked: no anonymous one, root on this machine only.
    EXPECT_EQ(c.consulta("SELECT GROUP_CONCAT(CONCAT(User, '@', Host)) FROM mysql.global_priv "
                         "WHERE COALESCE(JSON_EXTRACT(Priv, '$.is_role'), 'false') <> 'true' "
                         "AND COALESCE(JSON_EXTRACT(Priv, '$.account_locked'), 'false') <> 'true' "
                         "AND (User = '' OR (User = 'root' AND Host <> 'localhost') "
                         "OR COALESCE(JSON_VALUE(Priv, '$.authentication_string'), '') = '')")
                  .valor(0, 0)
                  .toString(),
              QString());
    EXPECT_GT(c.consulta("SELECT @@max_password_errors").valor(0, 0).toLongLong(), 0);
    c.cerrar();
    QProcess::execute(scriptDb(), {"stop", datos});

    // Not asked: the socket only.
    const QString local = arrancar(datos);
    EXPECT_TRUE(valorDe(local, "VELMO_DB_PORT").isEmpty()) << local.toStdString();
    c.abrir(Parametros_Conexion(socket, {}, "root", password, {}));
    EXPECT_EQ(c.consulta("SELECT @@skip_networking + 0").valor(0, 0).toInt(), 1);
}

// The installation's database as scripts/run creates it, on a machine whose locale is C: the shipped
// texts keep their accents (the client reads the files as the UTF-8 they are, not in the locale's
// encoding), and a second start leaves the complete database as it is.
TEST(ServidorPrivado, LaBaseSeCreaConSusAcentosEnCualquierIdioma)
{
    ServidorTemporal servidor("velmo-base");
    ASSERT_FALSE(servidor.socket().isEmpty()) << servidor.salida.toStdString();
    auto crear = [&] {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", "C");
        env.insert("LANG", "C");
        return servidor.creaBase("VELMO_ACENTOS", env);
    };
    EXPECT_TRUE(crear().contains("Creando la base de datos VELMO_ACENTOS"));
    Conexion c;
    c.abrir(Parametros_Conexion(servidor.socket(), {}, "root", BaseDePrueba::passwordRootPrivado(servidor.datos),
                                "VELMO_ACENTOS"));
    EXPECT_EQ(c.consulta("SELECT DESCRIPCION FROM APP_MENUS WHERE DESCRIPCION LIKE 'ADMINISTRACI%'").valor(0, 0),
              QStringLiteral("ADMINISTRACIÓN"));
    // No shipped menu text holds the marks of UTF-8 read as Latin-1.
    EXPECT_EQ(c.consulta("SELECT COUNT(*) FROM APP_MENUS WHERE DESCRIPCION COLLATE utf8mb4_bin LIKE '%Ã%' "
                         "OR DESCRIPCION COLLATE utf8mb4_bin LIKE '%Â%'")
                  .valor(0, 0)
                  .toInt(),
              0);
    c.ejecuta("INSERT INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES ('PRUEBA_SIGUE', '1')");
    EXPECT_FALSE(crear().contains("Creando"));
    EXPECT_EQ(c.consulta("SELECT COUNT(*) FROM VELMO_PARAMETROS WHERE PROPIEDAD = 'PRUEBA_SIGUE'").valor(0, 0).toInt(),
              1);
}

// A creation cut short (the program, the server or the machine stopped half-way) leaves a database
// without the mark its last step writes. The next start (scripts/run runs scripts/base first) says so,
// builds it again and marks it; the shipped administrator's account, which scripts/run makes next through
// the database's own routine, can then be made.
TEST(ServidorPrivado, CreacionInterrumpidaSeConstruyeDeNuevoAlArrancar)
{
    ServidorTemporal servidor("velmo-cortada");
    ASSERT_FALSE(servidor.socket().isEmpty()) << servidor.salida.toStdString();
    Conexion c;
    c.abrir(Parametros_Conexion(servidor.socket(), {}, "root", BaseDePrueba::passwordRootPrivado(servidor.datos), {}));
    const QString esquema = esquema::carpeta() + "/schema/";
    struct Caso {
        const char* que;
        QStringList ficheros;  // what the cut creation loaded
    };
    const Caso casos[] = {
        {"the database made, nothing in it", {}},
        {"the first files loaded", {"01_core.sql", "03_mainwin.sql"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.que);
        // Both databases go: a companion left from the case before holds rows of its own (the Admin account
        // listed), which no start drops.
        c.ejecuta("DROP DATABASE IF EXISTS VELMO_CORTADA");
        c.ejecuta("DROP DATABASE IF EXISTS VELMO_CORTADA_datos");
        c.ejecuta("CREATE DATABASE VELMO_CORTADA CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
        for (const QString& f : caso.ficheros) {
            QProcess m;
            m.setStandardInputFile(esquema + f);
            m.start("mariadb", {"--defaults-file=" + servidor.opciones(), "VELMO_CORTADA"});
            ASSERT_TRUE(m.waitForFinished(120000));
            ASSERT_EQ(m.exitCode(), 0) << m.readAllStandardError().toStdString();
        }
        EXPECT_TRUE(servidor.creaBase("VELMO_CORTADA").contains("no llegó al final"));
        EXPECT_EQ(c.consulta("SELECT COUNT(*) FROM VELMO_CORTADA.VELMO_PARAMETROS "
                             "WHERE PROPIEDAD = 'INSTALACION_COMPLETA'")
                      .valor(0, 0)
                      .toInt(),
                  1);
        // What scripts/run does next, with the shipped first password.
        c.ejecuta("USE VELMO_CORTADA");
        c.ejecuta("CALL VELMO_CUENTA_CREAR('Admin', 'Kov3', 1)");
        EXPECT_EQ(c.consulta("SELECT COUNT(*) FROM VELMO_CUENTAS WHERE CUENTA = 'Admin'").valor(0, 0).toInt(), 1);
        const Recordset hosts = c.consulta("SELECT Host FROM mysql.user WHERE User = 'Admin'");
        for (int i = 0; i < hosts.RecordCount(); ++i)
            c.ejecuta("DROP USER 'Admin'@'" + hosts.valor(i, 0).toString() + "'");
    }
}

// A database of an earlier version (its tables in itself) is converted by the next start, rows kept to
// the cent, also when a conversion stopped after moving the tables: that one must not be taken for a
// creation cut short, which would drop it.
TEST(ServidorPrivado, BaseAnteriorSeConvierteAlArrancarSinPerderFilas)
{
    ServidorTemporal servidor("velmo-anterior");
    ASSERT_FALSE(servidor.socket().isEmpty()) << servidor.salida.toStdString();
    Conexion c;
    c.abrir(Parametros_Conexion(servidor.socket(), {}, "root", BaseDePrueba::passwordRootPrivado(servidor.datos), {}));
    for (const bool cortada : {false, true}) {
        SCOPED_TRACE(cortada ? "a conversion stopped after the move" : "an earlier version's database");
        esquema::Borra_Base_Datos(c, "VELMO_ANTERIOR");
        construyeBaseAnterior(c, "VELMO_ANTERIOR");
        c.ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO) VALUES (8901, 'PRUANT')");
        for (int i = 1; i <= 3; ++i)
            c.ejecuta(
                "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, CUENTA, IMPORTE_DEBE) "
                "VALUES (?, 8901, 2025, 1, '430', ?)",
                {i, QStringLiteral("%1.01").arg(i)});
        if (cortada) {
            c.ejecuta("INSERT INTO VELMO_PARAMETROS (PROPIEDAD, VALOR) VALUES (?, NOW())",
                      {QString::fromLatin1(esquema::kMarcaConversion)});
            c.ejecuta("CREATE DATABASE VELMO_ANTERIOR_datos");
            // The conversion's first steps: the triggers dropped, every table moved in one statement.
            const Recordset d = c.consulta(
                "SELECT TRIGGER_NAME FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = 'VELMO_ANTERIOR'");
            for (int i = 0; i < d.RecordCount(); ++i)
                c.ejecuta("DROP TRIGGER VELMO_ANTERIOR." + d.valor(i, 0).toString());
            c.ejecuta(c.consulta("SELECT CONCAT('RENAME TABLE ', GROUP_CONCAT(CONCAT('VELMO_ANTERIOR.', TABLE_NAME, "
                                 "' TO VELMO_ANTERIOR_datos.', TABLE_NAME))) FROM information_schema.TABLES "
                                 "WHERE TABLE_SCHEMA = 'VELMO_ANTERIOR'")
                          .valor(0, 0)
                          .toString());
        }
        EXPECT_TRUE(servidor.creaBase("VELMO_ANTERIOR").contains("versión anterior"));
        EXPECT_FALSE(esquema::pendienteDeConversion(c, "VELMO_ANTERIOR"));
        EXPECT_TRUE(esquema::instalacionCompleta(c, "VELMO_ANTERIOR"));
        const Recordset r = c.consulta(
            "SELECT COUNT(*), SUM(IMPORTE_DEBE), (SELECT TABLE_TYPE FROM information_schema.TABLES WHERE "
            "TABLE_SCHEMA = 'VELMO_ANTERIOR' AND TABLE_NAME = 'PRO_CON_DATOS_ASIENTOS') "
            "FROM VELMO_ANTERIOR_datos.PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = 8901");
        EXPECT_EQ(r.valor(0, 0).toInt(), 3);
        EXPECT_EQ(r.valor(0, 1).toString(), "6.03");
        EXPECT_EQ(r.valor(0, 2).toString(), "VIEW");
        // Converted once: the next start leaves it as it is.
        EXPECT_EQ(servidor.creaBase("VELMO_ANTERIOR"), QString());
        // Laid out as a database the start builds new: the same routines, views, triggers and tables.
        if (!cortada)
            servidor.creaBase("VELMO_NUEVA");
        const char* catalogo =
            "SELECT (SELECT GROUP_CONCAT(ROUTINE_NAME ORDER BY ROUTINE_NAME) FROM information_schema.ROUTINES "
            "WHERE ROUTINE_SCHEMA = ?), (SELECT GROUP_CONCAT(CONCAT(TABLE_NAME, TABLE_TYPE) ORDER BY TABLE_NAME) "
            "FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?), (SELECT GROUP_CONCAT(TABLE_NAME ORDER BY "
            "TABLE_NAME) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?), (SELECT GROUP_CONCAT(TRIGGER_NAME "
            "ORDER BY TRIGGER_NAME) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = ?)";
        const auto forma = [&](const QString& b) {
            const Recordset f = c.consulta(catalogo, {b, b, b + "_datos", b + "_datos"});
            QStringList v;
            for (int i = 0; i < 4; ++i)
                v << f.valor(0, i).toString();
            return v;
        };
        EXPECT_EQ(forma("VELMO_ANTERIOR"), forma("VELMO_NUEVA"));
    }
    esquema::Borra_Base_Datos(c, "VELMO_ANTERIOR");
    esquema::Borra_Base_Datos(c, "VELMO_NUEVA");
}

}  // namespace

namespace {

// Whether process `pid` is alive (neither gone nor ended and waiting to be reaped).
bool vivo(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray linea = stat.readAll();
    return linea.mid(linea.lastIndexOf(')') + 2, 1) != "Z";
}

// A pid file left by a server that is gone (a crash, a restart of the machine) may name a number the system
// has given to another process since: "stop" leaves that process alone.
TEST(ServidorPrivado, DetenerNoSenalaAlProcesoAjenoQueNombraUnPidViejo)
{
    QTemporaryDir dir(QDir::tempPath() + "/velmo-privado-XXXXXX");
    const QString datos = dir.filePath("mariadb");
    ASSERT_TRUE(QDir().mkpath(datos + "/run"));
    // Not a child of the test: once ended, the system takes it away.
    QProcess lanza;
    lanza.start("sh", {"-c", "sleep 600 >/dev/null 2>&1 & echo $!"});
    ASSERT_TRUE(lanza.waitForFinished(60000));
    const qint64 ajeno = lanza.readAllStandardOutput().trimmed().toLongLong();
    ASSERT_GT(ajeno, 0);
    QFile pid(datos + "/run/mysqld.pid");
    ASSERT_TRUE(pid.open(QIODevice::WriteOnly));
    pid.write(QByteArray::number(ajeno) + "\n");
    pid.close();

    QProcess parar;
    parar.start(scriptDb(), {"stop", datos});
    ASSERT_TRUE(parar.waitForFinished(300000));
    EXPECT_EQ(parar.exitCode(), 0) << parar.readAllStandardError().toStdString();
    EXPECT_TRUE(vivo(ajeno)) << "the other process was signalled";
    QProcess::execute("kill", {"-KILL", QString::number(ajeno)});
}

}  // namespace
