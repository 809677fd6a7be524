#include "support/db/base_prueba.h"

#include "core/configuracion.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/utilidades.h"

#include <QSet>
#include <QTemporaryDir>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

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
        olvidarContadores();
    }
    // The counters the tests moved: each case starts as a table that never handed out an identifier.
    static void olvidarContadores()
    {
        for (const char* t : {"VELMO_CONTADORES_ID", "VELMO_RESERVAS_ID"})
            con().ejecuta(QStringLiteral("DELETE FROM ") + t +
                          " WHERE AMBITO LIKE 'PRUEBA\\_IDS%' OR AMBITO LIKE '%#760_' "
                          "OR AMBITO = 'USU_USUARIO_MENU_PROYECTO'");
    }
    // The counter of `ambito` at the last identifier of its range, as a long-lived installation may have it.
    static void agotarContador(const char* ambito, long long ultimo)
    {
        con().ejecuta("REPLACE INTO VELMO_CONTADORES_ID (AMBITO, ULTIMO) VALUES (?, ?)", {ambito, ultimo});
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
    con().ejecuta(
        "INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_MENU, ID_PROYECTO) "
        "SELECT 7601, 1, COALESCE(MAX(ID_PROYECTO), 0) + 40 FROM USU_USUARIO_MENU_PROYECTO");
    const int maxMenuProyecto = static_cast<int>(
        con().consulta("SELECT MAX(ID_PROYECTO) FROM USU_USUARIO_MENU_PROYECTO").valor(0, 0).toLongLong());

    struct Caso {
        const char* tabla;
        const char* proyectoAbierto;
        int proyecto;  // -1: Dame_Max_Id, else Dame_Max_Id_Proyecto with this project
        int esperado;
        const char* filas;  // rows of PRUEBA_IDS for the case
    };
    const Caso casos[] = {
        {"PRUEBA_IDS", "7601", -1, 1, ""},                   // empty table
        {"PRUEBA_IDS", "7601", -1, 6, "5,2000003"},          // the band at 2,000,000 is ignored
        {"PRUEBA_IDS", "7601", 7601, 2000004, "5,2000003"},  // ... but not per project
        {" prueba_ids ", "7601", -1, 6, "5,2000003"},
        {"PRO_FICHEROS", "7601", -1, 4, ""},       // within the open project, below the band
        {"PRO_FICHEROS", "7602", -1, 1, ""},       // a project with no stored file yet
        {"PRO_FICHEROS", "0", 7601, 2000006, ""},  // a named project, no band
        {"PRO_FICHEROS", "0", 7602, 1, ""},
        {"PRO_CON_DATOS_ASIENTOS", "7601", -1, 2000002, ""},  // journal lines: per project, no band
        {"pro_con_datos_asientos", "7602", -1, 51, ""},
        {"usu_usuario_menu_proyecto", "7601", -1, maxMenuProyecto + 1, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tabla) + " / " + c.proyectoAbierto + " / " + std::to_string(c.proyecto));
        con().ejecuta("DELETE FROM PRUEBA_IDS");
        olvidarContadores();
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

// The journal's next identifier reads the project's largest one, not every line of the project: a
// project with a large journal would otherwise wait on each import and each entry typed by hand.
TEST_F(Identificadores, SiguienteIdDelDiarioNoLeeTodasLasLineasDelProyecto)
{
    con().ejecuta("INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION) "
                  "SELECT seq, 7601, 2024, 1 + seq MOD 3 FROM seq_1_to_5000");
    G_Proyecto.ID = QStringLiteral("7601");
    const long long antes = filasLeidasPorLaSesion();
    EXPECT_EQ(Dame_Max_Id("PRO_CON_DATOS_ASIENTOS"), 5001);
    EXPECT_LT(filasLeidasPorLaSesion() - antes, 500);
}

// Dame_Max_Id and Dame_Max_Id_Proyecto on one table never hand out the same number, whichever comes first.
TEST_F(Identificadores, ConYSinLimiteSobreLaMismaTablaNoRepiten)
{
    struct Caso {
        const char* tabla;
        const char* filas;                        // rows of PRUEBA_IDS, or of PRO_FICHEROS in project 7601
        std::vector<std::pair<bool, int>> pasos;  // (with the bound, expected identifier)
    };
    const Caso casos[] = {
        {"PRUEBA_IDS", "5", {{true, 6}, {false, 7}, {true, 8}, {false, 9}}},
        {"PRUEBA_IDS", "5", {{false, 6}, {true, 7}}},
        {"PRUEBA_IDS", "5,2000003", {{true, 6}, {false, 2000004}, {true, 7}, {false, 2000005}}},
        {"PRUEBA_IDS", "1999999", {{false, 2000000}, {false, 2000001}}},
        {"PRO_FICHEROS", "1,3", {{true, 4}, {false, 5}, {true, 6}}},
        {"PRO_FICHEROS", "1,2000005", {{false, 2000006}, {true, 2}}},
    };
    G_Proyecto.ID = QStringLiteral("7601");
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tabla) + " / " + c.filas);
        limpiar();
        const bool ficheros = QString::fromLatin1(c.tabla) == "PRO_FICHEROS";
        for (const QString& f : QString::fromLatin1(c.filas).split(',', Qt::SkipEmptyParts)) {
            if (ficheros)
                con().ejecuta("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO) VALUES (?, 7601)", {f.toInt()});
            else
                insertar(con(), f.toInt());
        }
        for (const auto& [conLimite, esperado] : c.pasos)
            EXPECT_EQ(conLimite ? Dame_Max_Id(c.tabla) : Dame_Max_Id_Proyecto(c.tabla, 7601), esperado);
    }
    // A row at the end of the band: Dame_Max_Id takes what is free below it instead of crossing into the
    // upper numbers.
    limpiar();
    insertar(con(), 1999999);
    EXPECT_EQ(Dame_Max_Id("PRUEBA_IDS"), 1);
    insertar(con(), 1);
    // Another session holds the rest of the band: nothing is left below it, and Dame_Max_Id reports it;
    // the allocation without the bound goes on above the band.
    Conexion otra = abrirSegunda();
    EXPECT_EQ(identificadores::reservaRango(otra, "PRUEBA_IDS", {}, true, 1999997), 2);
    mensajes::responder(Boton::Ignorar);
    mensajes::responder(Boton::No);
    EXPECT_EQ(Dame_Max_Id("PRUEBA_IDS"), 0);
    ASSERT_FALSE(mensajes::mostrados().isEmpty());
    EXPECT_TRUE(mensajes::mostrados().front().texto.contains("no quedan identificadores"))
        << mensajes::textos().join("\n").toStdString();
    EXPECT_EQ(Dame_Max_Id_Proyecto("PRUEBA_IDS", 7601), 2000000);
    // Once that session has ended, what it held and never stored is free again.
    ASSERT_TRUE(cierraYEsperaFin(otra));
    EXPECT_EQ(Dame_Max_Id("PRUEBA_IDS"), 2);
}

// Once a counter has reached the end of its range, identifiers come from the runs that no row holds and no
// live session holds; a session that ends frees what it took and never stored.
TEST_F(Identificadores, AgotadoElContadorDaLoQueNadieTiene)
{
    insertar(con(), 2);
    insertar(con(), 6);
    agotarContador("PRUEBA_IDS", 1999999);
    Conexion otra = abrirSegunda();
    enum class Paso { Toma, TomaOtra, CierraOtra };
    struct Caso {
        const char* que;
        Paso paso;
        int cantidad;
        int esperado;  // the first identifier handed out, 0 when the request must be refused
    };
    const Caso casos[] = {
        {"the start of the range", Paso::TomaOtra, 1, 1},
        {"past the largest row, not what the other session holds", Paso::Toma, 2, 7},
        {"past the end of a run", Paso::TomaOtra, 3, 9},
        {"the rest of the band", Paso::Toma, 1999988, 12},
        {"a gap between rows, once nothing else fits", Paso::Toma, 1, 3},
        {"the next one", Paso::Toma, 2, 4},
        {"nothing is left while the other session lives", Paso::Toma, 1, 0},
        {"the other session ends", Paso::CierraOtra, 0, 0},
        {"what it held and never stored is free again", Paso::Toma, 1, 1},
        {"its run too", Paso::Toma, 3, 9},
        {"and nothing more", Paso::Toma, 1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Conexion& quien = c.paso == Paso::TomaOtra ? otra : con();
        if (c.paso == Paso::CierraOtra) {
            ASSERT_TRUE(cierraYEsperaFin(otra));
        } else if (c.esperado == 0) {
            EXPECT_THROW(identificadores::reservaRango(quien, "PRUEBA_IDS", {}, true, c.cantidad), ErrorEjecucion);
            quien.limpiarErrores();
        } else {
            EXPECT_EQ(identificadores::reservaRango(quien, "PRUEBA_IDS", {}, true, c.cantidad), c.esperado);
        }
    }
    // The counter stays where it was: the band is still used up for the next request.
    EXPECT_EQ(
        con().consulta("SELECT ULTIMO FROM VELMO_CONTADORES_ID WHERE AMBITO = 'PRUEBA_IDS'").valor(0, 0).toLongLong(),
        1999999);
    // The whole range: a row stored by hand at its very end sends a request of the upper numbers there.
    insertar(con(), 2147483647);
    EXPECT_EQ(identificadores::reservaRango(con(), "PRUEBA_IDS", {}, false, 5), 2000000);
    EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join("\n").toStdString();
}

// The installation's own rows (the shipped documents, 1001-1003 and 1101-1105) keep their identifiers:
// once the counter is used up, the runs handed out step around them.
TEST_F(Identificadores, AgotadoElContadorRodeaLasFilasInstaladas)
{
    const QString ids = "SELECT GROUP_CONCAT(ID ORDER BY ID) FROM USU_DOCUMENTOS";
    const QString instaladas = con().consulta(ids).valor(0, 0).toString();
    ASSERT_EQ(instaladas, "1001,1002,1003,1101,1102,1103,1104,1105");
    const Recordset antes = con().consulta("SELECT ULTIMO FROM VELMO_CONTADORES_ID WHERE AMBITO = 'USU_DOCUMENTOS'");
    struct Limpieza {
        QVariant ultimo;
        ~Limpieza()
        {
            if (ultimo.isNull())
                G_Conexion.ejecuta("DELETE FROM VELMO_CONTADORES_ID WHERE AMBITO = 'USU_DOCUMENTOS'");
            else
                G_Conexion.ejecuta("UPDATE VELMO_CONTADORES_ID SET ULTIMO = ? WHERE AMBITO = 'USU_DOCUMENTOS'",
                                   {ultimo});
            G_Conexion.ejecuta("DELETE FROM VELMO_RESERVAS_ID WHERE AMBITO = 'USU_DOCUMENTOS'");
        }
    } limpieza{antes.RecordCount() > 0 ? antes.valor(0, 0) : QVariant()};
    con().ejecuta("DELETE FROM VELMO_RESERVAS_ID WHERE AMBITO = 'USU_DOCUMENTOS'");
    agotarContador("USU_DOCUMENTOS", 1999999);
    struct Caso {
        int cantidad;
        int esperado;
    };
    const Caso casos[] = {{1000, 1}, {2, 1106}, {96, 1108}, {1, 1204}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cantidad);
        EXPECT_EQ(identificadores::reservaRango(con(), "USU_DOCUMENTOS", {}, true, c.cantidad), c.esperado);
    }
    // Nothing fits past the rows and the runs any more: the gaps between the installed rows are used.
    EXPECT_EQ(identificadores::reservaRango(con(), "USU_DOCUMENTOS", {}, true, 1999999 - 1204), 1205);
    EXPECT_EQ(identificadores::reservaRango(con(), "USU_DOCUMENTOS", {}, true, 95), 1004);
    EXPECT_EQ(identificadores::reservaRango(con(), "USU_DOCUMENTOS", {}, true, 2), 1099);
    EXPECT_THROW(identificadores::reservaRango(con(), "USU_DOCUMENTOS", {}, true, 1), ErrorEjecucion);
    con().limpiarErrores();
    EXPECT_EQ(con().consulta(ids).valor(0, 0).toString(), instaladas);
}

TEST_F(Identificadores, TablaNoValidaVaAlControlDeErroresYNoDaUnId)
{
    for (const char* tabla : {"PRUEBA_IDS; DROP TABLE PRUEBA_IDS", "NO_EXISTE_ESTA_TABLA"}) {
        SCOPED_TRACE(tabla);
        mensajes::limpiar();
        mensajes::responder(Boton::Ignorar);
        mensajes::responder(Boton::No);
        EXPECT_EQ(Dame_Max_Id(QString::fromLatin1(tabla)), 0);
        ASSERT_FALSE(mensajes::mostrados().isEmpty());
        EXPECT_TRUE(mensajes::mostrados().front().texto.contains("Proceso : Dame_Max_Id"))
            << mensajes::textos().join("\n").toStdString();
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

TEST_F(Identificadores, NoRepiteNiBajaDelMaximoDeLaTabla)
{
    // Each step runs on the same counter; `esperado` is the identifier it must hand out.
    enum class Paso { Asigna, AsignaSinInsertar, AsignaYDeshace, BorraTodo, InsertaExplicito, Rango };
    struct Caso {
        const char* que;
        Paso paso;
        int dato;      // explicit identifier, or size of the range
        int esperado;  // identifier handed out (first of a range); 0 for a step that hands out none
    };
    const Caso casos[] = {
        {"empty table", Paso::Asigna, 0, 1},
        {"next", Paso::Asigna, 0, 2},
        {"allocated, never inserted: a gap", Paso::AsignaSinInsertar, 0, 3},
        {"the gap is not reused", Paso::Asigna, 0, 4},
        {"rolled-back save", Paso::AsignaYDeshace, 0, 5},
        {"its identifier is not handed back", Paso::Asigna, 0, 6},
        {"every row deleted", Paso::BorraTodo, 0, 0},
        {"a deleted identifier is not reused", Paso::Asigna, 0, 7},
        {"a row arrives with its own identifier", Paso::InsertaExplicito, 40, 0},
        {"the counter jumps past it", Paso::Asigna, 0, 41},
        {"an imported row in the 2,000,000 band", Paso::InsertaExplicito, 2000010, 0},
        {"is ignored below the band", Paso::Asigna, 0, 42},
        {"a range of 1,000", Paso::Rango, 1000, 43},
        {"follows the range", Paso::Asigna, 0, 1043},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        switch (c.paso) {
            case Paso::Asigna:
                EXPECT_EQ(Dame_Max_Id(con(), "PRUEBA_IDS"), c.esperado);
                insertar(con(), c.esperado);
                break;
            case Paso::AsignaSinInsertar:
                EXPECT_EQ(Dame_Max_Id(con(), "PRUEBA_IDS"), c.esperado);
                break;
            case Paso::AsignaYDeshace: {
                Transaccion t(con());
                const int id = Dame_Max_Id(con(), "PRUEBA_IDS");
                EXPECT_EQ(id, c.esperado);
                insertar(con(), id);
            } break;
            case Paso::BorraTodo:
                con().ejecuta("DELETE FROM PRUEBA_IDS");
                break;
            case Paso::InsertaExplicito:
                insertar(con(), c.dato);
                break;
            case Paso::Rango:
                EXPECT_EQ(identificadores::reservaRango(con(), "PRUEBA_IDS", {}, true, c.dato), c.esperado);
                break;
        }
    }
    EXPECT_TRUE(mensajes::mostrados().isEmpty()) << mensajes::textos().join("\n").toStdString();

    EXPECT_THROW(identificadores::reservaRango(con(), "PRUEBA_IDS", {}, true, 0), ErrorEjecucion);
}

// Sessions that end at random (some between the allocation and the insert), allocations inside saves
// that are rolled back, and bulk loads that take a range and insert with explicit identifiers: every
// save succeeds and no identifier is stored twice, from a counter that goes on and from one whose band is
// used up (every identifier then comes from the runs nobody holds, some freed by the sessions that ended).
TEST_F(Identificadores, SesionesQueTerminanAlAzarNoRepitenNiFallan)
{
    constexpr int kSesiones = 4;
    for (const bool agotado : {false, true}) {
        SCOPED_TRACE(agotado ? "band used up" : "counter going on");
        // Every allocation searches the table once the band is used up: fewer saves keep the case short.
        const int kPorSesion = agotado ? 150 : 300;
        limpiar();
        if (agotado)
            agotarContador("PRUEBA_IDS_LIBRE", 1999999);
        std::atomic<int> fallos{0};
        QStringList errores;
        std::mutex cerrojoErrores;
        auto sesion = [&](int numero) {
            std::mt19937 azar(numero);
            try {
                Conexion c;
                c.abrir(parametrosServidor(nombreBase()));
                for (int i = 0; i < kPorSesion; ++i) {
                    const int tirada = static_cast<int>(azar() % 20);
                    if (tirada == 0) {  // the session ends after allocating, before inserting
                        identificadores::siguienteId(c, "PRUEBA_IDS_LIBRE", {}, true);
                        c.cerrar();
                        c.abrir(parametrosServidor(nombreBase()));
                    } else if (tirada == 1) {  // a bulk load with its own identifiers
                        const int primero = identificadores::reservaRango(c, "PRUEBA_IDS_LIBRE", {}, true, 25);
                        Transaccion t(c);
                        for (int k = 0; k < 25; ++k)
                            c.ejecuta("INSERT INTO PRUEBA_IDS_LIBRE (ID, SESION) VALUES (?, ?)", {primero + k, numero});
                        t.commit();
                    } else if (tirada == 2) {  // a save rolled back
                        Transaccion t(c);
                        const int id = identificadores::siguienteId(c, "PRUEBA_IDS_LIBRE", {}, true);
                        c.ejecuta("INSERT INTO PRUEBA_IDS_LIBRE (ID, SESION) VALUES (?, ?)", {id, -numero});
                    } else {
                        const int id = identificadores::siguienteId(c, "PRUEBA_IDS_LIBRE", {}, true);
                        c.ejecuta("INSERT INTO PRUEBA_IDS_LIBRE (ID, SESION) VALUES (?, ?)", {id, numero});
                    }
                }
            } catch (const std::exception& e) {
                ++fallos;
                std::lock_guard<std::mutex> g(cerrojoErrores);
                errores << QString::fromUtf8(e.what());
            }
        };
        std::vector<std::thread> hilos;
        for (int n = 1; n <= kSesiones; ++n)
            hilos.emplace_back(sesion, n);
        for (auto& h : hilos)
            h.join();
        ASSERT_EQ(fallos.load(), 0) << errores.join("\n").toStdString();
        const auto r =
            con().consulta("SELECT COUNT(*), COUNT(DISTINCT ID), MIN(SESION), MAX(ID) FROM PRUEBA_IDS_LIBRE");
        EXPECT_GT(r.valor(0, 0).toLongLong(), kSesiones * kPorSesion / 2);
        EXPECT_EQ(r.valor(0, 1).toLongLong(), r.valor(0, 0).toLongLong()) << "an identifier was stored twice";
        EXPECT_GT(r.valor(0, 2).toLongLong(), 0) << "a rolled-back save was stored";
        EXPECT_LT(r.valor(0, 3).toLongLong(), 2000000);
    }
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
        {"ADMIN", nullptr, "$506"},   {"AXN", nullptr, "$506"},  // same first and last characters, same account suffix
        {" admin ", nullptr, "$506"},                            // as it appears in the account name
        {"A", nullptr, "$505"},                                  // 6565 / 13 = 505
        {"", nullptr, "-999"},        {"   ", nullptr, "-999"}, {"ADMIN", "7.5", "$877"},  // 6578 / 7.5 = 877.07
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
        mensajes::responder(Boton::Ignorar);
        mensajes::responder(Boton::No);
        EXPECT_EQ(Dame_Cadena_Usuario_BBDD("ADMIN"), "-999");
        ASSERT_FALSE(mensajes::mostrados().isEmpty());
        EXPECT_TRUE(mensajes::mostrados().front().texto.contains("DIVISOR_CUENTAS"));
    }
}

}  // namespace
