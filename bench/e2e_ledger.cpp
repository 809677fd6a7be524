// A journal file to a trial balance, as the auditor waits for it: our whole process (the import of the
// tab-separated file, the review's five checks, the commit of the version and the read of its account
// balances) against `ledger -f J.ledger bal` and `hledger -f J.ledger bal` on the same journal, each a
// whole process started from the file, interleaved in one run.
//   VELMO_TEST_SOCKET=... build/bench/e2e_ledger [lines=1000000] [repetitions=3] [sin-hledger]
// The journal comes from our own deterministic generator (generador_diario.h). Every run starts from the
// same point: a database with the project and its plan and no journal version (the tables the previous run
// filled are emptied between runs, outside the timing). Our process is this program started again with
// `--proceso`; it prints the time of each of its parts and its balances, which are checked to the cent
// against the generator's, as are ledger's and hledger's (Debian's `ledger` and `hledger` packages; a
// missing one is skipped and said so).
// The floor is a whole process too: the `mariadb` client's bare LOAD DATA of the very lines our run left
// in the journal table, into that table with its four indexes, in one transaction.
// Each size runs twice: with the journal table empty, and with another version of the same size already
// in it (suffix _con_otra), as a firm's table holds last year's journal. The order of the sides turns by
// one every repetition.
// Prints min and median of each side and of our parts, each side's peak memory and the server's,
// razon_e2e_ledger=<our median / ledger's>, razon_e2e_floor=<our median / the floor's> and
// razon_e2e_hledger=<our median / hledger's>; and the CPU seconds of each side (ours: our process and the
// server's work while it ran), steadier than wall time on a loaded machine: razon_e2e_ledger_cpu.
#include "balances/balance_trabajo.h"
#include "base_bench.h"
#include "core/esquema.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "core/recordset.h"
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

// The journal's lines as a load file of the table's own layout, from the version our run committed:
// `ruta` as they are, and `rutaOtra` as version `otraVersion` of the same project (the other version).
void exportaDiario(Conexion& c, const QString& datos, int version, const QString& ruta, int otraVersion,
                   const QString& rutaOtra)
{
    QStringList columnas;
    Recordset rs = c.consulta(
        "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? AND TABLE_NAME = "
        "'PRO_CON_DATOS_ASIENTOS' ORDER BY ORDINAL_POSITION",
        {datos});
    for (; !rs.Eof(); rs.MoveNext())
        columnas << "`" + rs.Fields(0).toString() + "`";
    const QString tabla = "`" + datos + "`.PRO_CON_DATOS_ASIENTOS";
    const QString donde = QString(" FROM %1 WHERE ID_PROYECTO = %2 AND VERSION = %3 INTO OUTFILE ")
                              .arg(tabla)
                              .arg(kProyectoE2e)
                              .arg(version);
    c.ejecuta("SELECT " + columnas.join(", ") + donde + c.literal(ruta));
    QStringList otra = columnas;
    otra[otra.indexOf("`VERSION`")] = QString::number(otraVersion);
    c.ejecuta("SELECT " + otra.join(", ") + donde + c.literal(rutaOtra));
}

// Every account's balance of the version in the journal table equal to the generator's.
void compruebaTabla(Conexion& c, int version, const generador_diario::Generado& g)
{
    Recordset rs = c.consulta(
        "SELECT CUENTA, SUM(IMPORTE_DEBE) - SUM(IMPORTE_HABER) FROM PRO_CON_DATOS_ASIENTOS "
        "WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? GROUP BY CUENTA",
        {kProyectoE2e, version});
    int cuentas = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++cuentas)
        if (medidas::centimosTexto(rs.Fields(1).toString()) != g.saldos.value(rs.Fields(0).toString(), -1))
            fallaE2e("suelo: saldo distinto en " + rs.Fields(0).toString());
    if (cuentas != g.saldos.size())
        fallaE2e(QString("suelo: %1 cuentas de %2").arg(cuentas).arg(g.saldos.size()));
}

struct Lado {
    const char* nombre;
    std::vector<double> segundos, cpu;
    long memoriaKb = 0;
    void anota(const Ejecucion& e)
    {
        segundos.push_back(e.segundos);
        cpu.push_back(e.cpu);
        memoriaKb = std::max(memoriaKb, e.memoriaKb);
    }
};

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
    const QString datos = esquema::baseDeDatos(kBaseE2e);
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
    // "sin-hledger" as the third argument leaves hledger out (it needs about 3 GB per million lines)
    const bool sinHledger = argc > 3 && std::strcmp(argv[3], "sin-hledger") == 0;
    const QString ledger = QStandardPaths::findExecutable("ledger"),
                  hledger = sinHledger ? QString() : QStandardPaths::findExecutable("hledger"),
                  cliente = QStandardPaths::findExecutable("mariadb");
    if (ledger.isEmpty())
        std::printf("ledger no instalado (apt-get install ledger): se omite ese lado\n");
    if (sinHledger)
        std::printf("hledger omitido a peticion (sin-hledger)\n");
    else if (hledger.isEmpty())
        std::printf("hledger no instalado (apt-get install hledger): se omite ese lado\n");
    if (cliente.isEmpty())
        fallaE2e("falta el cliente mariadb para el suelo");
    const auto vacia = [&] {
        for (const char* tabla : {"PRO_DATOS_ASIENTOS_IMPORTADOS", "PRO_RESUMEN_ASIENTOS_IMPORTADOS",
                                  "PRO_ASIENTOS_PENDIENTES", "PRO_CON_DATOS_ASIENTOS",
                                  "PRO_CON_DATOS_ASIENTOS_ESPECIALES", "PRO_IMPORT_EXPORT"})
            base_bench::vaciaTabla(c, QString::fromLatin1(tabla));
    };
    const QString rechazados = dir.filePath("rechazados.log");
    // A first run of ours, not timed, leaves the lines the floor loads.
    vacia();
    const Ejecucion previa = ejecuta(yo, {"--proceso", socket, sep, rechazados});
    compruebaNuestro(previa.salida, g);
    const int version = c.consulta("SELECT MAX(VERSION) FROM PRO_CON_DATOS_ASIENTOS").valor(0, 0).toInt();
    constexpr int kOtraVersion = 99;
    const QString suelo = dir.filePath("suelo.txt"), otra = dir.filePath("otra.txt");
    exportaDiario(c, datos, version, suelo, kOtraVersion, otra);
    const QStringList argsCliente{"--no-defaults", "--socket=" + socket, "-uroot", "--local-infile=1", datos, "-e"};
    const auto cargaDiario = [&](const QString& ruta) {
        return argsCliente + QStringList{"START TRANSACTION; LOAD DATA LOCAL INFILE " + c.literal(ruta) +
                                         " INTO TABLE PRO_CON_DATOS_ASIENTOS; COMMIT"};
    };
    // CPU seconds are steadier than wall time on a loaded machine: ours counts the server's work for
    // our process (its CPU while our process ran) beside the process's own.
    const QString servidor = pidServidor(c);
    for (const bool conOtra : {false, true}) {
        const QString sufijo = conOtra ? QStringLiteral("_con_otra") : QString();
        // The table as each side finds it: empty, or holding the other version alone.
        const auto prepara = [&] {
            vacia();
            if (conOtra) {
                const Ejecucion e = ejecuta(cliente, cargaDiario(otra));
                Q_UNUSED(e);
                if (c.consulta("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE VERSION = ?", {kOtraVersion})
                        .valor(0, 0)
                        .toLongLong() != g.lineas)
                    fallaE2e("la otra versión no quedó cargada");
            }
        };
        std::printf("== %s\n", conOtra ? "con otra version del mismo tamaño en la tabla" : "con la tabla vacia");
        Lado nuestro{"nuestro"}, lSuelo{"suelo"}, lLedger{"ledger"}, lHledger{"hledger"};
        std::vector<double> cpuServidor;
        QMap<QString, std::vector<double>> partes;
        for (int r = 0; r < reps; ++r) {
            QString linea = QString("rep %1:").arg(r + 1);
            for (int k = 0; k < 4; ++k) {
                switch ((r + k) % 4) {
                case 0: {
                    prepara();
                    const double cpuAntes = medidas::cpuSegundos(servidor);
                    const Ejecucion e = ejecuta(yo, {"--proceso", socket, sep, rechazados});
                    const double cpuDespues = medidas::cpuSegundos(servidor);
                    nuestro.anota(e);
                    if (cpuAntes >= 0 && cpuDespues >= 0)
                        cpuServidor.push_back(cpuDespues - cpuAntes);
                    const QMap<QString, double> p = compruebaNuestro(e.salida, g);
                    for (auto it = p.cbegin(); it != p.cend(); ++it)
                        partes[it.key()].push_back(it.value());
                    linea += QString(" nuestro %1 s").arg(e.segundos, 0, 'f', 3);
                    break;
                }
                case 1: {
                    prepara();
                    const Ejecucion e = ejecuta(cliente, cargaDiario(suelo));
                    compruebaTabla(c, version, g);
                    lSuelo.anota(e);
                    linea += QString(" suelo %1 s").arg(e.segundos, 0, 'f', 3);
                    break;
                }
                case 2:
                    if (!ledger.isEmpty()) {
                        const Ejecucion l = ejecuta(ledger, {"-f", led, "bal"});
                        compruebaInforme("ledger", l.salida, g);
                        lLedger.anota(l);
                        linea += QString(" ledger %1 s").arg(l.segundos, 0, 'f', 3);
                    }
                    break;
                default:
                    if (!hledger.isEmpty()) {
                        const Ejecucion h = ejecuta(hledger, {"-f", led, "bal"});
                        compruebaInforme("hledger", h.salida, g);
                        lHledger.anota(h);
                        linea += QString(" hledger %1 s").arg(h.segundos, 0, 'f', 3);
                    }
                }
            }
            std::printf("%s\n", qPrintable(linea));
        }
        std::printf("lineas=%lld repeticiones=%d\n", g.lineas, reps);
        informaE2e("nuestro (proceso entero)", nuestro.segundos);
        for (const char* p : kPartes)
            informaE2e(qPrintable(QString("  de ello ") + p), partes[p]);
        informaE2e("suelo (LOAD DATA)", lSuelo.segundos);
        if (!lLedger.segundos.empty())
            informaE2e("ledger bal", lLedger.segundos);
        if (!lHledger.segundos.empty())
            informaE2e("hledger bal", lHledger.segundos);
        informaE2e("cpu nuestro proceso", nuestro.cpu);
        if (!cpuServidor.empty())
            informaE2e("cpu servidor (nuestro)", cpuServidor);
        if (!lLedger.cpu.empty())
            informaE2e("cpu ledger", lLedger.cpu);
        for (const Lado* l : {&nuestro, &lSuelo, &lLedger, &lHledger})
            if (!l->segundos.empty())
                std::printf("memoria_pico_%s_mb%s=%.1f ", l->nombre, qPrintable(sufijo), l->memoriaKb / 1024.0);
        std::printf("memoria_pico_servidor_mb=%.1f\n", picoServidorKb(c) / 1024.0);
        const double m = medidas::mediana(nuestro.segundos);
        if (!lLedger.segundos.empty())
            std::printf("razon_e2e_ledger%s=%.2f\n", qPrintable(sufijo), m / medidas::mediana(lLedger.segundos));
        std::printf("razon_e2e_floor%s=%.2f\n", qPrintable(sufijo), m / medidas::mediana(lSuelo.segundos));
        if (!lHledger.segundos.empty())
            std::printf("razon_e2e_hledger%s=%.2f\n", qPrintable(sufijo), m / medidas::mediana(lHledger.segundos));
        if (!lLedger.segundos.empty() && cpuServidor.size() == nuestro.cpu.size()) {
            std::vector<double> cpuTotal;
            for (size_t i = 0; i < nuestro.cpu.size(); ++i)
                cpuTotal.push_back(nuestro.cpu[i] + cpuServidor[i]);
            std::printf("cpu_e2e_nuestro_s%s=%.2f cpu_e2e_ledger_s%s=%.2f razon_e2e_ledger_cpu%s=%.2f\n",
                        qPrintable(sufijo), medidas::mediana(cpuTotal), qPrintable(sufijo),
                        medidas::mediana(lLedger.cpu), qPrintable(sufijo),
                        medidas::mediana(cpuTotal) / medidas::mediana(lLedger.cpu));
        }
    }
    c.cerrar();
    Conexion admin;
    admin.abrir(Parametros_Conexion(socket, {}, "root", {}, {}));
    esquema::Borra_Base_Datos(admin, kBaseE2e);
    return 0;
}
