#include "admin/ui/ficha_lista.h"

#include <gtest/gtest.h>

namespace {

TEST(ClientesFichaListaPanel, SeCentraSoloDondeLaVentanaEsMayor)
{
    const QSize panel(700, 600);
    const QPoint antes(10, 20);
    struct Caso {
        const char* nombre;
        QSize ventana;
        QPoint lugar;
    };
    const Caso casos[] = {{"más ancha y más alta", {900, 900}, {100, 150 - 40}},
                          {"más estrecha", {600, 900}, {10, 110}},
                          {"apenas más alta: el borde superior no se pierde", {900, 650}, {100, 0}},
                          {"más baja", {900, 500}, {100, 20}},
                          {"igual de ancha y alta", {700, 600}, {10, 20}},
                          {"menor en todo", {300, 200}, {10, 20}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(ficha_lista::colocaPanel(c.ventana, panel, antes), c.lugar);
    }
}

}  // namespace
