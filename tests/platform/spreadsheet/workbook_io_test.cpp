#include "platform/spreadsheet/workbook_io.h"

#include <QFile>
#include <cstring>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace spreadsheet;

namespace {

CellRef at(const char* a)
{
    return *parseAddress(QString::fromLatin1(a));
}

Workbook sample()
{
    Workbook b;
    b.setSheetName(0, QStringLiteral("Sumaria"));
    b.addSheet(QStringLiteral("Datos año"));
    b.setText(0, at("A1"), QStringLiteral("Cuenta 570 – Caja"));
    b.setNumber(0, at("B2"), 1234.5);
    b.setNumber(0, at("B3"), -20.25);
    b.setBoolean(0, at("C1"), true);
    b.setFormula(0, at("B4"), QStringLiteral("SUM(B2:B3)*2"));
    b.setFormula(0, at("C4"), QStringLiteral("A1&\" total\""));
    b.setNumber(1, at("A1"), 10);
    b.setFormula(0, at("B5"), QStringLiteral("'Datos año'!A1+B4"));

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
    b.applyFormat(0, at("F9"), blank);
    CellFormat hatched;
    hatched.fill = Fill{7, QColor(0, 0, 128), QColor(255, 255, 255)};   // dark diagonal lines
    hatched.wrap = true;
    hatched.italic = true;
    hatched.locked = false;
    b.applyFormat(0, at("F10"), hatched);

    b.setColumnWidth(0, 0, 30);
    b.setColumnWidth(0, 1, 11.7);
    b.setRowHeight(0, 0, 24);
    b.merge(0, *parseRange(u"A7:C8"));
    b.setText(0, at("A7"), QStringLiteral("combinada"));
    b.setPrintArea(0, *parseRange(u"A1:D20"));
    return b;
}

void le16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}

void le32(QByteArray& b, quint32 v)
{
    le16(b, quint16(v & 0xFFFF));
    le16(b, quint16(v >> 16));
}

void record(QByteArray& b, quint16 type, const QByteArray& body)
{
    le16(b, type);
    le16(b, quint16(body.size()));
    b.append(body);
}

QByteArray biffBof(quint16 kind)
{
    QByteArray x;
    le16(x, 0x0600);
    le16(x, kind);
    le16(x, 0x0DBB);
    le16(x, 0x07CC);
    le32(x, 0);
    le32(x, 6);
    return x;
}

// The smallest legacy workbook: a BIFF8 stream of one sheet "Datos" (A1 "cuenta", B1 1500.25, A2 570,
// B2 -30) in a compound file of one FAT sector, one directory sector and the stream.
void writeLegacyXls(const QString& path)
{
    QByteArray wb;
    record(wb, 0x0809, biffBof(0x0005));
    QByteArray codepage;
    le16(codepage, 1200);
    record(wb, 0x0042, codepage);
    const int sheetEntry = wb.size() + 4;
    QByteArray sheet;
    le32(sheet, 0);   // position of the sheet's BOF, set below
    sheet.append(char(0)).append(char(0)).append(char(5)).append(char(0)).append("Datos");
    record(wb, 0x0085, sheet);
    record(wb, 0x000A, {});
    QByteArray pos;
    le32(pos, quint32(wb.size()));
    wb.replace(sheetEntry, 4, pos);
    record(wb, 0x0809, biffBof(0x0010));
    QByteArray dims;
    le32(dims, 0);
    le32(dims, 2);
    le16(dims, 0);
    le16(dims, 2);
    le16(dims, 0);
    record(wb, 0x0200, dims);
    auto number = [&](quint16 r, quint16 c, double v) {
        QByteArray x;
        le16(x, r);
        le16(x, c);
        le16(x, 0);
        x.append(reinterpret_cast<const char*>(&v), 8);
        record(wb, 0x0203, x);
    };
    QByteArray label;
    le16(label, 0);
    le16(label, 0);
    le16(label, 0);
    le16(label, 6);
    label.append(char(0)).append("cuenta");
    record(wb, 0x0204, label);
    number(0, 1, 1500.25);
    number(1, 0, 570);
    number(1, 1, -30);
    record(wb, 0x000A, {});
    wb.append(QByteArray(4096 - wb.size(), '\0'));   // a stream this size lives in ordinary sectors

    const int n = wb.size() / 512;
    QByteArray f(512 * (3 + n), '\0');
    auto put16 = [&](int off, quint16 v) { f[off] = char(v & 0xFF); f[off + 1] = char(v >> 8); };
    auto put32 = [&](int off, quint32 v) { put16(off, quint16(v & 0xFFFF)); put16(off + 2, quint16(v >> 16)); };
    f.replace(0, 8, QByteArray::fromHex("d0cf11e0a1b11ae1"));
    put16(24, 0x003E);
    put16(26, 3);
    put16(28, 0xFFFE);
    put16(30, 9);
    put16(32, 6);
    put32(44, 1);            // one FAT sector
    put32(48, 1);            // directory in sector 1
    put32(56, 0x1000);
    put32(60, 0xFFFFFFFE);
    put32(68, 0xFFFFFFFE);
    put32(76, 0);            // FAT in sector 0
    for (int i = 1; i < 109; ++i)
        put32(76 + 4 * i, 0xFFFFFFFF);
    const int fat = 512;
    for (int i = 0; i < 128; ++i)
        put32(fat + 4 * i, 0xFFFFFFFF);
    put32(fat, 0xFFFFFFFD);
    put32(fat + 4, 0xFFFFFFFE);
    for (int i = 0; i < n; ++i)
        put32(fat + 4 * (2 + i), i == n - 1 ? 0xFFFFFFFE : quint32(3 + i));
    auto entry = [&](int idx, const char* name, int type, quint32 child, quint32 start, quint32 size) {
        const int o = 1024 + 128 * idx;
        const int len = int(strlen(name));
        for (int i = 0; i < len; ++i)
            put16(o + 2 * i, quint16(name[i]));
        put16(o + 64, len ? quint16((len + 1) * 2) : 0);
        f[o + 66] = char(type);
        f[o + 67] = char(1);
        put32(o + 68, 0xFFFFFFFF);
        put32(o + 72, 0xFFFFFFFF);
        put32(o + 76, child);
        put32(o + 116, start);
        put32(o + 120, size);
    };
    entry(0, "Root Entry", 5, 1, 0xFFFFFFFE, 0);
    entry(1, "Workbook", 2, 0xFFFFFFFF, 2, quint32(wb.size()));
    entry(2, "", 0, 0xFFFFFFFF, 0, 0);
    entry(3, "", 0, 0xFFFFFFFF, 0, 0);
    f.replace(512 * 3, wb.size(), wb);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(f);
}

quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFF;
    for (char ch : data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// An OpenDocument spreadsheet as a zip of stored entries: sheet "Balance" with A1 "activo", B1 120.5 and
// B2 the formula B1*2.
void writeOds(const QString& path)
{
    const QByteArray content = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"><office:body><office:spreadsheet>
<table:table table:name="Balance"><table:table-row>
<table:table-cell office:value-type="string"><text:p>activo</text:p></table:table-cell>
<table:table-cell office:value-type="float" office:value="120.5"><text:p>120,5</text:p></table:table-cell>
</table:table-row><table:table-row><table:table-cell/>
<table:table-cell table:formula="of:=[.B1]*2" office:value-type="float" office:value="241"><text:p>241</text:p></table:table-cell>
</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>)";
    const std::pair<QByteArray, QByteArray> entries[] = {
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}};
    QByteArray zip, central;
    for (const auto& [name, data] : entries) {
        const quint32 offset = quint32(zip.size());
        const quint32 crc = crc32(data);
        le32(zip, 0x04034b50);
        le16(zip, 20);
        le16(zip, 0);
        le16(zip, 0);   // stored
        le16(zip, 0);
        le16(zip, 0x21);
        le32(zip, crc);
        le32(zip, quint32(data.size()));
        le32(zip, quint32(data.size()));
        le16(zip, quint16(name.size()));
        le16(zip, 0);
        zip.append(name).append(data);
        le32(central, 0x02014b50);
        le16(central, 20);
        le16(central, 20);
        le16(central, 0);
        le16(central, 0);
        le16(central, 0);
        le16(central, 0x21);
        le32(central, crc);
        le32(central, quint32(data.size()));
        le32(central, quint32(data.size()));
        le16(central, quint16(name.size()));
        for (int i = 0; i < 4; ++i)
            le16(central, 0);
        le32(central, 0);
        le32(central, offset);
        central.append(name);
    }
    const quint32 centralAt = quint32(zip.size());
    zip.append(central);
    le32(zip, 0x06054b50);
    le16(zip, 0);
    le16(zip, 0);
    le16(zip, 2);
    le16(zip, 2);
    le32(zip, quint32(central.size()));
    le32(zip, centralAt);
    le16(zip, 0);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(zip);
}

} // namespace

TEST(WorkbookFiles, RoundTripKeepsValuesFormulasFormatsAndLayout)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("libro.XLS"));   // the callers' names end in .XLS
    const Workbook original = sample();
    saveWorkbook(original, path);
    const LoadResult r = loadWorkbook(path);
    const Workbook& b = r.workbook;

    ASSERT_EQ(b.sheetCount(), 2);
    EXPECT_EQ(b.sheetName(0), "Sumaria");
    EXPECT_EQ(b.sheetName(1), "Datos año");
    EXPECT_EQ(b.value(0, at("A1")).text, "Cuenta 570 – Caja");
    EXPECT_EQ(b.value(0, at("B2")).number, 1234.5);
    EXPECT_EQ(b.value(0, at("C1")).kind, CellKind::Boolean);
    EXPECT_EQ(b.formula(0, at("B4")), "SUM(B2:B3)*2");
    EXPECT_EQ(b.value(0, at("B4")).number, 2428.5);
    EXPECT_EQ(b.value(0, at("C4")).text, "Cuenta 570 – Caja total");
    EXPECT_EQ(b.value(0, at("B5")).number, 2438.5);
    EXPECT_TRUE(b.uncomputableCells().empty());

    const CellFormat& f = b.format(0, at("B3"));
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
    EXPECT_FALSE(f.border(Edge::Top).has_value());   // an inner row of the formatted range
    const auto top = b.format(0, at("B2")).border(Edge::Top);
    ASSERT_TRUE(top.has_value());
    EXPECT_EQ(top->style, LineStyle::Medium);
    EXPECT_EQ(top->color, QColor(0, 0, 255));
    ASSERT_TRUE(b.format(0, at("B5")).border(Edge::Bottom).has_value());
    EXPECT_EQ(b.format(0, at("B5")).border(Edge::Bottom)->style, LineStyle::Double);
    EXPECT_EQ(b.format(0, at("F9")).fill->foreground, QColor(255, 255, 0));
    const CellFormat& f10 = b.format(0, at("F10"));
    ASSERT_TRUE(f10.fill.has_value());
    EXPECT_EQ(f10.fill->pattern, 7);
    EXPECT_EQ(f10.fill->foreground, QColor(0, 0, 128));
    EXPECT_EQ(f10.italic, true);
    EXPECT_EQ(f10.locked, false);   // wrapping is not read back: orcus 0.17 does not report it
    EXPECT_TRUE(b.format(0, at("A2")).empty());

    EXPECT_NEAR(b.columnWidth(0, 0), 30, 0.15);
    EXPECT_NEAR(b.columnWidth(0, 1), 11.7, 0.15);
    EXPECT_NEAR(b.rowHeight(0, 0), 24, 0.01);
    ASSERT_EQ(b.merges(0).size(), 1u);
    EXPECT_EQ(b.merges(0)[0], *parseRange(u"A7:C8"));
    EXPECT_EQ(b.value(0, at("A7")).text, "combinada");
    EXPECT_EQ(b.printArea(0), parseRange(u"A1:D20"));
    EXPECT_TRUE(r.note.isEmpty());
}

TEST(WorkbookFiles, ReadWorkbookRecomputesOnChange)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cadena.xlsx"));
    Workbook b;
    for (int r = 0; r < 50; ++r) {
        b.setNumber(0, {r, 0}, r + 1);
        b.setFormula(0, {r, 1}, r == 0 ? QStringLiteral("A1") : QStringLiteral("B%1+A%2").arg(r).arg(r + 1));
    }
    b.setFormula(0, at("C1"), QStringLiteral("SUM(B1:B50)"));
    saveWorkbook(b, path);

    Workbook back = loadWorkbook(path).workbook;
    EXPECT_EQ(back.value(0, at("B50")).number, 1275);
    EXPECT_EQ(back.value(0, at("C1")).number, 22100);
    back.setNumber(0, at("A1"), 101);   // feeds every running total below
    EXPECT_EQ(back.value(0, at("B50")).number, 1375);
    EXPECT_EQ(back.value(0, at("C1")).number, 27100);
    back.setFormula(0, at("B25"), QStringLiteral("0"));
    EXPECT_EQ(back.value(0, at("B50")).number, 950);   // A26 to A50
}

TEST(WorkbookFiles, FormulaOfAMissingFunctionKeepsTheFileResult)
{
    // ixion lacks ROUND; the result the file stored is what the cell keeps showing.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.xlsx"));
    Workbook b;
    b.setNumber(0, at("A1"), 2.345);
    b.setFormula(0, at("B1"), QStringLiteral("ROUND(A1,2)"), CellValue{CellKind::Number, 2.35, {}, false});
    b.setFormula(0, at("C1"), QStringLiteral("B1*2"));
    saveWorkbook(b, path);
    const Workbook back = loadWorkbook(path).workbook;
    EXPECT_EQ(back.value(0, at("B1")).number, 2.35);
    EXPECT_EQ(back.value(0, at("C1")).number, 4.7);
}

TEST(WorkbookFiles, UnreadableAndUnwritableFilesRaiseErrors)
{
    QTemporaryDir dir;
    EXPECT_THROW(loadWorkbook(dir.filePath(QStringLiteral("no.xlsx"))), Error);
    const QString broken = dir.filePath(QStringLiteral("roto.xlsx"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04 not really a zip");
    f.close();
    EXPECT_THROW(loadWorkbook(broken), Error);
    EXPECT_THROW(saveWorkbook(sample(), dir.filePath(QStringLiteral("no/such/folder/x.xlsx"))), Error);
}

TEST(WorkbookFiles, ReadsCsv)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saldos.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("cuenta,saldo\n570,1500.25\n572,-30\n");
    f.close();
    const Workbook b = loadWorkbook(path).workbook;
    EXPECT_EQ(b.sheetName(0), "saldos");
    EXPECT_EQ(b.value(0, at("A1")).text, "cuenta");
    EXPECT_EQ(b.value(0, at("B2")).number, 1500.25);
    EXPECT_EQ(b.value(0, at("B3")).number, -30);
}

TEST(WorkbookFiles, OpensAWorkbookWrittenByLibreOffice)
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
    EXPECT_EQ(b.value(0, at("A2")).text, "ventas");
    EXPECT_EQ(b.value(0, at("B2")).number, 1000.5);
    EXPECT_EQ(b.value(0, at("B3")).number, 250);
}

TEST(WorkbookFiles, LegacyXlsIsReadAndTheNoteSaysHow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("antiguo.xls"));
    writeLegacyXls(path);

    const Workbook values = readXlsValues(path);
    EXPECT_EQ(values.sheetName(0), "Datos");
    EXPECT_EQ(values.value(0, at("A1")).text, "cuenta");
    EXPECT_EQ(values.value(0, at("B1")).number, 1500.25);
    EXPECT_EQ(values.value(0, at("B2")).number, -30);

    const LoadResult r = loadWorkbook(path);
    EXPECT_EQ(r.workbook.value(0, at("A2")).number, 570);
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

TEST(WorkbookFiles, ReadsOpenDocument)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("balance.ods"));
    writeOds(path);
    Workbook b = loadWorkbook(path).workbook;
    EXPECT_EQ(b.sheetName(0), "Balance");
    EXPECT_EQ(b.value(0, at("A1")).text, "activo");
    EXPECT_EQ(b.formula(0, at("B2")), "B1*2");
    b.setNumber(0, at("B1"), 10);
    EXPECT_EQ(b.value(0, at("B2")).number, 20);
}
