// Every function of the engine against the results LibreOffice computed for the same formulas
// (fixtures/regenerate.py wrote the workbooks and took LibreOffice's results from the files it saved).
#include "file_fixtures.h"
#include "platform/spreadsheet/workbook_io.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>
#include <map>

using namespace spreadsheet;

namespace {

struct Expected {
    int row = 0;
    QChar kind;
    QString value;
    QString formula;
};

std::vector<Expected> readExpected(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    std::vector<Expected> out;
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

void expectValue(const CellValue& v, QChar kind, const QString& value)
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

} // namespace

TEST(FormulasAgainstLibreOffice, EveryCaseGivesLibreOfficesResult)
{
    const auto cases = readExpected(fixture("functions.expected.tsv"));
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
        for (const Expected& c : cases) {
            SCOPED_TRACE(c.formula.toStdString());
            // LibreOffice writes some formulas its own way (TRUE as TRUE()); the input keeps them as typed.
            if (QLatin1String(file) == QLatin1String("handmade.xlsx")) {
                EXPECT_EQ(book.formula(sheet, CellRef{c.row - 1, 1}).toStdString(), c.formula.toStdString());
            }
            const auto excel = kExcelRules.find(c.formula);
            if (excel != kExcelRules.end())
                expectValue(book.value(sheet, CellRef{c.row - 1, 1}), excel->second.first, excel->second.second);
            else
                expectValue(book.value(sheet, CellRef{c.row - 1, 1}), c.kind, c.value);
        }
    }
}

// References through several sheets, R1C1 text in INDIRECT, names scoped to a sheet, array formulas and
// nesting, in the file LibreOffice saved with its results. LibreOffice does not read the quoted form of a
// reference through several sheets ('Hoja1:Hoja3'!A2, as Excel writes it for names that need quotes) and
// gives #NAME?; Excel reads it, and so does the engine.
TEST(FormulasAgainstLibreOffice, ReferencesNamesAndArraysGiveLibreOfficesResult)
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
            expectValue(book.value(sheet, at), u'n', QStringLiteral("222"));
        else
            expectValue(book.value(sheet, at), p[2][0], p[3]);
        ++cases;
    }
    EXPECT_GT(cases, 0);
}
