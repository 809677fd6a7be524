#include "libro_prueba.h"

#include "imports/hoja_excel.h"

#include <gtest/gtest.h>

namespace hoja_excel {
namespace {

TEST(HojaExcel, LetrasDeColumna)
{
    const std::pair<int, const char*> casos[] = {{1, "A"},   {26, "Z"},  {27, "AA"},   {52, "AZ"}, {53, "BA"},
                                                 {78, "BZ"}, {79, "CA"}, {703, "AAA"}, {0, ""},    {-3, ""}};
    for (const auto& [n, letras] : casos)
        EXPECT_EQ(Dame_Letra_Columna(n), QString(letras)) << n;
}

TEST(HojaExcel, FormatosQueMuestranFechas)
{
    const std::pair<const char*, bool> casos[] = {
        {"dd/mm/yyyy", true}, {"d-mmm-yy", true},   {"[$-409]mmmm d, yyyy", true},
        {"General", false},   {"#,##0.00", false},  {"0.00\" días\"", false},
        {"hh:mm", false},     {"[Red]0.00", false}, {"yyyy", true}};
    for (const auto& [codigo, fecha] : casos)
        EXPECT_EQ(formatoDeFecha(codigo), fecha) << codigo;
}

TEST(HojaExcel, LeeTodasLasColumnasUsadasDeLaHojaElegida)
{
    LibrosDePrueba libros;
    // the first row is narrower than the data under it; the second sheet is another one
    const QString ruta =
        libros.libro({{{T("Cuenta")}, {T("43000001"), N(10.5), V(), F(QDate(2009, 2, 1))}}, {{T("otra hoja")}}});
    const Hoja h = LibrosDePrueba::lee(ruta);
    EXPECT_EQ(h.filas(), 2);
    EXPECT_EQ(h.columnas(), 4);
    EXPECT_EQ(h.celda(1, 0).texto, "43000001");
    EXPECT_EQ(h.celda(1, 1).tipo, Celda::Tipo::Numero);
    EXPECT_EQ(h.celda(1, 1).numero, 10.5);
    EXPECT_TRUE(h.celda(1, 2).vacia());
    EXPECT_EQ(h.celda(1, 3).tipo, Celda::Tipo::Fecha);
    EXPECT_EQ(fechaDeSerie(h.celda(1, 3).numero), QDate(2009, 2, 1));
    const Hoja otra = LibrosDePrueba::lee(ruta, 1);
    EXPECT_EQ(otra.filas(), 1);
    EXPECT_EQ(otra.celda(0, 0).texto, "otra hoja");
}

}  // namespace
}  // namespace hoja_excel
