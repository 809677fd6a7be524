// Ledger viewer on a client-sized journal: the busiest account opened from the tree (its lines selected,
// loaded into the grid, sorted and totalled by sub-account with the grand total) against the `mariadb`
// client's --quick fetch of the same lines (the version's current load, read through the account index as
// the viewer reads it), interleaved in one run; and the whole-version summary.
//   VELMO_TEST_SOCKET=... build/bench/visor_bench [lines=1000000] [repetitions=5] [reutilizar]
// The journal comes from our own deterministic generator (generador_diario.h), loaded and committed as a
// version by the ledger import. Every run is checked: the grid holds every line of the account and its
// totals equal the database's sums to the cent; the client returns the same number of lines.
// Prints min and median of each side, peak memory and razon_cuenta=<our median / client median>.
#include "base_bench.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "core/proyecto.h"
#include "core/recordset.h"
#include "core/tanda_diario.h"
#include "core/usuario.h"
#include "diario_importado.h"
#include "generador_diario.h"
#include "imports/importacion.h"
#include "imports/revision_asientos.h"
#include "ledger/NARO_FR_VISOR.h"
#include "medidas.h"
#include "platform/decimal/decimal_value.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/tree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString kBaseVisorBench = QStringLiteral("velmo_bench_visor");

[[noreturn]] void visorBenchFalla(const QString& texto)
{
    std::fprintf(stderr, "ERROR: %s\n", qPrintable(texto));
    std::exit(1);
}

// Generates the journal, loads it and commits it as version of project 1; returns the version.
int visorBenchCarga(Conexion& c, qint64 lineas)
{
    QTemporaryDir dir;
    const QString sep = dir.filePath("diario.txt");
    QElapsedTimer t;
    t.start();
    const generador_diario::Generado g =
        generador_diario::genera(lineas, sep, dir.filePath("fijo.txt"), dir.filePath("raw.txt"));
    const int version = diario_importado::importaYGraba(c, sep, 1, dir.filePath("rechazados.log"), true);
    // the plan: every account of the journal, so that the tree has a node for each
    const auto cuentas = g.saldos.keys();
    int i = 0;
    c.cargaMasiva("PRO_CON_CUENTAS_CONTABLES", {"ID_PROYECTO", "COD_PLAN", "CODIGO", "CLASE_CTA", "DESCRIPCION"},
                  [&](QVector<QVariant>& fila) {
                      if (i >= cuentas.size())
                          return false;
                      fila = {1, "PB", cuentas[i], "A", "Cuenta " + cuentas[i]};
                      ++i;
                      return true;
                  });
    std::printf("cargado: %lld lineas en la version %d en %.1f s\n", g.lineas, version, t.elapsed() / 1000.0);
    return version;
}

qint64 visorBenchCentimos(const Grid* g, int fila, const char* clave)
{
    return decimal_value::toScaled(g->value(fila, g->columnIndex(QString::fromLatin1(clave))), 2).value_or(-1);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    mensajes::guion();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const qint64 lineas = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const int reps = argc > 2 ? std::atoi(argv[2]) : 5;
    const bool reutilizar = argc > 3 && QByteArray(argv[3]) == "reutilizar";
    const QString socket = base_bench::socket();
    G_Conexion = base_bench::abrirBase(socket, kBaseVisorBench, reutilizar);
    Conexion& c = G_Conexion;
    c.ejecuta(
        "INSERT IGNORE INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, PLAN_CONTABLE_INICIAL) VALUES (1, 'B', 'Banco', "
        "'PB')");
    Recordset hay = c.consulta("SELECT MAX(VERSION) FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = 1 AND TIPO = 'DIARIO'");
    const int version = hay.Fields(0).isNull() ? visorBenchCarga(c, lineas) : hay.Fields(0).toInt();

    // the busiest account and what its lines must add up to
    Recordset mas = c.consulta(
        "SELECT CUENTA, COUNT(*), SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER) FROM PRO_CON_DATOS_ASIENTOS "
        "WHERE ID_PROYECTO = 1 AND AGNO = 2009 AND VERSION = ? GROUP BY CUENTA "
        "ORDER BY COUNT(*) DESC LIMIT 1",
        {version});
    const QString cuenta = mas.Fields(0).toString();
    const long n = mas.Fields(1).toLongLong();
    const qint64 debe = decimal_value::toScaled(mas.Fields(2), 2).value_or(0);
    const qint64 haber = decimal_value::toScaled(mas.Fields(3), 2).value_or(0);
    std::printf("cuenta %s: %ld lineas\n", qPrintable(cuenta), n);

    G_Proyecto.ID = "1";
    G_Proyecto.Descripcion = "Banco";
    G_Proyecto.Plan_Contable_Inicial = "PB";
    G_Usuario.ID = "1";
    QElapsedTimer t;
    t.start();
    auto* v = new NARO_FR_VISOR;  // tree, version list and the summary of the operative version
    const double apertura = t.elapsed() / 1000.0;
    v->resize(1366, 768);
    v->show();
    if (v->LB_VERSION->text() != QString::number(version))
        visorBenchFalla("la versión operativa no se eligió");
    std::vector<double> resumen, nuestro, cliente;
    // The client reads the version's lines the cheapest fair way: those of its current load, through the
    // account index the journal keeps for that read.
    const qint64 tanda = tanda_diario::actual(c, 1, 2009, version);
    const QString sqlCliente = QStringLiteral(
                                   "SELECT NUMERO_ASIENTO, FECHA, CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER, "
                                   "CONTRAPARTIDA, NUMERO_FACTURA, NUMERO_DOCUMENTO, MARCA FROM "
                                   "PRO_CON_DATOS_ASIENTOS_POR_CUENTA WHERE ID_PROYECTO = 1 AND AGNO = 2009 AND "
                                   "VERSION = %1 AND TANDA = %2 AND CUENTA = '%3'")
                                   .arg(version)
                                   .arg(tanda)
                                   .arg(cuenta);
    for (int r = 0; r < reps; ++r) {
        t.restart();
        v->CBB_DATOS_SelChange();
        resumen.push_back(t.elapsed() / 1000.0);
        if (v->LB_TOTAL_ASTOS->text().isEmpty() || v->LB_DESCUADRADOS->text() != "0")
            visorBenchFalla("resumen de la versión: " + v->LB_TOTAL_ASTOS->text() + " / " + v->LB_DESCUADRADOS->text());

        // ours: the click on the account's node, to the grouped grid with level-2 totals
        t.restart();
        v->Arbol_NodeClick(v->Arbol->node(cuenta));
        nuestro.push_back(t.elapsed() / 1000.0);
        const Grid* g = v->Grid_;
        int datos = 0, acumulado = -1, porCuenta = -1;
        for (int f = 1; f < g->rows(); ++f) {
            if (!g->isSubtotal(f))
                ++datos;
            else if (g->subtotalDepth(f) == 0)
                acumulado = f;
            else
                porCuenta = f;
        }
        if (datos != n || acumulado < 0 || porCuenta < 0 || g->rows() != n + 3 ||
            visorBenchCentimos(g, acumulado, "DEBE") != debe || visorBenchCentimos(g, acumulado, "HABER") != haber ||
            visorBenchCentimos(g, porCuenta, "SALDO") != debe - haber)
            visorBenchFalla(QString("rejilla: %1 lineas de %2, %3 filas").arg(datos).arg(n).arg(g->rows()));

        // the client: the same lines, fetched row by row and written out
        t.restart();
        QProcess p;
        p.start("mariadb", {"--no-defaults", "--quick", "--batch", "-S", socket, "-u", "root", "-D", kBaseVisorBench,
                            "-e", sqlCliente});
        p.waitForFinished(600000);
        const QByteArray salida = p.readAllStandardOutput();
        cliente.push_back(t.elapsed() / 1000.0);
        if (p.exitCode() != 0 || salida.count('\n') != n + 1)
            visorBenchFalla(QString("cliente: %1 lineas de %2").arg(salida.count('\n') - 1).arg(n));
        std::printf("rep %d: resumen %.3f s, nuestro %.3f s, cliente %.3f s\n", r + 1, resumen.back(), nuestro.back(),
                    cliente.back());
    }
    if (!mensajes::textos().isEmpty())
        visorBenchFalla("mensajes: " + mensajes::textos().join(" / "));
    std::printf("apertura del visor: %.3f s\n", apertura);
    std::printf("resumen de la version: min %.3f med %.3f s\n", medidas::minimo(resumen), medidas::mediana(resumen));
    std::printf("cuenta: nuestro min %.3f med %.3f s; cliente min %.3f med %.3f s\n", medidas::minimo(nuestro),
                medidas::mediana(nuestro), medidas::minimo(cliente), medidas::mediana(cliente));
    std::printf("pico_memoria_kb=%ld\n", medidas::picoMemoriaKb());
    std::printf("resumen_version_s=%.3f\n", medidas::mediana(resumen));
    std::printf("razon_cuenta=%.2f\n", medidas::mediana(nuestro) / medidas::mediana(cliente));
    delete v;
    return 0;
}
