// Update packages applied by an administrator of the application with his own account. He holds no right
// on the companion database that keeps the tables: he neither changes their structure nor writes the
// columns no account may read; a package's change of structure goes through the server's routine, which
// takes what adds to the tables and refuses the rest. A project table a package adds is the team's as the
// shipped ones are: a member writes it, a read-only member reads it and writes nothing, a denied one sees
// nothing.
#include "support/db/base_prueba.h"

#include "core/cuentas_bd.h"
#include "core/esquema.h"
#include "core/recordset.h"
#include "startup/actualizador.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>

namespace {

constexpr int kProyecto = 990100;

class PaquetesDerechos : public BaseDePrueba {
protected:
    // The users: an administrator, and in the project's team a member, a read-only member and a denied one.
    struct Usuario {
        int id;
        const char* codigo;
        bool administrador;
    };
    static constexpr Usuario kUsuarios[] = {{990101, "PRUPADM", true},
                                            {990102, "PRUPMIE", false},
                                            {990103, "PRUPLEC", false},
                                            {990104, "PRUPDEN", false},
                                            {990105, "PRUPAD2", true}};
    static QString cuenta(const char* codigo) { return QString::fromLatin1(codigo) + QStringLiteral("$1"); }
    static QString datos() { return "`" + esquema::baseDeDatos(nombreBase()) + "`"; }

    void SetUp() override
    {
        BaseDePrueba::SetUp();
        limpia();
        for (const Usuario& u : kUsuarios) {
            con().ejecuta(
                "INSERT INTO USU_USUARIOS (ID, CODIGO, PERFIL, FECHA_INICIO, FECHA_FIN) "
                "VALUES (?, ?, ?, '2000-01-01', '2099-12-31')",
                {u.id, u.codigo, u.administrador ? 1 : 3});
            cuentas_bd::crear(con(), cuenta(u.codigo), "Clave1234", nombreBase(), u.administrador);
        }
        con().ejecuta(
            "INSERT INTO USU_PROYECTOS (ID, CODIGO, SOCIO, USUARIOS_PERMITIDOS, USUARIOS_PERMITIDOS_TIPO) "
            "VALUES (?, 'PRUPAQ', 1, '990102$990103$990104', '0$1$2')",
            {kProyecto});
    }
    void TearDown() override
    {
        G_Conexion.abrir(parametrosServidor(nombreBase()));
        limpia();
        BaseDePrueba::TearDown();
    }
    static void limpia()
    {
        ejecutaEnDatos(con(), "DROP TABLE IF EXISTS PRO_PRUEBA_PAQUETE");
        ejecutaEnDatos(con(), "DROP TABLE IF EXISTS PRU_X");
        ejecutaEnDatos(con(), "DROP TABLE IF EXISTS PRU_E");
        ejecutaEnDatos(con(), "ALTER TABLE USU_CLIENTES DROP COLUMN IF EXISTS `PRU_ſ`");
        ejecutaEnDatos(con(), "ALTER TABLE USU_CLIENTES DROP COLUMN IF EXISTS PRU_NOTA");
        ejecutaEnDatos(con(), "ALTER TABLE USU_CLIENTES DROP COLUMN IF EXISTS PRU_X");
        ejecutaEnDatos(con(), "ALTER TABLE USU_CLIENTES DROP COLUMN IF EXISTS `ID`` ``ZZID``, CURRENT_USER() ``ZZCU`");
        ejecutaEnDatos(con(), "DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID = 990190");
        ejecutaEnDatos(con(), "DELETE FROM PRO_TAREAS WHERE PROYECTO = 990100");
        con().ejecuta("DELETE FROM VELMO_DERECHOS_TABLAS WHERE TABLA = 'PRO_PRUEBA_PAQUETE'");
        if (contarFilas("information_schema.TABLES", "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'VELMO_PAQUETES_TABLAS'"))
            con().ejecuta("DELETE FROM VELMO_PAQUETES_TABLAS");
        con().ejecuta("CALL VELMO_INSTALA_VISTAS()");
        con().ejecuta("DELETE FROM USU_PROYECTOS WHERE ID = ?", {kProyecto});
        for (const Usuario& u : kUsuarios) {
            quitarCuenta(cuenta(u.codigo));
            con().ejecuta("DELETE FROM VELMO_CUENTAS WHERE CUENTA = ?", {cuenta(u.codigo)});
            con().ejecuta("DELETE FROM USU_USUARIOS WHERE ID = ?", {u.id});
        }
    }
    static Conexion conecta(const char* codigo)
    {
        Conexion c;
        c.abrir(Parametros_Conexion(servidor(), {}, cuenta(codigo), "Clave1234", nombreBase()));
        return c;
    }
    // `sql` sent by `c` is refused by the server; with `motivo`, its message says so.
    static void rechazada(Conexion& c, const QString& sql, const QVector<QVariant>& parametros = {},
                          const QString& motivo = {})
    {
        SCOPED_TRACE(sql.toStdString());
        try {
            c.ejecuta(sql, parametros);
            ADD_FAILURE() << "the server took it";
        } catch (const ErrorEjecucion& e) {
            EXPECT_TRUE(motivo.isEmpty() || e.error().descripcion.contains(motivo)) << e.error().descripcion.toStdString();
        }
        c.limpiarErrores();
    }
    // The companion database's structure as the server's catalogue gives it: columns, indexes,
    // constraints and the kind of each table.
    static QString catalogo()
    {
        con().ejecuta("SET SESSION group_concat_max_len = 67108864");
        const QString base = esquema::baseDeDatos(nombreBase());
        QString out;
        for (const char* sql :
             {"SELECT MD5(GROUP_CONCAT(CONCAT_WS('|', TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, EXTRA, "
              "COLUMN_DEFAULT, COLLATION_NAME) ORDER BY TABLE_NAME, ORDINAL_POSITION)) FROM information_schema.COLUMNS "
              "WHERE TABLE_SCHEMA = ?",
              "SELECT MD5(GROUP_CONCAT(CONCAT_WS('|', TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME, NON_UNIQUE) "
              "ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX)) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = ?",
              "SELECT COUNT(*) FROM information_schema.CHECK_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = ?",
              "SELECT COUNT(*) FROM information_schema.REFERENTIAL_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = ?",
              "SELECT GROUP_CONCAT(DISTINCT TABLE_TYPE ORDER BY TABLE_TYPE) FROM information_schema.TABLES "
              "WHERE TABLE_SCHEMA = ?"})
            out += con().consulta(sql, {base}).valor(0, 0).toString() + '/';
        return out;
    }
    static QStringList columnas(const QString& tabla)
    {
        QStringList out;
        const Recordset r = con().consulta(
            "SELECT UPPER(COLUMN_NAME) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ? "
            "ORDER BY ORDINAL_POSITION",
            {esquema::baseDeDatos(nombreBase()), tabla});
        for (long f = 0; f < r.RecordCount(); ++f)
            out << r.valor(f, 0).toString();
        return out;
    }
};

TEST_F(PaquetesDerechos, AdministradorNoCambiaLaEstructuraNiLasColumnasOcultas)
{
    const QString hash =
        con().consulta("SELECT PASSWORD FROM " + datos() + ".USU_USUARIOS WHERE ID = 990101").valor(0, 0).toString();
    const QStringList antes = columnas("usu_clientes");
    ASSERT_TRUE(antes.contains("NOMBRE"));
    Conexion a = conecta("PRUPADM");

    // On the companion database itself, nothing; nor structure in the application's database.
    const QString directas[] = {
        "ALTER TABLE " + datos() + ".USU_CLIENTES DROP COLUMN NOMBRE",
        "ALTER TABLE " + datos() + ".USU_CLIENTES ADD COLUMN PRU_X INT",
        "CREATE TABLE " + datos() + ".PRU_X (A INT)",
        "CREATE INDEX PRU_I ON " + datos() + ".USU_CLIENTES (NOMBRE)",
        "DROP TABLE " + datos() + ".USU_CLIENTES",
        "INSERT INTO " + datos() +
            ".USU_USUARIOS (ID, CODIGO, PASSWORD, FECHA_INICIO, FECHA_FIN) "
            "VALUES (990109, 'PRUPX', 'x', '2000-01-01', '2099-12-31')",
        "UPDATE " + datos() + ".USU_USUARIOS SET PASSWORD = 'x' WHERE ID = 990101",
        "SELECT PASSWORD FROM " + datos() + ".USU_USUARIOS",
        "ALTER TABLE USU_CLIENTES ADD COLUMN PRU_X INT",
        "CREATE TABLE PRU_X (A INT)",
    };
    for (const QString& sql : directas)
        rechazada(a, sql);

    // Through the packages' routine, only what adds to this database's tables.
    const QString porRutina[] = {
        "ALTER TABLE USU_CLIENTES DROP COLUMN NOMBRE",
        "ALTER TABLE USU_CLIENTES ADD COLUMN PRU_X INT, DROP COLUMN NOMBRE",
        "ALTER TABLE USU_CLIENTES ADD COLUMN PRU_X INT /*!, DROP COLUMN NOMBRE */",
        "ALTER TABLE USU_CLIENTES ADD COLUMN PRU_X INT, ENGINE=BLACKHOLE",
        "ALTER TABLE USU_CLIENTES ADD COLUMN PRU_X INT, RENAME TO PRU_CLIENTES",
        "ALTER TABLE USU_CLIENTES MODIFY NOMBRE VARCHAR(255) NULL, CHANGE CODIGO PRU_CODIGO VARCHAR(30)",
        "ALTER TABLE USU_USUARIOS ADD COLUMN PRU_X VARCHAR(255) DEFAULT (PASSWORD)",
        "ALTER TABLE USU_USUARIOS ADD COLUMN PRU_X VARCHAR(255) AS (password) VIRTUAL",
        "ALTER TABLE USU_USUARIOS MODIFY `Password` VARCHAR(1)",
        "ALTER TABLE USU_USUARIOS RENAME COLUMN PASSWORD TO PRU_X",
        "CREATE TABLE PRU_X AS SELECT * FROM USU_USUARIOS",
        "CREATE TABLE PRU_X (A INT) SELECT ID AS A FROM USU_USUARIOS",
        "CREATE TABLE PRU_X (A INT, FOREIGN KEY (A) REFERENCES mysql.user (A))",
        "CREATE OR REPLACE TABLE USU_CLIENTES (A INT)",
        "ALTER TABLE " + datos() + ".USU_CLIENTES ADD COLUMN PRU_X INT",
        "TRUNCATE TABLE USU_CLIENTES",
        "DROP TABLE USU_CLIENTES",
        "RENAME TABLE USU_CLIENTES TO PRU_X",
        "CREATE TRIGGER PRU_T BEFORE INSERT ON USU_CLIENTES FOR EACH ROW SET NEW.NOMBRE = 'x'",
        "INSERT INTO USU_CLIENTES (ID) VALUES (990109)",
    };
    for (const QString& sql : porRutina)
        rechazada(a, "CALL VELMO_PAQUETE_ESTRUCTURA(?)", {sql});

    // An ordinary user has neither routine.
    Conexion m = conecta("PRUPMIE");
    rechazada(m, "CALL VELMO_PAQUETE_ESTRUCTURA('ALTER TABLE USU_CLIENTES ADD COLUMN PRU_X INT')");
    rechazada(m, "CALL VELMO_PAQUETE_TERMINADO()");

    EXPECT_EQ(columnas("usu_clientes"), antes);
    EXPECT_TRUE(columnas("pru_x").isEmpty());
    EXPECT_EQ(contarFilas(datos() + ".USU_USUARIOS", "ID = 990109"), 0);
    EXPECT_EQ(
        con().consulta("SELECT PASSWORD FROM " + datos() + ".USU_USUARIOS WHERE ID = 990101").valor(0, 0).toString(),
        hash);
    // The role holds nothing on the companion database.
    EXPECT_EQ(con()
                  .consulta("SELECT COUNT(*) FROM information_schema.SCHEMA_PRIVILEGES WHERE TABLE_SCHEMA = ? "
                            "AND GRANTEE = ?",
                            {esquema::baseDeDatos(nombreBase()), "'" + cuentas_bd::rol(nombreBase(), true) + "'"})
                  .valor(0, 0)
                  .toInt(),
              0);
}

TEST_F(PaquetesDerechos, PaqueteDelAdministradorAnadeTablaDeProyectoYColumna)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("PRUEBA_TABLA.SQL"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "-- A table of the projects' rows, declared after it is made, and a column of the clients.\n"
        "CREATE TABLE IF NOT EXISTS PRO_PRUEBA_PAQUETE (\n"
        "  ID INT NOT NULL,\n"
        "  ID_PROYECTO INT NOT NULL,\n"
        "  NOTA VARCHAR(50) NULL,\n"
        "  PRIMARY KEY (ID),\n"
        "  KEY IX_PRO_PRUEBA_PAQUETE_PROYECTO (ID_PROYECTO)\n"
        ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;\n"
        "INSERT INTO PRO_PRUEBA_PAQUETE (ID, ID_PROYECTO, NOTA) VALUES (1, 990100, 'Del paquete');\n"
        "INSERT INTO VELMO_DERECHOS_TABLAS (TABLA, CLASE) VALUES ('PRO_PRUEBA_PAQUETE', 'PROYECTO');\n"
        "ALTER TABLE USU_CLIENTES ADD COLUMN PRU_NOTA VARCHAR(20) NULL;\n"
        "CREATE INDEX IX_USU_CLIENTES_PRU_NOTA ON USU_CLIENTES (PRU_NOTA);\n");
    f.close();

    G_Conexion.abrir(Parametros_Conexion(servidor(), {}, cuenta("PRUPADM"), "Clave1234", nombreBase()));
    const actualizador::Resultado r = actualizador::Lanza_Actualizacion(dir.path(), "PRUEBA_TABLA.SQL");
    for (const actualizador::Linea& l : r.lineas)
        EXPECT_FALSE(l.error) << l.numero << ": " << l.mensaje.toStdString();
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.lineas.size(), 5);
    // The administrator reads the new column and the new table through their views.
    G_Conexion.abrir(parametrosServidor(nombreBase()));
    Conexion a = conecta("PRUPADM");
    EXPECT_EQ(a.consulta("SELECT COUNT(PRU_NOTA) FROM USU_CLIENTES").valor(0, 0).toInt(), 0);
    EXPECT_EQ(a.consulta("SELECT NOTA FROM PRO_PRUEBA_PAQUETE WHERE ID = 1").valor(0, 0).toString(), "Del paquete");
    EXPECT_TRUE(columnas("usu_clientes").contains("PRU_NOTA"));

    const auto filas = [](Conexion& c) {
        return c.consulta("SELECT COUNT(*) FROM PRO_PRUEBA_PAQUETE WHERE ID_PROYECTO = ?", {kProyecto})
            .valor(0, 0)
            .toInt();
    };
    // A member of the team writes the new table.
    Conexion m = conecta("PRUPMIE");
    EXPECT_EQ(filas(m), 1);
    m.ejecuta("INSERT INTO PRO_PRUEBA_PAQUETE (ID, ID_PROYECTO, NOTA) VALUES (2, ?, 'Del miembro')", {kProyecto});
    EXPECT_EQ(m.ejecuta("UPDATE PRO_PRUEBA_PAQUETE SET NOTA = 'Cambiada' WHERE ID = 2"), 1);

    // A read-only member reads it and writes nothing; a denied one sees nothing.
    Conexion l = conecta("PRUPLEC");
    EXPECT_EQ(filas(l), 2);
    const QString soloLectura = QStringLiteral("solo lectura");
    rechazada(l, "INSERT INTO PRO_PRUEBA_PAQUETE (ID, ID_PROYECTO, NOTA) VALUES (3, ?, 'Del lector')", {kProyecto},
              soloLectura);
    rechazada(l, "UPDATE PRO_PRUEBA_PAQUETE SET NOTA = 'Del lector' WHERE ID = 1", {}, soloLectura);
    rechazada(l, "DELETE FROM PRO_PRUEBA_PAQUETE WHERE ID = 2", {}, soloLectura);
    Conexion d = conecta("PRUPDEN");
    EXPECT_EQ(filas(d), 0);
    rechazada(d, "INSERT INTO PRO_PRUEBA_PAQUETE (ID, ID_PROYECTO, NOTA) VALUES (4, ?, 'Del denegado')", {kProyecto});

    EXPECT_EQ(m.ejecuta("DELETE FROM PRO_PRUEBA_PAQUETE WHERE ID = 2"), 1);
    EXPECT_EQ(contarFilas(datos() + ".PRO_PRUEBA_PAQUETE"), 1);
    EXPECT_EQ(con().consulta("SELECT NOTA FROM " + datos() + ".PRO_PRUEBA_PAQUETE WHERE ID = 1").valor(0, 0).toString(),
              "Del paquete");
}

// What a package needs is a new table, a new column, a wider type of the same kind or a new index; whatever
// narrows, hides, computes, constrains or versions, and whatever touches the tables of the rights and the
// accounts, is refused in Spanish, naming the statement, and the structure and the rows stay as they were.
TEST_F(PaquetesDerechos, PaqueteQueEstrechaOcultaORestringeSeRechazaSinTocarNada)
{
    ejecutaEnDatos(con(),
                   "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, FECHA, IMPORTE_DEBE) "
                   "VALUES (990190, 990100, 2025, 1, '2025-03-04', 123456.78)");
    ejecutaEnDatos(con(),
                   "INSERT INTO PRO_TAREAS (PROYECTO, ID, NOMBRE, FECHA_APERTURA) "
                   "VALUES (990100, 'PRU1', 'Tarea', '2025-03-04 10:11:12')");
    Conexion a = conecta("PRUPADM");
    // A table of a package with a column of a type of no kind the routine compares.
    a.ejecuta("CALL VELMO_PAQUETE_ESTRUCTURA(?)", {"CREATE TABLE PRU_E (A ENUM('a','b','cc') NULL)"});
    const QString antes = catalogo();
    struct Caso {
        QString sentencia;
        const char* motivo;
    };
    const Caso casos[] = {
        {"ALTER TABLE PRO_CON_DATOS_ASIENTOS MODIFY IMPORTE_DEBE DECIMAL(30,0) NOT NULL DEFAULT 0", "IMPORTE_DEBE"},
        {"ALTER TABLE PRO_CON_DATOS_ASIENTOS MODIFY IMPORTE_DEBE DECIMAL(17,3) NOT NULL DEFAULT 0", "IMPORTE_DEBE"},
        {"ALTER TABLE PRO_TAREAS MODIFY FECHA_APERTURA DATE NULL", "FECHA_APERTURA"},
        {"ALTER TABLE PRO_TAREAS MODIFY FECHA_APERTURA TIMESTAMP NULL", "FECHA_APERTURA"},
        {"alter table usu_clientes modify NOMBRE varchar(50) null", "NOMBRE"},
        {"ALTER TABLE USU_CLIENTES MODIFY NOMBRE VARCHAR(100) NOT NULL", "NOMBRE"},
        {"ALTER TABLE USU_CLIENTES MODIFY NOMBRE INT NULL", "NOMBRE"},
        {"ALTER TABLE USU_CLIENTES MODIFY NOMBRE VARCHAR(120) CHARACTER SET latin1 NULL", "NOMBRE"},
        {"ALTER TABLE USU_CLIENTES MODIFY TIPO VARCHAR(1) NULL, MODIFY NOMBRE VARCHAR(99) NULL", "NOMBRE"},
        {"ALTER TABLE PRO_CON_DATOS_ASIENTOS MODIFY FECHA DATE NULL INVISIBLE", ""},
        {"ALTER TABLE PRO_TAREAS ADD CONSTRAINT PRU_NINGUNA CHECK (1 = 0)", ""},
        {"ALTER TABLE PRO_TAREAS ADD COLUMN PRU_X INT NULL CHECK (PRU_X > 0)", ""},
        {"ALTER TABLE PRO_TAREAS ADD COLUMN PRU_X INT NULL, ADD FOREIGN KEY (PRU_X) REFERENCES "
         "PRO_CON_DATOS_ASIENTOS (ID) ON DELETE CASCADE",
         ""},
        {"CREATE UNIQUE INDEX PRU_U ON PRO_TAREAS (NOMBRE)", ""},
        {"ALTER TABLE USU_CLIENTES ADD COLUMN PRU_X VARCHAR(100) NULL DEFAULT (NOMBRE)", ""},
        {"ALTER TABLE USU_CLIENTES ADD COLUMN PRU_X INT NULL, AUTO_INCREMENT = 99999999", ""},
        {"ALTER TABLE USU_CLIENTES ADD SYSTEM VERSIONING", ""},
        {"ALTER TABLE USU_CLIENTES ADD COLUMN `ID`` ``ZZID``, CURRENT_USER() ``ZZCU` INT NULL", ""},
        {"CREATE TABLE PRU_X (A INT, `B`` ``C` INT)", ""},
        {"CREATE TABLE PRU_X (A INT NULL, B INT AS (A + 1))", ""},
        {"CREATE TABLE PRU_X (A INT NULL) WITH SYSTEM VERSIONING", ""},
        // A type of no kind changes not at all; a new column every insert of the program would have to name;
        // a default dropped or set on a column that exists (a default author of every new task).
        {"ALTER TABLE PRU_E MODIFY A ENUM('a','cc') NULL", "enum('a','cc')"},
        {"ALTER TABLE PRU_E MODIFY A SET('a','b','cc') NULL", "set('a','b','cc')"},
        {"ALTER TABLE PRO_TAREAS ADD COLUMN PRU_X INT NOT NULL", "NOT NULL sin valor por defecto"},
        {"ALTER TABLE PRO_CON_DATOS_ASIENTOS MODIFY IMPORTE_DEBE DECIMAL(18,2) NOT NULL", "IMPORTE_DEBE"},
        {"ALTER TABLE PRO_TAREAS MODIFY CREADA_POR VARCHAR(20) NULL DEFAULT 'PRUPADM'", "CREADA_POR"},
        // A letter a case-insensitive comparison takes for an "s" is no plain name.
        {"ALTER TABLE USU_CLIENTES ADD COLUMN PRU_ſ INT NULL", "letras, cifras y _"},
        // The tables of the rights and the accounts, even with what adds elsewhere.
        {"ALTER TABLE VELMO_MIEMBROS MODIFY LECTURA TINYINT NOT NULL DEFAULT 0 INVISIBLE", ""},
        {"ALTER TABLE VELMO_CUENTAS MODIFY ADMINISTRADOR TINYINT NOT NULL DEFAULT 1", "VELMO_CUENTAS"},
        {"ALTER TABLE VELMO_DERECHOS_TABLAS ADD COLUMN PRU_X INT NULL", "VELMO_DERECHOS_TABLAS"},
        {"ALTER TABLE USU_USUARIOS ADD SYSTEM VERSIONING", ""},
        {"ALTER TABLE USU_USUARIOS ADD COLUMN PRU_X INT NULL", "USU_USUARIOS"},
        {"ALTER TABLE USU_PROYECTOS MODIFY USUARIOS_PERMITIDOS TEXT NULL", "USU_PROYECTOS"},
        {"CREATE INDEX PRU_I ON USU_PERFILES_MENUS (VALOR)", "USU_PERFILES_MENUS"},
        {"CREATE TABLE VELMO_PRU_X (A INT)", "VELMO_PRU_X"},
        // Far longer than any change of structure.
        {"ALTER TABLE USU_CLIENTES ADD COLUMN PRU_X VARCHAR(20) NULL COMMENT '" + QString(75000, 'x') + "'", "20000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sentencia.left(120).toStdString());
        try {
            a.ejecuta("CALL VELMO_PAQUETE_ESTRUCTURA(?)", {c.sentencia});
            ADD_FAILURE() << "the server took it";
        } catch (const ErrorEjecucion& e) {
            const QString m = e.error().descripcion;
            EXPECT_TRUE(m.startsWith("Paquete de actualización: «" + c.sentencia.left(40))) << m.toStdString();
            EXPECT_TRUE(m.contains(" no se aplica: ")) << m.toStdString();
            EXPECT_TRUE(m.contains(QString::fromUtf8(c.motivo))) << m.toStdString();
        }
        a.limpiarErrores();
    }
    EXPECT_EQ(catalogo(), antes);
    EXPECT_EQ(con().consulta("SELECT IMPORTE_DEBE FROM " + datos() + ".PRO_CON_DATOS_ASIENTOS WHERE ID = 990190")
                  .valor(0, 0)
                  .toString(),
              "123456.78");
    EXPECT_EQ(con().consulta("SELECT CAST(FECHA_APERTURA AS CHAR) FROM " + datos() +
                             ".PRO_TAREAS WHERE PROYECTO = 990100 AND ID = 'PRU1'")
                  .valor(0, 0)
                  .toString(),
              "2025-03-04 10:11:12");
    // What only widens goes through, and the rows keep their values.
    a.ejecuta("CALL VELMO_PAQUETE_ESTRUCTURA(?)",
              {"ALTER TABLE PRO_CON_DATOS_ASIENTOS MODIFY IMPORTE_DEBE DECIMAL(18,2) NOT NULL DEFAULT 0"});
    a.ejecuta("CALL VELMO_PAQUETE_ESTRUCTURA(?)", {"ALTER TABLE USU_CLIENTES ADD COLUMN PRU_X VARCHAR(20) NULL"});
    a.ejecuta("CALL VELMO_PAQUETE_ESTRUCTURA(?)", {"ALTER TABLE USU_CLIENTES MODIFY PRU_X TEXT NULL"});
    EXPECT_TRUE(columnas("usu_clientes").contains("PRU_X"));
    EXPECT_EQ(con().consulta("SELECT IMPORTE_DEBE FROM " + datos() + ".PRO_CON_DATOS_ASIENTOS WHERE ID = 990190")
                  .valor(0, 0)
                  .toString(),
              "123456.78");
    EXPECT_EQ(contarFilas("information_schema.TABLES",
                          "TABLE_SCHEMA = '" + esquema::baseDeDatos(nombreBase()) + "' AND TABLE_NAME = 'VELMO_PAQUETE_PRUEBA'"),
              0);
}

// Two administrators apply a package each at once. While the first one's statement waits for its table
// (another session holds it), the second's, which the routine refuses as soon as it reads it, waits for the
// first to end: the first is applied and told so, the second refused for its own reason, and no empty copy
// is left.
TEST_F(PaquetesDerechos, DosPaquetesALaVezRecibenCadaUnoSuRespuesta)
{
    Conexion bloqueo;
    bloqueo.abrir(parametrosServidor(nombreBase()));
    bloqueo.ejecuta("LOCK TABLES " + datos() + ".USU_CLIENTES READ");
    Conexion a = conecta("PRUPADM");
    Conexion b = conecta("PRUPAD2");
    const long long idA = a.idSesion();
    const long long idB = b.idSesion();
    const auto llama = [](Conexion& c, const QString& sql) {
        try {
            c.ejecuta("CALL VELMO_PAQUETE_ESTRUCTURA(?)", {sql});
            return QStringLiteral("aplicada");
        } catch (const ErrorEjecucion& e) {
            return e.error().descripcion;
        }
    };
    // Waits for the server to show `sesion` in state `estado` (or for `hecha`).
    const auto espera = [](long long sesion, const char* estado, const std::atomic<bool>& hecha) {
        Conexion espia;
        espia.abrir(parametrosServidor());
        QElapsedTimer reloj;
        reloj.start();
        while (!hecha && reloj.elapsed() < 60000) {
            if (espia.consulta("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ? AND STATE = ?",
                               {sesion, QString::fromLatin1(estado)})
                    .valor(0, 0)
                    .toInt() > 0)
                return true;
            QThread::msleep(5);
        }
        return bool(hecha);
    };
    QString respuestaA, respuestaB;
    std::atomic<bool> aHecha{false}, bHecha{false};
    std::thread ta([&] {
        respuestaA = llama(a, "ALTER TABLE USU_CLIENTES ADD COLUMN PRU_X VARCHAR(20) NULL");
        aHecha = true;
    });
    EXPECT_TRUE(espera(idA, "Waiting for table metadata lock", aHecha));
    std::thread tb([&] {
        respuestaB = llama(b, "ALTER TABLE USU_CLIENTES ADD COLUMN PRU_Y INT NULL, DROP COLUMN NOMBRE");
        bHecha = true;
    });
    EXPECT_TRUE(espera(idB, "User lock", bHecha));
    bloqueo.ejecuta("UNLOCK TABLES");
    ta.join();
    tb.join();
    EXPECT_EQ(respuestaA.toStdString(), "aplicada");
    EXPECT_TRUE(respuestaB.contains(" no se aplica: un paquete no puede borrar")) << respuestaB.toStdString();
    EXPECT_TRUE(columnas("usu_clientes").contains("PRU_X"));
    EXPECT_EQ(contarFilas("information_schema.TABLES",
                          "TABLE_SCHEMA = '" + esquema::baseDeDatos(nombreBase()) + "' AND TABLE_NAME = 'VELMO_PAQUETE_PRUEBA'"),
              0);
}

// Which columns no account reads is not the administrators' to change: with the list cleared, laying the
// views again would show every stored password hash to every account.
TEST_F(PaquetesDerechos, AdministradorNoVaciaLaListaDeColumnasOcultas)
{
    Conexion a = conecta("PRUPADM");
    rechazada(a, "UPDATE VELMO_DERECHOS_TABLAS SET OCULTAS = NULL WHERE TABLA = 'USU_USUARIOS'", {}, "reservadas");
    rechazada(a, "UPDATE VELMO_DERECHOS_TABLAS SET TABLA = 'PRU_X' WHERE TABLA = 'USU_USUARIOS'", {}, "reservadas");
    rechazada(a, "DELETE FROM VELMO_DERECHOS_TABLAS WHERE TABLA = 'USU_USUARIOS'", {}, "reservadas");
    rechazada(a, "INSERT INTO VELMO_DERECHOS_TABLAS (TABLA, CLASE, OCULTAS) VALUES ('PRU_X', 'DATOS', 'NOMBRE')", {},
              "reservadas");
    a.ejecuta("CALL VELMO_INSTALA_VISTAS()");
    EXPECT_EQ(con().consulta("SELECT OCULTAS FROM VELMO_DERECHOS_TABLAS WHERE TABLA = 'USU_USUARIOS'").valor(0, 0).toString(),
              "PASSWORD");
    // The other declarations stay the administrators' (a package declares its new tables).
    EXPECT_NO_THROW(a.ejecuta("UPDATE VELMO_DERECHOS_TABLAS SET MENUS = MENUS WHERE TABLA = 'USU_CLIENTES'"));
    for (const char* codigo : {"PRUPADM", "PRUPMIE"}) {
        Conexion c = conecta(codigo);
        rechazada(c, "SELECT PASSWORD FROM USU_USUARIOS");
        EXPECT_FALSE(c.consulta("SELECT * FROM USU_USUARIOS WHERE ID = 990101").valor(0, 0).isNull());
    }
}

// A name is put into a view as the server quotes it: a column whose name holds backquotes (an older
// database's, made by the server's own administrator) is a column of the view, never text of its query.
TEST_F(PaquetesDerechos, NombreConComillasInvertidasNoEntraEnLaConsultaDeLaVista)
{
    ejecutaEnDatos(con(), "ALTER TABLE USU_CLIENTES ADD COLUMN `ID`` ``ZZID``, CURRENT_USER() ``ZZCU` INT NULL");
    Conexion a = conecta("PRUPADM");
    a.ejecuta("CALL VELMO_INSTALA_VISTAS()");
    EXPECT_TRUE(columnas("usu_clientes").contains("ID` `ZZID`, CURRENT_USER() `ZZCU"));
    EXPECT_FALSE(columnas("usu_clientes").contains("ZZCU"));
    // A member reads the column as a column, and nothing of the installation account.
    Conexion m = conecta("PRUPMIE");
    EXPECT_EQ(m.consulta("SELECT COUNT(`ID`` ``ZZID``, CURRENT_USER() ``ZZCU`) FROM USU_CLIENTES").valor(0, 0).toInt(), 0);
}

}  // namespace
