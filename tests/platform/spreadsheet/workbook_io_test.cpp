#include "platform/spreadsheet/workbook_io.h"

#include "file_fixtures.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace spreadsheet;

namespace {

CellRef celdaFicheroLibro(const char* a)
{
    return *parseAddress(QString::fromLatin1(a));
}

Workbook libroDeMuestra()
{
    Workbook b;
    b.setSheetName(0, QStringLiteral("Sumaria"));
    b.addSheet(QStringLiteral("Datos año"));
    b.setText(0, celdaFicheroLibro("A1"), QStringLiteral("Cuenta 570 – Caja"));
    b.setNumber(0, celdaFicheroLibro("B2"), 1234.5);
    b.setNumber(0, celdaFicheroLibro("B3"), -20.25);
    b.setBoolean(0, celdaFicheroLibro("C1"), true);
    b.setFormula(0, celdaFicheroLibro("B4"), QStringLiteral("SUM(B2:B3)*2"));
    b.setFormula(0, celdaFicheroLibro("C4"), QStringLiteral("A1&\" total\""));
    b.setNumber(1, celdaFicheroLibro("A1"), 10);
    b.setFormula(0, celdaFicheroLibro("B5"), QStringLiteral("'Datos año'!A1+B4"));

    CellFormat money;
    money.numberFormat = QStringLiteral("#,##0.00;-#,##0.00;");
    money.fontName = QStringLiteral("Verdana");
    money.fontSize = 7;
    money.bold = true;
    money.fontColor = QColor(255, 0, 0);
    money.hAlign = HAlign::Right;
    money.vAlign = VAlign::Center;
    money.fill = Fill{1, QColor(192, 192, 192), QColor(255, 255, 255)};
    money.setBorder(Edge::Top, LineStyle::Medium, QColor(0, 0, 255));
    money.setBorder(Edge::Bottom, LineStyle::Double);
    b.applyFormat(0, *parseRange(u"B2:B5"), money);
    CellFormat blank;
    blank.fill = Fill{1, QColor(255, 255, 0), QColor(255, 255, 255)};
    b.applyFormat(0, celdaFicheroLibro("F9"), blank);
    CellFormat hatched;
    hatched.fill = Fill{7, QColor(0, 0, 128), QColor(255, 255, 255)};  // dark diagonal lines
    hatched.wrap = true;
    hatched.italic = true;
    hatched.locked = false;
    b.applyFormat(0, celdaFicheroLibro("F10"), hatched);

    b.setColumnWidth(0, 0, 30);
    b.setColumnWidth(0, 1, 11.7);
    b.setRowHeight(0, 0, 24);
    b.merge(0, *parseRange(u"A7:C8"));
    b.setText(0, celdaFicheroLibro("A7"), QStringLiteral("combinada"));
    b.setPrintArea(0, *parseRange(u"A1:D20"));
    return b;
}

}  // namespace

TEST(FicherosDeLibro, IdaYVueltaConservaValoresFormulasFormatosYDisposicion)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("libro.XLS"));  // the callers' names end in .XLS
    const Workbook original = libroDeMuestra();
    saveWorkbook(original, path);
    const LoadResult r = loadWorkbook(path);
    const Workbook& b = r.workbook;

    ASSERT_EQ(b.sheetCount(), 2);
    EXPECT_EQ(b.sheetName(0), "Sumaria");
    EXPECT_EQ(b.sheetName(1), "Datos año");
    EXPECT_EQ(b.value(0, celdaFicheroLibro("A1")).text, "Cuenta 570 – Caja");
    EXPECT_EQ(b.value(0, celdaFicheroLibro("B2")).number, 1234.5);
    EXPECT_EQ(b.value(0, celdaFicheroLibro("C1")).kind, CellKind::Boolean);
    EXPECT_EQ(b.formula(0, celdaFicheroLibro("B4")), "SUM(B2:B3)*2");
    EXPECT_EQ(b.value(0, celdaFicheroLibro("B4")).number, 2428.5);
    EXPECT_EQ(b.value(0, celdaFicheroLibro("C4")).text, "Cuenta 570 – Caja total");
    EXPECT_EQ(b.value(0, celdaFicheroLibro("B5")).number, 2438.5);
    EXPECT_TRUE(b.uncomputableCells().empty());

    const CellFormat& f = b.format(0, celdaFicheroLibro("B3"));
    EXPECT_EQ(f.numberFormat, QStringLiteral("#,##0.00;-#,##0.00;"));
    EXPECT_EQ(f.fontName, QStringLiteral("Verdana"));
    EXPECT_EQ(f.fontSize, 7);
    EXPECT_EQ(f.bold, true);
    EXPECT_EQ(f.fontColor, QColor(255, 0, 0));
    EXPECT_EQ(f.hAlign, HAlign::Right);
    EXPECT_EQ(f.vAlign, VAlign::Center);
    ASSERT_TRUE(f.fill.has_value());
    EXPECT_EQ(f.fill->pattern, 1);
    EXPECT_EQ(f.fill->foreground, QColor(192, 192, 192));
    EXPECT_FALSE(f.border(Edge::Top).has_value());  // an inner row of the formatted range
    const auto top = b.format(0, celdaFicheroLibro("B2")).border(Edge::Top);
    ASSERT_TRUE(top.has_value());
    EXPECT_EQ(top->style, LineStyle::Medium);
    EXPECT_EQ(top->color, QColor(0, 0, 255));
    ASSERT_TRUE(b.format(0, celdaFicheroLibro("B5")).border(Edge::Bottom).has_value());
    EXPECT_EQ(b.format(0, celdaFicheroLibro("B5")).border(Edge::Bottom)->style, LineStyle::Double);
    EXPECT_EQ(b.format(0, celdaFicheroLibro("F9")).fill->foreground, QColor(255, 255, 0));
    const CellFormat& f10 = b.format(0, celdaFicheroLibro("F10"));
    ASSERT_TRUE(f10.fill.has_value());
    EXPECT_EQ(f10.fill->pattern, 7);
    EXPECT_EQ(f10.fill->foreground, QColor(0, 0, 128));
    EXPECT_EQ(f10.italic, true);
    EXPECT_EQ(f10.locked, false);  // wrapping is not read back: orcus 0.17 does not report it
    EXPECT_TRUE(b.format(0, celdaFicheroLibro("A2")).empty());

    EXPECT_NEAR(b.columnWidth(0, 0), 30, 0.15);
    EXPECT_NEAR(b.columnWidth(0, 1), 11.7, 0.15);
    EXPECT_NEAR(b.rowHeight(0, 0), 24, 0.01);
    ASSERT_EQ(b.merges(0).size(), 1u);
    EXPECT_EQ(b.merges(0)[0], *parseRange(u"A7:C8"));
    EXPECT_EQ(b.value(0, celdaFicheroLibro("A7")).text, "combinada");
    EXPECT_EQ(b.printArea(0), parseRange(u"A1:D20"));
    EXPECT_TRUE(r.note.isEmpty());
}

TEST(FicherosDeLibro, TextoConservaCaracteresDeControlYParecidosAEscapes)
{
    // xlsx stores a carriage return as _x000D_, and an underscore that would start such a code as _x005F_
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("textos.xlsx"));
    const QStringList textos = {QStringLiteral("uno\r\ndos\ntres"), QStringLiteral("literal _x0041_ y _x005F_"),
                                QStringLiteral("tab\tfin"), QStringLiteral("_x_ corto")};
    Workbook b;
    for (int r = 0; r < textos.size(); ++r)
        b.setText(0, {r, 0}, textos[r]);
    saveWorkbook(b, path);
    const Workbook back = loadWorkbook(path).workbook;
    for (int r = 0; r < textos.size(); ++r)
        EXPECT_EQ(back.value(0, {r, 0}).text, textos[r]) << r;
}

TEST(FicherosDeLibro, LibroLeidoRecalculaAlCambiar)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cadena.xlsx"));
    Workbook b;
    for (int r = 0; r < 50; ++r) {
        b.setNumber(0, {r, 0}, r + 1);
        b.setFormula(0, {r, 1}, r == 0 ? QStringLiteral("A1") : QStringLiteral("B%1+A%2").arg(r).arg(r + 1));
    }
    b.setFormula(0, celdaFicheroLibro("C1"), QStringLiteral("SUM(B1:B50)"));
    saveWorkbook(b, path);

    Workbook back = loadWorkbook(path).workbook;
    EXPECT_EQ(back.value(0, celdaFicheroLibro("B50")).number, 1275);
    EXPECT_EQ(back.value(0, celdaFicheroLibro("C1")).number, 22100);
    back.setNumber(0, celdaFicheroLibro("A1"), 101);  // feeds every running total below
    EXPECT_EQ(back.value(0, celdaFicheroLibro("B50")).number, 1375);
    EXPECT_EQ(back.value(0, celdaFicheroLibro("C1")).number, 27100);
    back.setFormula(0, celdaFicheroLibro("B25"), QStringLiteral("0"));
    EXPECT_EQ(back.value(0, celdaFicheroLibro("B50")).number, 950);  // A26 to A50
}

TEST(FicherosDeLibro, FormulaDeFuncionAusenteConservaElResultadoDelFichero)
{
    // A function the engine lacks: the result the file stored is what the cell keeps showing.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.xlsx"));
    Workbook b;
    b.setNumber(0, celdaFicheroLibro("A1"), 2.345);
    b.setFormula(0, celdaFicheroLibro("B1"), QStringLiteral("NOSUCHROUND(A1,2)"),
                 CellValue{CellKind::Number, 2.35, {}, false});
    b.setFormula(0, celdaFicheroLibro("C1"), QStringLiteral("B1*2"));
    saveWorkbook(b, path);
    const Workbook back = loadWorkbook(path).workbook;
    EXPECT_EQ(back.value(0, celdaFicheroLibro("B1")).number, 2.35);
    EXPECT_EQ(back.value(0, celdaFicheroLibro("C1")).number, 4.7);
}

TEST(FicherosDeLibro, FicherosIlegiblesEInescribiblesLanzanErrores)
{
    QTemporaryDir dir;
    EXPECT_THROW(loadWorkbook(dir.filePath(QStringLiteral("no.xlsx"))), Error);
    const QString broken = dir.filePath(QStringLiteral("roto.xlsx"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04 not really a zip");
    f.close();
    EXPECT_THROW(loadWorkbook(broken), Error);
    EXPECT_THROW(saveWorkbook(libroDeMuestra(), dir.filePath(QStringLiteral("no/such/folder/x.xlsx"))), Error);
}

TEST(FicherosDeLibro, LeeCsv)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saldos.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("cuenta,saldo\n570,1500.25\n572,-30\n");
    f.close();
    const Workbook b = loadWorkbook(path).workbook;
    EXPECT_EQ(b.sheetName(0), "saldos");
    EXPECT_EQ(b.value(0, celdaFicheroLibro("A1")).text, "cuenta");
    EXPECT_EQ(b.value(0, celdaFicheroLibro("B2")).number, 1500.25);
    EXPECT_EQ(b.value(0, celdaFicheroLibro("B3")).number, -30);
}

TEST(FicherosDeLibro, AbreUnLibroEscritoPorLibreOffice)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("origen.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("concepto,importe\nventas,1000.5\ncompras,250\n");
    f.close();
    QProcess p;
    p.start(office, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("perfil")),
                     QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xlsx"),
                     QStringLiteral("--outdir"), dir.path(), csv});
    ASSERT_TRUE(p.waitForFinished(180000));
    const Workbook b = loadWorkbook(dir.filePath(QStringLiteral("origen.xlsx"))).workbook;
    EXPECT_EQ(b.value(0, celdaFicheroLibro("A2")).text, "ventas");
    EXPECT_EQ(b.value(0, celdaFicheroLibro("B2")).number, 1000.5);
    EXPECT_EQ(b.value(0, celdaFicheroLibro("B3")).number, 250);
}

TEST(FicherosDeLibro, XlsAntiguoSeLeeYLaNotaDiceComo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("antiguo.xls"));
    writeLegacyXls(path);

    const Workbook values = readXlsValues(path);
    EXPECT_EQ(values.sheetName(0), "Datos");
    EXPECT_EQ(values.value(0, celdaFicheroLibro("A1")).text, "cuenta");
    EXPECT_EQ(values.value(0, celdaFicheroLibro("B1")).number, 1500.25);
    EXPECT_EQ(values.value(0, celdaFicheroLibro("B2")).number, -30);

    const LoadResult r = loadWorkbook(path);
    EXPECT_EQ(r.workbook.value(0, celdaFicheroLibro("A2")).number, 570);
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        EXPECT_TRUE(r.note.contains(QStringLiteral("solo con sus valores"))) << r.note.toStdString();
    else
        EXPECT_TRUE(r.note.contains(QStringLiteral("LibreOffice"))) << r.note.toStdString();

    QFile junk(dir.filePath(QStringLiteral("roto.xls")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, 'x'));
    junk.close();
    EXPECT_THROW(readXlsValues(junk.fileName()), Error);
}

TEST(FicherosDeLibro, XlsAntiguoCortadoSeNombraDanadoPorAmbasVias)
{
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("entero.xls"));
    writeLegacyXls(whole);
    QFile f(whole);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // cut inside the allocation table, inside the directory, inside the workbook stream
    for (const qsizetype size : {qsizetype(700), qsizetype(1100), bytes.size() / 2}) {
        SCOPED_TRACE(size);
        const QString cut = dir.filePath(QStringLiteral("cortado%1.xls").arg(size));
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(size));
        out.close();
        try {
            loadWorkbook(cut);
            ADD_FAILURE() << "a file cut short was read";
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("está dañado o incompleto"))) << e.text().toStdString();
        }
    }
}

TEST(FicherosDeLibro, LeeOpenDocument)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("balance.ods"));
    writeOds(path);
    Workbook b = loadWorkbook(path).workbook;
    EXPECT_EQ(b.sheetName(0), "Balance");
    EXPECT_EQ(b.value(0, celdaFicheroLibro("A1")).text, "activo");
    EXPECT_EQ(b.formula(0, celdaFicheroLibro("B2")), "B1*2");
    b.setNumber(0, celdaFicheroLibro("B1"), 10);
    EXPECT_EQ(b.value(0, celdaFicheroLibro("B2")).number, 20);
}
