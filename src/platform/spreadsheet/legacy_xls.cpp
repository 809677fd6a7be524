#include "platform/spreadsheet/workbook_io.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <freexl.h>

namespace spreadsheet {

namespace {

quint32 le32(const QByteArray& b, qint64 at)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray& b, qint64 at)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

}  // namespace

void checkLegacyXls(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("No se puede abrir el fichero %1").arg(path));
    const qint64 size = f.size();
    const auto damaged = [&](const char* why) {
        return Error(
            QStringLiteral("El fichero %1 está dañado o incompleto y no se puede leer como libro de Excel (%2).")
                .arg(path, QString::fromUtf8(why)));
    };
    const QByteArray header = f.read(512);
    if (header.size() < 512 || !header.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")) ||
        le16(header, 0x1C) != 0xFFFE)
        throw damaged("su cabecera no es la de un libro");
    const int shift = le16(header, 0x1E);
    if (shift != 9 && shift != 12)
        throw damaged("su cabecera no es la de un libro");
    const qint64 sector = qint64(1) << shift;
    const qint64 sectors = size / sector - 1;  // whole sectors after the header
    constexpr quint32 kEnd = 0xFFFFFFFE;
    // Sector n, which must lie whole inside the file.
    const auto read = [&](quint32 n) {
        if (qint64(n) >= sectors)
            throw damaged("le faltan partes: el fichero está cortado");
        f.seek((qint64(n) + 1) * sector);
        return f.read(sector);
    };
    // The allocation table, from the sectors the header lists and those its extension chain lists.
    const quint32 fatSectors = le32(header, 0x2C);
    if (qint64(fatSectors) > sectors)
        throw damaged("le faltan partes: el fichero está cortado");
    std::vector<quint32> fatAt;
    for (quint32 i = 0; i < std::min<quint32>(fatSectors, 109); ++i)
        fatAt.push_back(le32(header, 0x4C + 4 * qint64(i)));
    for (quint32 next = le32(header, 0x44); fatAt.size() < fatSectors && next != kEnd;) {
        const QByteArray d = read(next);
        for (qint64 i = 0; i + 4 < sector && fatAt.size() < fatSectors; i += 4)
            fatAt.push_back(le32(d, i));
        next = le32(d, sector - 4);
    }
    if (fatAt.size() < fatSectors)
        throw damaged("su tabla de sectores está incompleta");
    QByteArray fat;
    for (const quint32 s : fatAt)
        fat += read(s);
    const auto following = [&](quint32 n) {
        if (qint64(n) * 4 + 4 > fat.size())
            throw damaged("su tabla de sectores está incompleta");
        return le32(fat, qint64(n) * 4);
    };
    // The sectors of a chain that holds `bytes` (the whole chain for -1), each inside the file; their
    // data when `keep`.
    const auto chain = [&](quint32 start, qint64 bytes, bool keep) {
        QByteArray out;
        qint64 got = 0;
        for (quint32 n = start; n != kEnd && (bytes < 0 || got < bytes); n = following(n)) {
            if (got > sectors * sector)
                throw damaged("su tabla de sectores tiene un ciclo");
            if (keep)
                out += read(n);
            else if ((qint64(n) + 1) * sector + std::min(sector, bytes - got) > size)
                throw damaged("le faltan partes: el fichero está cortado");  // the last may end unpadded
            got += sector;
        }
        if (got < bytes)
            throw damaged("le faltan partes: el fichero está cortado");
        return out;
    };
    const QByteArray directory = chain(le32(header, 0x30), -1, true);
    const qint64 cutoff = le32(header, 0x38);
    for (qint64 at = 0; at + 128 <= directory.size(); at += 128) {
        const int nameBytes = std::min<int>(le16(directory, at + 64), 64);
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + at),
                                                std::max(0, nameBytes / 2 - 1));
        if (directory[at + 66] != 2 || (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) != 0 &&
                                        name.compare(QLatin1String("Book"), Qt::CaseInsensitive) != 0))
            continue;
        const qint64 streamSize = le32(directory, at + 120);
        if (streamSize < cutoff) {
            // a small stream lives in the root entry's mini stream, which must then be whole
            chain(le32(directory, 116), le32(directory, 120), false);
        } else {
            chain(le32(directory, at + 116), streamSize, false);
        }
        return;
    }
    throw damaged("no contiene ninguna hoja de cálculo");
}

QString convertWithOffice(const QString& path, const QString& outDir)
{
    QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office.isEmpty())
        return {};

    // A profile of its own, so that a LibreOffice the user has open does not take the request over.
    const QString profile = QUrl::fromLocalFile(outDir + QStringLiteral("/profile")).toString();
    QProcess p;
    p.setProgram(office);
    p.setArguments({QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                    QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"), outDir, path});
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    p.start();
    limit.start(180000);
    if (p.state() != QProcess::NotRunning)
        loop.exec();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
        throw Error(QStringLiteral("LibreOffice no terminó la conversión de %1").arg(path));
    }
    const QString out = outDir + u'/' + QFileInfo(path).completeBaseName() + QStringLiteral(".xlsx");
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !QFileInfo::exists(out))
        throw Error(QStringLiteral("LibreOffice no pudo convertir %1: %2")
                        .arg(path, QString::fromLocal8Bit(p.readAllStandardError()).trimmed()));
    return out;
}

namespace {

// libfreexl is loaded when a legacy file is first read, so the component links nothing for this rare path.
struct FreeXl {
    decltype(&freexl_open) open = nullptr;
    decltype(&freexl_close) close = nullptr;
    decltype(&freexl_get_info) info = nullptr;
    decltype(&freexl_get_worksheet_name) sheetName = nullptr;
    decltype(&freexl_select_active_worksheet) select = nullptr;
    decltype(&freexl_worksheet_dimensions) dimensions = nullptr;
    decltype(&freexl_get_cell_value) cell = nullptr;

    static const FreeXl& get()
    {
        static const FreeXl f = [] {
            FreeXl x;
            QLibrary lib(QStringLiteral("freexl"), 1);
            if (!lib.load())
                return x;
            x.open = reinterpret_cast<decltype(x.open)>(lib.resolve("freexl_open"));
            x.close = reinterpret_cast<decltype(x.close)>(lib.resolve("freexl_close"));
            x.info = reinterpret_cast<decltype(x.info)>(lib.resolve("freexl_get_info"));
            x.sheetName = reinterpret_cast<decltype(x.sheetName)>(lib.resolve("freexl_get_worksheet_name"));
            x.select = reinterpret_cast<decltype(x.select)>(lib.resolve("freexl_select_active_worksheet"));
            x.dimensions = reinterpret_cast<decltype(x.dimensions)>(lib.resolve("freexl_worksheet_dimensions"));
            x.cell = reinterpret_cast<decltype(x.cell)>(lib.resolve("freexl_get_cell_value"));
            return x;
        }();
        return f;
    }
    bool ok() const { return open && close && info && sheetName && select && dimensions && cell; }
};

double serialFromText(const char* text)
{
    const QString s = QString::fromUtf8(text);
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(s, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    if (!dt.isValid()) {
        const QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
        return t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    }
    return serialFromDateTime(dt);
}

}  // namespace

Workbook readXlsValues(const QString& path)
{
    const FreeXl& x = FreeXl::get();
    if (!x.ok())
        throw Error(
            QStringLiteral("No se puede leer el libro de Excel antiguo %1: falta la biblioteca libfreexl").arg(path));
    const void* h = nullptr;
    if (x.open(QFile::encodeName(path).constData(), &h) != FREEXL_OK)
        throw Error(QStringLiteral("No se puede leer el libro de Excel antiguo %1").arg(path));
    struct Close {
        const FreeXl& x;
        const void* h;
        ~Close() { x.close(h); }
    } closer{x, h};

    unsigned int sheets = 0;
    x.info(h, FREEXL_BIFF_SHEET_COUNT, &sheets);
    Workbook book;
    book.setAutoRecalc(false);
    CellFormat dateFormat;
    dateFormat.numberFormat = QStringLiteral("dd/mm/yyyy");
    for (unsigned short s = 0; s < sheets; ++s) {
        const char* name = nullptr;
        x.sheetName(h, s, &name);
        const QString n = name && *name ? QString::fromUtf8(name) : QStringLiteral("Hoja%1").arg(s + 1);
        const int index = s == 0 ? 0 : book.addSheet(n);
        if (s == 0)
            book.setSheetName(0, n);
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (x.select(h, s) != FREEXL_OK || x.dimensions(h, &rows, &cols) != FREEXL_OK)
            continue;
        for (unsigned int r = 0; r < rows && r < unsigned(kMaxRows); ++r)
            for (unsigned short c = 0; c < cols && c < kMaxCols; ++c) {
                FreeXL_CellValue v;
                if (x.cell(h, r, c, &v) != FREEXL_OK)
                    continue;
                const CellRef ref{int(r), int(c)};
                switch (v.type) {
                    case FREEXL_CELL_INT:
                        book.setNumber(index, ref, v.value.int_value);
                        break;
                    case FREEXL_CELL_DOUBLE:
                        book.setNumber(index, ref, v.value.double_value);
                        break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                        if (v.value.text_value && *v.value.text_value)
                            book.setText(index, ref, QString::fromUtf8(v.value.text_value));
                        break;
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME:
                        book.setNumber(index, ref, serialFromText(v.value.text_value));
                        book.applyFormat(index, ref, dateFormat);
                        break;
                    default:
                        break;
                }
            }
    }
    book.setAutoRecalc(true);
    return book;
}

}  // namespace spreadsheet
