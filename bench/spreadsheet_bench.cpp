// A working paper of 100,000 filled cells: 10,000 lines of an account, a description, six amounts and two
// formulas (the line's total and a running balance), written to xlsx once and then read, computed, shown
// and written back.
#include "platform/spreadsheet/package.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/spreadsheet/workbook_io.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdlib>

using namespace spreadsheet;

namespace {

constexpr int kLineas = 10000;

Workbook papel()
{
    Workbook b;
    b.setAutoRecalc(false);
    std::uint32_t semilla = 12345;
    CellFormat importe;
    importe.numberFormat = QStringLiteral("#,##0.00;-#,##0.00;");
    for (int r = 0; r < kLineas; ++r) {
        b.setNumber(0, {r, 0}, 4300000 + r / 25);
        b.setText(0, {r, 1}, QStringLiteral("Factura %1").arg(r));
        for (int c = 2; c < 8; ++c) {
            semilla = semilla * 1103515245u + 12345u;
            b.setNumber(0, {r, c}, double(semilla % 1000000) / 100.0);
        }
        const QString fila = QString::number(r + 1);
        b.setFormula(0, {r, 8}, QStringLiteral("SUM(C%1:H%1)").arg(fila));
        b.setFormula(0, {r, 9}, r == 0 ? QStringLiteral("I1") : QStringLiteral("J%1+I%2").arg(r).arg(fila));
    }
    b.applyFormat(0, CellRange(CellRef{0, 2}, CellRef{kLineas - 1, 9}), importe);
    b.setAutoRecalc(true);
    return b;
}

const QString& fichero()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("papel.xlsx"));
        saveWorkbook(papel(), p);
        return p;
    }();
    return path;
}

void LeerYCalcular(benchmark::State& state)
{
    const QString path = fichero();
    for (auto _ : state) {
        LoadResult r = loadWorkbook(path);
        benchmark::DoNotOptimize(r.workbook.value(0, {kLineas - 1, 9}).number);
    }
    state.SetLabel("100.000 celdas, 20.000 fórmulas");
}
BENCHMARK(LeerYCalcular)->Unit(benchmark::kMillisecond);

void RecalcularTodo(benchmark::State& state)
{
    Workbook b = loadWorkbook(fichero()).workbook;
    for (auto _ : state) {
        b.recalcAll();
        benchmark::DoNotOptimize(b.value(0, {kLineas - 1, 9}).number);
    }
}
BENCHMARK(RecalcularTodo)->Unit(benchmark::kMillisecond);

void EditarCeldaConDependientes(benchmark::State& state)
{
    // The first amount feeds its line's total and every running balance below it.
    Workbook b = loadWorkbook(fichero()).workbook;
    double v = 1;
    for (auto _ : state) {
        b.setNumber(0, {0, 2}, v += 1);
        benchmark::DoNotOptimize(b.value(0, {kLineas - 1, 9}).number);
    }
}
BENCHMARK(EditarCeldaConDependientes)->Unit(benchmark::kMillisecond);

void Escribir(benchmark::State& state)
{
    const Workbook b = loadWorkbook(fichero()).workbook;
    QTemporaryDir dir;
    for (auto _ : state)
        saveWorkbook(b, dir.filePath(QStringLiteral("copia.xlsx")));
}
BENCHMARK(Escribir)->Unit(benchmark::kMillisecond);

// The same lines as an OpenDocument file (values only, each written out: no repeated cells), and what
// every cell must read back as.
const QString& ficheroOds()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QByteArray rows;
        std::uint32_t semilla = 12345;
        for (int r = 0; r < kLineas; ++r) {
            rows += "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"" +
                    QByteArray::number(4300000 + r / 25) +
                    "\"/><table:table-cell office:value-type=\"string\"><text:p>Factura " + QByteArray::number(r) +
                    "</text:p></table:table-cell>";
            for (int c = 2; c < 8; ++c) {
                semilla = semilla * 1103515245u + 12345u;
                rows += "<table:table-cell office:value-type=\"float\" office:value=\"" +
                        QByteArray::number(double(semilla % 1000000) / 100.0, 'f', 2) + "\"/>";
            }
            rows += "</table:table-row>";
        }
        const QByteArray content =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\"><office:body>"
            "<office:spreadsheet><table:table table:name=\"Hoja1\">" +
            rows + "</table:table></office:spreadsheet></office:body></office:document-content>";
        const QString p = dir.filePath(QStringLiteral("papel.ods"));
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write(cells::storedZip({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                                  {QStringLiteral("content.xml"), content}}));
        return p;
    }();
    return path;
}

bool odsLeidoEntero(const Workbook& b)
{
    std::uint32_t semilla = 12345;
    for (int r = 0; r < kLineas; ++r) {
        if (b.value(0, {r, 0}).number != 4300000 + r / 25 ||
            b.value(0, {r, 1}).text != QStringLiteral("Factura %1").arg(r))
            return false;
        for (int c = 2; c < 8; ++c) {
            semilla = semilla * 1103515245u + 12345u;
            if (b.value(0, {r, c}).number != double(semilla % 1000000) / 100.0)
                return false;
        }
    }
    return true;
}

void LeerOds(benchmark::State& state)
{
    const QString path = ficheroOds();
    bool todo = true;
    for (auto _ : state) {
        LoadResult r = loadWorkbook(path);
        state.PauseTiming();
        todo = todo && odsLeidoEntero(r.workbook);
        state.ResumeTiming();
    }
    if (!todo)
        state.SkipWithError("a cell of the OpenDocument file was read wrong");
    state.SetLabel("80.000 celdas");
}
BENCHMARK(LeerOds)->Unit(benchmark::kMillisecond);

void MostrarYDesplazar(benchmark::State& state)
{
    auto book = std::make_shared<Workbook>(loadWorkbook(fichero()).workbook);
    SpreadsheetView view;
    view.resize(1200, 800);
    view.show();
    int fila = 1;
    for (auto _ : state) {
        view.setWorkbook(book);
        for (int i = 0; i < 20; ++i) {
            fila = (fila + 487) % kLineas + 1;
            view.select(fila, 1, fila, 1);
            view.table()->scrollTo(view.table()->currentIndex());
            view.table()->viewport()->grab();  // paints every visible cell
        }
    }
    state.SetLabel("cargar la vista y 20 saltos con repintado");
}
BENCHMARK(MostrarYDesplazar)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
