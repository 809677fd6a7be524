#include "libro_prueba.h"

#include "imports/hoja_excel.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/workbook_io.h"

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

// The preview read row by row from an xlsx shows each cell as the workbook read whole and computed shows
// it, over the same rows and columns; a workbook that is no xlsx, or an xlsx formula without its stored
// result, is read whole.
TEST(HojaExcel, LaVistaMuestraCadaCeldaComoElLibroLeidoEntero)
{
    LibrosDePrueba libros;
    using G = CeldaGuardada;
    const QList<QList<G>> guardadas = {
        {{G::Compartida, "Cuenta"}, {G::Compartida, "Fecha"}, {G::Compartida, "Importe"}, {G::EnLinea, "Nota"}},
        {{G::Numero, "43000001"}, {G::FechaSerie, "39815"}, {G::NumeroImporte, "1234.5"}, {G::EnLinea, "a | b"}},
        {{G::Compartida, "57200001"}, {G::FechaPropia, "40178"}, {G::NumeroImporte, "-0.005"}, {G::Numero, "2.1105"}},
    };
    const struct {
        const char* nombre;
        QString ruta;
    } casos[] = {
        {"escrito por el programa, dos hojas, una fila vacía entre medias, filas más anchas que la primera",
         libros.libro({{{T("Cuenta")}, {}, {T("43000001"), N(10.5), V(), F(QDate(2009, 2, 1))}, {V(), N(-3)}},
                       {{T("otra hoja"), N(1e-7)}}})},
        {"guardado por una hoja de cálculo", libros.libroGuardado(guardadas)},
        {"fórmulas con su resultado", libros.libroConFormulas({{10, 0.21}, {2.5, 1.21}}, "#,##0.00")},
        {"fórmula sin resultado", libros.libroGuardado({{{G::Numero, "2"}, {G::Formula, "A1*3"}}})},
        {"fórmulas de resultado vacío, como las escribe openpyxl",
         libros.libroGuardado({{{G::Numero, "2.5"}, {G::FormulaVacia, "A1*3"}, {G::FormulaVaciaCorta, "-B1/2"}}})},
        {"formato antiguo", libros.xlsGuardado(guardadas)},
    };
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const spreadsheet::Workbook libro = spreadsheet::loadWorkbook(c.ruta).workbook;
        ASSERT_EQ(leeVista(c.ruta, 0).hojas, hojas(libro));
        for (int h = 0; h < libro.sheetCount(); ++h) {
            const Vista v = leeVista(c.ruta, h).vista;
            const Hoja entera = leeHoja(libro, h);
            ASSERT_EQ(v.filas(), entera.filas()) << h;
            ASSERT_EQ(v.columnas(), entera.columnas()) << h;
            for (int r = 0; r < v.filas(); ++r)
                for (int col = 0; col < v.columnas(); ++col)
                    EXPECT_EQ(v.texto(r, col), entera.celda(r, col).tipo == Celda::Tipo::Vacia ? QString()
                                               : entera.celda(r, col).tipo == Celda::Tipo::Fecha
                                                   ? fechaDeSerie(entera.celda(r, col).numero).toString("dd/MM/yyyy")
                                                   : libro.displayText(h, {r, col}, es))
                        << h << ":" << r << ":" << col;
        }
    }
    // what the preview shows of a saved journal, as the client sees it
    const Vista v = leeVista(casos[1].ruta, 0).vista;
    EXPECT_EQ(v.texto(1, 2), "1.234,50");
    EXPECT_EQ(v.texto(1, 3), "a | b");
    EXPECT_EQ(v.texto(2, 0), "57200001");
    EXPECT_EQ(v.texto(9, 9), "");
}

// A date shows as dd/mm/yyyy whatever its cell's date format: openpyxl formats every date ISO-like
// ("yyyy-mm-dd h:mm:ss" a date and time, "yyyy-mm-dd" a date), a spreadsheet program as its locale does.
TEST(HojaExcel, LaVistaMuestraLasFechasComoDiaMesAno)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("fechas.xlsx");
    lxw_workbook* wb = workbook_new(QFile::encodeName(ruta).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Diario");
    const struct {
        const char* formato;
        double serie;
        const char* texto;
    } casos[] = {
        {"yyyy-mm-dd h:mm:ss", 45672, "15/01/2025"},
        {"yyyy-mm-dd h:mm:ss", 45672.4375, "15/01/2025 10:30:00"},
        {"yyyy-mm-dd", 45657, "31/12/2024"},
        {"mm-dd-yy", 45352, "01/03/2024"},
        {"#,##0.00", 45672, "45.672,00"},
    };
    lxw_row_t r = 0;
    for (const auto& c : casos) {
        lxw_format* f = workbook_add_format(wb);
        format_set_num_format(f, c.formato);
        worksheet_write_number(ws, r++, 0, c.serie, f);
    }
    workbook_close(wb);
    LibrosDePrueba libros;
    for (const QString& libro : {ruta, libros.xlsGuardado({{{CeldaGuardada::FechaPropia, "45672"}}})}) {
        const Vista v = leeVista(libro, 0).vista;
        if (libro != ruta) {
            EXPECT_EQ(v.texto(0, 0).toStdString(), "15/01/2025");  // an old-format workbook, read whole
            continue;
        }
        for (int i = 0; i < int(std::size(casos)); ++i)
            EXPECT_EQ(v.texto(i, 0).toStdString(), casos[i].texto) << casos[i].formato;
    }
}

}  // namespace
}  // namespace hoja_excel
