#include "platform/spreadsheet/workbook_io.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <freexl.h>

namespace spreadsheet {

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
