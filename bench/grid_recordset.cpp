// A journal from the database to the grid with subtotals: the fetch through Abre_Recordset, the grid's
// load and its grand total plus two levels (account, date) over three amounts, beside a minimal table
// model over the same recordset that computes the same totals in one pass. Interleaved, several
// repetitions; the grand totals of both sides must agree to the cent.
//   VELMO_TEST_SOCKET=... build/bench/grid_recordset [filas[,filas...]] [repeticiones]
// Prints min and median per side and razon_grid= (grid / minimal model, medians) for each size, then
// crecimiento_grid= (the grid's median at the largest size over the first, with the row ratio beside it).
#include "medidas.h"
#include "core/bd_datos.h"
#include "core/ui/fuente_grid.h"
#include "platform/widgets/grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>

#include <algorithm>
#include <array>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

const QString kBase = QStringLiteral("velmo_bench_grid");
const QString kSql = QStringLiteral("SELECT SUBCUENTA, FECHA, ASIENTO, CONCEPTO, SALDO, DEBE, HABER, DOCUMENTO "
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
    explicit ModeloMinimo(Recordset rs) : rs_(std::move(rs))
    {
        const mariadb::Result& d = rs_.datos();
        const size_t n = d.rowCount();
        filas_.reserve(n + n / 4);
        totales_.push_back({});  // the grand total, shown first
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
                filas_.push_back(-1 - tCuenta);
            }
            if (fecha != fechaActual) {
                fechaActual = fecha;
                tFecha = static_cast<int>(totales_.size());
                totales_.push_back({});
                filas_.push_back(-1 - tFecha);
            }
            for (int k = 0; k < 3; ++k) {
                qsizetype len = 0;
                const char* p = d.data[SALDO + k].bytesAt(i, len);
                qint64 v = 0;
                bool neg = false;
                for (qsizetype j = 0; j < len; ++j)
                    p[j] == '-' ? (void)(neg = true) : (p[j] >= '0' && p[j] <= '9' ? (void)(v = v * 10 + (p[j] - '0')) : (void)0);
                if (neg)
                    v = -v;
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

private:
    Recordset rs_;
    std::vector<int> filas_;  // >= 0: data row of the recordset; < 0: -1 - index of a total
    std::vector<std::array<qint64, 3>> totales_;
};

Recordset lee()
{
    long error = 0;
    Recordset rs = BD_Datos::Abre_Recordset(kSql, error);
    if (error != 0)
        std::exit(1);
    return rs;
}

// The grand totals of the three amounts, in cents: both sides must give the same.
using Totales = std::array<qint64, 3>;

Totales conGrid(int filas)
{
    Recordset rs = lee();
    if (rs.RecordCount() != filas)
        std::exit(1);
    Grid grid;
    grid.setCols(COLUMNAS);
    for (int c : {SALDO, DEBE, HABER}) {
        grid.setColumnFormat(c, "#,##0.00");
        grid.setColumnMoney(c, true);
    }
    FuenteRecordset fuente(rs);
    grid.load(fuente);
    for (int c : {SALDO, DEBE, HABER})
        grid.subtotal(-1, c, "#,##0.00", QColor(255, 157, 111), {}, true, "Acumulado");
    for (int c : {SALDO, DEBE, HABER})
        grid.subtotal(SUBCUENTA, c, "#,##0.00", QColor(255, 255, 192));
    for (int c : {SALDO, DEBE, HABER})
        grid.subtotal(FECHA, c, "#,##0.00", QColor(192, 255, 192));
    for (int r = 0; r < grid.rows(); ++r)
        if (grid.isSubtotal(r) && grid.subtotalDepth(r) == 0)
            return {centimos(grid.text(r, SALDO)), centimos(grid.text(r, DEBE)), centimos(grid.text(r, HABER))};
    return {-1, -1, -1};
}

Totales conModelo()
{
    ModeloMinimo m(lee());
    return {m.granTotal(0), m.granTotal(1), m.granTotal(2)};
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
        G_Conexion.ejecuta("CREATE TABLE DIARIO (ID INT PRIMARY KEY, SUBCUENTA INT, FECHA DATE, ASIENTO INT, "
                           "CONCEPTO VARCHAR(60), SALDO DECIMAL(18,2), DEBE DECIMAL(18,2), HABER DECIMAL(18,2), "
                           "DOCUMENTO VARCHAR(10))");
        G_Conexion.ejecuta(QString("INSERT INTO DIARIO SELECT seq, 4300000 + seq DIV 500, DATE '2024-01-01' + "
                                   "INTERVAL ((seq % 500) DIV 8) DAY, 1 + seq DIV 3, CONCAT('Factura ', seq), "
                                   "IF(seq % 2, 1, -1) * CAST(seq * 7919 % 1000000 AS SIGNED) / 100, IF(seq % 2, seq * 7919 % 1000000, 0) / 100, "
                                   "IF(seq % 2, 0, seq * 7919 % 1000000) / 100, CONCAT('D', seq % 977) FROM seq_1_to_%1")
                               .arg(filas));
        std::vector<double> tGrid, tModelo;
        for (int r = 0; r < repeticiones; ++r) {
            QElapsedTimer reloj;
            reloj.start();
            const Totales a = conGrid(filas);
            tGrid.push_back(reloj.nsecsElapsed() / 1e9);
            reloj.restart();
            const Totales b = conModelo();
            tModelo.push_back(reloj.nsecsElapsed() / 1e9);
            if (a != b) {
                std::fprintf(stderr, "los totales no coinciden: grid %lld %lld %lld, modelo %lld %lld %lld\n", a[0], a[1],
                             a[2], b[0], b[1], b[2]);
                return 1;
            }
        }
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        std::printf("filas=%d grid: min=%.3fs mediana=%.3fs | modelo_minimo: min=%.3fs mediana=%.3fs | "
                    "razon_grid=%.2f memoria_pico_proceso_mb=%.1f\n",
                    filas, *std::min_element(tGrid.begin(), tGrid.end()), medidas::mediana(tGrid),
                    *std::min_element(tModelo.begin(), tModelo.end()), medidas::mediana(tModelo),
                    medidas::mediana(tGrid) / medidas::mediana(tModelo),
                    u.ru_maxrss / 1024.0);
        if (filasPrimera == 0) {
            filasPrimera = filas;
            primera = medidas::mediana(tGrid);
        } else {
            std::printf("crecimiento_grid=%.2f filas=%d/%d (proporcional: %.2f)\n", medidas::mediana(tGrid) / primera,
                        filas, filasPrimera, double(filas) / filasPrimera);
        }
        std::fflush(stdout);
    }
    G_Conexion.cerrar();
    admin.ejecuta("DROP DATABASE " + kBase);
    return 0;
}
