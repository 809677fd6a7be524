// A database made before the tables moved to the companion database: the conversion moves every table
// with its rows, leaves the database as a new one is built (routines, triggers, views, rights) and, when
// it stops half-way, goes on from where it stopped the next time.
#include "support/db/base_prueba.h"

#include "core/cuentas_bd.h"
#include "core/esquema.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

namespace {

class Conversion : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        admin_.abrir(parametrosServidor());
        nombre_ = nombreBase() + "_anterior";
        esquema::Borra_Base_Datos(admin_, nombre_);
        quitarCuenta(kCuenta);
    }
    void TearDown() override
    {
        quitarCuenta(kCuenta);
        esquema::Borra_Base_Datos(admin_, nombre_);
        BaseDePrueba::TearDown();
    }

    static constexpr const char* kCuenta = "PRUCONV$1";

    // A database built as before the companion database (construyeBaseAnterior), with a routine of an
    // older version, a project of user PRUCONV and one not of them, each with journal lines.
    void construyeAnterior()
    {
        construyeBaseAnterior(admin_, nombre_);
        admin_.ejecuta("DROP PROCEDURE VELMO_RESERVA_IDS");
        admin_.ejecuta(
            "CREATE PROCEDURE VELMO_RESERVA_IDS(IN pAmbito VARCHAR(150), IN pSuelo BIGINT, IN pCantidad BIGINT) "
            "SELECT 0 AS ULTIMO");
        admin_.ejecuta(
            "INSERT INTO USU_USUARIOS (ID, CODIGO, PERFIL, FECHA_INICIO, FECHA_FIN) "
            "VALUES (991, 'PRUCONV', 1, '2000-01-01', '2099-12-31')");
        admin_.ejecuta(
            "INSERT INTO USU_PROYECTOS (ID, CODIGO, SOCIO, USUARIOS_PERMITIDOS) VALUES "
            "(8801, 'PRUCONV1', 1, '1$991'), (8802, 'PRUCONV2', 1, '1')");
        for (int i = 0; i < 4; ++i)
            admin_.ejecuta(
                "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, CUENTA, IMPORTE_DEBE) "
                "VALUES (?, ?, 2025, 1, '430', ?)",
                {1000 + i, 8801 + i % 2, QStringLiteral("%1.25").arg(i + 1)});
    }

    long long cuenta(const QString& sql, const QVector<QVariant>& parametros = {})
    {
        return admin_.consulta(sql, parametros).valor(0, 0).toLongLong();
    }
    // The names (first column) whose rows of catalogue query `sql` differ between databases `a` and `b`.
    std::string diferencias(const QString& sql, const QString& a, const QString& b)
    {
        QMap<QString, QString> filas[2];
        const QString bases[2] = {a, b};
        for (int i = 0; i < 2; ++i) {
            const Recordset r = admin_.consulta(sql, {bases[i]});
            for (long f = 0; f < r.RecordCount(); ++f)
                filas[i][r.valor(f, 0).toString()] = r.valor(f, 1).toString();
        }
        QStringList distintas;
        for (int i = 0; i < 2; ++i)
            for (auto it = filas[i].cbegin(); it != filas[i].cend(); ++it)
                if (filas[1 - i].value(it.key(), QStringLiteral("\x01")) != it.value() && !distintas.contains(it.key()))
                    distintas << it.key();
        return distintas.join(QStringLiteral(", ")).toStdString();
    }

    Conexion admin_;
    QString nombre_;
};

TEST_F(Conversion, LaBaseAnteriorQuedaComoUnaNuevaConSusFilas)
{
    construyeAnterior();
    const long long cuentasPlan = cuenta("SELECT COUNT(*) FROM USU_CON_CUENTAS_CONTABLES");
    ASSERT_GT(cuentasPlan, 0);
    EXPECT_TRUE(esquema::pendienteDeConversion(admin_, nombre_));

    // Stopped after the tables moved: a statement of the files fails in the companion.
    QTemporaryDir rota;
    QDir().mkpath(rota.filePath("schema"));
    const QString origen = esquema::carpeta() + "/schema/";
    for (const QString& f : QDir(origen).entryList({"*.sql"}, QDir::Files, QDir::Name))
        ASSERT_TRUE(QFile::copy(origen + f, rota.filePath("schema/" + f)));
    QFile extra(rota.filePath("schema/99_rota.sql"));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.write("INSERT INTO TABLA_QUE_NO_EXISTE VALUES (1);\n");
    extra.close();
    EXPECT_THROW(esquema::Convierte_Base_Datos(admin_, nombre_, rota.path()), ErrorEjecucion);
    admin_.limpiarErrores();
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? "
                     "AND TABLE_TYPE = 'BASE TABLE'",
                     {nombre_}),
              0);
    EXPECT_TRUE(esquema::pendienteDeConversion(admin_, nombre_));

    // Run again with the files as shipped, it finishes.
    int ultimo = 0, total = 0;
    esquema::Convierte_Base_Datos(admin_, nombre_, esquema::carpeta(), [&](int h, int t) {
        ultimo = h;
        total = t;
    });
    EXPECT_EQ(ultimo, total);
    EXPECT_FALSE(esquema::pendienteDeConversion(admin_, nombre_));
    EXPECT_TRUE(esquema::instalacionCompleta(admin_, nombre_));
    const QString datos = esquema::baseDeDatos(nombre_);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM `" + datos + "`.USU_CON_CUENTAS_CONTABLES"), cuentasPlan);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM `" + datos + "`.PRO_CON_DATOS_ASIENTOS"), 4);
    EXPECT_EQ(admin_.consulta("SELECT SUM(IMPORTE_DEBE) FROM PRO_CON_DATOS_ASIENTOS").valor(0, 0).toString(), "11.00");

    // Laid out as the database this suite built from the same files: the tables, triggers and routines (the
    // read-only triggers' secret and the key of the loads' proofs are drawn afresh for each database).
    const QString fresca = nombreBase();
    const QString columnas =
        "SELECT CONCAT(TABLE_NAME, '.', COLUMN_NAME), CONCAT(COLUMN_TYPE, ' ', ORDINAL_POSITION) "
        "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? ORDER BY 1";
    EXPECT_EQ(diferencias(columnas, datos, esquema::baseDeDatos(fresca)), "");
    const QString disparadores =
        "SELECT TRIGGER_NAME, REGEXP_REPLACE(REGEXP_REPLACE(ACTION_STATEMENT, '[0-9A-F]{48}/', '<secreto>/'), "
        "'''[0-9A-F]{64}''', '<clave>') "
        "FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = ? ORDER BY 1";
    EXPECT_EQ(diferencias(disparadores, datos, esquema::baseDeDatos(fresca)), "");
    const QString rutinas =
        "SELECT ROUTINE_NAME, ROUTINE_DEFINITION FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = ? "
        "ORDER BY 1";
    EXPECT_EQ(diferencias(rutinas, nombre_, fresca), "");
    const QString tablas =
        "SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? ORDER BY 1";
    EXPECT_EQ(diferencias(tablas, nombre_, fresca), "");

    // A user of the converted database sees the rows of their project only; identifiers are handed out
    // above the rows of every project.
    cuentas_bd::crear(admin_, kCuenta, "Conv12345", nombre_, false);
    Conexion u;
    u.abrir(Parametros_Conexion(servidor(), {}, kCuenta, "Conv12345", nombre_));
    const Recordset r =
        u.consulta("SELECT ID_PROYECTO, COUNT(*), SUM(IMPORTE_DEBE) FROM PRO_CON_DATOS_ASIENTOS GROUP BY ID_PROYECTO");
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.valor(0, 0).toInt(), 8801);
    EXPECT_EQ(r.valor(0, 1).toInt(), 2);
    EXPECT_EQ(r.valor(0, 2).toString(), "4.50");
    // Above every row of the table, the other project's too (1003 is one of those).
    EXPECT_EQ(u.consulta("CALL VELMO_RESERVA_IDS('PRO_CON_DATOS_ASIENTOS', 2000, 10)").valor(0, 0).toLongLong(), 1013);
    u.cerrar();

    // Converted, it is left as it is.
    esquema::Convierte_Base_Datos(admin_, nombre_);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM `" + datos + "`.PRO_CON_DATOS_ASIENTOS"), 4);
}

TEST_F(Conversion, UnaBaseNuevaNoEsperaConversion)
{
    EXPECT_FALSE(esquema::pendienteDeConversion(admin_, nombreBase()));
    EXPECT_FALSE(esquema::pendienteDeConversion(admin_, nombre_));
}

// A trigger file's copy the server left behind in a database's folder after dropping its table: the folder
// never empties by itself, and the drop must still end.
TEST_F(Conversion, BorrarLaBaseQuitaLasCopiasDeDisparadoresQueElServidorDejo)
{
    const QString datos = esquema::baseDeDatos(nombre_);
    admin_.ejecuta("CREATE DATABASE `" + nombre_ + "`");
    admin_.ejecuta("CREATE DATABASE `" + datos + "`");
    admin_.ejecuta("CREATE TABLE `" + datos + "`.T (A INT) ENGINE=InnoDB");
    admin_.ejecuta("CREATE TRIGGER `" + datos + "`.TT BEFORE INSERT ON `" + datos + "`.T FOR EACH ROW SET @x = 1");
    const QString carpeta = QDir(admin_.consulta("SELECT @@datadir").valor(0, 0).toString()).filePath(datos);
    QFile copia(QDir(carpeta).filePath("ya_no_esta.TRG-"));
    if (!copia.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "the server's folder is not on this machine";
    copia.write("TYPE=TRIGGERS\n");
    copia.close();

    esquema::Borra_Base_Datos(admin_, nombre_);
    EXPECT_FALSE(QDir(carpeta).exists());
    EXPECT_EQ(admin_.consulta("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME IN (?, ?)",
                              {nombre_, datos})
                  .valor(0, 0)
                  .toInt(),
              0);
}

}  // namespace
