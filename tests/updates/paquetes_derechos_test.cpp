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

#include <QFile>
#include <QTemporaryDir>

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
                                            {990104, "PRUPDEN", false}};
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
        ejecutaEnDatos(con(), "ALTER TABLE USU_CLIENTES DROP COLUMN IF EXISTS PRU_NOTA");
        ejecutaEnDatos(con(), "ALTER TABLE USU_CLIENTES DROP COLUMN IF EXISTS PRU_X");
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

}  // namespace
