#include "visor_prueba.h"

#include "ledger/visor_arbol.h"

using namespace visor_arbol;

namespace {

// "key<parent:text" per node, the first node left out.
QStringList visorNodos(const QStringList& codigos)
{
    QList<CuentaPlan> cuentas;
    for (const QString& c : codigos)
        cuentas << CuentaPlan{c, "d"};
    QStringList out;
    const QList<NodoPlan> nodos = construye(cuentas);
    for (const NodoPlan& n : nodos.mid(1))
        out << n.clave + "<" + n.padre + ":" + n.texto;
    return out;
}

}  // namespace

TEST(VisorArbol, ReglasDelArbol)
{
    struct Caso {
        const char* nombre;
        QStringList codigos;
        QStringList nodos;
    };
    const Caso casos[] = {
        {"430 y 4300 hermanas", {"430", "4300"}, {"4<:GRUPO 4", "43<4:Grupo 43", "430<43:430 d", "4300<43:4300 d"}},
        {"subcuenta bajo la de tres",
         {"430", "4300", "43000001"},
         {"4<:GRUPO 4", "43<4:Grupo 43", "430<43:430 d", "4300<43:4300 d", "43000001<430:43000001 d"}},
        {"subcuenta bajo la de cuatro",
         {"4300", "43000001"},
         {"4<:GRUPO 4", "43<4:Grupo 43", "4300<43:4300 d", "43000001<4300:43000001 d"}},
        {"sin mayor: grupo nuevo de tres",
         {"43000001"},
         {"4<:GRUPO 4", "43<4:GRUPO 43", "430<43:GRUPO 430", "43000001<430:43000001 d"}},
        {"la cuenta corta que llega después no duplica",
         {"43000001", "430"},
         {"4<:GRUPO 4", "43<4:GRUPO 43", "430<43:GRUPO 430", "43000001<430:43000001 d"}},
        {"códigos de uno y dos caracteres", {"1", "12", "120"}, {"1<:GRUPO 1", "12<1:Grupo 12", "120<12:120 d"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(visorNodos(c.codigos), c.nodos);
    }
    EXPECT_EQ(construye({}).size(), 1);
    EXPECT_EQ(construye({}).front().texto, "Ver todos los movimientos");
}

TEST_F(VisorPrueba, CuentasDeAsientosPorNodo)
{
    const QList<NodoPlan> nodos = construye(leePlan(con(), kVisorHijo, "PV"));
    EXPECT_EQ(nodos.size(), 14);  // the other plan's account is not in it
    const QHash<QString, qint32> porCuenta = asientosPorCuenta(con(), {kVisorHijo, 2009, 1});
    EXPECT_EQ(porCuenta.value("43000001"), 3);
    EXPECT_EQ(porCuenta.value("57200001"), 3);
    const QHash<QString, qint32> totales = acumula(nodos, porCuenta);
    // up the tree; an account without node counts under the longest node that starts its code (47700001
    // under group 4), and with none (10000001, 62900001) nowhere
    EXPECT_EQ(totales.value("43000001"), 3);
    EXPECT_EQ(totales.value("430"), 3);
    EXPECT_EQ(totales.value("4300"), 0);
    EXPECT_EQ(totales.value("4"), 4);
    EXPECT_EQ(totales.value("5"), 3);
    EXPECT_EQ(totales.value("7"), 2);
    EXPECT_FALSE(totales.contains("1"));
    EXPECT_FALSE(totales.contains(""));
}
