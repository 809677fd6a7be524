// Journal import from a workbook on a client-sized sheet: our whole import (the workbook read by our
// reader, the sheet converted row by row, the rows bulk-loaded from memory as a registered version in
// one transaction) against our reader alone followed by the bulk load of the same rows from a prepared
// file, interleaved in one run.
//   VELMO_TEST_SOCKET=... build/bench/excel_bench [lines=200000] [repetitions=3]
// The workbook is written by our own writer: entry, date (a date cell), account, concept (accents, "|",
// line breaks and backslashes in some), debit and credit (numbers and Spanish texts). Every load is
// checked: rows = lines and the debit and credit totals equal to the generator's, to the cent. Prints
// min and median of each side, razon_excel= (median ours over median reference) and peak memory.
#include "base_bench.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "core/recordset.h"
#include "imports/diario_excel.h"
#include "imports/hoja_excel.h"
#include "medidas.h"
#include "platform/spreadsheet/number_format.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/workbook_io.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kProyectoExcel = 1;

struct Totales {
    qint64 lineas = 0;
    qint64 debe = 0, haber = 0;  // cents
};

// The workbook and, beside it, the same rows as the staging columns take them ("\x1f" between fields,
// "\x1e" between rows, so concepts keep their "|" and line breaks).
Totales genera(qint64 n, const QString& libro, const QString& crudo)
{
    spreadsheet::Workbook b;
    b.setAutoRecalc(false);
    QByteArray filas;
    Totales t;
    const QStringList titulos = {"Asiento", "Fecha", "Cuenta", "Concepto", "Debe", "Haber"};
    for (int c = 0; c < titulos.size(); ++c)
        b.setText(0, {0, c}, titulos[c]);
    spreadsheet::CellFormat fecha;
    fecha.numberFormat = QStringLiteral("dd/mm/yyyy");
    const QDate inicio(2009, 1, 1);
    for (qint64 i = 0; i < n; ++i) {
        const int r = int(i) + 1;
        const qint64 centimos = 1 + (i * 7919) % 9999999;
        const bool alDebe = i % 2 == 0;
        (alDebe ? t.debe : t.haber) += centimos;
        const QDate d = inicio.addDays(int(i % 365));
        const QString cuenta = QString("4300%1").arg(i % 500, 4, 10, QChar('0'));
        const QString concepto = i % 10 == 0 ? QString("Cobro nº %1 | Peña\r\nsegunda línea \\ fin").arg(i)
                                             : QString("Factura %1 de López").arg(i);
        b.setNumber(0, {r, 0}, double(1 + i / 2));
        b.setNumber(0, {r, 1}, spreadsheet::serialFromDateTime(QDateTime(d, QTime())));
        b.applyFormat(0, {{r, 1}, {r, 1}}, fecha);
        b.setText(0, {r, 2}, cuenta);
        b.setText(0, {r, 3}, concepto);
        const QString euros =
            QString::number(centimos / 100) + "." + QString::number(centimos % 100).rightJustified(2, '0');
        if (i % 3 == 0)
            b.setText(0, {r, alDebe ? 4 : 5}, QString(euros).replace('.', ','));
        else
            b.setNumber(0, {r, alDebe ? 4 : 5}, double(centimos) / 100);
        const QStringList campos = {QString::number(i),         QString::number(kProyectoExcel), "900",  "2009",
                                    QString::number(1 + i / 2), d.toString(Qt::ISODate),         cuenta, concepto,
                                    alDebe ? euros : "0.00",    alDebe ? "0.00" : euros,         "NOR"};
        filas += campos.join(QChar(0x1f)).toUtf8() + '\x1e';
        ++t.lineas;
    }
    spreadsheet::saveWorkbook(b, libro);
    QFile f(crudo);
    f.open(QIODevice::WriteOnly);
    f.write(filas);
    return t;
}

void verifica(Conexion& c, int version, const Totales& t)
{
    Recordset rs = c.consulta(
        "SELECT COUNT(*), SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER) FROM PRO_DATOS_ASIENTOS_IMPORTADOS "
        "WHERE ID_PROYECTO = 1 AND AGNO = 2009 AND VERSION = ?",
        {version});
    const qint64 filas = rs.Fields(0).toLongLong();
    const qint64 debe = medidas::centimosTexto(rs.Fields(1).toString());
    const qint64 haber = medidas::centimosTexto(rs.Fields(2).toString());
    if (filas != t.lineas || debe != t.debe || haber != t.haber) {
        std::fprintf(stderr, "ERROR v%d: %lld filas de %lld, debe %lld de %lld, haber %lld de %lld\n", version, filas,
                     t.lineas, debe, t.debe, haber, t.haber);
        std::exit(1);
    }
}

// Starts the peak-memory count again (the kernel's "5" of clear_refs), so that each side's peak is its own.
void reiniciaPico()
{
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    mensajes::guion();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const qint64 lineas = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200000;
    const int reps = argc > 2 ? std::atoi(argv[2]) : 3;
    G_Conexion = base_bench::abrirBase(base_bench::socket(), "velmo_bench_excel");
    Conexion& c = G_Conexion;
    QTemporaryDir dir;
    const QString libro = dir.filePath("diario.xlsx"), crudo = dir.filePath("crudo.bin");
    QElapsedTimer t;
    t.start();
    const Totales tot = genera(lineas, libro, crudo);
    malloc_trim(0);  // the generator's workbook back to the system before the first measured run
    std::printf("generado: %lld lineas en %.1f s, libro de %lld KB\n", tot.lineas, t.elapsed() / 1000.0,
                QFileInfo(libro).size() / 1024);
    const QStringList columnas = {"ID",     "ID_PROYECTO", "VERSION",      "AGNO",          "NUMERO_ASIENTO", "FECHA",
                                  "CUENTA", "CONCEPTO",    "IMPORTE_DEBE", "IMPORTE_HABER", "MARCA"};
    diario_excel::Asignacion a;
    a.fill(-1);
    a[diario_excel::kAsiento] = 0;
    a[diario_excel::kFecha] = 1;
    a[diario_excel::kCuenta] = 2;
    a[diario_excel::kConcepto] = 3;
    a[diario_excel::kDebe] = 4;
    a[diario_excel::kHaber] = 5;
    diario_excel::Opciones o;
    o.primeraFila = true;
    o.fechaDefecto = QDate(2009, 12, 31);
    std::vector<double> nuestro, referencia, lectura;
    long picoNuestro = 0, picoReferencia = 0;
    std::vector<double> fases[4];  // ours: reading, sheet, conversion, load
    // round 0 warms the server's pages of the staging table and the reader's code; it is not counted
    for (int r = -1; r < reps; ++r) {
        for (int lado = 0; lado < 2; ++lado) {
            // the two sides take turns at going first
            const bool ours = (lado == 0) == (r % 2 == 0);
            const bool cuenta = r >= 0;
            c.ejecuta("DELETE FROM PRO_DATOS_ASIENTOS_IMPORTADOS");
            c.ejecuta("DELETE FROM PRO_IMPORT_EXPORT");
            reiniciaPico();
            t.restart();
            if (ours) {
                QElapsedTimer tp;
                tp.start();
                const spreadsheet::LoadResult leido = spreadsheet::loadWorkbook(libro);
                const double tLectura = tp.restart() / 1000.0;
                const hoja_excel::Hoja h = hoja_excel::leeHoja(leido.workbook, 0);
                const double tHoja = tp.restart() / 1000.0;
                const diario_excel::Convertido conv = diario_excel::convierte(h, a, o, sinProgreso());
                const double tConversion = tp.restart() / 1000.0;
                if (conv.criticos > 0) {
                    std::fprintf(stderr, "ERROR: %s\n", qPrintable(conv.errores.join(" / ")));
                    return 1;
                }
                diario_excel::ParametrosCarga p;
                p.proyecto = kProyectoExcel;
                p.fechaDatos = o.fechaDefecto;
                p.descripcion = "bench";
                p.importadoPor = "BENCH";
                p.libro = libro;
                const diario_excel::ResultadoCarga res = diario_excel::carga(c, conv, p, sinProgreso());
                const double tCarga = tp.restart() / 1000.0;
                if (cuenta) {
                    nuestro.push_back(t.elapsed() / 1000.0);
                    for (int k = 0; k < 4; ++k)
                        fases[k].push_back(std::array{tLectura, tHoja, tConversion, tCarga}[k]);
                }
                picoNuestro = std::max(picoNuestro, medidas::picoMemoriaKb());
                verifica(c, res.version, tot);
            } else {
                // our reader alone, then the same rows bulk-loaded by the client from a prepared file
                QElapsedTimer tl;
                tl.start();
                const spreadsheet::LoadResult leido = spreadsheet::loadWorkbook(libro);
                const double tLectura = tl.elapsed() / 1000.0;
                QFile f(crudo);
                f.open(QIODevice::ReadOnly);
                const QByteArray todo = f.readAll();
                const char* p = todo.constData();
                const char* const fin = p + todo.size();
                c.cargaMasiva("PRO_DATOS_ASIENTOS_IMPORTADOS", columnas, [&](QVector<QVariant>& fila) {
                    if (p >= fin)
                        return false;
                    const char* finFila = static_cast<const char*>(std::memchr(p, '\x1e', size_t(fin - p)));
                    fila.resize(columnas.size());
                    for (int i = 0; i < columnas.size(); ++i) {
                        const char* q = static_cast<const char*>(std::memchr(p, '\x1f', size_t(finFila - p)));
                        if (!q)
                            q = finFila;
                        fila[i] = QByteArray::fromRawData(p, q - p);
                        p = q + 1;
                    }
                    p = finFila + 1;
                    return true;
                });
                if (cuenta) {
                    referencia.push_back(t.elapsed() / 1000.0);
                    lectura.push_back(tLectura);
                }
                picoReferencia = std::max(picoReferencia, medidas::picoMemoriaKb());
                verifica(c, 900, tot);
            }
        }
        if (r < 0)
            continue;
        std::printf(
            "rep %d: nuestro %.2f s (lectura %.2f, hoja %.2f, conversion %.2f, carga %.2f), lectura+carga %.2f s "
            "(lectura %.2f s)\n",
            r + 1, nuestro.back(), fases[0].back(), fases[1].back(), fases[2].back(), fases[3].back(),
            referencia.back(), lectura.back());
    }
    if (!mensajes::textos().isEmpty()) {
        std::fprintf(stderr, "ERROR: mensajes: %s\n", qPrintable(mensajes::textos().join(" / ")));
        return 1;
    }
    std::printf("nuestro: min %.2f med %.2f s; lectura+carga: min %.2f med %.2f s; lectura sola med %.2f s\n",
                medidas::minimo(nuestro), medidas::mediana(nuestro), medidas::minimo(referencia),
                medidas::mediana(referencia), medidas::mediana(lectura));
    std::printf("lineas=%lld\n", tot.lineas);
    // each side's peak resident memory, the generator's workbook released before the first run
    std::printf("pico_memoria_mb=%ld\n", picoNuestro / 1024);
    std::printf("pico_memoria_referencia_mb=%ld\n", picoReferencia / 1024);
    std::printf("razon_excel=%.2f\n", medidas::mediana(nuestro) / medidas::mediana(referencia));
    return 0;
}
