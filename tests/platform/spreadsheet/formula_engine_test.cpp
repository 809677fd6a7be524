#include "platform/spreadsheet/formula_engine.h"
#include "platform/spreadsheet/workbook.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace spreadsheet;

namespace {

CellRef celdaMotor(const char* a)
{
    return *parseAddress(QString::fromLatin1(a));
}

std::string cadenaStd(const QString& s)
{
    return s.toStdString();
}

}  // namespace

TEST(MotorDeFormulas, UnaEdicionRecalculaJustoSusDependientes)
{
    Engine e;
    e.appendSheet(QStringLiteral("Hoja1"));
    e.setAutoRecalc(false);
    // A1 feeds a running total down column B; C1 sums the column; D1 depends on nothing that changes.
    e.setNumber(0, celdaMotor("A1"), 1);
    for (int r = 0; r < 100; ++r) {
        e.setNumber(0, {r, 4}, r);
        e.setFormula(0, {r, 1}, r == 0 ? QStringLiteral("A1") : QStringLiteral("B%1+E%2").arg(r).arg(r + 1));
    }
    e.setFormula(0, celdaMotor("C1"), QStringLiteral("SUM(B1:B100)"));
    e.setFormula(0, celdaMotor("D1"), QStringLiteral("E5*2"));
    e.recalcAll();
    EXPECT_EQ(e.lastRecalcCount(), 102u);
    EXPECT_EQ(e.value(0, celdaMotor("B100")).number, 1 + 4950);

    e.setNumber(0, celdaMotor("A1"), 11);
    e.recalc();
    EXPECT_EQ(e.lastRecalcCount(), 101u);  // the chain and the total, not D1
    EXPECT_EQ(e.value(0, celdaMotor("B100")).number, 11 + 4950);

    e.setNumber(0, celdaMotor("E50"), 1049);  // from B50 on, and the total
    e.recalc();
    EXPECT_EQ(e.lastRecalcCount(), 52u);
    EXPECT_EQ(e.value(0, celdaMotor("B100")).number, 11 + 4950 + 1000);

    e.setNumber(0, celdaMotor("F1"), 5);  // nothing depends on it
    e.recalc();
    EXPECT_EQ(e.lastRecalcCount(), 0u);
}

// Who reads a cell is kept through formulas replaced and removed after a load, some in one go of hundreds:
// each edit recomputes exactly the formulas that read the changed cell now, whether they name it once,
// twice, through a range of a few cells or through a larger one.
TEST(MotorDeFormulas, DependientesSiguenFormulasReemplazadasTrasUnaCarga)
{
    Engine e;
    e.appendSheet(QStringLiteral("Hoja1"));
    e.setAutoRecalc(false);
    const int n = 600;
    for (int r = 0; r < n; ++r) {
        e.setNumber(0, {r, 0}, r);
        e.setNumber(0, {r, 1}, 1);
        e.setFormula(0, {r, 2}, QStringLiteral("A%1+A%1").arg(r + 1));
        e.setFormula(0, {r, 3}, QStringLiteral("SUM(A%1:B%2)").arg(r + 1).arg(r + 2));
    }
    e.setFormula(0, celdaMotor("E1"), QStringLiteral("SUM(A1:C3)"));
    e.recalcAll();
    ASSERT_EQ(e.value(0, celdaMotor("E1")).number, 0 + 1 + 2 + 3 + 2 * (0 + 1 + 2));

    struct Step {
        const char* what;
        std::function<void()> edit;
        std::size_t recomputed;
        const char* cell;
        double value;
    };
    const std::vector<Step> steps = {
        {"a cell named twice and in two small ranges", [&] { e.setNumber(0, celdaMotor("A10"), 100); }, 3, "C10", 200},
        {"hundreds of formulas replaced",
         [&] {
             for (int r = 9; r < 400; ++r)
                 e.setFormula(0, {r, 2}, QStringLiteral("B%1*3").arg(r + 1));
         },
         391, "C10", 3},
        {"the replaced formulas no longer read their old cell", [&] { e.setNumber(0, celdaMotor("A10"), 7); }, 2, "D9",
         8 + 1 + 7 + 1},
        {"they read their new one", [&] { e.setNumber(0, celdaMotor("B10"), 2); }, 3, "C10", 6},
        {"a formula replaced by a number leaves its range's reader",
         [&] {
             e.setNumber(0, celdaMotor("C2"), 5);
             e.recalc();
             e.setNumber(0, celdaMotor("A2"), 50);
         },
         3, "E1", 0 + 50 + 2 + 3 + 0 + 5 + 4},
        {"a cell no formula reads any more", [&] { e.setNumber(0, celdaMotor("A300"), 1); }, 2, "D300", 1 + 1 + 300 + 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.edit();
        e.recalc();
        EXPECT_EQ(e.lastRecalcCount(), s.recomputed);
        EXPECT_EQ(e.value(0, celdaMotor(s.cell)).number, s.value);
    }
}

// More changes waiting than are worth tracing (a workbook being read, a large paste with automatic
// recalculation off) are computed by the next recalculation all the same; after it, an edit recomputes only
// its dependants again.
TEST(MotorDeFormulas, MuchosCambiosPendientesSeCalculanTodos)
{
    Engine e;
    e.appendSheet(QStringLiteral("Hoja1"));
    e.setAutoRecalc(false);
    const int n = 80000;
    for (int r = 0; r < n; ++r) {
        e.setNumber(0, {r, 0}, r);
        e.setFormula(0, {r, 1}, QStringLiteral("A%1*2").arg(r + 1));
    }
    e.setFormula(0, celdaMotor("C1"), QStringLiteral("SUM(B1:B%1)").arg(n));
    e.recalc();
    EXPECT_EQ(e.value(0, {n - 1, 1}).number, 2.0 * (n - 1));
    EXPECT_EQ(e.value(0, celdaMotor("C1")).number, double(n) * (n - 1));

    for (int r = 0; r < n; ++r)
        e.setNumber(0, {r, 0}, 1);
    e.recalc();
    EXPECT_EQ(e.value(0, {n / 2, 1}).number, 2);
    EXPECT_EQ(e.value(0, celdaMotor("C1")).number, 2.0 * n);

    e.setNumber(0, celdaMotor("A7"), 11);
    e.recalc();
    EXPECT_EQ(e.lastRecalcCount(), 2u);
    EXPECT_EQ(e.value(0, celdaMotor("C1")).number, 2.0 * n + 20);
}

TEST(MotorDeFormulas, FuncionesVolatilesSeRecalculanEnCadaRecalculo)
{
    Engine e;
    e.appendSheet(QStringLiteral("Hoja1"));
    e.setNumber(0, celdaMotor("A1"), 4);
    e.setFormula(0, celdaMotor("B1"), QStringLiteral("INDIRECT(\"A\"&1)*2"));
    e.setFormula(0, celdaMotor("C1"), QStringLiteral("TODAY()"));
    e.setFormula(0, celdaMotor("D1"), QStringLiteral("A1+1"));
    EXPECT_EQ(e.value(0, celdaMotor("B1")).number, 8);
    e.setNumber(0, celdaMotor("A1"), 5);  // INDIRECT names A1 only as text: still recomputed
    EXPECT_EQ(e.value(0, celdaMotor("B1")).number, 10);
    e.recalc();
    EXPECT_EQ(e.lastRecalcCount(), 2u);  // B1 and C1
    EXPECT_GT(e.value(0, celdaMotor("C1")).number, 45000);
}

TEST(MotorDeFormulas, CiclosDanErrorYNuncaSeCuelgan)
{
    struct Caso {
        const char* name;
        std::vector<std::pair<const char*, const char*>> cells;
        std::vector<const char*> circular;
    };
    const Caso casos[] = {
        {"through a range", {{"A1", "1"}, {"A2", "SUM(A1:A3)"}, {"A3", "A2*2"}}, {"A2", "A3"}},
        {"through another sheet", {{"A1", "Dos!A1+1"}}, {"A1"}},
        {"through OFFSET", {{"A1", "OFFSET(B1,0,0)"}, {"B1", "A1"}}, {"A1", "B1"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.name);
        Workbook b;
        b.addSheet(QStringLiteral("Dos"));
        b.setFormula(1, celdaMotor("A1"), QStringLiteral("Hoja1!A1"));
        for (const auto& [cell, f] : c.cells)
            b.setFormula(0, celdaMotor(cell), QString::fromLatin1(f));
        b.recalcAll();
        for (const char* cell : c.circular)
            EXPECT_EQ(b.value(0, celdaMotor(cell)).kind, CellKind::Error) << cell;
        EXPECT_FALSE(b.circularCells().empty());
    }
}

TEST(MotorDeFormulas, InsertarYBorrarMuevenReferencias)
{
    struct Caso {
        const char* what;
        void (Workbook::*op)(int, int, int);
        int at, count;
        const char* cell;  // where the formula ends up
        const char* formula;
        double value;
    };
    // Sheet: A1..A5 = 1..5, B1 = SUM(A1:A5), C1 = A3*10, D1 = $A$5, and on "Otra" A1 = Hoja1!A4.
    const Caso casos[] = {
        {"row inserted inside the range", &Workbook::insertRows, 2, 2, "B1", "SUM(A1:A7)", 15},
        {"row inserted above a cell", &Workbook::insertRows, 0, 1, "C2", "A4*10", 30},
        {"absolute reference moves too", &Workbook::insertRows, 1, 1, "D1", "$A$6", 5},
        {"rows deleted inside the range", &Workbook::deleteRows, 1, 2, "B1", "SUM(A1:A3)", 1 + 4 + 5},
        {"deleted target", &Workbook::deleteRows, 2, 1, "C1", "#REF!*10", -1},
        {"column inserted before the data", &Workbook::insertColumns, 0, 1, "C1", "SUM(B1:B5)", 15},
        {"deleted column of the range", &Workbook::deleteColumns, 0, 1, "A1", "SUM(#REF!)", -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.what);
        Workbook b;
        b.addSheet(QStringLiteral("Otra"));
        for (int r = 0; r < 5; ++r)
            b.setNumber(0, {r, 0}, r + 1);
        b.setFormula(0, celdaMotor("B1"), QStringLiteral("SUM(A1:A5)"));
        b.setFormula(0, celdaMotor("C1"), QStringLiteral("A3*10"));
        b.setFormula(0, celdaMotor("D1"), QStringLiteral("$A$5"));
        b.setFormula(1, celdaMotor("A1"), QStringLiteral("Hoja1!A4"));
        (b.*c.op)(0, c.at, c.count);
        EXPECT_EQ(cadenaStd(b.formula(0, celdaMotor(c.cell))), c.formula);
        if (c.value >= 0) {
            EXPECT_EQ(b.value(0, celdaMotor(c.cell)).number, c.value);
        } else {
            EXPECT_EQ(b.value(0, celdaMotor(c.cell)).text, "#REF!");
        }
    }
    // A reference from another sheet follows the rows of this one.
    Workbook b;
    b.addSheet(QStringLiteral("Otra"));
    b.setNumber(0, celdaMotor("A4"), 7);
    b.setFormula(1, celdaMotor("A1"), QStringLiteral("Hoja1!A4"));
    b.insertRows(0, 0, 3);
    EXPECT_EQ(cadenaStd(b.formula(1, celdaMotor("A1"))), "Hoja1!A7");
    EXPECT_EQ(b.value(1, celdaMotor("A1")).number, 7);
    b.deleteRows(0, 6, 1);
    EXPECT_EQ(cadenaStd(b.formula(1, celdaMotor("A1"))), "Hoja1!#REF!");
    EXPECT_EQ(b.value(1, celdaMotor("A1")).text, "#REF!");
}

TEST(MotorDeFormulas, HojaRenombradaYNombresDefinidosSiguen)
{
    Workbook b;
    b.addSheet(QStringLiteral("Datos"));
    b.setNumber(1, celdaMotor("B2"), 0.21);
    b.setDefinedName(QStringLiteral("Tipo"), QStringLiteral("Datos!$B$2"));
    b.setNumber(0, celdaMotor("A1"), 100);
    b.setFormula(0, celdaMotor("A2"), QStringLiteral("A1*Tipo"));
    b.setFormula(0, celdaMotor("A3"), QStringLiteral("SUM(Datos!B:B)"));
    EXPECT_DOUBLE_EQ(b.value(0, celdaMotor("A2")).number, 21);
    b.setSheetName(1, QStringLiteral("Datos 2024"));
    EXPECT_EQ(cadenaStd(b.formula(0, celdaMotor("A3"))), "SUM('Datos 2024'!B:B)");
    EXPECT_EQ(cadenaStd(b.definedNames().at(0).second), "'Datos 2024'!$B$2");
    b.insertRows(1, 0, 1);
    EXPECT_EQ(cadenaStd(b.definedNames().at(0).second), "'Datos 2024'!$B$3");
    b.setNumber(1, celdaMotor("B3"), 0.1);
    EXPECT_DOUBLE_EQ(b.value(0, celdaMotor("A2")).number, 10);
    EXPECT_DOUBLE_EQ(b.value(0, celdaMotor("A3")).number, 0.1);
}

TEST(MotorDeFormulas, FormulasEnEspanolSeGuardanEnLaFormaDelFichero)
{
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    struct Caso {
        const char* typed;
        const char* stored;
        double value;
    };
    const Caso casos[] = {
        {"=SUMA(A1;A2)", "SUM(A1,A2)", 3.675},
        {"=REDONDEAR(A2;2)", "ROUND(A2,2)", 2.68},
        {"=SI(A1>0;\"sí\";\"no\")&\"\"", "IF(A1>0,\"sí\",\"no\")&\"\"", -1},
        {"=BUSCARV(1;A1:B2;2;FALSO)", "VLOOKUP(1,A1:B2,2,FALSE)", 7},
        {"=SI.ERROR(1/0;CONTAR.SI(A1:A2;\">1\"))", "IFERROR(1/0,COUNTIF(A1:A2,\">1\"))", 1},
        {"=AÑO(FECHA(2024;1;31))+DIA(45322)", "YEAR(DATE(2024,1,31))+DAY(45322)", 2055},
        {"=SUM(A1,A2)", "SUM(A1,A2)", 3.675},
        {"=SUMA(1,5;A1)*2", "SUM(1.5,A1)*2", 5},
    };
    Workbook b;
    b.setNumber(0, celdaMotor("A1"), 1);
    b.setNumber(0, celdaMotor("A2"), 2.675);
    b.setNumber(0, celdaMotor("B1"), 7);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.typed);
        b.setEntry(0, celdaMotor("C1"), QString::fromUtf8(c.typed), es);
        EXPECT_EQ(cadenaStd(b.formula(0, celdaMotor("C1"))), c.stored);
        if (c.value >= 0) {
            EXPECT_NEAR(b.value(0, celdaMotor("C1")).number, c.value, 1e-9);
        }
        const QString shown = b.entry(0, celdaMotor("C1"), es);
        if (QString::fromUtf8(c.typed).startsWith(QLatin1String("=SUM(")))
            EXPECT_EQ(cadenaStd(shown), "=SUMA(A1;A2)");
        else if (QString::fromUtf8(c.typed).contains(QLatin1String("1,5")))
            EXPECT_EQ(cadenaStd(shown), "=SUMA(1.5;A1)*2");  // the number as stored
        else
            EXPECT_EQ(cadenaStd(shown), c.typed);
        EXPECT_EQ(cadenaStd(b.entry(0, celdaMotor("C1"), QLocale::c())), std::string("=") + c.stored);
    }
}

TEST(MotorDeFormulas, CadenasLargasPorIndirectoNiDesbordanNiSeAtascan)
{
    // Every cell reaches the one above only through INDIRECT, so the order comes from computing, not from
    // the references the formulas name.
    Workbook b;
    b.setAutoRecalc(false);
    b.setNumber(0, celdaMotor("A1"), 1);
    const int rows = 20000;
    for (int r = 1; r < rows; ++r)
        b.setFormula(0, {r, 0}, QStringLiteral("INDIRECT(\"A\"&ROW()-1)+1"));
    b.setAutoRecalc(true);
    b.recalcAll();
    EXPECT_EQ(b.value(0, {rows - 1, 0}).number, rows);
}

// A formula filled down takes the parsed form of the one above when only its relative rows moved; any
// other difference must be parsed, or the cell would compute the formula above.
TEST(MotorDeFormulas, FormulasCopiadasHaciaAbajoSeReconocenSoloSiSoloCambiaSuFila)
{
    struct Caso {
        const char* above;
        const char* text;
        int delta;
        bool same;
    };
    const Caso casos[] = {
        {"ROUND(B9*1.21,2)", "ROUND(B10*1.21,2)", 1, true},
        {"F9+E10", "F10+E11", 1, true},
        {"SUM($A$1:A9)", "SUM($A$1:A10)", 1, true},
        {"VLOOKUP(A1,$J$1:$K$100,2,FALSE)", "VLOOKUP(A3,$J$1:$K$100,2,FALSE)", 2, true},
        {"'Hoja 1'!B5*2", "'Hoja 1'!B6*2", 1, true},
        {"B9*2", "B11*2", 1, false},    // moved two rows, written one lower
        {"A2*10", "A2*10", 1, false},   // the same text one row lower points one row higher
        {"B$9*2", "B$10*2", 1, false},  // an absolute row stays
        {"$J$1", "$J$2", 1, false},
        {"\"A1\"&B1", "\"A2\"&B2", 1, false},  // text is not a reference
        {"INDIRECT(\"B\"&9)", "INDIRECT(\"B\"&10)", 1, false},
        {"Total1*2", "Total2*2", 1, false},  // names, not cells
        {"B9*1.5", "B10*2.5", 1, false},     // a constant changed
        {"LOG10(B9)", "LOG10(B10)", 1, true},
        {"SUM(3:3)", "SUM(4:4)", 1, false},  // whole rows are parsed again
        {"B9+1", "C10+1", 1, false},
        {"B9", "B10", 1, true},
        {"B9", "B10+0", 1, false},
        // Digits of another script are no row, whatever their code points would add up to.
        {"B9*2", "B\u0661*2", 0x661 - '0' - 9, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.above) + " / " + c.text);
        EXPECT_EQ(formula::movedDown(QString::fromUtf8(c.above), QString::fromUtf8(c.text), c.delta), c.same);
    }

    // Through the engine: each cell's result follows its own text.
    Engine e;
    e.appendSheet(QStringLiteral("Hoja1"));
    for (int r = 0; r < 4; ++r)
        e.setNumber(0, {r, 0}, r + 1);
    const char* formulas[] = {"A1*10", "A2*10", "A2*10", "$A$1*10", "\"A5\"&A4"};
    for (int r = 0; r < 5; ++r)
        e.setFormula(0, {r, 1}, QString::fromUtf8(formulas[r]));
    const double want[] = {10, 20, 20, 10};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(e.value(0, {r, 1}).number, want[r]) << r;
    EXPECT_EQ(cadenaStd(e.value(0, {4, 1}).text), "A54");
}

// Hostile or mistaken formulas must end in an error, never in a stack overflow or an endless loop.
TEST(MotorDeFormulas, AnidamientoProfundoYNombresAutodefinidosDanErrores)
{
    Engine e;
    e.appendSheet(QStringLiteral("Hoja1"));
    struct Caso {
        QString formula;
        bool accepted;
    };
    const int n = formula::kMaxNesting;
    const Caso casos[] = {
        {QString(n - 1, u'(') + u'1' + QString(n - 1, u')'), true},
        {QString(n + 1, u'(') + u'1' + QString(n + 1, u')'), false},
        {QString(10000, u'(') + u'1' + QString(10000, u')'), false},
        {QString(10000, u'-') + u'1', false},
        {QStringLiteral("ABS(").repeated(10000) + u'1' + QString(10000, u')'), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.formula.left(20).toStdString());
        if (c.accepted) {
            e.setFormula(0, celdaMotor("A1"), c.formula);
            EXPECT_EQ(e.value(0, celdaMotor("A1")).number, 1);
        } else {
            EXPECT_THROW(e.setFormula(0, celdaMotor("A2"), c.formula), Error);
        }
    }
    // Each cell reaches the one below only through INDIRECT, so computing the first computes the whole
    // chain inside itself: it stops with #REF! where the chain is too deep.
    e.setAutoRecalc(false);
    for (int r = 0; r < 20000; ++r)
        e.setFormula(0, {r, 2}, QStringLiteral("INDIRECT(\"C\"&ROW()+1)+1"));
    e.setAutoRecalc(true);
    e.recalcAll();
    EXPECT_EQ(cadenaStd(e.value(0, celdaMotor("C1")).text), "#REF!");
    EXPECT_EQ(e.value(0, {19999, 2}).number, 1);

    // An array formula over the whole sheet would take billions of cells.
    EXPECT_THROW(e.setArrayFormula(0, CellRange(celdaMotor("A1"), CellRef{kMaxRows - 1, kMaxCols - 1}), QStringLiteral("1")),
                 Error);

    e.setDefinedName(QStringLiteral("Uno"), QStringLiteral("Dos+1"));
    e.setDefinedName(QStringLiteral("Dos"), QStringLiteral("Uno+1"));
    e.setFormula(0, celdaMotor("B1"), QStringLiteral("Uno"));
    EXPECT_EQ(cadenaStd(e.value(0, celdaMotor("B1")).text), "#REF!");
}

// A name scoped to a sheet hides the workbook's name there only; references through several sheets
// follow edits on any of them and lose a removed sheet.
TEST(MotorDeFormulas, NombresDeHojaYReferenciasEntreHojas)
{
    Engine e;
    for (const char* s : {"Hoja1", "Hoja2", "Hoja3", "Resumen"})
        e.appendSheet(QString::fromLatin1(s));
    for (int s = 0; s < 3; ++s)
        e.setNumber(s, celdaMotor("A1"), std::pow(10, s));  // 1, 10, 100
    e.setDefinedName(QStringLiteral("Tasa"), QStringLiteral("Hoja1!$A$1"));
    e.setDefinedName(QStringLiteral("Resumen!Tasa"), QStringLiteral("Hoja3!$A$1"));
    e.setFormula(3, celdaMotor("A1"), QStringLiteral("Tasa"));
    e.setFormula(1, celdaMotor("B1"), QStringLiteral("Tasa"));
    e.setFormula(3, celdaMotor("A2"), QStringLiteral("SUM(Hoja1:Hoja3!A1)"));
    e.setFormula(3, celdaMotor("A3"), QStringLiteral("INDIRECT(\"Hoja2!R1C1\",FALSE)+INDIRECT(\"R[-1]C\",FALSE)"));
    EXPECT_EQ(e.value(3, celdaMotor("A1")).number, 100);
    EXPECT_EQ(e.value(1, celdaMotor("B1")).number, 1);
    EXPECT_EQ(e.value(3, celdaMotor("A2")).number, 111);
    EXPECT_EQ(e.value(3, celdaMotor("A3")).number, 10 + 111);

    e.setNumber(1, celdaMotor("A1"), 20);
    EXPECT_EQ(e.value(3, celdaMotor("A2")).number, 121);
    e.removeSheet(1);  // Hoja2 goes: the sum keeps Hoja1 and Hoja3
    EXPECT_EQ(e.value(2, celdaMotor("A2")).number, 101);
    EXPECT_EQ(cadenaStd(e.formula(2, celdaMotor("A2"))), "SUM(Hoja1:Hoja3!A1)");
    e.renameSheet(0, QStringLiteral("Hoja 1"));
    EXPECT_EQ(cadenaStd(e.formula(2, celdaMotor("A2"))), "SUM('Hoja 1:Hoja3'!A1)");
    const auto names = e.definedNames();
    EXPECT_NE(
        std::find(names.begin(), names.end(), std::pair{QStringLiteral("Resumen!Tasa"), QStringLiteral("Hoja3!$A$1")}),
        names.end());
}

// A text result is at most 32,767 characters, as in Excel: one longer is #VALUE!, and the functions that
// would build it never make it.
TEST(LimitesDeFormulas, TextosMasAllaDelLimiteSonErroresDeValor)
{
    Engine e;
    e.appendSheet(QStringLiteral("Hoja1"));
    e.setFormula(0, celdaMotor("A1"), QStringLiteral("REPT(\"ab\",16383)&\"c\""));
    const struct {
        const char* formula;
        const char* result;  // the error, or empty for a text of the length given
        int length;
    } cases[] = {
        {"LEN(A1)", nullptr, 0},
        {"A1&\"d\"", "#VALUE!", 0},
        {"REPT(\"x\",32768)", "#VALUE!", 0},
        {"CONCATENATE(A1,\"d\")", "#VALUE!", 0},
        {"SUBSTITUTE(A1,\"a\",A1)", "#VALUE!", 0},
        {"SUBSTITUTE(A1,\"ab\",\"x\")", nullptr, 16384},
        {"IF(LEN(A1&\"d\")>0,1,2)", "#VALUE!", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        e.setFormula(0, celdaMotor("B1"), QString::fromLatin1(c.formula));
        const CellValue v = e.value(0, celdaMotor("B1"));
        if (c.result) {
            EXPECT_EQ(v.kind, CellKind::Error);
            EXPECT_EQ(cadenaStd(v.text), c.result);
        } else if (c.length) {
            EXPECT_EQ(v.text.size(), c.length);
        } else {
            EXPECT_EQ(v.number, 32767);
        }
    }
}

// A recalculation past its budget of time, array memory or result text stops with a message that says
// where and why; the formulas it did not reach keep the results the file stored.
TEST(LimitesDeFormulas, RecalculoQueExcedeSuPresupuestoParaYConservaResultados)
{
    struct Case {
        const char* name;
        double seconds;
        std::size_t arrayBytes, textBytes;
        const char* formula;  // filled down `rows` rows of column B, each stored as 7
        int rows;
        const char* says;
    };
    const Case cases[] = {
        {"tiempo", 0, 1 << 30, 1 << 30, "SUMPRODUCT(($A$1:$A$1000>A%1)*$A$1:$A$1000)", 2000, "lleva más de 0 segundos"},
        {"matrices", 60, 1 << 20, 1 << 30, "SUMPRODUCT(ROW(A1:A30000)*A%1)", 50, "forma matrices de más de 1 MB"},
        {"textos", 60, 1 << 30, 1 << 20, "REPT(\"x\",1000)&A%1", 2000,
         "los textos de sus resultados ocupan más de 1 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        book.setAutoRecalc(false);
        book.setRecalcBudget(c.seconds, c.arrayBytes, c.textBytes);
        for (int r = 0; r < c.rows; ++r) {
            book.setNumber(0, {r, 0}, r);
            book.setFormula(0, {r, 1}, QString::fromLatin1(c.formula).arg(r + 1),
                            CellValue{CellKind::Number, 7, {}, false});
        }
        book.recalcAll();
        const QString stopped = book.recalcStopped();
        EXPECT_TRUE(stopped.startsWith(QStringLiteral("El cálculo de las fórmulas se ha detenido en la celda Hoja1!B")))
            << cadenaStd(stopped);
        EXPECT_TRUE(stopped.contains(QString::fromUtf8(c.says))) << cadenaStd(stopped);
        EXPECT_TRUE(stopped.endsWith(QStringLiteral("conservan el valor que tenían."))) << cadenaStd(stopped);
        // The last rows were never reached: they show what the file stored.
        EXPECT_EQ(book.value(0, {c.rows - 1, 1}).number, 7);
        // A budget that holds lets the same recalculation finish.
        book.setRecalcBudget(60, std::size_t(160) << 20, std::size_t(256) << 20);
        book.recalcAll();
        EXPECT_TRUE(book.recalcStopped().isEmpty());
        EXPECT_NE(book.value(0, {c.rows - 1, 1}).number, 7);
    }
}
