// libFuzzer target for the Access reader as the program uses it: the input is an .mdb file, read
// through BaseAccess and so through the helper process. Whatever the file holds, the program must get
// its tables, columns and rows or a clear error (3343, or 3078 for a listed table the file cannot find),
// never a crash, a sanitizer report or a hang. The helper is the build's, not instrumented: coverage
// guides only the program's side, and mdbtools itself is mutated blind.

#include "core/access.h"
#include "core/errores.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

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
QString fallos;

// Keeps an input on which the helper itself crashed or fell silent, named by what happened.
void guardaFallo(const QString& descripcion, const std::uint8_t* data, std::size_t size)
{
    const char* clase = descripcion.contains(QStringLiteral("se detuvo"))     ? "detenido"
                        : descripcion.contains(QStringLiteral("no responde")) ? "silencio"
                                                                              : nullptr;
    if (fallos.isEmpty() || !clase)
        return;
    QFile f(
        QStringLiteral("%1/%2-%3.mdb")
            .arg(fallos, QLatin1String(clase))
            .arg(qHash(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))), 16, 16, QLatin1Char('0')));
    if (f.open(QIODevice::WriteOnly))
        f.write(reinterpret_cast<const char*>(data), qint64(size));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    const QString carpeta =
        QDir::tempPath() + QStringLiteral("/velmo-fuzz-mdb-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(carpeta);
    ruta = carpeta + QStringLiteral("/entrada.mdb");
    if (const char* lector = std::getenv("VELMO_LECTOR_ACCESS"))
        limitesLectorAccess().programa = QString::fromLocal8Bit(lector);
    if (const char* carpeta = std::getenv("VELMO_FUZZ_FALLOS"))
        fallos = QString::fromLocal8Bit(carpeta);
    limitesLectorAccess().segundosSinRespuesta = 5;
    limitesLectorAccess().memoria = qint64(512) << 20;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    try {
        BaseAccess b(ruta);
        for (const QString& t : b.tablas()) {
            const QList<ColumnaAccess> columnas = b.columnas(t);
            b.recorrer(t, [&](const QVector<QVariant>& fila) {
                if (fila.size() != columnas.size())
                    std::abort();  // a row must match the columns the same file gave
                return true;
            });
        }
    } catch (const ErrorEjecucion& e) {
        const long n = e.error().numero;
        guardaFallo(e.error().descripcion, data, size);
        if (n != kErrorAccessNoReconocido && n != kErrorAccessTablaNoExiste)
            std::abort();
        if (!e.error().descripcion.contains(ruta) && n == kErrorAccessNoReconocido)
            std::abort();  // the error names the file
    }
    return 0;
}
