// Workbooks other programs write, read as those programs show them (fixtures written once by LibreOffice).
#include "file_fixtures.h"
#include "platform/spreadsheet/workbook_cells.h"
#include "platform/spreadsheet/workbook_io.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

CellRef atFileReaders(const char* a)
{
    return *parseAddress(QString::fromLatin1(a));
}

struct Stored {
    QString cell;
    QChar kind;
    QString value;
};

std::vector<Stored> storedCells()
{
    QFile f(fixture("types.expected.tsv"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<Stored> out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList p = in.readLine().split(u'\t');
        if (p.size() == 3)
            out.push_back({p[0], p[1][0], QString(p[2]).replace(QLatin1String("\\n"), QLatin1String("\n"))});
    }
    return out;
}

// What the cell holds in the workbook's terms: dates as serial numbers, times as fractions of a day.
void expectStored(const CellValue& v, const Stored& s)
{
    switch (s.kind.unicode()) {
    case u'n':
        ASSERT_EQ(v.kind, CellKind::Number);
        EXPECT_NEAR(v.number, s.value.toDouble(), 1e-9);
        break;
    case u'd':
        ASSERT_EQ(v.kind, CellKind::Number);
        EXPECT_EQ(v.number, double(QDate(1899, 12, 30).daysTo(QDate::fromString(s.value, Qt::ISODate))));
        break;
    case u't': {
        ASSERT_EQ(v.kind, CellKind::Number);
        const QTime t = QTime::fromString(s.value, QStringLiteral("'PT'hh'H'mm'M'ss'S'"));
        EXPECT_NEAR(v.number, t.msecsSinceStartOfDay() / 86400000.0, 1e-12);
        break;
    }
    case u'b':
        ASSERT_EQ(v.kind, CellKind::Boolean);
        EXPECT_EQ(v.boolean, s.value == QLatin1String("1"));
        break;
    default:
        ASSERT_EQ(v.kind, CellKind::Text);
        EXPECT_EQ(v.text.toStdString(), s.value.toStdString());
    }
}

} // namespace

TEST(OtherProgramsFiles, OpenDocumentValueTypesAndResultsAreReadAsStored)
{
    const Workbook book = loadWorkbook(fixture("types.ods")).workbook;
    const auto cells = storedCells();
    ASSERT_FALSE(cells.empty());
    for (const Stored& s : cells) {
        SCOPED_TRACE(s.cell.toStdString());
        expectStored(book.value(0, *parseAddress(s.cell)), s);
    }
    EXPECT_TRUE(book.uncomputableCells().empty());
    // Percentage, currency, date and time cells keep a number format that shows them as such.
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    EXPECT_EQ(book.displayText(0, atFileReaders("A2"), es), "15,00%");
    EXPECT_EQ(book.displayText(0, atFileReaders("A4"), es), "31/01/2024");
    EXPECT_EQ(book.displayText(0, atFileReaders("A5"), es), "12:30");
    EXPECT_TRUE(book.displayText(0, atFileReaders("A3"), es).startsWith(QLatin1String("2.417,35")));
}

TEST(OtherProgramsFiles, FormulasOverReadCellsFollowTheirInputs)
{
    Workbook book = loadWorkbook(fixture("types.ods")).workbook;
    EXPECT_EQ(book.value(0, atFileReaders("B1")).number, 3618);   // percentage and currency cells take part
    book.setNumber(0, atFileReaders("A3"), 2400);
    EXPECT_NEAR(book.value(0, atFileReaders("B1")).number, 3600.65, 1e-9);
    book.setText(0, atFileReaders("A9"), QStringLiteral("uno más"));
    EXPECT_EQ(book.value(0, atFileReaders("B5")).number, 9);      // COUNTA(A:A)
}

TEST(OtherProgramsFiles, WorkbookWrittenWithAbsolutePartNamesAndInlineStrings)
{
    const Workbook book = loadWorkbook(fixture("handmade.xlsx")).workbook;
    ASSERT_EQ(book.sheetCount(), 3);
    EXPECT_EQ(book.sheetName(2), "Hoja 1");
    const int datos = book.sheetIndex(QStringLiteral("Datos"));
    EXPECT_EQ(book.value(datos, atFileReaders("B1")).text, "Caja");
    EXPECT_EQ(book.value(datos, atFileReaders("B8")).text, QString::fromUtf8("ñandú  doble"));
    EXPECT_EQ(book.value(datos, atFileReaders("A5")).kind, CellKind::Boolean);
    EXPECT_TRUE(book.value(datos, atFileReaders("A5")).boolean);
    EXPECT_EQ(book.value(datos, atFileReaders("H2")).text, "#N/A");
}

TEST(OtherProgramsFiles, EveryValueTypeSurvivesSavingAsXlsx)
{
    QTemporaryDir dir;
    for (const char* name : {"types.ods", "types.xlsx", "functions.xlsx"}) {
        SCOPED_TRACE(name);
        const Workbook first = loadWorkbook(fixture(name)).workbook;
        const QString path = dir.filePath(QStringLiteral("copia.xlsx"));
        saveWorkbook(first, path);
        const Workbook back = loadWorkbook(path).workbook;
        ASSERT_EQ(back.sheetCount(), first.sheetCount());
        for (int s = 0; s < first.sheetCount(); ++s)
            first.forEachCell(s, [&](const SheetCell& c) {
                SCOPED_TRACE(addressText(c.ref).toStdString());
                const CellValue v = back.value(s, c.ref);
                EXPECT_EQ(v.kind, c.value.kind);
                EXPECT_EQ(v.number, c.value.number);
                EXPECT_EQ(v.text, c.value.text);
                EXPECT_EQ(v.boolean, c.value.boolean);
                EXPECT_EQ(back.formula(s, c.ref), c.formula);
                EXPECT_EQ(back.format(s, c.ref).numberFormat, first.format(s, c.ref).numberFormat);
            });
    }
}

TEST(OtherProgramsFiles, UnreadableWorkbooksRaiseTheComponentsError)
{
    for (const char* name : {"broken-no-workbook.xlsx", "broken-no-sheets.xlsx", "broken-missing-sheet-part.xlsx",
                             "broken-malformed-sheet.xlsx", "broken-text-as-number.xlsx"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(loadWorkbook(fixture(name)), Error);
    }
}

TEST(OtherProgramsFiles, OpenDocumentFormulasReadInTheFileForm)
{
    struct Caso { const char* odf; const char* xlsx; };
    const Caso casos[] = {
        {"of:=SUM([.A1:.B2])", "SUM(A1:B2)"},
        {"of:=[$'Hoja 1'.A1]*2", "'Hoja 1'!A1*2"},
        {"of:=[$Datos.$A$1:.$B$2]", "Datos!$A$1:$B$2"},
        {"of:=IF([.A1]>0;\"a;[b]\";[.B1])", "IF(A1>0,\"a;[b]\",B1)"},
        {"of:=COUNTA([.A:.A])", "COUNTA(A:A)"},
        {"of:=SUM({1;2|3;4})", "SUM({1,2;3,4})"},
        {"of:=COM.MICROSOFT.IFNA([.A1];0)", "IFNA(A1,0)"},
        {"of:=[.A1]&\"\"\"\"", "A1&\"\"\"\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.odf);
        EXPECT_EQ(cells::fromOpenFormula(QString::fromUtf8(c.odf)).toStdString(), c.xlsx);
    }
}
