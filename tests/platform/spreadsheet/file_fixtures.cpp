#include "file_fixtures.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <stdexcept>

namespace {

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

}  // namespace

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
    le32(sheet, 0);  // position of the sheet's BOF, set below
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
    wb.append(QByteArray(4096 - wb.size(), '\0'));  // a stream this size lives in ordinary sectors

    const int n = wb.size() / 512;
    QByteArray f(512 * (3 + n), '\0');
    auto put16 = [&](int off, quint16 v) {
        f[off] = char(v & 0xFF);
        f[off + 1] = char(v >> 8);
    };
    auto put32 = [&](int off, quint32 v) {
        put16(off, quint16(v & 0xFFFF));
        put16(off + 2, quint16(v >> 16));
    };
    f.replace(0, 8, QByteArray::fromHex("d0cf11e0a1b11ae1"));
    put16(24, 0x003E);
    put16(26, 3);
    put16(28, 0xFFFE);
    put16(30, 9);
    put16(32, 6);
    put32(44, 1);  // one FAT sector
    put32(48, 1);  // directory in sector 1
    put32(56, 0x1000);
    put32(60, 0xFFFFFFFE);
    put32(68, 0xFFFFFFFE);
    put32(76, 0);  // FAT in sector 0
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
    if (!out.open(QIODevice::WriteOnly) || out.write(f) != f.size())
        throw std::runtime_error("cannot write the legacy workbook fixture");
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
    const std::pair<QByteArray, QByteArray> entries[] = {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                                         {"content.xml", content}};
    QByteArray zip, central;
    for (const auto& [name, data] : entries) {
        const quint32 offset = quint32(zip.size());
        const quint32 crc = crc32(data);
        le32(zip, 0x04034b50);
        le16(zip, 20);
        le16(zip, 0);
        le16(zip, 0);  // stored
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
    if (!out.open(QIODevice::WriteOnly) || out.write(zip) != zip.size())
        throw std::runtime_error("cannot write the OpenDocument fixture");
}

QString fixture(const char* name)
{
    // The compiler names this file relative to the folder it was built in, which holds the test program.
    const QFileInfo self(QDir(QCoreApplication::applicationDirPath()), QString::fromUtf8(__FILE__));
    return self.dir().filePath(QStringLiteral("fixtures/") + QLatin1String(name));
}
