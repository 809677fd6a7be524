// Cost of reading Access files through the helper process (core/access.h) instead of in the program:
// the start of one reading, and the rows per second through the pipe with their conversion.
//   build/bench/access_lector [filas]
// No Access file can be made here, so this same binary stands in for the helper and writes the
// answer mdbtools would give for a table of six columns. Reference side: the same answer read raw from
// the same process, unparsed (the floor of any reading through a process). Interleaved, 5 rounds.
#include "core/access.h"
#include "core/errores.h"
#include "medidas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kColumnas = 6;

void escribeTexto(std::string& o, const std::string& t)
{
    char b[4];
    qToLittleEndian(qint32(t.size()), b);
    o.append(b, 4);
    o += t;
}

// The stand-in helper: `tablas` names one table; `filas` sends its columns and N rows.
int hazDeLector(const char* modo, long filas)
{
    std::string o;
    if (std::strcmp(modo, "tablas") == 0) {
        o += 'T';
        escribeTexto(o, "MOVIMIENTOS");
    } else {
        const char* nombres[kColumnas] = {"ID", "CUENTA", "FECHA", "IMPORTE", "CONCEPTO", "PUNTEADO"};
        const char* tipos[kColumnas] = {"Long Integer", "Text", "DateTime", "Currency", "Text", "Boolean"};
        const qint32 codigos[kColumnas] = {0x04, 0x0a, 0x08, 0x05, 0x0a, 0x01};
        for (int c = 0; c < kColumnas; ++c) {
            o += 'C';
            escribeTexto(o, nombres[c]);
            escribeTexto(o, tipos[c]);
            char b[4];
            qToLittleEndian(codigos[c], b);
            o.append(b, 4);
            o.append(b, 4);
        }
        char n[4];
        qToLittleEndian(qint32(kColumnas), n);
        for (long i = 0; i < filas; ++i) {
            o += 'R';
            o.append(n, 4);
            const std::string v[kColumnas] = {std::to_string(i),
                                              "4300" + std::to_string(i % 997),
                                              "2024-03-15 00:00:00",
                                              std::to_string(i % 100000) + ".25",
                                              "Factura proveedor " + std::to_string(i),
                                              i % 2 ? "1" : "0"};
            for (const auto& x : v) {
                o += '\1';
                escribeTexto(o, x);
            }
            if (o.size() > (1 << 20)) {
                std::fwrite(o.data(), 1, o.size(), stdout);
                o.clear();
            }
        }
    }
    o += 'F';
    std::fwrite(o.data(), 1, o.size(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const long filas = std::getenv("VELMO_BENCH_FILAS") ? std::atol(std::getenv("VELMO_BENCH_FILAS")) : 300000;
    if (argc == 3 || argc == 4)
        return hazDeLector(argv[2], filas);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString mdb = dir.filePath("movimientos.mdb");
    {
        QFile f(mdb);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(64 << 20, '\0'));  // the caps on the answer follow the file's size
    }
    limitesLectorAccess().programa = QCoreApplication::applicationFilePath();

    std::vector<double> apertura, nuestro, referencia;
    for (int ronda = 0; ronda < 5; ++ronda) {
        for (int i = 0; i < 4; ++i) {
            QElapsedTimer t;
            t.start();
            BaseAccess b(mdb);
            if (b.tablas() != QStringList{"MOVIMIENTOS"})
                return 1;
            apertura.push_back(t.nsecsElapsed() / 1e6);
        }
        {
            QElapsedTimer t;
            t.start();
            BaseAccess b(mdb);
            long n = 0;
            qlonglong sumaIds = 0;
            int punteados = 0;
            b.recorrer("MOVIMIENTOS", [&](const QVector<QVariant>& f) {
                sumaIds += f[0].toLongLong();
                punteados += f[5].toBool();
                if (f[2].toDateTime().date().year() != 2024 || f[4].toString().isEmpty() || f[1].toString().isEmpty() ||
                    f[3].toString().isEmpty())
                    std::abort();
                ++n;
                return true;
            });
            if (n != filas || sumaIds != qlonglong(filas) * (filas - 1) / 2 || punteados != filas / 2)
                return 1;
            nuestro.push_back(t.nsecsElapsed() / 1e6);
        }
        {
            QElapsedTimer t;
            t.start();
            QProcess p;
            p.start(QCoreApplication::applicationFilePath(), {mdb, "filas", "MOVIMIENTOS"});
            qint64 bytes = 0;
            while (p.waitForReadyRead(30000) || p.bytesAvailable())
                bytes += p.readAll().size();
            p.waitForFinished();
            if (bytes < filas * 40)
                return 1;
            referencia.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    std::printf("apertura_ms min=%.2f mediana=%.2f\n", *std::min_element(apertura.begin(), apertura.end()),
                medidas::mediana(apertura));
    std::printf("filas=%ld nuestro_ms min=%.1f mediana=%.1f referencia_sin_conversion_ms min=%.1f mediana=%.1f\n",
                filas, *std::min_element(nuestro.begin(), nuestro.end()), medidas::mediana(nuestro),
                *std::min_element(referencia.begin(), referencia.end()), medidas::mediana(referencia));
    std::printf("access_filas_por_segundo=%.0f\n", filas / (medidas::mediana(nuestro) / 1000));
    std::printf("access_apertura_ms=%.2f\n", medidas::mediana(apertura));
    std::printf("pico_memoria_mb=%.1f\n", uso.ru_maxrss / 1024.0);
    return 0;
}
