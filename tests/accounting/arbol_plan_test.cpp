#include "plan_prueba.h"

#include "accounting/arbol_plan.h"
#include "accounting/revision_plan.h"
#include "core/conexion.h"

using namespace arbol_plan;

namespace {
QStringList lineas(const QVector<Nodo>& nodos)
{
    QStringList out;
    for (const auto& n : nodos)
        out << n.clave + " < " + n.padre + " : " + n.texto;
    return out;
}
}  // namespace

TEST(ClavesDelArbol, CamposYPrefijo)
{
    struct Caso {
        const char* clave;
        int n;
        const char* campo;
        const char* prefijo;
    };
    const Caso casos[] = {
        {"C2|430|7|3", 2, "430", "C2"}, {"C2|430|7|3", 3, "7", "C2"}, {"F4|0430|12", 2, "0430", "F4"},
        {"C3||5", 2, "", "C3"},         {"C77772", 2, "", ""},        {"", 1, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave);
        EXPECT_EQ(campo(c.clave, c.n), c.campo);
        EXPECT_EQ(prefijo(c.clave), c.prefijo);
    }
}

using ArbolPlan = PlanPrueba;

TEST_F(ArbolPlan, CargaLaJerarquiaDelGrupo)
{
    const auto c = crearPlan(true);
    Contadores n{9, 9, 9, 9};
    EXPECT_EQ(lineas(cargar(con(), c, n)),
              QStringList({" <  : Ver todas las cuentas", "C1|10|1 <  : 10 Activo",
                           "C2|100|1|1 < C1|10|1 : 100(1) Inmovilizado", "C3|430|1 < C2|100|1|1 : 430 Clientes",
                           "F4|43000001|1 < C3|430|1 : 43000001 Cliente uno",
                           "F4|43000002|2 < C3|430|1 : 43000002 Cliente dos", "C2|101|1|2 < C1|10|1 : 101(1) Tesoreria",
                           "C3|0430|2 < C2|101|1|2 : 0430 Cuenta cero", "C3|572|3 < C2|101|1|2 : 572 Bancos"}));
    EXPECT_EQ(n.sum, 1);
    EXPECT_EQ(n.sumII, 2);
    EXPECT_EQ(n.mayor, 3);
    EXPECT_EQ(n.aux, 2);

    // Another group of the same plan shows only its own schedules; the template family is empty.
    auto g2 = c;
    g2.grupo = "G2";
    EXPECT_EQ(cargar(con(), g2, n).size(), 1);
    EXPECT_EQ(cargar(con(), contexto(false), n).size(), 1);
}

TEST_F(ArbolPlan, RevisionArchivaCadaDefecto)
{
    const auto c = crearPlan(false);
    auto g2 = c;
    g2.grupo = "G2";
    mayor(g2, "300", 1, "600", "Ventas");  // listed only by another group
    auxiliar(c, "600", "60000001", "Venta uno");
    auxiliar(c, "600", "60000002", "Venta dos");
    mayor(c, "", 0, "700", "Otros");  // in no schedule at all
    auxiliar(c, "990", "99000001", "Huerfana");
    mayor(c, "101", 1, "800", "Nula");
    con().ejecuta("UPDATE USU_CON_CUENTAS_CONTABLES SET CTA_PADRE = NULL WHERE CODIGO = '800'");
    sumariaII(c, "", "200", 2, "Sin enlace");

    Contadores n;
    const auto cargados = cargar(con(), c, n);
    long filas = 0;
    const auto r = revision_plan::revisar(con(), c, cargados, n, [&](long f) { filas = f; });
    EXPECT_TRUE(r.problemas);
    EXPECT_EQ(
        lineas(r.nodos),
        QStringList({"C8888 <  : SIN CLASIFICAR", "C3|600|1 < C8888 : 600 Ventas",
                     "F4|60000001|1 < C3|600|1 : 60000001 Venta uno", "F4|60000002|2 < C3|600|1 : 60000002 Venta dos",
                     "C3|700|2 < C8888 : 700 Otros", "C7777 <  : CONFLICTOS", "C77774 < C7777 : Auxiliar",
                     "F4|99000001|3 < C77774 : 99000001 Huerfana (Padre no encontrado: 990)", "C77773 < C7777 : Mayor",
                     "C3|700|3 < C77773 : 700 Otros", "C77772 < C7777 : Sumaria II",
                     "C2|200|2|3 < C77772 : 200(2)  Sin enlace"}));
    EXPECT_EQ(filas, 8);
    EXPECT_EQ(n.mayor, 3);
    EXPECT_EQ(n.aux, 3);
    EXPECT_EQ(n.sumII, 3);
}

TEST_F(ArbolPlan, PlanSanoNoAnadeNada)
{
    const auto c = crearPlan(true);
    Contadores n;
    const auto r = revision_plan::revisar(con(), c, cargar(con(), c, n), n);
    EXPECT_FALSE(r.problemas);
    EXPECT_TRUE(r.nodos.isEmpty());
}
