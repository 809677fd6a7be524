// A journal from the database to the grid with subtotals: the grid's load and its grand total plus two
// levels (account, date) over three amounts, beside a minimal table model over the same recordset that
// computes the same totals in one pass. Both sides are shown by a table view: the grid is one, and the
// minimal model gets a plain QTableView set up as the grid sets up its own (row header hidden, rows of
// fixed height), so both pay a view's per-row state once built. The fetch (Abre_Recordset) is timed
// apart and excluded from the build figure: each repetition fetches once and both sides build from
// that one recordset three times each, in turns (which side goes first alternates). Every repetition checks both sides'
// totals against the server's own sums and counts, to the cent: the grand total, the number of account
// and date totals, and the sum of the account totals.
//   VELMO_TEST_SOCKET=... build/bench/grid_recordset [filas[,filas...]] [repeticiones]
// Prints per size min and median of the fetch and of each side's build, the memory each side holds once
// built (resident growth), the process's peak, razon_grid_build= (grid build / minimal model build,
// medians), razon_grid_build_cpu= (the same in this thread's CPU time) and razon_grid= (the same with the
// fetch added to both sides); then crecimiento_grid_build= (the
// grid build's median at the largest size over the first, with the row ratio beside it).
#include "core/bd_datos.h"
#include "core/ui/fuente_grid.h"
#include "medidas.h"
#include "platform/widgets/grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QProcessEnvironment>
#include <QTableView>

#include <QFile>

#include <malloc.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString kBase = QStringLiteral("velmo_bench_grid");
const QString kSql = QStringLiteral(
    "SELECT SUBCUENTA, FECHA, ASIENTO, CONCEPTO, SALDO, DEBE, HABER, DOCUMENTO "
    "FROM DIARIO ORDER BY SUBCUENTA, FECHA, ID");
enum { SUBCUENTA, FECHA, ASIENTO, CONCEPTO, SALDO, DEBE, HABER, DOCUMENTO, COLUMNAS };

long long centimos(const QString& t)
{
    return t.isEmpty() ? 0 : QString(t).remove('.').remove(',').toLongLong();
}

// The least a table model needs: the recordset's column store, and per row of the view either a data
// row or a total; the totals (grand, account, date) are summed in the same pass that lays out the rows.
class ModeloMinimo : public QAbstractTableModel {
public:
    explicit ModeloMinimo(const Recordset& rs)
        : rs_(rs)
    {
        const mariadb::Result& d = rs_.datos();
        const size_t n = d.rowCount();
        filas_.reserve(n + n / 4);
        totales_.push_back({});  // the grand total, shown first
        niveles_.push_back(0);
        filas_.push_back(-1);
        qint64 cuentaActual = -1, fechaActual = -1;
        int tCuenta = -1, tFecha = -1;
        for (size_t i = 0; i < n; ++i) {
            const qint64 cuenta = d.data[SUBCUENTA].intAt(i), fecha = d.data[FECHA].intAt(i);
            if (cuenta != cuentaActual) {
                cuentaActual = cuenta;
                fechaActual = -1;
                tCuenta = static_cast<int>(totales_.size());
                totales_.push_back({});
                niveles_.push_back(1);
                filas_.push_back(-1 - tCuenta);
            }
            if (fecha != fechaActual) {
                fechaActual = fecha;
                tFecha = static_cast<int>(totales_.size());
                totales_.push_back({});
                niveles_.push_back(2);
                filas_.push_back(-1 - tFecha);
            }
            for (int k = 0; k < 3; ++k) {
                const mariadb::ColumnData& columna = d.data[SALDO + k];
                qint64 v = 0;
                if (columna.decimalInUnits()) {  // whole cents as the store keeps them
                    v = columna.unitsAt(i);
                } else {
                    qsizetype len = 0;
                    const char* p = columna.bytesAt(i, len);
                    bool neg = false;
                    for (qsizetype j = 0; j < len; ++j)
                        p[j] == '-' ? (void)(neg = true)
                                    : (p[j] >= '0' && p[j] <= '9' ? (void)(v = v * 10 + (p[j] - '0')) : (void)0);
                    if (neg)
                        v = -v;
                }
                totales_[0][k] += v;
                totales_[tCuenta][k] += v;
                totales_[tFecha][k] += v;
            }
            filas_.push_back(static_cast<int>(i));
        }
    }
    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(filas_.size()); }
    int columnCount(const QModelIndex& = {}) const override { return COLUMNAS; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const int f = filas_[i.row()];
        if (f >= 0)
            return rs_.valor(f, i.column());
        if (i.column() < SALDO || i.column() > HABER)
            return {};
        return totales_[-1 - f][i.column() - SALDO];
    }
    qint64 granTotal(int k) const { return totales_[0][k]; }
    // 0 grand total, 1 account, 2 date; -1 on a data row
    int nivel(int r) const { return filas_[r] >= 0 ? -1 : niveles_[-1 - filas_[r]]; }

private:
    Recordset rs_;
    std::vector<int> filas_;  // >= 0: data row of the recordset; < 0: -1 - index of a total
    std::vector<std::array<qint64, 3>> totales_;
    std::vector<quint8> niveles_;
};

constexpr int kConstruccionesPorLectura = 3;

Recordset lee()
{
    long error = 0;
    Recordset rs = BD_Datos::Abre_Recordset(kSql, error);
    if (error != 0)
        std::exit(1);
    rs.RecordCount();  // the rows past the first block come as they are read: the fetch ends with the last
    return rs;
}

// What each side's totals say, to be checked against the server's sums: the grand totals of the three
// amounts in cents, the number of account and date totals, the sum of the account totals' balances.
struct Resumen {
    std::array<qint64, 3> gran{};
    qint64 cuentas = 0, fechas = 0, sumaCuentas = 0;
    bool operator==(const Resumen&) const = default;
};

// The resident memory now, in kB (freed memory handed back to the system first).
long residenteKb()
{
    malloc_trim(0);
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// The CPU time of this thread, in seconds: steadier than the wall clock on a loaded machine.
double cpuHilo()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Medida {
    double segundos = 0;
    double cpu = 0;
    long memoriaKb = 0;  // resident growth while the side is held
    Resumen resumen;
};

Medida conGrid(const Recordset& rs)
{
    Medida m;
    const long antes = residenteKb();
    QElapsedTimer reloj;
    reloj.start();
    const double cpu0 = cpuHilo();
    auto grid = std::make_unique<Grid>();
    grid->setCols(COLUMNAS);
    for (int c : {SALDO, DEBE, HABER}) {
        grid->setColumnFormat(c, "#,##0.00");
        grid->setColumnMoney(c, true);
    }
    FuenteRecordset fuente(rs);
    grid->load(fuente);
    for (int c : {SALDO, DEBE, HABER})
        grid->subtotal(-1, c, "#,##0.00", QColor(255, 157, 111), {}, true, "Acumulado");
    for (int c : {SALDO, DEBE, HABER})
        grid->subtotal(SUBCUENTA, c, "#,##0.00", QColor(255, 255, 192));
    for (int c : {SALDO, DEBE, HABER})
        grid->subtotal(FECHA, c, "#,##0.00", QColor(192, 255, 192));
    // the grand total shows first, under the header row
    int g = 0;
    while (g < grid->rows() && !grid->isSubtotal(g))
        ++g;
    if (g == grid->rows() || grid->subtotalDepth(g) != 0) {
        std::fprintf(stderr, "el grid no muestra primero el total general\n");
        std::exit(1);
    }
    m.resumen.gran = {centimos(grid->text(g, SALDO)), centimos(grid->text(g, DEBE)), centimos(grid->text(g, HABER))};
    m.segundos = reloj.nsecsElapsed() / 1e9;
    m.cpu = cpuHilo() - cpu0;
    m.memoriaKb = residenteKb() - antes;
    for (int r = 0; r < grid->rows(); ++r) {
        if (!grid->isSubtotal(r))
            continue;
        const int d = grid->subtotalDepth(r);
        if (d == 1) {
            ++m.resumen.cuentas;
            m.resumen.sumaCuentas += centimos(grid->text(r, SALDO));
        } else if (d == 2) {
            ++m.resumen.fechas;
        }
    }
    return m;
}

Medida conModelo(const Recordset& rs)
{
    Medida m;
    const long antes = residenteKb();
    QElapsedTimer reloj;
    reloj.start();
    const double cpu0 = cpuHilo();
    auto vista = std::make_unique<QTableView>();
    vista->verticalHeader()->hide();
    vista->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    auto modelo = std::make_unique<ModeloMinimo>(rs);
    vista->setModel(modelo.get());
    m.resumen.gran = {modelo->granTotal(0), modelo->granTotal(1), modelo->granTotal(2)};
    m.segundos = reloj.nsecsElapsed() / 1e9;
    m.cpu = cpuHilo() - cpu0;
    m.memoriaKb = residenteKb() - antes;
    for (int r = 0; r < modelo->rowCount(); ++r) {
        const int nivel = modelo->nivel(r);
        if (nivel == 1) {
            ++m.resumen.cuentas;
            m.resumen.sumaCuentas += modelo->index(r, SALDO).data().toLongLong();
        } else if (nivel == 2) {
            ++m.resumen.fechas;
        }
    }
    return m;
}

// The server's own figures for the same rows.
Resumen delServidor()
{
    long error = 0;
    Recordset s = BD_Datos::Abre_Recordset(
        "SELECT CAST(SUM(SALDO) * 100 AS SIGNED), CAST(SUM(DEBE) * 100 AS SIGNED), CAST(SUM(HABER) * 100 AS SIGNED), "
        "COUNT(DISTINCT SUBCUENTA), COUNT(DISTINCT SUBCUENTA, FECHA) FROM DIARIO",
        error);
    if (error != 0)
        std::exit(1);
    Resumen r;
    r.gran = {s.Fields(0).toLongLong(), s.Fields(1).toLongLong(), s.Fields(2).toLongLong()};
    r.cuentas = s.Fields(3).toLongLong();
    r.fechas = s.Fields(4).toLongLong();
    r.sumaCuentas = r.gran[0];
    return r;
}

void compruebaResumen(const char* lado, const Resumen& a, const Resumen& b)
{
    if (a == b)
        return;
    std::fprintf(stderr,
                 "%s no coincide con el servidor: totales %lld %lld %lld / %lld %lld %lld, cuentas %lld/%lld, "
                 "fechas %lld/%lld, suma de cuentas %lld/%lld\n",
                 lado, a.gran[0], a.gran[1], a.gran[2], b.gran[0], b.gran[1], b.gran[2], a.cuentas, b.cuentas, a.fechas,
                 b.fechas, a.sumaCuentas, b.sumaCuentas);
    std::exit(1);
}

long maximo(const std::vector<Medida>& v)
{
    long m = 0;
    for (const Medida& x : v)
        m = std::max(m, x.memoriaKb);
    return m;
}

std::vector<double> tiempos(const std::vector<Medida>& v, double Medida::*campo = &Medida::segundos)
{
    std::vector<double> t;
    for (const Medida& x : v)
        t.push_back(x.*campo);
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString socket = QProcessEnvironment::systemEnvironment().value("VELMO_TEST_SOCKET");
    if (socket.isEmpty()) {
        std::fprintf(stderr, "VELMO_TEST_SOCKET no está definido (scripts/db start)\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList tamanos = QString(argc > 1 ? argv[1] : "200000,800000,1000000").split(',');
    const int repeticiones = argc > 2 ? std::atoi(argv[2]) : 3;
    Conexion admin;
    admin.abrir(Parametros_Conexion(socket, {}, "root", {}, {}));
    admin.ejecuta("CREATE DATABASE IF NOT EXISTS " + kBase);
    G_Conexion.abrir(Parametros_Conexion(socket, {}, "root", {}, kBase));
    double primera = 0;
    int filasPrimera = 0;
    for (const QString& t : tamanos) {
        const int filas = t.toInt();
        G_Conexion.ejecuta("DROP TABLE IF EXISTS DIARIO");
        G_Conexion.ejecuta(
            "CREATE TABLE DIARIO (ID INT PRIMARY KEY, SUBCUENTA INT, FECHA DATE, ASIENTO INT, "
            "CONCEPTO VARCHAR(60), SALDO DECIMAL(18,2), DEBE DECIMAL(18,2), HABER DECIMAL(18,2), "
            "DOCUMENTO VARCHAR(10))");
        G_Conexion.ejecuta(
            QString("INSERT INTO DIARIO SELECT seq, 4300000 + seq DIV 500, DATE '2024-01-01' + "
                    "INTERVAL ((seq % 500) DIV 8) DAY, 1 + seq DIV 3, CONCAT('Factura ', seq), "
                    "IF(seq % 2, 1, -1) * CAST(seq * 7919 % 1000000 AS SIGNED) / 100, IF(seq % 2, seq * 7919 % "
                    "1000000, 0) / 100, "
                    "IF(seq % 2, 0, seq * 7919 % 1000000) / 100, CONCAT('D', seq % 977) FROM seq_1_to_%1")
                .arg(filas));
        const Resumen servidor = delServidor();
        std::vector<double> tLectura;
        std::vector<Medida> mGrid, mModelo;
        for (int r = 0; r < repeticiones; ++r) {
            QElapsedTimer reloj;
            reloj.start();
            const Recordset rs = lee();
            tLectura.push_back(reloj.nsecsElapsed() / 1e9);
            if (rs.RecordCount() != filas) {
                std::fprintf(stderr, "la lectura dio %ld filas de %d\n", rs.RecordCount(), filas);
                std::exit(1);
            }
            // A build takes a few hundredths of a second: each fetch serves several builds of each side,
            // so that one pause of a loaded machine moves no median.
            for (int k = 0; k < kConstruccionesPorLectura; ++k) {
                if ((r + k) % 2 == 0) {
                    mGrid.push_back(conGrid(rs));
                    mModelo.push_back(conModelo(rs));
                } else {
                    mModelo.push_back(conModelo(rs));
                    mGrid.push_back(conGrid(rs));
                }
                compruebaResumen("grid", mGrid.back().resumen, servidor);
                compruebaResumen("modelo minimo", mModelo.back().resumen, servidor);
            }
        }
        const std::vector<double> tGrid = tiempos(mGrid), tModelo = tiempos(mModelo);
        const double lectura = medidas::mediana(tLectura), grid = medidas::mediana(tGrid),
                     modelo = medidas::mediana(tModelo);
        std::printf(
            "filas=%d lectura: min=%.3fs mediana=%.3fs | grid: min=%.3fs mediana=%.3fs memoria=%.1fMB | "
            "modelo_minimo: min=%.3fs mediana=%.3fs memoria=%.1fMB\n",
            filas, medidas::minimo(tLectura), lectura, medidas::minimo(tGrid), grid, maximo(mGrid) / 1024.0,
            medidas::minimo(tModelo), modelo, maximo(mModelo) / 1024.0);
        const double cpuGrid = medidas::mediana(tiempos(mGrid, &Medida::cpu)),
                     cpuModelo = medidas::mediana(tiempos(mModelo, &Medida::cpu));
        std::printf("filas=%d cpu_grid_s=%.3f cpu_modelo_s=%.3f razon_grid_build_cpu=%.2f\n", filas, cpuGrid, cpuModelo,
                    cpuGrid / cpuModelo);
        std::printf(
            "filas=%d razon_grid_build=%.2f razon_grid=%.2f memoria_grid_mb=%.1f memoria_modelo_mb=%.1f "
            "memoria_pico_proceso_mb=%.1f\n",
            filas, grid / modelo, (lectura + grid) / (lectura + modelo), maximo(mGrid) / 1024.0,
            maximo(mModelo) / 1024.0, medidas::picoMemoriaKb() / 1024.0);
        if (filasPrimera == 0) {
            filasPrimera = filas;
            primera = grid;
        } else {
            std::printf("crecimiento_grid_build=%.2f filas=%d/%d (proporcional: %.2f)\n", grid / primera, filas,
                        filasPrimera, double(filas) / filasPrimera);
        }
    }
    G_Conexion.cerrar();
    admin.ejecuta("DROP DATABASE " + kBase);
    return 0;
}
