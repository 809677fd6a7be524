#include "platform/spreadsheet/workbook.h"

#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {
CellRef celdaLibro(const char* a)
{
    return *parseAddress(QString::fromLatin1(a));
}
}  // namespace

TEST(DireccionDeCelda, LeeYEscribeDirecciones)
{
    struct Caso {
        const char* text;
        std::optional<CellRange> range;
    };
    const Caso casos[] = {
        {"A1", CellRange(CellRef{0, 0})},
        {"$C$12", CellRange(CellRef{11, 2})},
        {"E1:K25", CellRange(CellRef{0, 4}, CellRef{24, 10})},
        {"K25:E1", CellRange(CellRef{0, 4}, CellRef{24, 10})},
        {"AA10", CellRange(CellRef{9, 26})},
        {"XFD1048576", CellRange(CellRef{kMaxRows - 1, kMaxCols - 1})},
        {"XFE1", std::nullopt},
        {"A0", std::nullopt},
        {"A1048577", std::nullopt},
        {"1A", std::nullopt},
        {"", std::nullopt},
        {"A1:", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseRange(QString::fromLatin1(c.text)), c.range);
    }
    EXPECT_EQ(columnLetters(0), "A");
    EXPECT_EQ(columnLetters(25), "Z");
    EXPECT_EQ(columnLetters(26), "AA");
    EXPECT_EQ(columnLetters(701), "ZZ");
    EXPECT_EQ(columnLetters(702), "AAA");
    EXPECT_EQ(rangeText(CellRange(CellRef{0, 4}, CellRef{24, 10})), "E1:K25");
}

TEST(Formulas, CalculanComoLasHojasDeCalculo)
{
    Workbook b;
    b.addSheet(QStringLiteral("Datos 2"));
    b.setNumber(0, celdaLibro("A1"), 1.5);
    b.setNumber(0, celdaLibro("A2"), 2.25);
    b.setNumber(0, celdaLibro("A3"), 10);
    b.setText(0, celdaLibro("B1"), QStringLiteral("Caja"));
    b.setNumber(1, celdaLibro("A1"), 4);

    struct Caso {
        const char* cell;
        const char* formula;
        CellKind kind;
        double number;
        const char* text;
    };
    const Caso casos[] = {
        {"C1", "SUM(A1:A3)*2", CellKind::Number, 27.5, ""},
        {"C2", "AVERAGE(A1:A3)", CellKind::Number, 13.75 / 3, ""},
        {"C3", "SUM(A1:A3)-A1", CellKind::Number, 12.25, ""},
        {"C4", "COUNTA(A1:A5)", CellKind::Number, 3, ""},
        {"C5", "'Datos 2'!A1*A3", CellKind::Number, 40, ""},
        {"C6", "SUM('Datos 2'!A1:A2)+0.25", CellKind::Number, 4.25, ""},
        {"C7", "B1&\" \"&\"1000\"", CellKind::Text, 0, "Caja 1000"},
        {"C8", "1/0", CellKind::Error, 0, "#DIV/0!"},
        {"C9", "IF(A1>1,\"si\",\"no\")", CellKind::Text, 0, "si"},
        {"C10", "INT(A2*3)", CellKind::Number, 6, ""},
        {"C11", "ROUND(A2*3,1)+C1", CellKind::Number, 34.3, ""},
        {"C12", "LEN(B1)+1", CellKind::Number, 5, ""},
        {"C13", "MAX(A1:A3)", CellKind::Number, 10, ""},
        // A function the engine does not know shows an error instead of stopping the computation.
        {"C14", "NOSUCHFUNCTION(A1)+C1", CellKind::Error, 0, "#NAME?"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formula);
        b.setFormula(0, celdaLibro(c.cell), QString::fromLatin1(c.formula));
        const CellValue v = b.value(0, celdaLibro(c.cell));
        EXPECT_EQ(v.kind, c.kind);
        if (c.kind == CellKind::Number)
            EXPECT_NEAR(v.number, c.number, 1e-9);
        else
            EXPECT_EQ(v.text, QString::fromLatin1(c.text));
        EXPECT_EQ(b.formula(0, celdaLibro(c.cell)), QString::fromLatin1(c.formula));
    }
    EXPECT_TRUE(b.circularCells().empty());
}

TEST(Formulas, FormulaIncalculableConservaElResultadoGuardado)
{
    Workbook b;
    b.setNumber(0, celdaLibro("A1"), 2.345);
    b.setFormula(0, celdaLibro("B1"), QStringLiteral("NOSUCHROUND(A1,2)"),
                 CellValue{CellKind::Number, 2.35, {}, false});
    b.setFormula(0, celdaLibro("C1"), QStringLiteral("B1*2"));
    b.setFormula(0, celdaLibro("D1"), QStringLiteral("NOSUCHMAX(A1:C1)"), CellValue{CellKind::Number, 4.7, {}, false});
    EXPECT_EQ(b.value(0, celdaLibro("D1")).number, 4.7);
    EXPECT_EQ(b.value(0, celdaLibro("B1")).number, 2.35);
    EXPECT_EQ(b.value(0, celdaLibro("C1")).number, 4.7);
    b.recalcAll();
    EXPECT_EQ(b.value(0, celdaLibro("C1")).number, 4.7);
    ASSERT_EQ(b.uncomputableCells().size(), 2u);
    EXPECT_EQ(b.uncomputableCells()[0].second, celdaLibro("B1"));
}

TEST(Formulas, CambiosLleganADependientesEnOtrasHojas)
{
    Workbook b;
    b.addSheet(QStringLiteral("Resumen"));
    b.setNumber(0, celdaLibro("A1"), 1);
    b.setFormula(0, celdaLibro("A2"), QStringLiteral("A1*10"));
    b.setFormula(1, celdaLibro("B1"), QStringLiteral("Hoja1!A2+1"));
    b.setNumber(0, celdaLibro("A1"), 5);
    EXPECT_EQ(b.value(1, celdaLibro("B1")).number, 51);

    // A formula replaced by a value still feeds its dependants.
    b.setNumber(0, celdaLibro("A2"), 7);
    EXPECT_EQ(b.value(1, celdaLibro("B1")).number, 8);
    b.clearContents(0, celdaLibro("A2"));
    EXPECT_EQ(b.value(1, celdaLibro("B1")).number, 1);
}

TEST(Formulas, RecalculoManualEsperaARecalc)
{
    Workbook b;
    b.setNumber(0, celdaLibro("A1"), 1);
    b.setFormula(0, celdaLibro("B1"), QStringLiteral("A1+1"));
    b.setAutoRecalc(false);
    b.setNumber(0, celdaLibro("A1"), 10);
    EXPECT_EQ(b.value(0, celdaLibro("B1")).number, 2);
    b.recalc();
    EXPECT_EQ(b.value(0, celdaLibro("B1")).number, 11);
    b.setNumber(0, celdaLibro("A1"), 20);
    b.setAutoRecalc(true);  // switching back on brings the sheet up to date
    EXPECT_EQ(b.value(0, celdaLibro("B1")).number, 21);
}

TEST(Formulas, ReferenciaCircularSeAvisaYNoSeSigue)
{
    Workbook b;
    b.setFormula(0, celdaLibro("A1"), QStringLiteral("B1+1"));
    b.setFormula(0, celdaLibro("B1"), QStringLiteral("A1+1"));
    b.setFormula(0, celdaLibro("C1"), QStringLiteral("C1*2"));
    b.setNumber(0, celdaLibro("D1"), 3);
    b.setFormula(0, celdaLibro("E1"), QStringLiteral("D1*2"));
    const auto circular = b.circularCells();
    ASSERT_EQ(circular.size(), 3u);
    EXPECT_EQ(circular[0].second, celdaLibro("A1"));
    EXPECT_EQ(b.value(0, celdaLibro("A1")).kind, CellKind::Error);
    EXPECT_EQ(b.value(0, celdaLibro("E1")).number, 6);
    // Breaking the cycle brings the values back.
    b.setNumber(0, celdaLibro("B1"), 1);
    EXPECT_EQ(b.value(0, celdaLibro("A1")).number, 2);
}

TEST(Formulas, FormulaInvalidaSeRechazaYLaCeldaSeConserva)
{
    Workbook b;
    b.setNumber(0, celdaLibro("A1"), 3);
    EXPECT_THROW(b.setFormula(0, celdaLibro("A1"), QStringLiteral("SUM(A2:")), Error);
    EXPECT_EQ(b.value(0, celdaLibro("A1")).number, 3);
}

TEST(Entradas, TextoTecleadoSeVuelveElTipoDeCeldaCorrecto)
{
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    struct Caso {
        const char* typed;
        CellKind kind;
        double number;
        const char* entry;
    };
    const Caso casos[] = {
        {"1234,56", CellKind::Number, 1234.56, "1234,56"},
        {"-0,5", CellKind::Number, -0.5, "-0,5"},
        {"12%", CellKind::Number, 0.12, "0,12"},
        {"'123", CellKind::Text, 0, "123"},
        {"Ref. A-1", CellKind::Text, 0, "Ref. A-1"},
        {"=2.5*2", CellKind::Number, 5, "=2.5*2"},
        {"", CellKind::Empty, 0, ""},
    };
    Workbook b;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.typed);
        b.setEntry(0, celdaLibro("A1"), QString::fromUtf8(c.typed), es);
        EXPECT_EQ(b.value(0, celdaLibro("A1")).kind, c.kind);
        if (c.kind == CellKind::Number) {
            EXPECT_NEAR(b.value(0, celdaLibro("A1")).number, c.number, 1e-12);
        }
        EXPECT_EQ(b.entry(0, celdaLibro("A1"), es), QString::fromUtf8(c.entry));
    }
}

TEST(Hojas, RenombrarYQuitarDejanBienLasFormulas)
{
    Workbook b;
    b.addSheet(QStringLiteral("Dos"));
    b.addSheet(QStringLiteral("Tres"));
    b.setText(0, celdaLibro("A1"), QStringLiteral("texto"));
    b.setNumber(2, celdaLibro("A1"), 5);
    b.setFormula(0, celdaLibro("B1"), QStringLiteral("Tres!A1*2"));
    b.setFormula(0, celdaLibro("B2"), QStringLiteral("A1&\"!\""));

    b.setSheetName(2, QStringLiteral("Balance 2024"));
    EXPECT_EQ(b.formula(0, celdaLibro("B1")), "'Balance 2024'!A1*2");
    EXPECT_EQ(b.value(0, celdaLibro("B1")).number, 10);
    EXPECT_EQ(b.value(0, celdaLibro("A1")).text, "texto");
    EXPECT_EQ(b.value(0, celdaLibro("B2")).text, "texto!");

    b.removeSheet(1);
    EXPECT_EQ(b.sheetCount(), 2);
    EXPECT_EQ(b.sheetName(1), "Balance 2024");
    b.setNumber(1, celdaLibro("A1"), 6);
    EXPECT_EQ(b.value(0, celdaLibro("B1")).number, 12);

    // A formula naming a removed sheet stays, showing an error.
    b.setFormula(1, celdaLibro("C1"), QStringLiteral("Hoja1!A1&\"x\""));
    b.removeSheet(0);
    EXPECT_EQ(b.value(0, celdaLibro("C1")).kind, CellKind::Error);
    EXPECT_EQ(b.value(0, celdaLibro("C1")).text, "#REF!");
    EXPECT_EQ(b.formula(0, celdaLibro("C1")), "Hoja1!A1&\"x\"");
    EXPECT_EQ(b.value(0, celdaLibro("A1")).number, 6);
    b.addSheet();

    for (const char* bad : {"", "a:b", "Mayo/Junio", "[x]", "'q", "1234567890123456789012345678901x", "balance 2024"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(b.setSheetName(1, QString::fromUtf8(bad)), Error);
    }
    b.setSheetCount(4);
    EXPECT_EQ(b.sheetName(3), "Hoja4");
    EXPECT_THROW(b.setSheetCount(0), Error);
}

TEST(Formatos, FormatosParcialesSeSuperponen)
{
    Workbook b;
    CellFormat importe;
    importe.numberFormat = QStringLiteral("#,##0.00;-#,##0.00;");
    importe.fontName = QStringLiteral("Verdana");
    importe.fontSize = 7;
    CellFormat total;
    total.bold = true;
    total.setBorder(Edge::Top, LineStyle::Medium);
    total.setBorder(Edge::Bottom, LineStyle::Medium);
    CellFormat rojo;
    rojo.fontColor = QColor(Qt::red);

    b.applyFormat(0, *parseRange(u"B2:D4"), importe);
    b.applyFormat(0, *parseRange(u"B4:D4"), total);
    b.applyFormat(0, *parseRange(u"C4"), rojo);

    const CellFormat& c4 = b.format(0, celdaLibro("C4"));
    EXPECT_EQ(c4.numberFormat, importe.numberFormat);
    EXPECT_EQ(c4.fontSize, 7);
    EXPECT_EQ(c4.bold, true);
    EXPECT_EQ(c4.fontColor, QColor(Qt::red));
    EXPECT_EQ(c4.border(Edge::Top)->style, LineStyle::Medium);
    EXPECT_FALSE(b.format(0, celdaLibro("B4")).fontColor.has_value());
    EXPECT_FALSE(b.format(0, celdaLibro("B3")).bold.has_value());
    EXPECT_TRUE(b.format(0, celdaLibro("E4")).empty());
}

TEST(Formatos, BordesInterioresDeUnRangoSeVuelvenLadosDeCelda)
{
    Workbook b;
    CellFormat grid;
    grid.setBorder(Edge::Top, LineStyle::Thick);
    grid.setBorder(Edge::InsideHorizontal, LineStyle::Hair);
    grid.setBorder(Edge::InsideVertical, LineStyle::Dotted);
    b.applyFormat(0, *parseRange(u"A1:B3"), grid);
    EXPECT_EQ(b.format(0, celdaLibro("A1")).border(Edge::Top)->style, LineStyle::Thick);
    EXPECT_EQ(b.format(0, celdaLibro("A1")).border(Edge::Bottom)->style, LineStyle::Hair);
    EXPECT_EQ(b.format(0, celdaLibro("A2")).border(Edge::Top)->style, LineStyle::Hair);
    EXPECT_EQ(b.format(0, celdaLibro("A2")).border(Edge::Right)->style, LineStyle::Dotted);
    EXPECT_FALSE(b.format(0, celdaLibro("A2")).border(Edge::Left).has_value());
    EXPECT_FALSE(b.format(0, celdaLibro("B3")).border(Edge::Bottom).has_value());
}

TEST(Formatos, TextoMostradoSigueElFormatoNumerico)
{
    Workbook b;
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    CellFormat f;
    f.numberFormat = QStringLiteral("#,##0.00;-#,##0.00;");
    b.applyFormat(0, *parseRange(u"A1:A3"), f);
    b.setNumber(0, celdaLibro("A1"), 1234567.891);
    b.setNumber(0, celdaLibro("A2"), -5);
    b.setNumber(0, celdaLibro("A3"), 0);
    EXPECT_EQ(b.displayText(0, celdaLibro("A1"), es), "1.234.567,89");
    EXPECT_EQ(b.displayText(0, celdaLibro("A2"), es), "-5,00");
    EXPECT_EQ(b.displayText(0, celdaLibro("A3"), es), "");
}
