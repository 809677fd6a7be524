#include "platform/widgets/multi_column_combo.h"

#include <gtest/gtest.h>

#include "qt_print.h"

TEST(MultiColumnCombo, SeleccionaPorClaveRecortada)
{
    MultiColumnCombo combo;
    combo.setColumns({"Código", "Descripción"});
    combo.setBoundColumn(0);
    combo.setDisplayColumn(1);
    combo.addItemText("430  \tClientes");
    combo.addRow({"572", "Bancos"});
    combo.addRow({" 600 ", "Compras"});
    EXPECT_EQ(combo.currentIndex(), -1) << "filling the list selects nothing";
    EXPECT_EQ(combo.value(), "");

    struct Caso {
        const char* clave;
        bool encontrada;
        const char* texto;
    };
    const Caso casos[] = {
        {"430", true, "Clientes"},
        {" 600", true, "Compras"},
        {"572 ", true, "Bancos"},
        {"57", false, ""},
        {"", false, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.clave);
        EXPECT_EQ(combo.selectByKey(c.clave), c.encontrada);
        EXPECT_EQ(combo.currentText(), c.texto);
    }
    combo.selectByKey("572");
    EXPECT_EQ(combo.value(), "572");
    EXPECT_EQ(combo.columnValue(1), "Bancos");
}

TEST(MultiColumnCombo, LimiteDeFilasYVaciado)
{
    MultiColumnCombo combo;
    combo.setMaxDropDownRows(8);
    EXPECT_EQ(combo.maxDropDownRows(), 8);
    combo.addRow({"1", "uno", "extra"});
    EXPECT_EQ(combo.columns(), 3);
    combo.selectByKey("1");
    combo.clearRows();
    EXPECT_EQ(combo.rows(), 0);
    EXPECT_EQ(combo.value(), "");
}
