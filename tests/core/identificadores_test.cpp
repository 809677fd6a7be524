#include "support/db/base_prueba.h"

#include "core/configuracion.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/utilidades.h"

#include <QSet>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

namespace {

class Identificadores : public BaseDePrueba {
protected:
    static void SetUpTestSuite()
    {
        BaseDePrueba::SetUpTestSuite();
        G_Conexion.ejecuta("CREATE TABLE IF NOT EXISTS PRUEBA_IDS (ID INT PRIMARY KEY, NOMBRE VARCHAR(20))");
        // No key on ID: a duplicate identifier is stored, so the race test can count it.
        G_Conexion.ejecuta("CREATE TABLE IF NOT EXISTS PRUEBA_IDS_LIBRE (ID INT NOT NULL, SESION INT NOT NULL)");
    }
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        limpiar();
        proyectoAnterior_ = G_Proyecto.ID;
    }
    void TearDown() override
    {
        limpiar();
        G_Proyecto.ID = proyectoAnterior_;
        BaseDePrueba::TearDown();
    }
    static void limpiar()
    {
        identificadores::liberarReservas(con());
        for (const char* t : {"PRUEBA_IDS", "PRUEBA_IDS_LIBRE"})
            con().ejecuta(QStringLiteral("DELETE FROM ") + t);
        con().ejecuta("DELETE FROM PRO_FICHEROS WHERE ID_PROYECTO IN (7601, 7602)");
        con().ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO IN (7601, 7602)");
        con().ejecuta("DELETE FROM USU_USUARIO_MENU_PROYECTO WHERE ID_USUARIO = 7601");
    }
    static void insertar(Conexion& c, int id)
    {
        c.ejecuta("INSERT INTO PRUEBA_IDS (ID, NOMBRE) VALUES (?, 'x')", {id});
    }
    static Conexion abrirSegunda()
    {
        Conexion c;
        c.abrir(parametrosServidor(nombreBase()));
        return c;
    }
    QString proyectoAnterior_;
};

TEST_F(Identificadores, SiguienteIdPorTabla)
{
    con().ejecuta("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO) VALUES (1, 7601), (3, 7601), (2000005, 7601)");
    con().ejecuta(
        "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION) VALUES (7, 7601, 2024, 1), "
        "(2000001, 7601, 2024, 1), (50, 7602, 2024, 1)");
    con().ejecuta("INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_MENU, ID_PROYECTO) "
                         "SELECT 7601, 1, COALESCE(MAX(ID_PROYECTO), 0) + 40 FROM USU_USUARIO_MENU_PROYECTO");
    const int maxMenuProyecto = static_cast<int>(
        con().consulta("SELECT MAX(ID_PROYECTO) FROM USU_USUARIO_MENU_PROYECTO").valor(0, 0).toLongLong());

    struct Caso {
        const char* tabla;
        const char* proyectoAbierto;
        int proyecto;   // -1: Dame_Max_Id, else Dame_Max_Id_Proyecto with this project
        int esperado;
        const char* filas;  // rows of PRUEBA_IDS for the case
    };
    const Caso casos[] = {
        {"PRUEBA_IDS", "7601", -1, 1, ""},                       // empty table
        {"PRUEBA_IDS", "7601", -1, 6, "5,2000003"},              // the band at 2,000,000 is ignored
        {"PRUEBA_IDS", "7601", 7601, 2000004, "5,2000003"},      // ... but not per project
        {" prueba_ids ", "7601", -1, 6, "5,2000003"},
        {"PRO_FICHEROS", "7601", -1, 4, ""},                     // within the open project, below the band
        {"PRO_FICHEROS", "7602", -1, 1, ""},                     // a project with no stored file yet
        {"PRO_FICHEROS", "0", 7601, 2000006, ""},                // a named project, no band
        {"PRO_FICHEROS", "0", 7602, 1, ""},
        {"PRO_CON_DATOS_ASIENTOS", "7601", -1, 2000002, ""},     // journal lines: per project, no band
        {"pro_con_datos_asientos", "7602", -1, 51, ""},
        {"usu_usuario_menu_proyecto", "7601", -1, maxMenuProyecto + 1, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tabla) + " / " + c.proyectoAbierto + " / " + std::to_string(c.proyecto));
        con().ejecuta("DELETE FROM PRUEBA_IDS");
        for (const QString& f : QString::fromLatin1(c.filas).split(',', Qt::SkipEmptyParts))
            insertar(con(), f.toInt());
        G_Proyecto.ID = QString::fromLatin1(c.proyectoAbierto);
        const int id = c.proyecto < 0 ? Dame_Max_Id(QString::fromLatin1(c.tabla))
                                      : Dame_Max_Id_Proyecto(QString::fromLatin1(c.tabla), c.proyecto);
        EXPECT_EQ(id, c.esperado);
        identificadores::liberarReservas(con());
    }
    EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join("\n").toStdString();
}

TEST_F(Identificadores, TablaNoValidaVaAlControlDeErroresYNoDaUnId)
{
    for (const char* tabla : {"PRUEBA_IDS; DROP TABLE PRUEBA_IDS", "NO_EXISTE_ESTA_TABLA"}) {
        SCOPED_TRACE(tabla);
        mensajes::limpiar();
        mensajes::responder(QMessageBox::Ignore);
        mensajes::responder(QMessageBox::No);
        EXPECT_EQ(Dame_Max_Id(QString::fromLatin1(tabla)), 0);
        ASSERT_FALSE(mensajes::mostrados().isEmpty());
        EXPECT_TRUE(mensajes::mostrados().front().texto.contains("Proceso : Dame_Max_Id")) << mensajes::textos().join("\n").toStdString();
    }
    EXPECT_EQ(contarFilas("information_schema.TABLES", "table_schema = DATABASE() AND table_name = 'prueba_ids'"), 1);
}

TEST_F(Identificadores, DosConexionesIntercaladasNoRepitenId)
{
    Conexion otra = abrirSegunda();
    insertar(con(), 10);

    // Both allocate before either inserts.
    const int a = Dame_Max_Id(con(), "PRUEBA_IDS");
    const int b = Dame_Max_Id(otra, "PRUEBA_IDS");
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 12);
    insertar(otra, b);
    insertar(con(), a);

    // Two allocations of one connection before its inserts.
    const int c1 = Dame_Max_Id(con(), "PRUEBA_IDS");
    const int c2 = Dame_Max_Id(con(), "PRUEBA_IDS");
    EXPECT_NE(c1, c2);
    insertar(con(), c1);
    insertar(con(), c2);

    // One inserts inside a transaction that has not committed; the other cannot see the row.
    con().BeginTrans();
    const int d = Dame_Max_Id(con(), "PRUEBA_IDS");
    insertar(con(), d);
    const int e = Dame_Max_Id(otra, "PRUEBA_IDS");
    EXPECT_NE(d, e);
    insertar(otra, e);  // does not wait for the first transaction: a different key
    con().CommitTrans();

    // A transaction whose read view was taken before the other connection committed its row.
    otra.BeginTrans();
    otra.consulta("SELECT COUNT(*) FROM PRUEBA_IDS");
    const int f = Dame_Max_Id(con(), "PRUEBA_IDS");
    insertar(con(), f);
    const int g = Dame_Max_Id(otra, "PRUEBA_IDS");
    EXPECT_NE(f, g);
    insertar(otra, g);
    otra.CommitTrans();

    EXPECT_EQ(contarFilas("PRUEBA_IDS"), 9);  // 10 and the eight allocated
    identificadores::liberarReservas(otra);
}

TEST_F(Identificadores, DosConexionesAsignanEInsertanALaVezSinDuplicados)
{
    constexpr int kPorSesion = 150;
    std::atomic<int> fallos{0};
    QStringList errores;
    std::mutex cerrojoErrores;
    auto sesion = [&](int numero) {
        try {
            Conexion c;
            c.abrir(parametrosServidor(nombreBase()));
            for (int i = 0; i < kPorSesion; ++i) {
                const int id = identificadores::siguienteId(c, "PRUEBA_IDS_LIBRE", {}, true);
                c.ejecuta("INSERT INTO PRUEBA_IDS_LIBRE (ID, SESION) VALUES (?, ?)", {id, numero});
            }
            identificadores::liberarReservas(c);
        } catch (const std::exception& e) {
            ++fallos;
            std::lock_guard<std::mutex> g(cerrojoErrores);
            errores << QString::fromUtf8(e.what());
        }
    };
    std::thread uno(sesion, 1);
    std::thread dos(sesion, 2);
    uno.join();
    dos.join();
    ASSERT_EQ(fallos.load(), 0) << errores.join("\n").toStdString();
    EXPECT_EQ(contarFilas("PRUEBA_IDS_LIBRE"), 2 * kPorSesion);
    const auto distintos = con().consulta("SELECT COUNT(DISTINCT ID), MIN(ID), MAX(ID) FROM PRUEBA_IDS_LIBRE");
    EXPECT_EQ(distintos.valor(0, 0).toLongLong(), 2 * kPorSesion);
    EXPECT_EQ(distintos.valor(0, 1).toLongLong(), 1);
    // Each session inserts what it allocated at once, so no identifier is left unused.
    EXPECT_EQ(distintos.valor(0, 2).toLongLong(), 2 * kPorSesion);
}

class CuentaUsuario : public ::testing::Test {
protected:
    void SetUp() override
    {
        mensajes::guion(true);
        mensajes::limpiar();
        G_Control_Errores() = {};
        anterior_ = qgetenv("VELMO_INI");
        ASSERT_TRUE(dir_.isValid());
        ini_ = dir_.filePath("VELMO.INI");
        qputenv("VELMO_INI", ini_.toUtf8());
    }
    void TearDown() override
    {
        if (anterior_.isNull())
            qunsetenv("VELMO_INI");
        else
            qputenv("VELMO_INI", anterior_);
        mensajes::limpiar();
    }
    QTemporaryDir dir_;
    QString ini_;
    QByteArray anterior_;
};

TEST_F(CuentaUsuario, SufijoDependeDelPrimerYUltimoCaracterYDelDivisor)
{
    // 'A' = 65, 'N' = 78: 6578 / 13 = 506.
    struct Caso {
        const char* codigo;
        const char* divisor;  // nullptr: the setting is missing
        const char* esperado;
    };
    const Caso casos[] = {
        {"ADMIN", nullptr, "$506"},
        {"AXN", nullptr, "$506"},       // same first and last characters, same account suffix
        {" admin ", nullptr, "$506"},   // as it appears in the account name
        {"A", nullptr, "$505"},         // 6565 / 13 = 505
        {"", nullptr, "-999"},
        {"   ", nullptr, "-999"},
        {"ADMIN", "7.5", "$877"},       // 6578 / 7.5 = 877.07
        {"ADMIN", "6578", "$1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("[") + c.codigo + "] " + (c.divisor ? c.divisor : "-"));
        QFile::remove(ini_);
        if (c.divisor)
            Escribe_INI(SECCION_BASE_DATOS, "DIVISOR_CUENTAS", c.divisor, ini_);
        EXPECT_EQ(Dame_Cadena_Usuario_BBDD(QString::fromLatin1(c.codigo)), QString::fromLatin1(c.esperado));
    }
    EXPECT_TRUE(mensajes::mostrados().isEmpty());
}

TEST_F(CuentaUsuario, DivisorQueNoEsPositivoVaAlControlDeErrores)
{
    for (const char* divisor : {"0", "-3", "trece"}) {
        SCOPED_TRACE(divisor);
        mensajes::limpiar();
        Escribe_INI(SECCION_BASE_DATOS, "DIVISOR_CUENTAS", divisor, ini_);
        mensajes::responder(QMessageBox::Ignore);
        mensajes::responder(QMessageBox::No);
        EXPECT_EQ(Dame_Cadena_Usuario_BBDD("ADMIN"), "-999");
        ASSERT_FALSE(mensajes::mostrados().isEmpty());
        EXPECT_TRUE(mensajes::mostrados().front().texto.contains("DIVISOR_CUENTAS"));
    }
}

}  // namespace
