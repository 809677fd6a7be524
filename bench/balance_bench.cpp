// Working-balance amounts on a client-sized journal: our Carga_Array_Saldos of a model with one level-3
// line per lead-schedule block (one block per 3-digit group of the journal's 2,000 accounts), the
// result line and totals, against the raw grouped SELECT of the same version's balances by account and
// against `ledger bal` on the same journal, interleaved in one run.
//   VELMO_TEST_SOCKET=... build/bench/balance_bench [lines=1000000] [repetitions=3] [buffer_pool_mb]
// With buffer_pool_mb the server's InnoDB buffer pool is set to that size for the run (and put back
// after); without it the server's own size stands (scripts/db starts with 512 MiB, which holds the
// 1M-line journal; with 128 MiB the passes read from disk).
// The journal comes from our own deterministic generator (generador_diario.h), imported and committed
// as a version as importacion_bench does. The `ledger` side needs Debian's ledger package
// (apt-get install ledger); without it that side is skipped and said so.
// Every run is checked to the cent: each line's amount against the generator's balances, the raw side's
// every account, ledger's every account; the raw side (the version's current load, as ours reads it) must read the
// covering account index alone.
// Prints the load average at start and end, the server's counters of our first run (index entries read,
// temporary tables, sorted rows, over all sessions since ours reads on several; the counter reads themselves
// add a few), the readers used and the time to open one more connection, min and median of each side (and of
// our read of the account balances alone, checked too), peak memory and razon_balance=<our median / raw
// median> and razon_ledger=<ledger median / our median>.
#include "balances/balance_trabajo.h"
#include "base_bench.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "core/recordset.h"
#include "core/sql_maestra.h"
#include "diario_importado.h"
#include "generador_diario.h"
#include "imports/importacion.h"
#include "imports/revision_asientos.h"
#include "medidas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kProyecto = 1;
const QString kPlan = QStringLiteral("PB");
const QString kGrupo = QStringLiteral("G");
const QString kModelo = QStringLiteral("BENCH");

[[noreturn]] void falla(const QString& texto)
{
    std::fprintf(stderr, "ERROR: %s\n", qPrintable(texto));
    std::exit(1);
}

// The model: one level-3 line per 3-digit group (groups 4 and 5 on side 1, 6 and 7 on side 2), the
// result line, a total per side and a grand total; returns the expected amount of each line.
QMap<QString, qint64> preparaModelo(Conexion& c, const generador_diario::Generado& g)
{
    QMap<QString, qint64> grupos;  // group -> debit minus credit
    for (auto it = g.saldos.cbegin(); it != g.saldos.cend(); ++it)
        grupos[it.key().left(3)] += it.value();
    c.ejecuta("INSERT INTO PRO_CON_SUMARIA_GRUPOS (COD_PLAN, ID_PROYECTO, CODIGO, POR_DEFECTO) VALUES (?, 1, ?, 1)",
              {kPlan, kGrupo});
    c.ejecuta(
        "INSERT INTO PRO_CON_BALANCES_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, TIPO, ACTIVO) "
        "VALUES (?, 1, ?, ?, 'BTS', 1)",
        {kPlan, kGrupo, kModelo});
    int n = 0;
    c.cargaMasiva("PRO_CON_SUMARIA_II_DET", {"COD_PLAN", "ID_PROYECTO", "COD_GRUPO", "CODIGO", "BLOQUE", "CUENTA"},
                  [&, it = g.saldos.cbegin()](QVector<QVariant>& fila) mutable {
                      if (it == g.saldos.cend())
                          return false;
                      fila = {kPlan, kProyecto, kGrupo, it.key().left(3), 1, it.key()};
                      ++it;
                      ++n;
                      return true;
                  });
    QMap<QString, qint64> esperado;
    QStringList lado1, lado2;
    qint64 total1 = 0, total2 = 0, resultado = 0;
    int l1 = 1, l2 = 1;
    auto linea = [&](int lado, int numero, int nivel, const QVariant& sumaria, const QVariant& formula, int pyg) {
        const QString clave = QString("1%1%2").arg(lado).arg(numero, 2, 10, QChar('0'));
        c.ejecuta(
            "INSERT INTO PRO_CON_BALANCES_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, COD_BALANCE, LINEA, SUMARIA_II, "
            "BLOQUE, DESCRIPCION, PAGINA, LADO, CONCATENADO, NIVEL, FORMULA, CTA_PYG) "
            "VALUES (?, 1, ?, ?, ?, ?, 1, ?, 1, ?, ?, ?, ?, ?)",
            {kPlan, kGrupo, kModelo, QString::number(numero), sumaria, clave, lado, clave, nivel, formula, pyg});
        return clave;
    };
    for (auto it = grupos.cbegin(); it != grupos.cend(); ++it) {
        const bool activo = it.key() < "6";
        const QString clave = activo ? linea(1, ++l1, 3, it.key(), {}, 0) : linea(2, ++l2, 3, it.key(), {}, 0);
        esperado[clave] = activo ? it.value() : -it.value();
        (activo ? lado1 : lado2) << clave;
        (activo ? total1 : total2) += esperado[clave];
        if (!activo)
            resultado -= it.value();
    }
    const QString pyg = linea(2, ++l2, 3, {}, {}, 1);
    esperado[pyg] = resultado;
    lado2 << pyg;
    const QString t1 = linea(1, ++l1, 2, {}, lado1.join('+'), 0);
    esperado[t1] = total1;
    const QString t2 = linea(2, ++l2, 2, {}, lado2.join('+'), 0);
    esperado[t2] = total2 + resultado;
    esperado[linea(2, ++l2, 1, {}, t1 + "-" + t2, 0)] = total1 - total2 - resultado;
    std::printf("modelo: %d cuentas en %d bloques, %d lineas\n", n, int(grupos.size()), int(esperado.size()));
    return esperado;
}

void compruebaRaw(Conexion& c, int version, const generador_diario::Generado& g)
{
    Recordset rs = c.consulta(
        "SELECT CUENTA, SUM(IMPORTE_DEBE) - SUM(IMPORTE_HABER) AS SALDO FROM PRO_CON_DATOS_ASIENTOS_POR_CUENTA "
        "WHERE ID_PROYECTO = 1 AND AGNO = 2009 AND VERSION = ? "
        "AND TANDA = COALESCE((SELECT T.TANDA FROM PRO_ASIENTOS_TANDAS T WHERE T.ID_PROYECTO = 1 AND T.AGNO = 2009 "
        "AND T.VERSION = ?), 0) "
        "GROUP BY CUENTA",
        {version, version});
    int cuentas = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++cuentas)
        if (medidas::centimosTexto(rs.Fields(1).toString()) != g.saldos.value(rs.Fields(0).toString()))
            falla("saldo crudo distinto en " + rs.Fields(0).toString());
    if (cuentas != g.saldos.size())
        falla(QString("crudo: %1 cuentas de %2").arg(cuentas).arg(g.saldos.size()));
}

void compruebaLedger(const QByteArray& salida, const generador_diario::Generado& g)
{
    int cuentas = 0;
    for (const QByteArray& l : salida.split('\n')) {
        const QStringList partes = QString::fromLatin1(l).simplified().split(' ');
        if (partes.size() != 2)
            continue;
        ++cuentas;
        if (medidas::centimosTexto(QString(partes[0]).remove(',')) != g.saldos.value(partes[1]))
            falla("saldo de ledger distinto en " + partes[1]);
    }
    int conSaldo = 0;
    for (qint64 s : g.saldos)
        conSaldo += s != 0;
    if (cuentas != conSaldo)
        falla(QString("ledger: %1 cuentas de %2").arg(cuentas).arg(conSaldo));
}

// The machine's load average over the last minute, to read the figures against.
QString cargaMedia()
{
    QFile f("/proc/loadavg");
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(' ', 0, 0) : QString("?");
}

// The server's counters that say how a statement read: index entries, temporary tables, sorts. Global:
// our reading runs on several sessions, and the benchmark's server serves nobody else.
QMap<QString, qint64> contadores(Conexion& c)
{
    QMap<QString, qint64> m;
    Recordset rs = c.consulta(
        "SHOW GLOBAL STATUS WHERE Variable_name IN ('Handler_read_next', 'Handler_read_rnd_next', "
        "'Created_tmp_tables', 'Sort_rows')");
    for (; !rs.Eof(); rs.MoveNext())
        m[rs.Fields(0).toString()] = rs.Fields(1).toLongLong();
    return m;
}

// The raw side must read the journal's covering account index alone, as ours does.
void compruebaPlanCrudo(Conexion& c, int version)
{
    Recordset rs = c.consulta(
        "EXPLAIN SELECT CUENTA, SUM(IMPORTE_DEBE) - SUM(IMPORTE_HABER) AS SALDO "
        "FROM PRO_CON_DATOS_ASIENTOS_POR_CUENTA WHERE ID_PROYECTO = 1 AND AGNO = 2009 AND VERSION = ? "
        "AND TANDA = COALESCE((SELECT T.TANDA FROM PRO_ASIENTOS_TANDAS T WHERE T.ID_PROYECTO = 1 AND T.AGNO = 2009 "
        "AND T.VERSION = ?), 0) "
        "GROUP BY CUENTA",
        {version, version});
    const QString clave = rs.Fields("key").toString(), extra = rs.Fields("Extra").toString();
    std::printf("plan crudo: %s, %s\n", qPrintable(clave), qPrintable(extra));
    if (clave != "IX_PRO_CON_DATOS_ASIENTOS_CUENTA" || !extra.contains("Using index") || extra.contains("filesort") ||
        extra.contains("temporary"))
        falla("el lado crudo no lee solo el índice de cuentas");
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    mensajes::guion();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const qint64 lineas = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const int reps = argc > 2 ? std::atoi(argv[2]) : 3;
    const qint64 poolMb = argc > 3 ? QByteArray(argv[3]).toLongLong() : 0;
    std::printf("carga_media_inicio=%s\n", qPrintable(cargaMedia()));
    G_Conexion = base_bench::abrirBase(base_bench::socket(), "velmo_bench_balance");
    Conexion& c = G_Conexion;
    const qint64 poolAntes = c.consulta("SELECT @@innodb_buffer_pool_size").valor(0, 0).toLongLong();
    if (poolMb > 0)
        c.ejecuta(QString("SET GLOBAL innodb_buffer_pool_size = %1").arg(poolMb * 1024 * 1024));
    std::printf("innodb_buffer_pool_mb=%lld\n",
                c.consulta("SELECT @@innodb_buffer_pool_size").valor(0, 0).toLongLong() / (1024 * 1024));
    QTemporaryDir dir;
    const QString sep = dir.filePath("diario.txt"), fij = dir.filePath("diario_fijo.txt"),
                  raw = dir.filePath("raw.txt"), led = dir.filePath("diario.ledger");
    QElapsedTimer t;
    t.start();
    const generador_diario::Generado g = generador_diario::genera(lineas, sep, fij, raw, led);
    std::printf("generado: %lld lineas, %d cuentas en %.1f s\n", g.lineas, int(g.saldos.size()), t.elapsed() / 1000.0);
    c.ejecuta("INSERT IGNORE INTO USU_PROYECTOS (ID, CODIGO, PLAN_CONTABLE_INICIAL) VALUES (1, 'B', ?)", {kPlan});

    t.restart();
    const int version = diario_importado::importaYGraba(c, sep, kProyecto, dir.filePath("rechazados.log"));
    c.ejecuta("ANALYZE TABLE PRO_CON_DATOS_ASIENTOS");
    std::printf("version %d importada y grabada en %.1f s\n", version, t.elapsed() / 1000.0);
    compruebaRaw(c, version, g);
    compruebaPlanCrudo(c, version);

    const QMap<QString, qint64> esperado = preparaModelo(c, g);
    c.ejecuta(
        "INSERT INTO PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS (TIPO, ID_PROYECTO, COD_BALANCE, ACTIVO, AGNO_ACTUAL, "
        "VERSION_ACTUAL) VALUES ('BTS', 1, ?, 1, 2009, ?)",
        {kModelo, version});
    const auto parametros = balance_trabajo::Carga_Parametros_Balance(c, kProyecto, kPlan, 0);
    if (!parametros)
        falla("sin parametros: " + mensajes::textos().join(" / "));
    const auto sql = balance_trabajo::Sentencias::cargar();
    if (!sql.totalGruposEnviado)
        falla("la sentencia del resultado no es la que se envía");
    std::printf("lectores=%d\n", balance_trabajo::lectoresPorDefecto());
    {
        std::vector<double> apertura;
        for (int i = 0; i < 10; ++i) {
            t.restart();
            Conexion otra = c.otra();
            apertura.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("apertura_conexion_ms: min %.2f med %.2f\n", medidas::minimo(apertura), medidas::mediana(apertura));
    }

    const QString ledger = QStandardPaths::findExecutable("ledger");
    if (ledger.isEmpty())
        std::printf("ledger no instalado (apt-get install ledger): se omite esa parte\n");
    std::vector<double> nuestro, lectura, crudo, tLedger;
    for (int r = 0; r < reps; ++r) {
        const auto antes = contadores(c);
        t.restart();
        const auto s = balance_trabajo::Carga_Array_Saldos(c, *parametros, kModelo, sql, sinProgreso());
        nuestro.push_back(t.elapsed() / 1000.0);
        if (r == 0) {
            const auto despues = contadores(c);
            for (auto it = despues.cbegin(); it != despues.cend(); ++it)
                std::printf("nuestro %s=%lld\n", qPrintable(it.key()), it.value() - antes.value(it.key()));
        }
        for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
            if (balance_trabajo::Dame_Saldo_Linea(s.Lineas, it.key(), true) != it.value())
                falla(QString("linea %1: %2 en vez de %3")
                          .arg(it.key())
                          .arg(balance_trabajo::Dame_Saldo_Linea(s.Lineas, it.key(), true))
                          .arg(it.value()));
            if (balance_trabajo::Dame_Saldo_Linea(s.Lineas, it.key(), false) != 0)
                falla("año anterior no vacío en " + it.key());
        }
        t.restart();
        const auto leidos =
            balance_trabajo::Lee_Saldos_Version(c, parametros->actual, balance_trabajo::lectoresPorDefecto());
        lectura.push_back(t.elapsed() / 1000.0);
        if (leidos.cuentas.size() != g.saldos.size())
            falla(QString("lectura: %1 cuentas de %2").arg(leidos.cuentas.size()).arg(g.saldos.size()));
        for (auto it = g.saldos.cbegin(); it != g.saldos.cend(); ++it)
            if (leidos.cuentas.value(it.key(), -1) != it.value())
                falla("lectura: saldo distinto en " + it.key());
        t.restart();
        compruebaRaw(c, version, g);
        crudo.push_back(t.elapsed() / 1000.0);
        if (!ledger.isEmpty()) {
            QProcess proc;
            t.restart();
            proc.start(ledger, {"-f", led, "bal", "--flat", "--no-total"});
            proc.waitForFinished(-1);
            tLedger.push_back(t.elapsed() / 1000.0);
            if (proc.exitCode() != 0)
                falla("ledger: " + QString::fromLocal8Bit(proc.readAllStandardError()));
            compruebaLedger(proc.readAllStandardOutput(), g);
        }
        std::printf("rep %d: nuestro %.3f s, crudo %.3f s%s\n", r + 1, nuestro.back(), crudo.back(),
                    tLedger.empty() ? "" : qPrintable(QString(", ledger %1 s").arg(tLedger.back(), 0, 'f', 3)));
    }
    if (poolMb > 0)
        c.ejecuta(QString("SET GLOBAL innodb_buffer_pool_size = %1").arg(poolAntes));
    if (!mensajes::textos().isEmpty())
        falla("mensajes: " + mensajes::textos().join(" / "));
    std::printf("balance: nuestro min %.3f med %.3f s; crudo min %.3f med %.3f s\n", medidas::minimo(nuestro),
                medidas::mediana(nuestro), medidas::minimo(crudo), medidas::mediana(crudo));
    std::printf("de ello la lectura de saldos por cuenta: min %.3f med %.3f s\n", medidas::minimo(lectura),
                medidas::mediana(lectura));
    if (!tLedger.empty())
        std::printf("ledger: min %.3f med %.3f s\n", medidas::minimo(tLedger), medidas::mediana(tLedger));
    std::printf("carga_media_fin=%s\n", qPrintable(cargaMedia()));
    std::printf("pico_memoria_kb=%ld\n", medidas::picoMemoriaKb());
    std::printf("razon_balance=%.2f\n", medidas::mediana(nuestro) / medidas::mediana(crudo));
    if (!tLedger.empty())
        std::printf("razon_ledger=%.1f\n", medidas::mediana(tLedger) / medidas::mediana(nuestro));
    return 0;
}
