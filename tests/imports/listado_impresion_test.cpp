#include "imports/listado_impresion.h"

#include <gtest/gtest.h>

namespace {

TEST(ListadoImpresion, LineasSeCortanEnBlancosSinPerderTexto)
{
    const auto mide = [](const QString& s) { return int(s.size()); };
    struct Caso {
        const char* texto;
        int ancho;
        QStringList piezas;
    } casos[] = {
        {"uno dos tres", 7, {"uno dos", "tres"}},
        {"corto", 10, {"corto"}},
        {"", 10, {""}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},                     // a word wider than the line is broken inside
        {"  (12)(CUENTA) ERROR", 9, {"  (12)(CU", "ENTA)", "ERROR"}},  // the opening blanks stay
        {"uno   dos", 4, {"uno", "dos"}},
        {"x", 0, {"x"}},  // nothing fits: one character a line, no endless loop
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(listado_impresion::partirLinea(QString::fromUtf8(c.texto), c.ancho, mide), c.piezas);
    }
}

}  // namespace
