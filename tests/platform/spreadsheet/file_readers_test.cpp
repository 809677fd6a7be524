// Workbooks other programs write, read as those programs show them (fixtures written once by LibreOffice).
#include "file_fixtures.h"
#include "platform/spreadsheet/package.h"
#include "platform/spreadsheet/workbook_cells.h"
#include "platform/spreadsheet/workbook_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

using namespace spreadsheet;

namespace {

CellRef celdaOtrosProgramas(const char* a)
{
    return *parseAddress(QString::fromLatin1(a));
}

struct Guardada {
    QString cell;
    QChar kind;
    QString value;
};

std::vector<Guardada> celdasGuardadas()
{
    QFile f(fixture("types.expected.tsv"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<Guardada> out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList p = in.readLine().split(u'\t');
        if (p.size() == 3)
            out.push_back({p[0], p[1][0], QString(p[2]).replace(QLatin1String("\\n"), QLatin1String("\n"))});
    }
    return out;
}

// What the cell holds in the workbook's terms: dates as serial numbers, times as fractions of a day.
void esperaGuardada(const CellValue& v, const Guardada& s)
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

}  // namespace

TEST(FicherosDeOtrosProgramas, FilasDeHojaEnFlujoDanLasCeldasDelLectorCompleto)
{
    // more rows than one inflated piece holds, so that rows are cut across pieces; a gap of empty rows,
    // formulas with their results, dates and amounts under their formats
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filas.xlsx"));
    Workbook b;
    b.setAutoRecalc(false);
    CellFormat amount;
    amount.numberFormat = QStringLiteral("#,##0.00");
    CellFormat date;
    date.numberFormat = QStringLiteral("dd/mm/yyyy");
    constexpr int kRows = 40000;
    for (int r = 0; r < kRows; ++r) {
        if (r % 1000 == 7)
            continue;  // an empty row
        b.setText(0, {r, 0}, QStringLiteral("Línea <%1> & \"más\"\r\nsegunda").arg(r));
        b.setNumber(0, {r, 1}, r * 1.25);
        b.applyFormat(0, {{r, 1}, {r, 1}}, amount);
        b.setNumber(0, {r, 2}, 40000 + r % 365);
        b.applyFormat(0, {{r, 2}, {r, 2}}, date);
        b.setFormula(0, {r, 4}, QStringLiteral("B%1*0.21").arg(r + 1));
        if (r % 3 == 0)
            b.setBoolean(0, {r, 5}, r % 2 == 0);
    }
    b.setAutoRecalc(true);
    saveWorkbook(b, path);
    const Workbook whole = loadWorkbook(path).workbook;

    const cells::SheetRows rows(path);
    ASSERT_EQ(rows.sheetNames().size(), size_t(1));
    int seen = 0, last = -1;
    rows.read(0, [&](int row, std::vector<cells::SheetRows::Cell>& cells) {
        EXPECT_GT(row, last);
        last = row;
        ++seen;
        int col = -1;
        for (const auto& c : cells) {
            EXPECT_GT(c.col, col);
            col = c.col;
            const CellValue w = whole.value(0, {row, c.col});
            EXPECT_EQ(c.value.kind, w.kind) << row << "," << c.col;
            EXPECT_EQ(c.value.text, w.text) << row << "," << c.col;
            // a formula's stored result, written to the digits a number keeps in text, against the result
            // the whole reader computes again
            EXPECT_DOUBLE_EQ(c.value.number, w.number) << row << "," << c.col;
            EXPECT_EQ(c.value.boolean, w.boolean) << row << "," << c.col;
            EXPECT_EQ(rows.numberFormat(c.style), whole.format(0, {row, c.col}).numberFormat.value_or(QString()))
                << row << "," << c.col;
        }
        EXPECT_EQ(col, row % 3 == 0 ? 5 : 4);
        if (::testing::Test::HasFailure())
            throw Error(QStringLiteral("fila %1").arg(row));
    });
    EXPECT_EQ(seen, kRows - kRows / 1000);
    EXPECT_EQ(last, kRows - 1);
}

TEST(FicherosDeOtrosProgramas, TiposYResultadosOpenDocumentSeLeenComoEstanGuardados)
{
    const Workbook book = loadWorkbook(fixture("types.ods")).workbook;
    const auto cells = celdasGuardadas();
    ASSERT_FALSE(cells.empty());
    for (const Guardada& s : cells) {
        SCOPED_TRACE(s.cell.toStdString());
        esperaGuardada(book.value(0, *parseAddress(s.cell)), s);
    }
    EXPECT_TRUE(book.uncomputableCells().empty());
    // Percentage, currency, date and time cells keep a number format that shows them as such.
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    EXPECT_EQ(book.displayText(0, celdaOtrosProgramas("A2"), es), "15,00%");
    EXPECT_EQ(book.displayText(0, celdaOtrosProgramas("A4"), es), "31/01/2024");
    EXPECT_EQ(book.displayText(0, celdaOtrosProgramas("A5"), es), "12:30");
    EXPECT_TRUE(book.displayText(0, celdaOtrosProgramas("A3"), es).startsWith(QLatin1String("2.417,35")));
}

TEST(FicherosDeOtrosProgramas, FormulasSobreCeldasLeidasSiguenSusEntradas)
{
    Workbook book = loadWorkbook(fixture("types.ods")).workbook;
    EXPECT_EQ(book.value(0, celdaOtrosProgramas("B1")).number, 3618);  // percentage and currency cells take part
    book.setNumber(0, celdaOtrosProgramas("A3"), 2400);
    EXPECT_NEAR(book.value(0, celdaOtrosProgramas("B1")).number, 3600.65, 1e-9);
    book.setText(0, celdaOtrosProgramas("A9"), QStringLiteral("uno más"));
    EXPECT_EQ(book.value(0, celdaOtrosProgramas("B5")).number, 9);  // COUNTA(A:A)
}

TEST(FicherosDeOtrosProgramas, LibroEscritoConNombresDeParteAbsolutosYTextosEnLinea)
{
    const Workbook book = loadWorkbook(fixture("handmade.xlsx")).workbook;
    ASSERT_EQ(book.sheetCount(), 3);
    EXPECT_EQ(book.sheetName(2), "Hoja 1");
    const int datos = book.sheetIndex(QStringLiteral("Datos"));
    EXPECT_EQ(book.value(datos, celdaOtrosProgramas("B1")).text, "Caja");
    EXPECT_EQ(book.value(datos, celdaOtrosProgramas("B8")).text, QString::fromUtf8("ñandú  doble"));
    EXPECT_EQ(book.value(datos, celdaOtrosProgramas("A5")).kind, CellKind::Boolean);
    EXPECT_TRUE(book.value(datos, celdaOtrosProgramas("A5")).boolean);
    EXPECT_EQ(book.value(datos, celdaOtrosProgramas("H2")).text, "#N/A");
}

TEST(FicherosDeOtrosProgramas, CadaTipoDeValorSobreviveAGuardarComoXlsx)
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

TEST(FicherosDeOtrosProgramas, LibrosIlegiblesLanzanElErrorDelComponente)
{
    for (const char* name : {"broken-no-workbook.xlsx", "broken-no-sheets.xlsx", "broken-missing-sheet-part.xlsx",
                             "broken-malformed-sheet.xlsx", "broken-text-as-number.xlsx"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(loadWorkbook(fixture(name)), Error);
    }
}

TEST(FicherosDeOtrosProgramas, FormulasOpenDocumentSeLeenEnLaFormaDelFichero)
{
    struct Caso {
        const char* odf;
        const char* xlsx;
    };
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

// Formulas another program wrote that the engine cannot read (a table reference, a cut-off formula,
// nesting past the bound) keep their text and stored result, and a save writes them back as they were.
TEST(FicherosDeOtrosProgramas, FormulasIlegiblesConservanTextoYResultadoAlGuardar)
{
    struct Caso {
        const char* cell;
        const char* formula;
        double stored;
    };
    const QString deep = QString(10000, u'(') + u'1' + QString(10000, u')');
    const Caso casos[] = {{"B1", "SUM(Tabla1[Importe])", 42}, {"B2", "A1+", 7}, {"B3", nullptr, 1}};
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("guardado.xlsx"));
    for (const QString& path : {fixture("unreadable.xlsx"), saved}) {
        SCOPED_TRACE(path.toStdString());
        Workbook book = loadWorkbook(path).workbook;
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.cell);
            EXPECT_TRUE(book.hasFormula(0, celdaOtrosProgramas(c.cell)));
            EXPECT_EQ(book.formula(0, celdaOtrosProgramas(c.cell)), c.formula ? QString::fromUtf8(c.formula) : deep);
            EXPECT_EQ(book.value(0, celdaOtrosProgramas(c.cell)).kind, CellKind::Number);
            EXPECT_EQ(book.value(0, celdaOtrosProgramas(c.cell)).number, c.stored);
        }
        const std::vector<std::pair<int, CellRef>> listed = {
            {0, celdaOtrosProgramas("B1")}, {0, celdaOtrosProgramas("B2")}, {0, celdaOtrosProgramas("B3")}};
        EXPECT_EQ(book.uncomputableCells(), listed);
        // The readable formula beside them still follows its input.
        book.setNumber(0, celdaOtrosProgramas("A1"), 6);
        EXPECT_EQ(book.value(0, celdaOtrosProgramas("B4")).number, 12);
        if (path != saved)
            saveWorkbook(book, saved);
    }
}

// Array formulas LibreOffice saved: every cell of the array follows the inputs after an edit, and a save
// writes the array back whole.
TEST(FicherosDeOtrosProgramas, FormulasMatricialesSiguenSusEntradasYSobrevivenAlGuardar)
{
    Workbook book = loadWorkbook(fixture("references.xlsx")).workbook;
    const int casos = book.sheetIndex(QStringLiteral("Casos"));
    const int hoja1 = book.sheetIndex(QStringLiteral("Hoja1"));
    book.setNumber(hoja1, celdaOtrosProgramas("A1"), 5);  // Hoja1!A1:A3 is now 5, 2, 3
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("matrices.xlsx"));
    saveWorkbook(book, saved);
    const Workbook again = loadWorkbook(saved).workbook;
    struct Caso {
        const char* cell;
        const char* value;  // number, or an error's text
    };
    // B20:B22 {=Hoja1!A1:A3*2}; B23 {=SUM(Hoja1!A1:A3*Hoja3!A1:A3)}; B24 {=SUM(IF(Hoja1!A1:A3>1,Hoja1!A1:A3))};
    // B25:B27 {={1;2}}; B28:B29 {=Hoja1!A1:A3+10}; B1 a 3-D sum; B17 the name Tipo scoped to the sheet.
    const Caso casosTabla[] = {{"B20", "10"}, {"B21", "4"},  {"B22", "6"},  {"B23", "1800"},
                               {"B24", "10"}, {"B25", "1"},  {"B26", "2"},  {"B27", "#N/A"},
                               {"B28", "15"}, {"B29", "12"}, {"B1", "115"}, {"B17", "10"}};
    for (const Workbook* b : {static_cast<const Workbook*>(&book), &again}) {
        for (const Caso& c : casosTabla) {
            SCOPED_TRACE(c.cell);
            const CellValue v = b->value(casos, celdaOtrosProgramas(c.cell));
            if (c.value[0] == '#')
                EXPECT_EQ(v.text.toStdString(), c.value);
            else
                EXPECT_EQ(v.number, QByteArray(c.value).toDouble());
        }
        EXPECT_EQ(b->arrayRange(casos, celdaOtrosProgramas("B21")), CellRange(celdaOtrosProgramas("B20"), celdaOtrosProgramas("B22")));
        EXPECT_EQ(b->formula(casos, celdaOtrosProgramas("B22")).toStdString(), "Hoja1!A1:A3*2");
        EXPECT_EQ(b->value(b->sheetIndex(QStringLiteral("Otra")), celdaOtrosProgramas("B1")).number,
                  5);  // the workbook's Tipo
    }
}

// Damaged or hostile workbooks of a few kilobytes: each is refused with an error that says what is wrong,
// before anything crashes, inflates to gigabytes or walks millions of cells.
TEST(LibrosHostiles, SeRechazanConUnErrorQueDiceQueFalla)
{
    struct Caso {
        const char* file;
        const char* says;
    };
    const Caso casos[] = {
        {"hostile-attr-workbook.xlsx", "Parte xl/workbook.xml del libro no válida"},
        {"hostile-attr-styles.xlsx", "Parte xl/styles.xml del libro no válida"},
        {"hostile-attr-sheet.xlsx", "Parte xl/worksheets/sheet1.xml del libro no válida"},
        {"hostile-attr-styles.ods", "Parte styles.xml del libro no válida"},
        {"hostile-doctype.xlsx", "declara un tipo de documento (DTD)"},
        {"hostile-size-field.xlsx", "la parte xl/worksheets/sheet1.xml dice ocupar 4096 MB descomprimida"},
        {"hostile-size-lie.xlsx", "la parte xl/workbook.xml ocupa descomprimida más de lo que declara"},
        {"hostile-ratio.xlsx", "se descomprime a más de 200 veces su tamaño"},
        {"hostile-repeated.ods", "repite filas o celdas con contenido hasta más de 1000000 copias"},
        {"hostile-beyond-column.xlsx", "la celda XFE1 está más allá de la última fila"},
        {"hostile-beyond-row.xlsx", "la celda A1048577 está más allá de la última fila"},
        {"hostile-beyond-rows.ods", "La hoja Hoja1 tiene celdas más allá de la última fila (1048576)"},
        {"hostile-not-a-workbook.xlsx", "no es un libro de cálculo"},
        {"hostile-style-family.ods", "sus formatos están dañados (su lectura se detuvo con la señal 6)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.file);
        try {
            loadWorkbook(fixture(c.file));
            ADD_FAILURE() << "read without an error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.says))) << e.text().toStdString();
        }
    }
}

// A csv is read only by its name, and never cut to fit a sheet: one row or column more than a sheet holds
// is an error, a file that just fills the sheet is read.
TEST(LibrosHostiles, CsvMasAllaDeLaCuadriculaEsErrorNoHojaCortada)
{
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& text) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    };
    QByteArray widest = "1";
    for (int c = 1; c < kMaxCols; ++c)
        widest += ",1";
    const Workbook wide = loadWorkbook(write("ancho.csv", widest + "\n")).workbook;
    EXPECT_EQ(wide.value(0, CellRef{0, kMaxCols - 1}).number, 1);

    // A file larger than any sheet could hold is refused by its size, before anything reads it (sparse here).
    const QString huge = write("enorme.csv", {});
    ASSERT_TRUE(QFile::resize(huge, cells::kMaxPartBytes + 1));
    const std::pair<QString, const char*> refused[] = {
        {write("demasiado_ancho.csv", widest + ",1\n"), "de las que caben en una hoja"},
        {write("demasiado_largo.csv", QByteArray("1\n").repeated(kMaxRows + 1)), "de las que caben en una hoja"},
        {huge, "ocupa más de 1024 MB"},
    };
    for (const auto& [path, says] : refused) {
        SCOPED_TRACE(path.toStdString());
        try {
            loadWorkbook(path);
            ADD_FAILURE() << "read without an error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(says))) << e.text().toStdString();
        }
    }
    EXPECT_THROW(loadWorkbook(write("saldos.txt", "cuenta,saldo\n570,1\n")), Error);
}

// What is not a regular file is refused at once, whatever its name: a pipe without a writer (opening it
// would wait for ever), an endless device, a folder.
TEST(LibrosHostiles, FicherosEspecialesSeRechazanSinEsperar)
{
    QTemporaryDir dir;
    const QString pipeXlsx = dir.filePath("tuberia.xlsx"), pipeCsv = dir.filePath("tuberia.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipeXlsx).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipeCsv).constData(), 0600), 0);
    QDir(dir.path()).mkdir("carpeta.xlsx");
    for (const QString& path : {pipeXlsx, pipeCsv, QStringLiteral("/dev/zero"), dir.filePath("carpeta.xlsx")}) {
        SCOPED_TRACE(path.toStdString());
        try {
            loadWorkbook(path);
            ADD_FAILURE() << "read without an error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().contains("no es un fichero normal")) << e.text().toStdString();
        }
    }
}

// Counts and ranges the layout reader would take at their word (reserving memory for two thousand million
// formats, walking two thousand million columns or repeated cells) open at once, their layout kept.
TEST(LibrosHostiles, CuentasYRangosEnormesAbrenConSuDisposicion)
{
    struct Caso {
        const char* file;
        int col;
        double width;
    };
    const Caso casos[] = {
        {"hostile-style-counts.xlsx", 0, 20},
        {"hostile-column-range.xlsx", kMaxCols - 1, 20},
        {"hostile-repeated-empty.ods", 0, 26.71},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.file);
        const Workbook book = loadWorkbook(fixture(c.file)).workbook;
        EXPECT_EQ(book.value(0, CellRef{0, 0}).number, 1);
        EXPECT_NEAR(book.columnWidth(0, c.col), c.width, 0.01);
    }
}

// The layout reader of OpenDocument files sees the cells without their values: their styles still reach
// cells with a value and empty ones alike.
TEST(FicherosDeOtrosProgramas, EstilosDeCeldaOpenDocumentLleganACeldasConYSinValor)
{
    const QByteArray content =
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:automatic-styles>"
        "<style:style style:name=\"ce1\" style:family=\"table-cell\"><style:table-cell-properties "
        "fo:background-color=\"#ff0000\"/><style:text-properties fo:font-weight=\"bold\"/></style:style>"
        "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"Hoja1\"><table:table-row>"
        "<table:table-cell table:style-name=\"ce1\" "
        "office:value-type=\"string\"><text:p>caja</text:p></table:table-cell>"
        "<table:table-cell "
        "table:style-name=\"ce1\"/></table:table-row></table:table></office:spreadsheet></office:body>"
        "</office:document-content>";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("estilos.ods"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cells::storedZip({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                              {QStringLiteral("content.xml"), content}}));
    f.close();
    const Workbook book = loadWorkbook(path).workbook;
    EXPECT_EQ(book.value(0, celdaOtrosProgramas("A1")).text, "caja");
    for (const char* cell : {"A1", "B1"}) {
        SCOPED_TRACE(cell);
        const CellFormat& format = book.format(0, celdaOtrosProgramas(cell));
        ASSERT_TRUE(format.fill.has_value());
        EXPECT_EQ(format.fill->foreground, QColor(255, 0, 0));
        EXPECT_TRUE(format.bold.value_or(false));
    }
}

// Workbooks of a few kilobytes whose formulas would take gigabytes and minutes without the engine's limits
// (fixtures/hostile.py). Each is read in a child process, which must end within 5 s of processor time and
// 500 MB, with the results the limits give or a message that says what was refused.
TEST(LibrosHostiles, FormulasTerminanDentroDeSusLimites)
{
    struct Case {
        const char* file;
        std::function<QString(const LoadResult&)> outcome;  // run in the child
        const char* says;
    };
    const Case cases[] = {
        // Each cell doubles the one above: a text stops at 32,767 characters with #VALUE!, and so does all below.
        {"hostile-doubling.xlsx",
         [](const LoadResult& r) {
             return QStringLiteral("%1 %2 %3")
                 .arg(r.workbook.value(0, CellRef{13, 0}).text.size())
                 .arg(r.workbook.value(0, CellRef{14, 0}).text, r.workbook.value(0, CellRef{39, 0}).text);
         },
         "16384 #VALUE! #VALUE!"},
        // {=ROW(A1:A1000000)*2} in one cell and over 100,000 cells: computed once, every cell its element.
        {"hostile-row-array.xlsx",
         [](const LoadResult& r) {
             return QStringLiteral("%1 %2 %3 [%4]")
                 .arg(r.workbook.value(0, CellRef{0, 1}).number)
                 .arg(r.workbook.value(0, CellRef{0, 2}).number)
                 .arg(r.workbook.value(0, CellRef{99999, 2}).number, 0, 'f', 0)
                 .arg(r.note);
         },
         "2 2 200000 []"},
        {"hostile-formula-rows.ods", nullptr, "repite filas o celdas con fórmulas hasta más de 100000 copias"},
        {"hostile-sheets.ods", nullptr, "tiene más de 1024 hojas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            QByteArray said;
            try {
                const LoadResult r = loadWorkbook(fixture(c.file));
                said = c.outcome ? c.outcome(r).toUtf8() : QByteArrayLiteral("read without an error");
            } catch (const Error& e) {
                said = e.text().toUtf8();
            }
            const ssize_t n = write(out[1], said.constData(), size_t(said.size()));
            _exit(n == said.size() ? 0 : 1);
        }
        close(out[1]);
        QByteArray said;
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
            said.append(buf, n);
        close(out[0]);
        int status = 0;
        rusage use{};
        ASSERT_EQ(wait4(child, &status, 0, &use), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_TRUE(QString::fromUtf8(said).contains(QString::fromUtf8(c.says))) << said.toStdString();
        const double seconds = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                               double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
        EXPECT_LT(seconds, 5.0);
        EXPECT_LT(use.ru_maxrss / 1024, 500);  // megabytes
    }
}
