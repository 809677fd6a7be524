// libFuzzer target for the workbook readers, built once per format (VELMO_FUZZ_KIND: "xlsx", "ods" or
// "csv"). An input starting with "PK" is the file itself; any other xlsx or ods input is a list of parts,
// each introduced by a line "@@ name", which the target packs into a zip so that the mutations reach the
// XML behind the zip. Every input must either give a workbook or be refused with spreadsheet::Error,
// without a crash, an abort inside a library, a sanitizer report or a hang.

#include "platform/spreadsheet/package.h"
#include "platform/spreadsheet/workbook_io.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

#ifndef VELMO_FUZZ_KIND
#error "VELMO_FUZZ_KIND must name the format"
#endif

namespace {
QString ruta;

QByteArray packed(const QByteArray& input)
{
    std::vector<std::pair<QString, QByteArray>> parts;
    for (const QByteArray& chunk : input.split('\x01')) {
        if (!chunk.startsWith("@@ "))
            continue;
        const qsizetype eol = chunk.indexOf('\n');
        if (eol < 0)
            continue;
        parts.emplace_back(QString::fromUtf8(chunk.mid(3, eol - 3)), chunk.mid(eol + 1));
    }
    return spreadsheet::cells::storedZip(parts);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    const QString carpeta =
        QDir::tempPath() + QStringLiteral("/velmo-fuzz-libro-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(carpeta);
    ruta = carpeta + QStringLiteral("/entrada.") + QStringLiteral(VELMO_FUZZ_KIND);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (QStringLiteral(VELMO_FUZZ_KIND) != QLatin1String("csv") && !bytes.startsWith("PK"))
        bytes = packed(bytes);
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            std::abort();
    }
    try {
        const spreadsheet::Workbook book = spreadsheet::loadWorkbook(ruta).workbook;
        if (book.sheetCount() < 1)
            std::abort();  // a workbook read always has a sheet
    } catch (const spreadsheet::Error& e) {
        if (e.text().isEmpty())
            std::abort();  // the error must say what is wrong
    }
    return 0;
}
