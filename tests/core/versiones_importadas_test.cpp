#include "support/db/base_prueba.h"

#include "core/proyecto.h"
#include "core/ui/versiones_importadas.h"
#include "core/versiones_importadas.h"
#include "platform/widgets/grid.h"

namespace {

// Projects 7101 -> 7102 -> 7103 (parent chain), 7104 <-> 7105 (a loop), 7106 whose parent is 7101.
class VersionesImportadas : public BaseDePrueba {
protected:
    static void SetUpTestSuite()
    {
        BaseDePrueba::SetUpTestSuite();
        Conexion& c = G_Conexion;
        c.ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO BETWEEN 7101 AND 7106");
        c.ejecuta("DELETE FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO BETWEEN 7101 AND 7106");
        c.ejecuta("DELETE FROM USU_PROYECTOS WHERE ID BETWEEN 7101 AND 7106");
        c.ejecuta("DELETE FROM USU_CON_PLANES_CONTABLES WHERE CODIGO IN ('PGC07', 'PGC90')");
        c.ejecuta("INSERT INTO USU_CON_PLANES_CONTABLES (CODIGO, NOMBRE, ID_PROYECTO) VALUES "
                  "('PGC07', 'Plan general 2007', 0)");
        c.ejecuta(
            "INSERT INTO USU_PROYECTOS (ID, CODIGO, PROYECTO_PADRE, PLAN_CONTABLE_INICIAL) VALUES "
            "(7101, 'VER_A', 7102, 'PGC07'), (7102, 'VER_B', 7103, 'PGC90'), (7103, 'VER_C', 0, 'PGC90'),"
            "(7104, 'VER_D', 7105, 'PGC07'), (7105, 'VER_E', 7104, 'PGC07'), (7106, 'VER_F', 7101, 'PGC07')");
        c.ejecuta(
            "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, RECHAZADOS, DESCRIPCION, "
            "FECHA_DATOS) VALUES "
            "(1, 7101, 'E', 'DIARIO', 2024, 1, 2, 'Diario 2024', '2024-12-31'),"
            "(2, 7101, 'E', 'DIARIO', 2023, 1, 0, 'Diario 2023', NULL),"
            "(3, 7101, 'E', 'SUMAS', 2024, 1, 0, 'Sumas 2024', '2024-06-30'),"
            "(4, 7101, 'S', 'DIARIO', 2024, 2, 0, 'Exportado', NULL),"
            "(5, 7102, 'E', 'DIARIO', 2022, 1, 0, 'Padre 2022', NULL),"
            "(6, 7102, 'E', 'DIARIO', 2021, 1, 0, 'Padre sin asientos', NULL),"
            "(7, 7103, 'E', 'DIARIO', 2020, 1, 0, 'Abuelo 2020', NULL),"
            "(8, 7104, 'E', 'DIARIO', 2020, 1, 0, 'D', NULL),"
            "(9, 7105, 'E', 'DIARIO', 2020, 1, 0, 'E', NULL),"
            "(10, 7106, 'E', 'DIARIO', 2020, 1, 0, 'F', NULL)");
        c.ejecuta(
            "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION) VALUES "
            "(1, 7101, 2024, 1), (2, 7101, 2024, 1), (3, 7101, 2024, 1), (1, 7102, 2022, 1), (2, 7102, 2022, 1),"
            "(1, 7103, 2020, 1), (1, 7104, 2020, 1), (1, 7105, 2020, 1), (1, 7106, 2020, 1),"
            "(1, 7102, 2024, 1)");  // another project's rows do not count for 7101
    }
    void TearDown() override
    {
        G_Proyecto.ID = QStringLiteral("0");
        BaseDePrueba::TearDown();
    }
    struct Fila {
        int proyecto, agno, registros, padre;
        bool operator==(const Fila&) const = default;
    };
    static std::vector<Fila> filas(const QList<VersionImportada>& vs)
    {
        std::vector<Fila> out;
        for (const auto& v : vs)
            out.push_back({v.ID_PROYECTO, v.AGNO, static_cast<int>(v.REGISTROS), v.PROYECTO_PADRE});
        return out;
    }
};

TEST_F(VersionesImportadas, ListadoDeVersiones)
{
    struct Caso {
        const char* nombre;
        int proyecto;
        const char* tipo;
        bool padres;
        int actual;
        std::vector<Fila> esperado;
    };
    const Caso casos[] = {
        {"con padres: propias (aun sin asientos), luego las de los padres con asientos",
         7101,
         "DIARIO",
         true,
         7101,
         {{7101, 2023, 0, 7102}, {7101, 2024, 3, 7102}, {7102, 2022, 2, 7103}, {7103, 2020, 1, 0}}},
        {"sin padres", 7101, "DIARIO", false, 7101, {{7101, 2023, 0, 7102}, {7101, 2024, 3, 7102}}},
        {"todos los tipos",
         7101,
         "TODOS",
         false,
         7101,
         {{7101, 2023, 0, 7102}, {7101, 2024, 3, 7102}, {7101, 2024, 3, 7102}}},  // rows count by year and version
        {"tipo sin versiones: nada, tampoco de los padres", 7101, "BALANCE", true, 7101, {}},
        {"sin proyecto abierto se listan los proyectos sin padre", 7103, "DIARIO", true, 0, {{7103, 2020, 1, 0}}},
        {"una cadena que vuelve sobre si misma termina",
         7104,
         "DIARIO",
         true,
         0,
         {{7104, 2020, 1, 7105}, {7105, 2020, 1, 7104}}},
        {"un proyecto hijo del actual se detiene", 7106, "DIARIO", true, 7101, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(filas(versiones::listar(c.proyecto, c.tipo, c.padres, c.actual)), c.esperado);
    }

    int padre = 99;
    EXPECT_TRUE(Carga_Grid_Plan_Versiones_Padre(7101, padre, "BALANCE").isEmpty());
    EXPECT_EQ(padre, 99);  // no versions: the parent is left as it was
    const auto propias = Carga_Grid_Plan_Versiones_Padre(7101, padre, "DIARIO");
    EXPECT_EQ(padre, 7102);
    ASSERT_EQ(propias.size(), 2);
    EXPECT_EQ(propias[1].PLAN_CONTABLE, "PGC07");
    EXPECT_EQ(propias[1].RECHAZADOS, 2);
    EXPECT_EQ(Carga_Grid_Plan_Versiones_Padre(7101, padre, "SUMAS").value(0).FECHA_CIERRE, QDate(2024, 6, 30));
}

TEST_F(VersionesImportadas, RejillaConYSinSeleccion)
{
    G_Proyecto.ID = QStringLiteral("7101");
    Grid grid;
    Carga_Grid_Plan_Versiones(7101, &grid, "DIARIO", true, true);
    ASSERT_EQ(grid.cols(), 10);
    ASSERT_EQ(grid.rows(), 5);
    EXPECT_EQ(grid.text(0, 0), "Sel.");
    EXPECT_EQ(grid.text(0, 6), "Nº regs. rech.");
    EXPECT_TRUE(grid.colHidden(9));
    EXPECT_EQ(grid.text(2, 0), "0");
    EXPECT_EQ(grid.text(2, 1), "7101");
    EXPECT_EQ(grid.text(2, 5), "3");
    EXPECT_EQ(grid.text(2, 7), "Diario 2024");
    EXPECT_EQ(grid.text(3, 9), "7103");
    // The cells keep the project's number and the chart's key; the users read the project's code and the
    // chart's name (its key when the chart has none).
    EXPECT_EQ(grid.text(2, 2), "PGC07");
    for (const auto& [fila, columna, visto] : {std::tuple{2, 1, "VER_A"}, std::tuple{2, 2, "Plan general 2007"},
                                               std::tuple{4, 1, "VER_C"}, std::tuple{4, 2, "PGC90"}})
        EXPECT_EQ(grid.displayText(fila, columna), visto) << fila << "," << columna;
    EXPECT_TRUE(grid.editable());
    bool cancelar = false;
    emit grid.beforeEdit(2, 3, cancelar);
    EXPECT_TRUE(cancelar);  // only the ticks change
    cancelar = false;
    emit grid.beforeEdit(2, 0, cancelar);
    EXPECT_FALSE(cancelar);

    Carga_Grid_Plan_Versiones(7101, &grid, "DIARIO", false, false);  // the grid is rebuilt, not appended to
    ASSERT_EQ(grid.cols(), 9);
    ASSERT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.text(0, 0), "Año");
    EXPECT_EQ(grid.text(0, 7), "Fecha cierre");
    EXPECT_TRUE(grid.colHidden(8));
    EXPECT_FALSE(grid.colHidden(0));
    EXPECT_EQ(grid.text(1, 0), "2023");
    EXPECT_EQ(grid.text(1, 8), "7102");
    EXPECT_EQ(grid.displayText(1, 3), "VER_A");
    EXPECT_EQ(grid.displayText(1, 4), "Plan general 2007");
    EXPECT_FALSE(grid.editable());
}

}  // namespace
