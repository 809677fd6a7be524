#include "schedules/datos_sumarias.h"

#include "core/conexion.h"
#include "platform/spreadsheet/workbook.h"
#include "schedules/comentarios_sumaria.h"
#include "schedules/hoja_sumaria.h"

using namespace hoja_sumaria;
using saldos_sumaria::Linea_Sumaria;
using spreadsheet::CellRef;

namespace {

Linea_Sumaria lineaHoja(int bloque, const char* cuenta, saldos_sumaria::Importe actual, saldos_sumaria::Importe ajuste)
{
    Linea_Sumaria l;
    l.Sumaria = "100";
    l.Bloque = bloque;
    l.Cuenta = cuenta;
    l.Descripcion = QStringLiteral("Cuenta ") + cuenta;
    l.Saldo_Actual = actual;
    l.Ajustes = ajuste;
    l.Ajustado = actual + ajuste;
    l.Saldo_Anterior = 1;
    return l;
}

saldos_sumaria::Contexto contextoHoja()
{
    saldos_sumaria::Contexto c;
    c.Codigo_Sumaria = "100";
    c.actual = {91, "2025", 1, "31/12/2025"};
    c.anterior = {90, "2024", 2, ""};
    c.preActual = {91, "2025", 3, "30/09/2025"};
    return c;
}

QString texto(const spreadsheet::Workbook& b, const char* celda)
{
    return b.displayText(0, *spreadsheet::parseAddress(QString::fromLatin1(celda)),
                         comentarios_sumaria::localeComentarios());
}

QString valor(const spreadsheet::Workbook& b, const char* celda)
{
    const auto v = b.value(0, *spreadsheet::parseAddress(QString::fromLatin1(celda)));
    return v.kind == spreadsheet::CellKind::Number ? QString::number(v.number, 'f', 2) : v.text;
}

}  // namespace

TEST(LetraColumna, LimitesDeCadaTramo)
{
    const std::pair<int, const char*> casos[] = {{1, "A"},   {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"},
                                                 {78, "BZ"}, {79, ""},  {0, ""},    {-1, ""}};
    for (const auto& [n, letras] : casos)
        EXPECT_EQ(Dame_Letra_Columna(n), QString::fromLatin1(letras)) << n;
}

// One block of three accounts: lines 2-4, total 6, marks 7, footer 9-13, zone 15-24.
TEST(HojaSumaria, UnBloqueDeTresCuentas)
{
    spreadsheet::Workbook b;
    Geometria g;
    const std::vector<Linea_Sumaria> lineas = {lineaHoja(1, "570", 10, 0), lineaHoja(1, "572", -123450, 5),
                                               lineaHoja(1, "4300", 1, -1)};
    ASSERT_TRUE(Cargar_sumaria(b, contextoHoja(), lineas, Crea_Formatos_Celdas(), g));
    EXPECT_EQ(b.sheetName(0), "Sumaria  100");
    EXPECT_EQ(valor(b, "E1"), "Año actual 31/12/2025");
    EXPECT_EQ(valor(b, "H1"), "Año anterior ");
    EXPECT_EQ(valor(b, "G1"), "Ajustado ");
    EXPECT_EQ(valor(b, "A2"), "570");
    EXPECT_EQ(valor(b, "A4"), "4300");
    EXPECT_EQ(texto(b, "E3"), "-1.234,50");
    EXPECT_EQ(texto(b, "G4"), "");  // a zero shows empty
    EXPECT_EQ(valor(b, "A5"), "");
    EXPECT_EQ(valor(b, "D6"), "Total");
    EXPECT_EQ(valor(b, "E6"), "-1234.39");  // 0.10 - 1234.50 + 0.01, exact
    EXPECT_EQ(valor(b, "G6"), "-1234.35");
    EXPECT_EQ(valor(b, "I6"), "");
    EXPECT_EQ(valor(b, "E7"), "4100");
    EXPECT_EQ(valor(b, "H7"), "4100");
    EXPECT_EQ(valor(b, "J7"), "@");
    EXPECT_EQ(valor(b, "K7"), "@");
    EXPECT_EQ(valor(b, "F7"), "");
    EXPECT_EQ(valor(b, "B8"), "");
    EXPECT_EQ(valor(b, "B9"), "@ Obtenido de los siguientes datos y versiones:");
    EXPECT_EQ(valor(b, "B10"), "          Año actual: 2025 Versión: 1");
    EXPECT_EQ(valor(b, "B12"), "          Preliminar año actual: 30/09/2025");
    EXPECT_EQ(valor(b, "B13"), "          Preliminar año anterior: ");
    EXPECT_EQ(g.Fila_Inicio_Zona, 15);
    EXPECT_EQ(g.Fila_Fin_Zona, 24);
    EXPECT_EQ(spreadsheet::rangeText(*b.printArea(0)), "A1:K24");
    EXPECT_FALSE(b.hasFormula(0, CellRef{5, 4}));
    EXPECT_EQ(b.format(0, CellRef{14, 0}).fill->foreground, QColor(192, 192, 192));
    EXPECT_EQ(*b.format(0, CellRef{0, 4}).fontSize, 7);  // headings of E..K one point smaller
    EXPECT_EQ(*b.format(0, CellRef{0, 0}).fontSize, 8);
}

// A description longer than its column takes the lines it needs in its row; a short one keeps one line.
TEST(HojaSumaria, DescripcionLargaEnteraEnSuFila)
{
    spreadsheet::Workbook b;
    Geometria g;
    std::vector<Linea_Sumaria> lineas = {lineaHoja(1, "570", 10, 0), lineaHoja(1, "572", 5, 0)};
    lineas[1].Descripcion = "Bancos e instituciones de crédito c/c vista, euros, cuentas restringidas";
    ASSERT_TRUE(Cargar_sumaria(b, contextoHoja(), lineas, Crea_Formatos_Celdas(), g));
    EXPECT_EQ(b.rowHeight(0, 1), spreadsheet::kDefaultRowHeight);
    EXPECT_GE(b.rowHeight(0, 2), 4 * 10.0) << "four lines of an 8-point description";
    EXPECT_TRUE(b.format(0, CellRef{2, 1}).wrap.value_or(false));
}

// Two blocks of two accounts: the second block's total counts its own lines only.
TEST(HojaSumaria, DosBloques)
{
    spreadsheet::Workbook b;
    Geometria g;
    const std::vector<Linea_Sumaria> lineas = {lineaHoja(1, "570", 100, 0), lineaHoja(1, "572", 200, 0),
                                               lineaHoja(2, "570", 1000, 0), lineaHoja(2, "4300", 2000, 0)};
    ASSERT_TRUE(Cargar_sumaria(b, contextoHoja(), lineas, Crea_Formatos_Celdas(), g));
    const std::pair<const char*, const char*> celdas[] = {
        {"A2", "570"},    {"A3", "572"},
        {"E5", "3.00"},   {"E6", "4100"},
        {"A8", "570"},    {"A9", "4300"},
        {"E11", "30.00"}, {"H11", "0.02"},
        {"E12", "4100"},  {"B14", "@ Obtenido de los siguientes datos y versiones:"}};
    for (const auto& [celda, esperado] : celdas)
        EXPECT_EQ(valor(b, celda), esperado) << celda;
    EXPECT_EQ(g.Fila_Inicio_Zona, 20);
}

// A stop keeps the lines written so far and the previous zone; nothing after them is written.
TEST(HojaSumaria, DetenerDejaLaZonaAnterior)
{
    spreadsheet::Workbook b;
    Geometria g;
    g.Fila_Inicio_Zona = 40;
    g.Fila_Fin_Zona = 49;
    int preguntas = 0;
    const std::vector<Linea_Sumaria> lineas = {lineaHoja(1, "570", 100, 0), lineaHoja(1, "572", 200, 0)};
    EXPECT_FALSE(Cargar_sumaria(b, contextoHoja(), lineas, Crea_Formatos_Celdas(), g, [&] { return ++preguntas > 2; }));
    EXPECT_EQ(valor(b, "A2"), "570");
    EXPECT_EQ(valor(b, "A3"), "");
    EXPECT_EQ(g.Fila_Inicio_Zona, 40);
    EXPECT_FALSE(b.printArea(0));
}

namespace {

class ComentariosSumaria : public DatosSumarias {
protected:
    comentarios_sumaria::Clave clave(int version) { return {kProyecto, kAuditor, kPlan, version, kGrupo, kSumaria}; }
};

}  // namespace

// Typed cells of the zone and of C, D, I survive a save and a rebuild, per current-year version; a formula
// comes back as a formula (also one whose result shows empty), a number as the number entered at full
// precision (never the cents the cell shows), a text holding "=" as text; cells of other columns above the
// zone are never saved.
TEST_F(ComentariosSumaria, IdaYVueltaPorVersion)
{
    const std::vector<Linea_Sumaria> lineas = {lineaHoja(1, "570", 100, 0), lineaHoja(1, "572", 200, 0),
                                               lineaHoja(1, "4300", 300, 0)};
    const Formatos f = Crea_Formatos_Celdas();
    spreadsheet::Workbook b;
    Geometria g;
    ASSERT_TRUE(Cargar_sumaria(b, contextoHoja(), lineas, f, g));
    b.setEntry(0, CellRef{14, 0}, "=E6*2");
    b.setNumber(0, CellRef{15, 1}, 1234.56);
    b.setText(0, CellRef{16, 2}, "a=b");
    b.setNumber(0, CellRef{17, 3}, 0.125);
    b.setEntry(0, CellRef{18, 4}, "=IF(E6>1,\"\",1)");
    b.applyFormat(0, {{17, 3}, {17, 3}}, [] {
        spreadsheet::CellFormat dosDecimales;
        dosDecimales.numberFormat = QStringLiteral("#,##0.00");
        return dosDecimales;
    }());
    ASSERT_EQ(b.displayText(0, CellRef{17, 3}, comentarios_sumaria::localeComentarios()), "0,13");
    ASSERT_EQ(b.displayText(0, CellRef{18, 4}), "");
    b.setText(0, CellRef{1, 2}, "R-1");
    b.setText(0, CellRef{1, 5}, "no se guarda");
    const auto celdas = comentarios_sumaria::celdasAGuardar(b, g);
    comentarios_sumaria::guardar(con(), clave(1), celdas);
    const std::vector<comentarios_sumaria::Celda> esperadas = {{1, 15, "A", "=E6*2"},
                                                               {1, 16, "B", "1234.56"},
                                                               {1, 17, "C", "a=b"},
                                                               {1, 18, "D", "0.125"},
                                                               {1, 19, "E", "=IF(E6>1,\"\",1)"}};
    for (const auto& e : esperadas)
        EXPECT_NE(std::find(celdas.begin(), celdas.end(), e), celdas.end()) << e.columna.toStdString();
    EXPECT_EQ(contarFilas("PRO_CON_SUMARIAS_COMENTARIOS", "COLUMNA = 'F'"), 0);
    EXPECT_EQ(contarFilas("PRO_CON_SUMARIAS_COMENTARIOS", "FILA = 1"), 3);  // the headings of C, D and I
    EXPECT_EQ(contarFilas("PRO_CON_SUMARIAS_COMENTARIOS", "VALOR = 'Total'"), 1);

    spreadsheet::Workbook otra;
    Geometria g2;
    ASSERT_TRUE(Cargar_sumaria(otra, contextoHoja(), lineas, f, g2));
    comentarios_sumaria::Cargar_Zona_Calculo(otra, comentarios_sumaria::leer(con(), clave(1)));
    EXPECT_EQ(otra.formula(0, CellRef{14, 0}), "E6*2");
    EXPECT_EQ(otra.value(0, CellRef{14, 0}).number, 12);
    EXPECT_EQ(otra.value(0, CellRef{15, 1}).number, 1234.56);
    EXPECT_EQ(otra.value(0, CellRef{16, 2}).text, "a=b");
    EXPECT_EQ(otra.value(0, CellRef{17, 3}).number, 0.125);
    EXPECT_EQ(otra.formula(0, CellRef{18, 4}), "IF(E6>1,\"\",1)");
    EXPECT_EQ(otra.value(0, CellRef{1, 2}).text, "R-1");
    EXPECT_TRUE(comentarios_sumaria::leer(con(), clave(2)).empty());
}

// A save that fails half-way keeps the previous set.
TEST_F(ComentariosSumaria, GuardadoFallidoConservaElAnterior)
{
    comentarios_sumaria::guardar(con(), clave(1), {{1, 15, "A", "uno"}});
    const std::vector<comentarios_sumaria::Celda> repetidas = {{1, 15, "B", "dos"}, {1, 15, "B", "tres"}};
    EXPECT_THROW(comentarios_sumaria::guardar(con(), clave(1), repetidas), ErrorEjecucion);
    const auto quedan = comentarios_sumaria::leer(con(), clave(1));
    ASSERT_EQ(quedan.size(), 1u);
    EXPECT_EQ(quedan[0].valor, "uno");
}
