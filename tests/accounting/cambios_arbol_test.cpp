#include "plan_prueba.h"

#include "accounting/cambios_arbol.h"
#include "core/conexion.h"

using namespace cambios_arbol;
using planes_contables::Contexto;
using planes_contables::Tablas;

namespace {

class CambiosArbol : public PlanPrueba {
protected:
    Contexto planConDefectos()
    {
        const Contexto c = crearPlan(true);
        sumaria(c, "20", "Pasivo");
        mayor(c, "", 0, "600", "Sin sumaria");
        sumariaII(c, "", "200", 2, "Sin enlace");
        auxiliar(c, "990", "99000001", "Huerfana");
        con().ejecuta(
            "INSERT INTO PRO_CON_SUMARIA_II_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, BLOQUE, CUENTA) "
            "VALUES ('PT', 77, 'G2', '100', 1, '430')");
        return c;
    }
};

}  // namespace

TEST_F(CambiosArbol, CadaMovimientoCambiaSoloSuFila)
{
    const Contexto c = planConDefectos();
    struct Caso {
        const char* movida;
        const char* destino;
        Escritura escritura;
        Cambio cambio;
    };
    const Caso casos[] = {
        {"F4|43000001|1",
         "C3|572|3",
         Escritura::CuentaPadre,
         {"auxiliar a mayor", {"cta 43000001|430|A|Cliente uno"}, {"cta 43000001|572|A|Cliente uno"}}},
        {"C3|430|1",
         "C2|101|1|2",
         Escritura::SumariaIIDet,
         {"430 no es 0430", {"s2det G1|100|1|430"}, {"s2det G1|101|1|430"}}},
        {"C3|0430|2",
         "C2|100|1|1",
         Escritura::SumariaIIDet,
         {"0430 no es 430", {"s2det G1|101|1|0430"}, {"s2det G1|100|1|0430"}}},
        {"C3|600|4", "C2|100|1|1", Escritura::SumariaIIDetAlta, {"mayor sin sumaria II", {}, {"s2det G1|100|1|600"}}},
        {"C2|101|1|2",
         "C1|20|2",
         Escritura::SumariaDet,
         {"sumaria II a otra sumaria", {"sdet G1|10|101|1"}, {"sdet G1|20|101|1"}}},
        {"C2|200|2|3", "C1|10|1", Escritura::SumariaDetAlta, {"sumaria II sin enlace", {}, {"sdet G1|10|200|2"}}},
        {"C77774", "C1|10|1", Escritura::Ninguna, {"carpeta de revisión", {}, {}}},
        {"C3|430|1", "C1|10|1", Escritura::Ninguna, {"par que no se graba", {}, {}}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.cambio.nombre);
        con().BeginTrans();
        const auto antes = estado(c);
        EXPECT_EQ(grabarMovimiento(con(), c, k.movida, k.destino), k.escritura);
        comprobarCambio(antes, estado(c), k.cambio);
        con().RollbackTrans();
    }
}

TEST_F(CambiosArbol, MovimientoFallidoNoCambiaNada)
{
    const Contexto c = planConDefectos();
    const auto antes = estado(c);
    // An auxiliary account that is not in the plan, and a block the table cannot hold.
    EXPECT_THROW(grabarMovimiento(con(), c, "F4|55555|9", "C3|572|3"), ErrorEjecucion);
    EXPECT_THROW(grabarMovimiento(con(), c, "C3|600|4", "C2|100|x|1"), ErrorEjecucion);
    EXPECT_EQ(estado(c), antes);
}

TEST_F(CambiosArbol, CadaBorradoQuitaSusFilas)
{
    const Contexto c = planConDefectos();
    struct Caso {
        const char* clave;
        const char* padre;
        long long filas;
        Cambio cambio;
    };
    const Caso casos[] = {
        {"C1|20|2", "", 1, {"sumaria", {"scab G1|20|Pasivo"}, {}}},
        {"C2|100|1|1", "C1|10|1", 2, {"sumaria II", {"s2cab G1|100|1|Inmovilizado", "sdet G1|10|100|1"}, {}}},
        {"C2|200|2|3", "C77772", 1, {"sumaria II sin enlace", {"s2cab G1|200|2|Sin enlace"}, {}}},
        {"C3|430|1",
         "C2|100|1|1",
         2,
         {"mayor: su fila y su enlace del grupo, no el de G2", {"cta 430|430|M|Clientes", "s2det G1|100|1|430"}, {}}},
        {"C3|600|5", "C77773", 1, {"mayor en carpeta de revisión", {"cta 600|600|M|Sin sumaria"}, {}}},
        {"F4|43000002|2", "C3|430|1", 1, {"auxiliar", {"cta 43000002|430|A|Cliente dos"}, {}}},
        {"F4|99000001|3", "C77774", 1, {"auxiliar huérfana", {"cta 99000001|990|A|Huerfana"}, {}}},
        {"C77774", "C7777", 0, {"carpeta", {}, {}}},
        {"F4|43000001|1", "C3|572|3", 0, {"auxiliar bajo otro mayor", {}, {}}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.cambio.nombre);
        con().BeginTrans();
        const auto antes = estado(c);
        EXPECT_EQ(eliminarElemento(con(), c, k.clave, k.padre), k.filas);
        comprobarCambio(antes, estado(c), k.cambio);
        con().RollbackTrans();
    }
}
