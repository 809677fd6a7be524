// Every function of the engine against the results LibreOffice computed for the same formulas
// (fixtures/regenerate.py wrote the workbooks and took LibreOffice's results from the files it saved).
#include "file_fixtures.h"
#include "platform/spreadsheet/workbook_io.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTextStream>
#include <map>

using namespace spreadsheet;

namespace {

struct Esperado {
    int row = 0;
    QChar kind;
    QString value;
    QString formula;
};

std::vector<Esperado> leeEsperados(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    std::vector<Esperado> out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(u'\t');
        if (parts.size() == 4)
            out.push_back({parts[0].toInt(), parts[1][0], parts[2], parts[3]});
    }
    return out;
}

// Where LibreOffice departs from Excel's rules the engine follows Excel: LibreOffice has no boolean cells
// (TRUE in a range is the number 1, so SUM, COUNT and AVERAGE take it and TRUE>1 is false), does not read
// numeric text given directly to SUM, and gives #VALUE! where Excel gives #NUM!, #REF! or #N/A.
const std::map<QString, std::pair<QChar, QString>> kExcelRules = {
    {QStringLiteral("SUM(Datos!A1:A8)"), {u'n', QStringLiteral("1028.175")}},
    {QStringLiteral("SUM(Datos!A1,Datos!A3,Datos!A5)"), {u'n', QStringLiteral("10")}},
    {QStringLiteral("SUMIF(Datos!B1:B8,\"<>Caja\",Datos!A1:A8)"), {u'n', QStringLiteral("1018.175")}},
    {QStringLiteral("SUM(10,\"30\",TRUE)"), {u'n', QStringLiteral("41")}},
    {QStringLiteral("SUM(Datos!A:A)"), {u'n', QStringLiteral("1029.175")}},
    {QStringLiteral("SQRT(-1)"), {u'e', QStringLiteral("#NUM!")}},
    {QStringLiteral("COUNT(Datos!A1:A8)"), {u'n', QStringLiteral("5")}},
    {QStringLiteral("AVERAGE(Datos!A1:A8)"), {u'n', QStringLiteral("205.635")}},
    {QStringLiteral("LARGE(Datos!E1:E5,6)"), {u'e', QStringLiteral("#NUM!")}},
    {QStringLiteral("RANK(301,Datos!E1:E5)"), {u'e', QStringLiteral("#N/A")}},
    {QStringLiteral("VLOOKUP(300,Datos!E1:G5,4,FALSE)"), {u'e', QStringLiteral("#REF!")}},
    {QStringLiteral("INDEX(Datos!E1:G5,6,1)"), {u'e', QStringLiteral("#REF!")}},
    {QStringLiteral("CONCATENATE(\"a\",1/3,TRUE)"), {u's', QStringLiteral("a0.333333333333333TRUE")}},
    {QStringLiteral("DATEDIF(Datos!C3,Datos!C4,\"D\")"), {u'e', QStringLiteral("#NUM!")}},
    {QStringLiteral("TRUE>1"), {u'b', QStringLiteral("1")}},
};

void esperaValor(const CellValue& v, QChar kind, const QString& value)
{
    switch (kind.unicode()) {
        case u'n': {
            ASSERT_EQ(v.kind, CellKind::Number) << v.text.toStdString() << v.boolean;
            const double want = value.toDouble();
            EXPECT_NEAR(v.number, want, std::max(1e-9, std::abs(want) * 1e-12));
            break;
        }
        case u's':
            ASSERT_EQ(v.kind, CellKind::Text) << v.text.toStdString() << v.number;
            EXPECT_EQ(v.text.toStdString(), value.toStdString());
            break;
        case u'b':
            ASSERT_EQ(v.kind, CellKind::Boolean) << v.text.toStdString() << v.number;
            EXPECT_EQ(v.boolean, value == QLatin1String("1"));
            break;
        default:
            ASSERT_EQ(v.kind, CellKind::Error) << v.text.toStdString() << v.number;
            EXPECT_EQ(v.text.toStdString(), value.toStdString());
            break;
    }
}

}  // namespace

TEST(FormulasFrenteALibreOffice, CadaCasoDaElResultadoDeLibreOffice)
{
    const auto cases = leeEsperados(fixture("functions.expected.tsv"));
    ASSERT_FALSE(cases.empty());
    // The file LibreOffice saved (its results stored) and the input without results: both are computed
    // from scratch on loading, and neither may keep a stored result.
    for (const char* file : {"functions.xlsx", "handmade.xlsx"}) {
        SCOPED_TRACE(file);
        const Workbook book = loadWorkbook(fixture(file)).workbook;
        EXPECT_TRUE(book.uncomputableCells().empty());
        EXPECT_TRUE(book.circularCells().empty());
        const int sheet = book.sheetIndex(QStringLiteral("Casos"));
        ASSERT_GE(sheet, 0);
        for (const Esperado& c : cases) {
            SCOPED_TRACE(c.formula.toStdString());
            // LibreOffice writes some formulas its own way (TRUE as TRUE()); the input keeps them as typed.
            if (QLatin1String(file) == QLatin1String("handmade.xlsx")) {
                EXPECT_EQ(book.formula(sheet, CellRef{c.row - 1, 1}).toStdString(), c.formula.toStdString());
            }
            const auto excel = kExcelRules.find(c.formula);
            if (excel != kExcelRules.end())
                esperaValor(book.value(sheet, CellRef{c.row - 1, 1}), excel->second.first, excel->second.second);
            else
                esperaValor(book.value(sheet, CellRef{c.row - 1, 1}), c.kind, c.value);
        }
    }
}

// References through several sheets, R1C1 text in INDIRECT, names scoped to a sheet, array formulas and
// nesting, in the file LibreOffice saved with its results. LibreOffice does not read the quoted form of a
// reference through several sheets ('Hoja1:Hoja3'!A2, as Excel writes it for names that need quotes) and
// gives #NAME?; Excel reads it, and so does the engine.
TEST(FormulasFrenteALibreOffice, ReferenciasNombresYMatricesDanElResultadoDeLibreOffice)
{
    QFile f(fixture("references.expected.tsv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const Workbook book = loadWorkbook(fixture("references.xlsx")).workbook;
    EXPECT_TRUE(book.circularCells().empty());
    QTextStream in(&f);
    int cases = 0;
    while (!in.atEnd()) {
        const QStringList p = in.readLine().split(u'\t');
        ASSERT_EQ(p.size(), 5);
        SCOPED_TRACE((p[0] + u'!' + p[1] + u' ' + p[4]).toStdString());
        const int sheet = book.sheetIndex(p[0]);
        ASSERT_GE(sheet, 0);
        const CellRef at{p[1].toInt() - 1, 1};
        if (p[4].startsWith(QLatin1String("SUM('Hoja1:Hoja3'!A2)")))
            esperaValor(book.value(sheet, at), u'n', QStringLiteral("222"));
        else
            esperaValor(book.value(sheet, at), p[2][0], p[3]);
        ++cases;
    }
    EXPECT_GT(cases, 0);
}

// Arrays, text read as dates and times, and the statistical, date and financial functions, against the
// file LibreOffice saved with its results (fixtures/regenerate.py arrays). The same formula stands in
// several rows of the sheet and must give the same result in each; array formulas span several rows.
// Where LibreOffice departs from Excel the engine follows Excel: arrays of different sizes meet with #N/A
// past the smaller one (LibreOffice sums the overlap), minutes past 59 are not a time, a negative time,
// an unknown day-count basis and a period outside the loan or asset life are #NUM!, and text typed
// directly into STDEV counts as its number.
TEST(FormulasFrenteALibreOffice, MatricesFechasComoTextoYFuncionesDanElResultadoDeLibreOffice)
{
    const std::map<QString, std::pair<QChar, QString>> excel = {
        {QStringLiteral("SUM({1,2,3}+{1,2})"), {u'e', QStringLiteral("#N/A")}},
        {QStringLiteral("TIMEVALUE(\"25:61\")"), {u'e', QStringLiteral("#VALUE!")}},
        {QStringLiteral("HOUR(-1)"), {u'e', QStringLiteral("#NUM!")}},
        {QStringLiteral("YEARFRAC(DATE(2024,1,1),DATE(2024,6,30),5)"), {u'e', QStringLiteral("#NUM!")}},
        {QStringLiteral("STDEV(1,2,\"3\",TRUE)"), {u'n', QStringLiteral("0.957427107756338")}},
        {QStringLiteral("SYD(10000,1000,5,6)"), {u'e', QStringLiteral("#NUM!")}},
        {QStringLiteral("DDB(10000,1000,0.5,1)"), {u'e', QStringLiteral("#NUM!")}},
        {QStringLiteral("DDB(10000,1000,5,0)"), {u'e', QStringLiteral("#NUM!")}},
        {QStringLiteral("IPMT(0.01,13,12,1000)"), {u'e', QStringLiteral("#NUM!")}},
        {QStringLiteral("IPMT(0.01,0,12,1000)"), {u'e', QStringLiteral("#NUM!")}},
        {QStringLiteral("EFFECT(0.05,0)"), {u'e', QStringLiteral("#NUM!")}},
        {QStringLiteral("NOMINAL(-0.1,4)"), {u'e', QStringLiteral("#NUM!")}},
    };
    const auto cases = leeEsperados(fixture("arrays.expected.tsv"));
    ASSERT_FALSE(cases.empty());
    const Workbook book = loadWorkbook(fixture("arrays.xlsx")).workbook;
    EXPECT_TRUE(book.uncomputableCells().empty());
    const int sheet = book.sheetIndex(QStringLiteral("Casos"));
    ASSERT_GE(sheet, 0);
    for (const Esperado& c : cases) {
        SCOPED_TRACE((QString::number(c.row) + u' ' + c.formula).toStdString());
        const auto rule = excel.find(c.formula);
        if (rule != excel.end())
            esperaValor(book.value(sheet, CellRef{c.row - 1, 1}), rule->second.first, rule->second.second);
        else
            esperaValor(book.value(sheet, CellRef{c.row - 1, 1}), c.kind, c.value);
    }
}

// An .ods keeps the results LibreOffice stored for formulas the engine cannot compute, errors included:
// its own codes (Err:502, an invalid argument) read as the error Excel gives for them.
TEST(FormulasFrenteALibreOffice, ErroresGuardadosEnOdsSeConservan)
{
    const Workbook book = loadWorkbook(fixture("stored-error.ods")).workbook;
    EXPECT_EQ(book.uncomputableCells().size(), 3u);
    esperaValor(book.value(0, CellRef{0, 1}), u'e', QStringLiteral("#N/A"));
    esperaValor(book.value(0, CellRef{0, 2}), u'e', QStringLiteral("#NUM!"));
    esperaValor(book.value(0, CellRef{0, 3}), u'n', QStringLiteral("6"));
}
