#include "plan_prueba.h"

#include "accounting/elementos_plan.h"
#include "core/conexion.h"

using namespace elementos_plan;
using planes_contables::Contexto;

using ElementosPlan = PlanPrueba;

TEST(TiposDeElemento, PorElSegundoCaracterDeLaClave)
{
    struct Caso {
        const char* clave;
        Tipo alta;
        Tipo modificacion;
    };
    const Caso casos[] = {
        {"C1|10|1", Tipo::SumariaII, Tipo::Sumaria}, {"C2|100|1|1", Tipo::Mayor, Tipo::SumariaII},
        {"C3|430|1", Tipo::Auxiliar, Tipo::Mayor},   {"F4|4300|1", Tipo::Auxiliar, Tipo::Auxiliar},
        {"", Tipo::Sumaria, Tipo::Sumaria},          {"C8888", Tipo::Sumaria, Tipo::Sumaria},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave);
        EXPECT_EQ(tipoAlta(c.clave), c.alta);
        EXPECT_EQ(tipoModificacion(c.clave), c.modificacion);
    }
}

TEST_F(ElementosPlan, AltaPorTipo)
{
    const Contexto c = crearPlan(true);
    Contexto g2 = c;
    g2.grupo = "G2";
    struct Caso {
        const Contexto* ctx;
        Tipo tipo;
        const char* seleccionada;
        Elemento e;
        const char* rechazo;
        Cambio cambio;
    };
    const Caso casos[] = {
        {&c,
         Tipo::Sumaria,
         "",
         {"10", "Otra"},
         "La Cta./Ref ya existe en el plan contable de este proyecto.",
         {"sumaria repetida en el grupo"}},
        {&g2,
         Tipo::Sumaria,
         "",
         {"10", "Activo G2"},
         "",
         {"misma sumaria en otro grupo", {}, {"scab G2|10|Activo G2"}}},
        {&c,
         Tipo::SumariaII,
         "C1|10|1",
         {"100", "Otra", "1"},
         "La Cta./Ref ya existe en el plan contable de este proyecto.",
         {"sumaria II repetida"}},
        {&c,
         Tipo::SumariaII,
         "C1|10|1",
         {"100", "Segundo bloque", "2"},
         "",
         {"otro bloque", {}, {"s2cab G1|100|2|Segundo bloque", "sdet G1|10|100|2"}}},
        {&c,
         Tipo::Mayor,
         "C2|100|1|1",
         {"57", "Corto"},
         "La cuenta 572 existe como cuenta de mayor para esta cuenta.",
         {"un mayor más largo empieza por el nuevo"}},
        {&c,
         Tipo::Mayor,
         "C2|100|1|1",
         {"5", "Uno"},
         "La cuenta 572 existe como cuenta de mayor para esta cuenta.",
         {"un carácter"}},
        {&c,
         Tipo::Mayor,
         "C2|100|1|1",
         {"5721", "Largo"},
         "La cuenta 572 existe como cuenta de mayor para esta cuenta.",
         {"el nuevo empieza por un mayor"}},
        {&c,
         Tipo::Mayor,
         "C2|100|1|1",
         {"043", "Cero"},
         "La cuenta 0430 existe como cuenta de mayor para esta cuenta.",
         {"0430 no es 430"}},
        {&c,
         Tipo::Mayor,
         "C2|101|1|2",
         {"57_", "Guion"},
         "",
         {"el _ tecleado no es comodín", {}, {"cta 57_|57_|M|Guion", "s2det G1|101|1|57_"}}},
        {&c,
         Tipo::Mayor,
         "C2|100|1|1",
         {"600", "Ventas", {}, QString("A"), -1},
         "",
         {"mayor nuevo", {}, {"cta 600|600|M|Ventas", "s2det G1|100|1|600"}}},
        {&c,
         Tipo::Auxiliar,
         "C3|430|1",
         {"43000001", "Otra"},
         "La Cta./Ref ya existe en el plan contable de este proyecto.",
         {"auxiliar repetida"}},
        {&c,
         Tipo::Auxiliar,
         "C3|572|3",
         {"O'Neil 50%", "Banco's"},
         "",
         {"comilla y porcentaje", {}, {"cta O'Neil 50%|572|A|Banco's"}}},
        {&c,
         Tipo::SumariaII,
         "C1|10|1",
         {"300", "Bloque", "x"},
         "El bloque debe ser un número",
         {"bloque no numérico"}},
        {&c, Tipo::SumariaII, "C1|10|1", {"300", "Bloque", ""}, "El bloque es obligatorio", {"sin bloque"}},
        {&c, Tipo::Mayor, "C2|100|1|1", {"", "Nombre"}, "El número de Cta./Ref es obligatorio", {"sin número"}},
        {&c, Tipo::Mayor, "C2|100|1|1", {"610", ""}, "El nombre de Cta./Ref es obligatorio", {"sin nombre"}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.cambio.nombre);
        con().BeginTrans();
        const auto antes = estado(c) + estado(g2);
        EXPECT_EQ(alta(con(), *k.ctx, k.tipo, k.seleccionada, k.e), k.rechazo);
        comprobarCambio(antes, estado(c) + estado(g2), k.cambio);
        con().RollbackTrans();
    }
    // The new ledger account carries its type, balance side and locks.
    alta(con(), c, Tipo::Mayor, "C2|100|1|1", {"600", "Ventas", {}, QString("A"), -1});
    EXPECT_EQ(contarFilas("PRO_CON_CUENTAS_CONTABLES",
                          "CODIGO = '600' AND TIPO_CTA = 'A' AND SALDO_ESPERADO = -1 "
                          "AND BLOQUEO_PROYECTO = 1 AND BLOQUEO_SISTEMA = 1"),
              1);
}

TEST_F(ElementosPlan, AltaQueFallaNoDejaNada)
{
    const Contexto c = crearPlan(true);
    // A stray link row makes the ledger's link insert fail after its account row is in.
    con().ejecuta(
        "INSERT INTO PRO_CON_SUMARIA_II_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, BLOQUE, CUENTA) "
        "VALUES ('PT', 77, 'G1', '100', 1, '650')");
    const auto antes = estado(c);
    EXPECT_THROW(alta(con(), c, Tipo::Mayor, "C2|100|1|1", {"650", "Ventas"}), ErrorEjecucion);
    EXPECT_EQ(estado(c), antes);
}

TEST_F(ElementosPlan, NodoNuevoConElContador)
{
    arbol_plan::Contadores n{1, 2, 3, 4};
    const auto nodo = nodoAlta(Tipo::SumariaII, "C1|10|1", {"300", "Nuevo", "2"}, " Nuevo ", n);
    EXPECT_EQ(nodo.clave, "C2|300|2|3");
    EXPECT_EQ(nodo.padre, "C1|10|1");
    EXPECT_EQ(nodo.texto, "300(2)  Nuevo ");
    EXPECT_EQ(nodoAlta(Tipo::Sumaria, "", {"20", "Pasivo"}, " Pasivo", n).clave, "C1|20|2");
    EXPECT_EQ(nodoAlta(Tipo::Auxiliar, "C3|430|1", {"4309", "X"}, "X", n).clave, "F4|4309|5");
}

TEST_F(ElementosPlan, ModificacionPorTipo)
{
    const Contexto c = crearPlan(true);
    con().ejecuta(
        "INSERT INTO PRO_CON_SUMARIA_II_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, BLOQUE, CUENTA) "
        "VALUES ('PT', 77, 'G2', '100', 1, '430')");
    struct Caso {
        Tipo tipo;
        const char* clave;
        const char* padre;
        Elemento e;
        const char* rechazo;
        Cambio cambio;
        const char* nuevaClave;
    };
    const Caso casos[] = {
        {Tipo::Sumaria,
         "C1|10|1",
         "",
         {"10", "O'Brien 100% _x_"},
         "",
         {"descripción de sumaria", {"scab G1|10|Activo"}, {"scab G1|10|O'Brien 100% _x_"}},
         "C1|10|1"},
        {Tipo::SumariaII,
         "C2|100|1|1",
         "C1|10|1",
         {"100", "Nuevo nombre", "1"},
         "",
         {"descripción de sumaria II", {"s2cab G1|100|1|Inmovilizado"}, {"s2cab G1|100|1|Nuevo nombre"}},
         "C2|100|1|1"},
        {Tipo::Mayor,
         "C3|430|1",
         "C2|100|1|1",
         {"431", "Clientes"},
         "",
         {"recodificar un mayor lleva el código a sus auxiliares",
          {"cta 430|430|M|Clientes", "cta 43000001|430|A|Cliente uno", "cta 43000002|430|A|Cliente dos",
           "s2det G1|100|1|430"},
          {"cta 431|431|M|Clientes", "cta 43000001|431|A|Cliente uno", "cta 43000002|431|A|Cliente dos",
           "s2det G1|100|1|431"}},
         "C3|431|1"},
        {Tipo::Mayor,
         "C3|430|1",
         "C2|100|1|1",
         {"572", "Clientes"},
         "La Cta./Ref ya existe en el plan contable de este proyecto.",
         {"código de otro mayor"},
         "C3|572|1"},
        {Tipo::Auxiliar,
         "F4|43000001|1",
         "C3|430|1",
         {"43000009", "Nueva"},
         "",
         {"auxiliar", {"cta 43000001|430|A|Cliente uno"}, {"cta 43000009|430|A|Nueva"}},
         "F4|43000009|1"},
        {Tipo::Auxiliar,
         "F4|43000001|1",
         "C3|430|1",
         {"43000002", "Nueva"},
         "La Cta./Ref ya existe en el plan contable de este proyecto.",
         {"código de otra auxiliar"},
         "F4|43000002|1"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.cambio.nombre);
        con().BeginTrans();
        const auto antes = estado(c);
        EXPECT_EQ(modificar(con(), c, k.tipo, k.clave, k.padre, k.e), k.rechazo);
        comprobarCambio(antes, estado(c), k.cambio);
        EXPECT_EQ(claveModificada(k.tipo, k.clave, k.e), k.nuevaClave);
        con().RollbackTrans();
    }
    EXPECT_THROW(modificar(con(), c, Tipo::Mayor, "C3|999|1", "C2|100|1|1", {"998", "X"}), ErrorEjecucion);
}

// The journal lines a ledger account's new code takes out of the group's lead schedules, which reach the
// journal's accounts by the ledger code as their start.
TEST_F(ElementosPlan, ApuntesQueUnNuevoCodigoSacaDeLasSumarias)
{
    const Contexto proyecto = crearPlan(true);
    const Contexto plantilla = crearPlan(false);
    mayor(proyecto, "", 0, "600", "Sin sumaria");
    int id = 0;
    for (const auto& [p, cuenta] : {std::pair{77, "43000001"},
                                    {77, "43000001 "},
                                    {77, "4310001"},
                                    {77, "5720001"},
                                    {77, "6000001"},
                                    {78, "43000009"}})
        con().ejecuta(
            "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, CUENTA) "
            "VALUES (?, ?, 2009, 1, ?)",
            {++id, p, cuenta});
    struct Caso {
        const Contexto* ctx;
        const char* viejo;
        const char* nuevo;
        long long apuntes;
    };
    const Caso casos[] = {
        {&proyecto, "430", "431", 2},   // the other project's line does not count
        {&proyecto, "430", "43", 0},    // every 430... line begins with 43
        {&proyecto, "430", "430", 0},   // unchanged
        {&proyecto, "572", "5721", 1},  // 5720001 does not begin with 5721
        {&proyecto, "600", "601", 0},   // no sub-schedule of the group holds 600
        {&plantilla, "430", "431", 0},  // a template has no journal
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.viejo) + " -> " + k.nuevo);
        EXPECT_EQ(apuntesFueraDeSumarias(con(), *k.ctx, k.viejo, k.nuevo), k.apuntes);
    }
}

TEST_F(ElementosPlan, LeeLoGuardado)
{
    const Contexto c = crearPlan(true);
    con().ejecuta("UPDATE PRO_CON_CUENTAS_CONTABLES SET TIPO_CTA = 'A', SALDO_ESPERADO = 2 WHERE CODIGO = '430'");
    const auto m = leer(con(), c, Tipo::Mayor, "C3|430|1", "C2|100|1|1");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->descripcion, "Clientes");
    EXPECT_EQ(m->tipoCta.toString(), "A");
    EXPECT_EQ(m->saldoEsperado, 2);
    const auto s2 = leer(con(), c, Tipo::SumariaII, "C2|101|1|2", "C1|10|1");
    ASSERT_TRUE(s2);
    EXPECT_EQ(s2->bloque, "1");
    EXPECT_FALSE(leer(con(), c, Tipo::Auxiliar, "F4|43000001|1", "C3|572|3"));
    EXPECT_TRUE(leer(con(), c, Tipo::Auxiliar, "F4|43000001|1", "C77774"));
}
