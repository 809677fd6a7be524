// Grid load and grouping at the size of a large journal: 200,000 lines of 8 columns, then the grand
// total and two nested levels of subtotals over three amount columns.
#include "platform/widgets/grid.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDate>
#include <QScrollBar>
#include <cstdlib>

namespace {

constexpr int kFilas = 200000;
enum { SUBCUENTA, FECHA, ASIENTO, CONCEPTO, SALDO, DEBE, HABER, DOCUMENTO, COLUMNAS };

// Lines ordered by account and date, as the journal load leaves them: 400 accounts, about 60 dates
// each. Amounts are decimal text (as the database hands DECIMAL over) or doubles.
QVector<QVector<QVariant>> diario(bool importesComoTexto)
{
    QVector<QVector<QVariant>> filas;
    filas.reserve(kFilas);
    const QDate inicio(2024, 1, 1);
    std::uint32_t semilla = 12345;
    for (int i = 0; i < kFilas; ++i) {
        semilla = semilla * 1103515245u + 12345u;
        const int cuenta = 4300000 + i / 500;
        const QDate fecha = inicio.addDays((i % 500) / 8);
        const qint64 centimos = static_cast<qint64>(semilla % 1000000);
        const bool debe = (semilla >> 20) & 1;
        auto importe = [&](qint64 c) -> QVariant {
            if (importesComoTexto)
                return QString::number(c / 100) + u'.' + QString::number(c % 100).rightJustified(2, u'0');
            return static_cast<double>(c) / 100.0;
        };
        filas.append({cuenta, fecha, 1 + i / 3, QStringLiteral("Factura %1").arg(i),
                      importe(debe ? centimos : -centimos), importe(debe ? centimos : 0), importe(debe ? 0 : centimos),
                      QStringLiteral("D%1").arg(i % 977)});
    }
    return filas;
}

void prepararColumnas(Grid& grid)
{
    grid.setCols(COLUMNAS);
    const char* claves[] = {"SUBCUENTA", "FECHA", "ASIENTO", "CONCEPTO", "SALDO", "DEBE", "HABER", "DOCUMENTO"};
    for (int c = 0; c < COLUMNAS; ++c) {
        grid.setColumnKey(c, claves[c]);
        grid.setColumnCaption(c, claves[c]);
    }
    grid.setColumnFormat(FECHA, "dd/mm/yyyy");
    for (int c : {SALDO, DEBE, HABER}) {
        grid.setColumnFormat(c, "#,##0.00");
        grid.setColumnMoney(c, true);
    }
}

void subtotalizar(Grid& grid)
{
    for (int c : {SALDO, DEBE, HABER})
        grid.subtotal(-1, c, "#,##0.00,", QColor(255, 157, 111), {}, true, "Acumulado");
    for (int c : {SALDO, DEBE, HABER})
        grid.subtotal(SUBCUENTA, c, "#,##0.00,", QColor(255, 255, 192));
    for (int c : {SALDO, DEBE, HABER})
        grid.subtotal(FECHA, c, "#,##0.00,", QColor(192, 255, 192));
}

void CargaYSubtotales(benchmark::State& state)
{
    const QVector<QVector<QVariant>> datos = diario(state.range(0) == 1);
    {
        Grid primera;  // the program has its fonts and styles loaded long before its first journal
        primera.show();
    }
    for (auto _ : state) {
        Grid grid;
        prepararColumnas(grid);
        grid.load(datos);  // rows are shared with `datos`, as with a fetch handed over whole
        subtotalizar(grid);
        benchmark::DoNotOptimize(grid.rows());
        state.PauseTiming();
        grid.clearRows();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 1 ? "importes como texto decimal" : "importes como double");
}
BENCHMARK(CargaYSubtotales)->Arg(1)->Arg(0)->MinTime(2.0)->Unit(benchmark::kMillisecond);

void SubtotalesEnUnaLlamada(benchmark::State& state)
{
    // The grouping alone, as a regroup from a window control does it: one level at a time.
    Grid grid;
    prepararColumnas(grid);
    grid.load(diario(true));
    for (auto _ : state) {
        grid.clearSubtotals();
        subtotalizar(grid);
        benchmark::DoNotOptimize(grid.rows());
    }
}
BENCHMARK(SubtotalesEnUnaLlamada)->Unit(benchmark::kMillisecond);

void OrdenDeCargaYComprimir(benchmark::State& state)
{
    Grid grid;
    prepararColumnas(grid);
    grid.setColumnSort(SUBCUENTA, SortSetting::NumericAscending);
    grid.setColumnSort(FECHA, SortSetting::GenericAscending);
    grid.setColumnSort(ASIENTO, SortSetting::NumericAscending);
    grid.setColumnSort(CONCEPTO, SortSetting::GenericAscending);
    QVector<QVector<QVariant>> datos = diario(true);
    std::reverse(datos.begin(), datos.end());
    for (auto _ : state) {
        state.PauseTiming();
        grid.load(datos);
        state.ResumeTiming();
        grid.sortByColumnSettings();
        subtotalizar(grid);
        grid.setAllCollapsed(true);
        grid.setAllCollapsed(false);
        benchmark::DoNotOptimize(grid.rows());
    }
}
BENCHMARK(OrdenDeCargaYComprimir)->Unit(benchmark::kMillisecond);

void PintarYAutoAncho(benchmark::State& state)
{
    // What the user waits for after a grouping: one screen of the grid painted in the middle of the
    // rows (merged cells and total rows included), and the column widths fitted to every row.
    Grid grid;
    prepararColumnas(grid);
    grid.load(diario(true));
    subtotalizar(grid);
    grid.setColumnMerge(SUBCUENTA, true);
    grid.setColumnMerge(FECHA, true);
    grid.setMergeCells(true);
    grid.resize(1200, 800);
    grid.show();
    for (auto _ : state) {
        if (state.range(0) == 0) {
            grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum() / 2);
            benchmark::DoNotOptimize(grid.viewport()->grab());
        } else {
            grid.autoSize(0, COLUMNAS - 1, 2000);
        }
    }
    state.SetLabel(state.range(0) == 0 ? "pintar una pantalla" : "auto ancho de las 8 columnas");
}
BENCHMARK(PintarYAutoAncho)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
