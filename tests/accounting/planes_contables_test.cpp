#include "plan_prueba.h"

#include "accounting/planes_contables.h"
#include "core/conexion.h"

using namespace planes_contables;

using PlanesContables = PlanPrueba;

TEST_F(PlanesContables, PlantillaYProyectoNoSeMezclan)
{
    const Contexto plantilla = crearPlan(false);
    const Contexto proyecto = crearPlan(true);
    con().ejecuta("UPDATE PRO_CON_PLANES_CONTABLES SET NOMBRE = 'Copia del proyecto' WHERE ID_PROYECTO = 77");

    const auto planes = listar(con(), plantilla.tablas, kIdPlantillas);
    ASSERT_EQ(planes.size(), 1);
    EXPECT_EQ(planes[0].nombre, "Plan de prueba");
    EXPECT_EQ(listar(con(), proyecto.tablas, kProyecto)[0].nombre, "Copia del proyecto");

    // Deleting the template leaves the project's copy of the same code whole.
    EXPECT_EQ(eliminarPlan(con(), plantilla.tablas, kIdPlantillas, "PT", "2007"), 1);
    EXPECT_EQ(contarFilas("USU_CON_CUENTAS_CONTABLES", "ID_PROYECTO = -999"), 0);
    EXPECT_EQ(contarFilas("PRO_CON_CUENTAS_CONTABLES", "ID_PROYECTO = 77"), 5);
    EXPECT_EQ(contarFilas("PRO_CON_SUMARIA_II_DET", "ID_PROYECTO = 77"), 3);
    EXPECT_EQ(eliminarPlan(con(), plantilla.tablas, kIdPlantillas, "PT", "2007"), 0);
}

TEST_F(PlanesContables, UnSoloGrupoPorDefecto)
{
    const Contexto c = crearPlan(false);
    for (const char* g : {"G2", "G3"})
        guardarGrupo(con(), c.tablas, "PT", kIdPlantillas, g);
    EXPECT_THROW(guardarGrupo(con(), c.tablas, "PT", kIdPlantillas, "G2"), ErrorEjecucion);

    struct Paso {
        const char* grupo;
        bool marcar;
        const char* porDefecto;
    };
    const Paso pasos[] = {{"G2", true, "G2"}, {"G3", true, "G3"}, {"G3", false, ""}, {"G1", true, "G1"}};
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.grupo);
        ponGrupoPorDefecto(con(), c.tablas, "PT", kIdPlantillas, p.grupo, p.marcar);
        EXPECT_EQ(grupoPorDefecto(con(), c.tablas, "PT", kIdPlantillas), p.porDefecto);
        EXPECT_LE(contarFilas("USU_CON_SUMARIA_GRUPOS", "ID_PROYECTO = -999 AND POR_DEFECTO = 1"), 1);
    }
}

TEST_F(PlanesContables, CopiaLasNueveTablasConElCodigoLiteral)
{
    const Contexto c = crearPlan(false);
    con().ejecuta(
        "INSERT INTO USU_CON_BALANCES_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, TIPO, COMPRIMIDO) "
        "VALUES ('PT', -999, 'G1', 'B1', 'BTS', 1)");
    con().ejecuta(
        "INSERT INTO USU_CON_BALANCES_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, COD_BALANCE, CONCATENADO, "
        "CTA_PYG) VALUES ('PT', -999, 'G1', 'B1', '1101', 1)");
    const QString codigo = "P'X%_";  // quote, percent and underscore are stored as typed
    copiarPlan(con(), c.tablas, kIdPlantillas, "PT", {codigo, "2007", "Copia", kIdPlantillas, 1, 0, 0});

    const QString donde = "ID_PROYECTO = -999 AND COD_PLAN = " + con().literal(codigo);
    EXPECT_EQ(contarFilas("USU_CON_CUENTAS_CONTABLES", donde), 5);
    EXPECT_EQ(contarFilas("USU_CON_SUMARIA_CAB", donde), 1);
    EXPECT_EQ(contarFilas("USU_CON_SUMARIA_DET", donde), 2);
    EXPECT_EQ(contarFilas("USU_CON_SUMARIA_II_CAB", donde), 2);
    EXPECT_EQ(contarFilas("USU_CON_SUMARIA_II_DET", donde), 3);
    EXPECT_EQ(contarFilas("USU_CON_BALANCES_CAB", donde + " AND COMPRIMIDO = 1"), 1);
    EXPECT_EQ(contarFilas("USU_CON_BALANCES_DET", donde + " AND CTA_PYG = 1"), 1);
    EXPECT_EQ(contarFilas("USU_CON_SUMARIA_GRUPOS", donde + " AND POR_DEFECTO = 0"), 1);
    EXPECT_EQ(leer(con(), c.tablas, kIdPlantillas, codigo, "2007").bloqueoUsuarios, 1);
    EXPECT_EQ(contarFilas("USU_CON_CUENTAS_CONTABLES", "COD_PLAN = 'PT'"), 5);
    EXPECT_EQ(contarFilas("USU_CON_SUMARIA_GRUPOS", "COD_PLAN = 'PT' AND POR_DEFECTO = 1"), 1);

    EXPECT_EQ(eliminarPlan(con(), c.tablas, kIdPlantillas, codigo, "2007"), 1);
    EXPECT_EQ(contarFilas("USU_CON_SUMARIA_II_DET", donde), 0);
    EXPECT_EQ(contarFilas("USU_CON_BALANCES_DET", donde), 0);
    EXPECT_EQ(contarFilas("USU_CON_SUMARIA_II_DET", "COD_PLAN = 'PT'"), 3);
}

TEST_F(PlanesContables, CopiaQueFallaNoDejaNada)
{
    const Contexto c = crearPlan(false);
    // A stray account row under the new code makes the account copy collide after the plan row is in.
    con().ejecuta(
        "INSERT INTO USU_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CTA_PADRE, CODIGO, CLASE_CTA) "
        "VALUES ('PN', -999, '572', '572', 'M')");
    EXPECT_THROW(copiarPlan(con(), c.tablas, kIdPlantillas, "PT", {"PN", "2007", "Nuevo", kIdPlantillas}),
                 ErrorEjecucion);
    EXPECT_EQ(contarFilas("USU_CON_PLANES_CONTABLES", "CODIGO = 'PN'"), 0);
    EXPECT_EQ(contarFilas("USU_CON_CUENTAS_CONTABLES", "COD_PLAN = 'PN'"), 1);
    EXPECT_EQ(contarFilas("USU_CON_SUMARIA_GRUPOS", "COD_PLAN = 'PN'"), 0);
}

TEST_F(PlanesContables, EliminarGrupoSoloTocaSuGrupo)
{
    const Contexto c = crearPlan(true);
    Contexto g2 = c;
    g2.grupo = "G2";
    guardarGrupo(con(), c.tablas, "PT", kProyecto, "G2");
    sumaria(g2, "10", "Activo");
    sumariaII(g2, "10", "100", 1, "Inmovilizado");
    con().ejecuta(
        "INSERT INTO PRO_CON_SUMARIA_II_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, BLOQUE, CUENTA) "
        "VALUES ('PT', 77, 'G2', '100', 1, '430')");

    EXPECT_EQ(eliminarGrupo(con(), c.tablas, "PT", kProyecto, "G2"), 1);
    EXPECT_EQ(contarFilas("PRO_CON_SUMARIA_II_DET", "COD_GRUPO = 'G2'"), 0);
    EXPECT_EQ(contarFilas("PRO_CON_SUMARIA_DET", "COD_GRUPO = 'G2'"), 0);
    EXPECT_EQ(contarFilas("PRO_CON_SUMARIA_II_DET", "COD_GRUPO = 'G1'"), 3);
    EXPECT_EQ(contarFilas("PRO_CON_CUENTAS_CONTABLES", "ID_PROYECTO = 77"), 5);
}
