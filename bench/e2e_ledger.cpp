// A journal file to a trial balance, as the auditor waits for it: our whole process (the import of the
// tab-separated file, the review's five checks, the commit of the version and the read of its account
// balances) against `ledger -f J.ledger bal` and `hledger -f J.ledger bal` on the same journal, each a
// whole process started from the file, interleaved in one run.
//   VELMO_TEST_SOCKET=... build/bench/e2e_ledger [lines=1000000] [repetitions=3]
// The journal comes from our own deterministic generator (generador_diario.h). Every run starts from the
// same point: a database with the project and its plan and no journal version (the tables the previous run
// filled are emptied between runs, outside the timing). Our process is this program started again with
// `--proceso`; it prints the time of each of its parts and its balances, which are checked to the cent
// against the generator's, as are ledger's and hledger's (Debian's `ledger` and `hledger` packages; a
// missing one is skipped and said so).
// Prints min and median of each side and of our parts, our process's peak memory and the server's,
// razon_e2e_ledger=<our median / ledger's> and razon_e2e_hledger=<our median / hledger's>; and the CPU
// seconds of each side (ours: our process and the server's work while it ran), steadier than wall time on a
// loaded machine: razon_e2e_ledger_cpu=<our median / ledger's>.
#include "balances/balance_trabajo.h"
#include "base_bench.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "generador_diario.h"
#include "imports/importacion.h"
#include "imports/revision_asientos.h"
#include "medidas.h"
#include "proceso.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kProyectoE2e = 1;
const QString kBaseE2e = QStringLiteral("velmo_bench_e2e");
const char* const kPartes[] = {"importacion", "revision", "grabacion", "lectura"};

[[noreturn]] void fallaE2e(const QString& texto)
{
    std::fprintf(stderr, "ERROR: %s\n", qPrintable(texto));
    std::exit(1);
}

// Our side, in the process started with --proceso: prints "parte=segundos" per part, then one line per
// account "cuenta<TAB>centimos".
int proceso(const QString& socket, const QString& fichero, const QString& rechazados)
{
    mensajes::guion();
    QElapsedTimer t;
    t.start();
    G_Conexion.abrir(Parametros_Conexion(socket, {}, "root", {}, kBaseE2e));
    Conexion& c = G_Conexion;
    const importacion::Modelo m = importacion::leeModelo(c, "DIARIO", "SEP_TAB");
    importacion::ParametrosCarga p;
    p.proyecto = kProyectoE2e;
    p.fechaDatos = QDate(2009, 12, 31);
    p.ruta = fichero;
    p.formato = importacion::FormatoNumeros::ComaDecimal;
    p.rutaRechazados = rechazados;
    const auto imp = importacion::importarFichero(c, m, p, sinProgreso());
    if (!imp.comprobacion.correcto || !imp.carga.cargado)
        fallaE2e("importación no hecha: " + mensajes::textos().join(" / "));
    const double importacion = t.nsecsElapsed() / 1e9;

    t.restart();
    const revision_asientos::Version v{kProyectoE2e, 2009, imp.carga.version};
    QStringList log;
    const bool revisado = revision_asientos::validaCuentas(c, v, log, sinProgreso()) &&
                          revision_asientos::compruebaCuadreDiario(c, v, log) &&
                          revision_asientos::compruebaSaldoEsperado(c, v, {}, log) &&
                          revision_asientos::compruebaGrupos(c, v, log) &&
                          revision_asientos::compruebaHuecos(c, v, log);
    if (!revisado)
        fallaE2e("revisión con fallos: " + log.join(" / "));
    const double revision = t.nsecsElapsed() / 1e9;

    t.restart();
    QList<importacion::Linea> lineas;
    if (!revision_asientos::grabarAsientos(c, v, {}, lineas))
        fallaE2e("grabación no hecha: " + mensajes::textos().join(" / "));
    const double grabacion = t.nsecsElapsed() / 1e9;

    t.restart();
    balance_trabajo::ConjuntoDatos d;
    d.idProyecto = kProyectoE2e;
    d.agno = QStringLiteral("2009");
    d.version = v.version;
    const auto saldos = balance_trabajo::Lee_Saldos_Version(c, d, balance_trabajo::lectoresPorDefecto());
    const double lectura = t.nsecsElapsed() / 1e9;

    std::printf("importacion=%.6f\nrevision=%.6f\ngrabacion=%.6f\nlectura=%.6f\n", importacion, revision, grabacion,
                lectura);
    for (auto it = saldos.cuentas.cbegin(); it != saldos.cuentas.cend(); ++it)
        std::printf("%s\t%lld\n", qPrintable(it.key()), static_cast<long long>(it.value()));
    std::fflush(stdout);
    return 0;
}

struct Ejecucion {
    double segundos = 0;
    double cpu = 0;
    long memoriaKb = 0;
    QByteArray salida;
};

// `programa` as a process of its own, its output read through a pipe.
Ejecucion ejecuta(const QString& programa, const QStringList& argumentos)
{
    std::vector<std::string> a{programa.toStdString()};
    for (const QString& s : argumentos)
        a.push_back(s.toStdString());
    Ejecucion e;
    const medidas::Proceso p = medidas::ejecuta(a, {}, &e.salida);
    e.segundos = p.segundos;
    e.cpu = p.cpu;
    e.memoriaKb = p.memoriaKb;
    return e;
}

// ledger's and hledger's balance report: "<amount>  <account>" per account with a balance, then a rule
// and the total; every account with a balance must be there with the generator's balance.
void compruebaInforme(const char* quien, const QByteArray& salida, const generador_diario::Generado& g)
{
    int cuentas = 0;
    for (const QByteArray& l : salida.split('\n')) {
        const QStringList partes = QString::fromUtf8(l).simplified().split(' ');
        if (partes.size() != 2)
            continue;
        ++cuentas;
        if (!g.saldos.contains(partes[1]) || medidas::centimosTexto(partes[0]) != g.saldos.value(partes[1]))
            fallaE2e(QString("%1: saldo distinto en %2").arg(quien, partes[1]));
    }
    int conSaldo = 0;
    for (qint64 s : g.saldos)
        conSaldo += s != 0;
    if (cuentas != conSaldo)
        fallaE2e(QString("%1: %2 cuentas de %3").arg(quien).arg(cuentas).arg(conSaldo));
}

// Our process's report: its parts' times, and every account's balance equal to the generator's.
QMap<QString, double> compruebaNuestro(const QByteArray& salida, const generador_diario::Generado& g)
{
    QMap<QString, double> partes;
    int cuentas = 0;
    for (const QByteArray& l : salida.split('\n')) {
        if (l.isEmpty())
            continue;
        if (l.contains('=')) {
            partes[QString::fromLatin1(l.left(l.indexOf('=')))] = l.mid(l.indexOf('=') + 1).toDouble();
            continue;
        }
        const QList<QByteArray> c = l.split('\t');
        const QString cuenta = QString::fromUtf8(c.value(0));
        if (c.size() != 2 || !g.saldos.contains(cuenta) || c[1].toLongLong() != g.saldos.value(cuenta))
            fallaE2e("nuestro saldo distinto en " + cuenta);
        ++cuentas;
    }
    if (cuentas != g.saldos.size())
        fallaE2e(QString("nuestro: %1 cuentas de %2").arg(cuentas).arg(g.saldos.size()));
    for (const char* p : kPartes)
        if (!partes.contains(p))
            fallaE2e(QString("nuestro: falta la parte %1").arg(p));
    return partes;
}

// The server's process id as its pid file gives it; empty when unknown.
QString pidServidor(Conexion& c)
{
    QFile pid(c.consulta("SELECT @@pid_file").valor(0, 0).toString());
    if (!pid.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(pid.readAll()).trimmed();
}

// The server's peak resident memory (since it started), in kB; -1 when unknown.
long picoServidorKb(Conexion& c)
{
    const QString pid = pidServidor(c);
    return pid.isEmpty() ? -1 : medidas::picoMemoriaKb(pid);
}

void informaE2e(const char* nombre, const std::vector<double>& t)
{
    std::printf("  %-24s min=%.3fs mediana=%.3fs\n", nombre, medidas::minimo(t), medidas::mediana(t));
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 5 && std::strcmp(argv[1], "--proceso") == 0)
        return proceso(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QString::fromLocal8Bit(argv[4]));
    mensajes::guion();
    const qint64 lineas = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const int reps = argc > 2 ? std::atoi(argv[2]) : 3;
    const QString socket = base_bench::socket();
    Conexion c = base_bench::abrirBase(socket, kBaseE2e);
    // The project and its plan: the journal's 3-digit groups, with no expected sign.
    c.ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, PLAN_CONTABLE_INICIAL) VALUES (?, 'E2E', 'PB')", {kProyectoE2e});
    for (const char* grupo : {"430", "400", "410", "572", "472", "477", "600", "621", "628", "700", "705", "759"})
        c.ejecuta(
            "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, SALDO_ESPERADO) "
            "VALUES ('PB', ?, ?, 'M', 0)",
            {kProyectoE2e, QString::fromLatin1(grupo)});
    QTemporaryDir dir;
    const QString sep = dir.filePath("diario.txt"), led = dir.filePath("diario.ledger");
    QElapsedTimer t;
    t.start();
    const generador_diario::Generado g =
        generador_diario::genera(lineas, sep, dir.filePath("fijo.txt"), dir.filePath("raw.txt"), led);
    std::printf("generado: %lld lineas, %d cuentas en %.1f s\n", g.lineas, int(g.saldos.size()), t.elapsed() / 1000.0);

    const QString yo = QCoreApplication::applicationFilePath();
    const QString ledger = QStandardPaths::findExecutable("ledger"),
                  hledger = QStandardPaths::findExecutable("hledger");
    if (ledger.isEmpty())
        std::printf("ledger no instalado (apt-get install ledger): se omite ese lado\n");
    if (hledger.isEmpty())
        std::printf("hledger no instalado (apt-get install hledger): se omite ese lado\n");
    // CPU seconds are steadier than wall time on a loaded machine: ours counts the server's work for
    // our process (its CPU while our process ran) beside the process's own.
    const QString servidor = pidServidor(c);
    std::vector<double> nuestro, tLedger, tHledger, cpuNuestro, cpuServidor, cpuLedger;
    QMap<QString, std::vector<double>> partes;
    long memoria = 0;
    for (int r = 0; r < reps; ++r) {
        for (const char* tabla : {"PRO_DATOS_ASIENTOS_IMPORTADOS", "PRO_CON_DATOS_ASIENTOS",
                                  "PRO_CON_DATOS_ASIENTOS_ESPECIALES", "PRO_IMPORT_EXPORT"})
            base_bench::vaciaTabla(c, QString::fromLatin1(tabla));
        const double cpuAntes = medidas::cpuSegundos(servidor);
        const Ejecucion e = ejecuta(yo, {"--proceso", socket, sep, dir.filePath("rechazados.log")});
        const double cpuDespues = medidas::cpuSegundos(servidor);
        nuestro.push_back(e.segundos);
        cpuNuestro.push_back(e.cpu);
        if (cpuAntes >= 0 && cpuDespues >= 0)
            cpuServidor.push_back(cpuDespues - cpuAntes);
        memoria = std::max(memoria, e.memoriaKb);
        const QMap<QString, double> p = compruebaNuestro(e.salida, g);
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            partes[it.key()].push_back(it.value());
        QString linea = QString("rep %1: nuestro %2 s").arg(r + 1).arg(e.segundos, 0, 'f', 3);
        if (!ledger.isEmpty()) {
            const Ejecucion l = ejecuta(ledger, {"-f", led, "bal"});
            compruebaInforme("ledger", l.salida, g);
            tLedger.push_back(l.segundos);
            cpuLedger.push_back(l.cpu);
            linea += QString(", ledger %1 s").arg(l.segundos, 0, 'f', 3);
        }
        if (!hledger.isEmpty()) {
            const Ejecucion h = ejecuta(hledger, {"-f", led, "bal"});
            compruebaInforme("hledger", h.salida, g);
            tHledger.push_back(h.segundos);
            linea += QString(", hledger %1 s").arg(h.segundos, 0, 'f', 3);
        }
        std::printf("%s\n", qPrintable(linea));
    }
    std::printf("lineas=%lld repeticiones=%d\n", g.lineas, reps);
    informaE2e("nuestro (proceso entero)", nuestro);
    for (const char* p : kPartes)
        informaE2e(qPrintable(QString("  de ello ") + p), partes[p]);
    if (!tLedger.empty())
        informaE2e("ledger bal", tLedger);
    if (!tHledger.empty())
        informaE2e("hledger bal", tHledger);
    informaE2e("cpu nuestro proceso", cpuNuestro);
    if (!cpuServidor.empty())
        informaE2e("cpu servidor (nuestro)", cpuServidor);
    if (!cpuLedger.empty())
        informaE2e("cpu ledger", cpuLedger);
    std::printf("memoria_pico_nuestro_mb=%.1f memoria_pico_servidor_mb=%.1f\n", memoria / 1024.0,
                picoServidorKb(c) / 1024.0);
    if (!tLedger.empty())
        std::printf("razon_e2e_ledger=%.2f\n", medidas::mediana(nuestro) / medidas::mediana(tLedger));
    if (!tLedger.empty() && cpuServidor.size() == cpuNuestro.size()) {
        std::vector<double> cpuTotal;
        for (size_t i = 0; i < cpuNuestro.size(); ++i)
            cpuTotal.push_back(cpuNuestro[i] + cpuServidor[i]);
        std::printf("cpu_e2e_nuestro_s=%.2f cpu_e2e_ledger_s=%.2f razon_e2e_ledger_cpu=%.2f\n",
                    medidas::mediana(cpuTotal), medidas::mediana(cpuLedger),
                    medidas::mediana(cpuTotal) / medidas::mediana(cpuLedger));
    }
    if (!tHledger.empty())
        std::printf("razon_e2e_hledger=%.2f\n", medidas::mediana(nuestro) / medidas::mediana(tHledger));
    c.cerrar();
    Conexion admin;
    admin.abrir(Parametros_Conexion(socket, {}, "root", {}, {}));
    admin.ejecuta("DROP DATABASE " + kBaseE2e);
    return 0;
}
