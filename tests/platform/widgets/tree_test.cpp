#include "platform/widgets/tree.h"
#include "platform/widgets/col_nodes.h"
#include "platform/widgets/widget_error.h"

#include <gtest/gtest.h>

namespace {

long numeroDeError(const std::function<void()>& paso)
{
    try {
        paso();
    } catch (const WidgetError& e) {
        return e.number();
    }
    return 0;
}

TEST(Arbol, NodosPorClaveConNivelesYPosiciones)
{
    Tree tree;
    tree.addNode("", "", "Ver todas las cuentas");
    tree.addNode("", "C1|4|1", "4 Acreedores y deudores");
    tree.addNode("C1|4|1", "C2|43|4|2", "43(4) Clientes");
    QTreeWidgetItem* cuenta = tree.addNode("C2|43|4|2", "C3|430|3", "430 Clientes", 2, 3);
    tree.addNode("", "C1|5|4", "5 Cuentas financieras");

    EXPECT_EQ(tree.nodeCount(), 5);
    EXPECT_EQ(Tree::level(cuenta), 3);
    EXPECT_EQ(Tree::key(cuenta->parent()), "C2|43|4|2");
    EXPECT_EQ(tree.nodeAt(4), cuenta);
    EXPECT_EQ(tree.nodeIndex(cuenta), 4);
    EXPECT_EQ(tree.node("C1|5|4")->text(0), "5 Cuentas financieras");
    EXPECT_EQ(tree.node("C9"), nullptr);
    EXPECT_EQ(Tree::image(cuenta), 2);

    Tree::setBold(cuenta, true);
    Tree::setStruck(cuenta, true);
    Tree::setForeColor(cuenta, QColor(128, 0, 0));
    EXPECT_TRUE(Tree::isBold(cuenta));
    EXPECT_TRUE(Tree::isStruck(cuenta));
    EXPECT_EQ(cuenta->foreground(0).color(), QColor(128, 0, 0));

    // Removing a node takes its subtree; later positions close up.
    tree.removeNode("C1|4|1");
    EXPECT_EQ(tree.nodeCount(), 2);
    EXPECT_EQ(tree.node("C3|430|3"), nullptr);
    EXPECT_EQ(tree.nodeAt(2)->text(0), "5 Cuentas financieras");
    tree.addNode("", "C3|430|3", "430 Clientes");  // its key is free again
}

TEST(Arbol, ErroresClarosEnVezDeFallos)
{
    Tree tree;
    tree.addNode("", "G4", "GRUPO 4");
    struct Caso {
        const char* que;
        std::function<void()> paso;
        long numero;
    };
    const Caso casos[] = {
        {"padre que no existe", [&] { tree.addNode("G9", "4300", "4300"); }, widget_errors::kElementNotFound},
        {"clave repetida", [&] { tree.addNode("", "G4", "otro"); }, widget_errors::kKeyNotUnique},
        {"posición fuera", [&] { tree.nodeAt(2); }, widget_errors::kOutOfRange},
        {"quitar clave que no existe", [&] { tree.removeNode("G9"); }, widget_errors::kElementNotFound},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_EQ(numeroDeError(c.paso), c.numero);
    }
    EXPECT_EQ(tree.nodeCount(), 1);
    try {
        tree.addNode("G9", "4300", "4300 Clientes");
    } catch (const WidgetError& e) {
        EXPECT_TRUE(e.description().contains("G9"));
    }
}

TEST(Arbol, SoltarUnNodoSoloAvisa)
{
    Tree tree;
    QTreeWidgetItem* a = tree.addNode("", "A", "A");
    QTreeWidgetItem* b = tree.addNode("", "B", "B");
    tree.setDropHighlight(b);
    EXPECT_EQ(tree.dropHighlight(), b);
    tree.removeNode(b);
    EXPECT_EQ(tree.dropHighlight(), nullptr);  // never left pointing at a deleted node
    EXPECT_EQ(tree.nodeCount(), 1);
    EXPECT_EQ(tree.nodeAt(1), a);
}

TEST(COL_Nodes, ColeccionConClavesYPosicionesDesdeUno)
{
    COL_Nodes nodos;
    nodos.Add("430 Clientes", 3, "", "", "C3|430|1", 4, 5, "C3|430|1");
    nodos.Add("4300001 Cliente A", 4, "", "C3|430|1", "F4|4300001|1", 6, 6, "F4|4300001|1");
    nodos.Add("sin clave", 5, "", "", "", 0, 0);
    EXPECT_EQ(nodos.Count(), 3);
    EXPECT_EQ(nodos.Item(2).Parent, "C3|430|1");
    EXPECT_EQ(nodos.Item("f4|4300001|1").Text, "4300001 Cliente A");  // keys ignore case

    QStringList orden;
    for (const CLS_Node& n : nodos)
        orden.append(n.Text);
    EXPECT_EQ(orden, (QStringList{"430 Clientes", "4300001 Cliente A", "sin clave"}));

    struct Caso {
        const char* que;
        std::function<void()> paso;
        long numero;
    };
    const Caso casos[] = {
        {"clave repetida", [&] { nodos.Add("x", 0, "", "", "", 0, 0, "C3|430|1"); }, widget_errors::kDuplicateKey},
        {"posición 0", [&] { nodos.Item(0); }, widget_errors::kOutOfRange},
        {"posición pasada", [&] { nodos.Item(4); }, widget_errors::kOutOfRange},
        {"clave ausente", [&] { nodos.Item("nada"); }, widget_errors::kInvalidCall},
        {"quitar clave ausente", [&] { nodos.Remove("nada"); }, widget_errors::kInvalidCall},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_EQ(numeroDeError(c.paso), c.numero);
    }

    nodos.Remove("C3|430|1");
    EXPECT_EQ(nodos.Count(), 2);
    EXPECT_EQ(nodos.Item(1).Text, "4300001 Cliente A");
    nodos.Add("otra vez", 0, "", "", "", 0, 0, "C3|430|1");  // the key is free after Remove
    nodos.Remove(2);                                         // "sin clave"
    EXPECT_EQ(nodos.Count(), 2);
    EXPECT_EQ(nodos.Item(2).Text, "otra vez");
    EXPECT_EQ(nodos.Item("c3|430|1").Text, "otra vez");
}

}  // namespace
