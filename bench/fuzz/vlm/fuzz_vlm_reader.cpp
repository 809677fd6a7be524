// libFuzzer target for the .VLM reader. The input is the body of a file; the target appends the checksum
// as anyone editing a file can, so the mutations reach the reader behind it. Any body must either be
// refused with ErrorEjecucion 321 or give a document that renders and saves back to the same pages,
// without a crash, a sanitizer report (signed overflow included) or a hang.

#include "core/errores.h"
#include "printing/documento.h"
#include "printing/vlm.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

// The error handler's source names the database layer's provider errors; the reader never reaches the
// handler, so the target links no database layer.
QList<ErrorProveedor> Errores_Proveedor_Conexion()
{
    return {};
}

namespace {
QString ruta;
QString rutaCopia;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(*argc, *argv);  // fonts and images need a GUI application
    const QString carpeta =
        QDir::tempPath() + QStringLiteral("/velmo-fuzz-vlm-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(carpeta);
    ruta = carpeta + QStringLiteral("/entrada.vlm");
    rutaCopia = carpeta + QStringLiteral("/copia.vlm");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            std::abort();
    }
    impresion::DocumentoImpresion doc;
    try {
        impresion::leerVLM(ruta, doc);
    } catch (const ErrorEjecucion& e) {
        if (e.error().numero != impresion::kErrorFormatoFichero)
            std::abort();  // a hostile body is a damaged file, never another kind of failure
        if (doc.paginas() != 0)
            std::abort();  // nothing of a refused file is kept
        return 0;
    }
    QImage hoja(120, 170, QImage::Format_ARGB32);
    for (int i = 0; i < doc.paginas(); ++i) {
        QPainter p(&hoja);
        p.scale(hoja.width() / double(doc.anchoPagina()), hoja.height() / double(doc.altoPagina()));
        impresion::pintarPagina(p, doc.pagina(i));
    }
    impresion::guardarVLM(doc, rutaCopia, 1, doc.paginas());
    impresion::DocumentoImpresion otra;
    impresion::leerVLM(rutaCopia, otra);
    if (otra.todas() != doc.todas())
        std::abort();  // what was accepted must save and read back the same
    return 0;
}
