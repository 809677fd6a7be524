// A journal file to a trial balance, as the auditor waits for it: our whole process (the import of the
// tab-separated file, the review's five checks, the commit of the version and the read of its account
// balances) against `ledger -f J.ledger bal` and `hledger -f J.ledger bal` on the same journal, each a
// whole process started from the file, interleaved in one run.
//   VELMO_TEST_SOCKET=... build/bench/e2e_ledger [lines=1000000] [repetitions=3] [sin-hledger|con-hledger]
//                         [nueva|con_otra|reemplazo|concurrente]
// The journal comes from our own deterministic generator (generador_diario.h). Every run starts from the
// same point: a database with two projects and their plan and no journal version (the tables the previous
// run filled are emptied between runs, outside the timing). Our process is this program started again with
// `--proceso`; it prints the time of each of its parts and its balances, which are checked to the cent
// against the generator's, as are ledger's and hledger's (Debian's `ledger` and `hledger` packages; a
// missing one is skipped and said so).
// The floor is whole processes too, as many as the sessions our import loads with (the program's own
// count for a file of this size): that many `mariadb` clients started at once, each a bare LOAD DATA of
// its share of the very lines our run left in the journal table (in the order they were written, cut in
// consecutive parts), into a copy of that table with its indexes and without its triggers, each in one
// transaction; its time is the last one's end. The copy holds what the journal table holds when ours
// runs (the other version, the committed one a replace replaces).
// Four cases, each with its own interleaved sides:
//   (no suffix)      a new version, the journal table empty;
//   _con_otra        a new version, another version of the same size already in the table, as a firm's
//                    table holds last year's journal;
//   _reemplazo       the version replaced over the same number (the import window's overwrite): the
//                    table holds the committed version, loaded by an untimed run of ours; the former lines
//                    are deleted after the commit, out of the user's wait: our process waits for that
//                    deletion before it ends, so its CPU and the server's count it, and the wall time
//                    reported leaves it out (it is printed apart);
//   _concurrente     another project's import started at the same moment as ours (two auditors at once):
//                    both processes' balances checked, the time of the slower one, beside our import
//                    alone in the same rounds.
// The order of the sides turns by one every repetition.
// Prints min and median of each side and of our parts, each side's peak memory and the server's,
// razon_e2e_ledger<case>=<our median / ledger's>, razon_e2e_floor<case>=<our median / the floor's> and
// razon_e2e_hledger<case>=<our median / hledger's>; and the CPU seconds of each side, our process's
// with the server's work while it ran (all of it: the server's CPU over the run), beside ledger's and the
// floor's (its clients' and the server's): razon_e2e_ledger_cpu<case>, razon_e2e_floor_cpu<case>. Then
// razon_e2e_reemplazo=<replace median / ledger's> (razon_e2e_reemplazo_cpu) and
// razon_e2e_concurrente=<the slower of the two at once / ours alone> (medians).
#include "balances/balance_trabajo.h"
#include "base_bench.h"
#include "core/esquema.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "core/recordset.h"
#include "generador_diario.h"
#include "imports/asientos_pendientes.h"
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
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kProyectoE2e = 1;
constexpr int kOtroProyecto = 2;  // the other auditor's project, importing at the same moment
const QString kBaseE2e = QStringLiteral("velmo_bench_e2e");
const char* const kPartes[] = {"importacion", "revision", "grabacion", "lectura"};

[[noreturn]] void fallaE2e(const QString& texto)
{
    std::fprintf(stderr, "ERROR: %s\n", qPrintable(texto));
    std::exit(1);
}

// The server's process id as its pid file gives it; empty when unknown.
QString pidServidor(Conexion& c)
{
    QFile pid(c.consulta("SELECT @@pid_file").valor(0, 0).toString());
    if (!pid.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(pid.readAll()).trimmed();
}

// The server's CPU seconds since it started; -1 when unknown.
double cpuDelServidor(Conexion& c)
{
    const QString pid = pidServidor(c);
    return pid.isEmpty() ? -1 : medidas::cpuSegundos(pid);
}

// The replace case's readers: the new version's balances read again and again while its former lines are
// deleted (a read, then a rest as long as the read, as a user who works on the balances), then as many
// times after the deletion at the same pace; every read equal to the first one's balances (which the caller checks to
// the cent). Prints the medians of both (lectura_durante, lectura_tras, their count) and the server's CPU of the
// deletion (cpu_retirada_servidor_s: the server's CPU from the commit to the deletion's end and its purge, less the
// readers' share: each read's time at the rate the server spends while a read runs alone, measured on the
// reads after) and that share (cpu_lectores_servidor_s, which the caller leaves out of the import's CPU).
void lectoresDeLaRetirada(Conexion& c, const balance_trabajo::ConjuntoDatos& d,
                          const balance_trabajo::SaldosVersion& primera, double primeraLectura, double cpuTrasGrabar)
{
    const auto lee = [&] {
        QElapsedTimer t;
        t.start();
        const auto s = balance_trabajo::Lee_Saldos_Version(c, d, balance_trabajo::lectoresPorDefecto());
        const double segundos = t.nsecsElapsed() / 1e9;
        if (s.cuentas != primera.cuentas || s.sinCuenta != primera.sinCuenta)
            fallaE2e("lectura durante o tras la retirada distinta de la primera");
        return segundos;
    };
    std::vector<double> durante{primeraLectura};
    double leyendo = primeraLectura;
    while (asientos_pendientes::retiradasEnCurso() > 0) {
        const double s = lee();
        durante.push_back(s);
        leyendo += s;
        // a rest, not a wait for an event: the reader's pace
        QThread::msleep(static_cast<unsigned long>(s * 1000));
    }
    asientos_pendientes::esperaRetiradas(false);
    // The server ends a deletion after its statements (the deleted rows' index entries are cleared by its
    // purge): the deletion's CPU and the reads after it count from when its history is gone (the server
    // is the bench's alone), two minutes at most.
    QElapsedTimer purga;
    purga.start();
    while (c.consulta("SELECT COUNT FROM information_schema.INNODB_METRICS WHERE NAME = 'trx_rseg_history_len'")
                   .valor(0, 0)
                   .toLongLong() > 100 &&
           purga.elapsed() < 120000)
        QThread::msleep(100);
    std::printf("purga_tras_retirada=%.3f\n", purga.nsecsElapsed() / 1e9);
    const double cpuTrasRetirar = cpuDelServidor(c);
    std::vector<double> tras;
    double leyendoTras = 0, cpuLeyendoTras = 0;
    for (size_t i = 0; i < std::max<size_t>(3, std::min<size_t>(durante.size(), 5)); ++i) {
        const double antes = cpuDelServidor(c);
        tras.push_back(lee());
        leyendoTras += tras.back();
        cpuLeyendoTras += cpuDelServidor(c) - antes;
        // at the same pace as the reads during the deletion: only the deletion tells the two apart
        QThread::msleep(static_cast<unsigned long>(tras.back() * 1000));
    }
    const double ritmo = leyendoTras > 0 ? cpuLeyendoTras / leyendoTras : 0;
    const double lectores = ritmo * leyendo;
    std::printf("lecturas_durante=%d\nlectura_durante=%.6f\nlectura_tras=%.6f\n", int(durante.size()),
                medidas::mediana(durante), medidas::mediana(tras));
    if (cpuTrasGrabar >= 0)
        std::printf("cpu_retirada_servidor_s=%.6f\ncpu_lectores_servidor_s=%.6f\n",
                    cpuTrasRetirar - cpuTrasGrabar - lectores, lectores);
}

// Our side, in the process started with --proceso: the file imported into `proyecto` as a new version, or
// over version `sobrescrita` when it is not 0; prints "parte=segundos" per part and "version=N", then one
// line per account "cuenta<TAB>centimos".
int proceso(const QString& socket, const QString& fichero, const QString& rechazados, int proyecto, int sobrescrita)
{
    mensajes::guion();
    QElapsedTimer t;
    t.start();
    G_Conexion.abrir(Parametros_Conexion(socket, {}, "root", {}, kBaseE2e));
    Conexion& c = G_Conexion;
    const importacion::Modelo m = importacion::leeModelo(c, "DIARIO", "SEP_TAB");
    importacion::ParametrosCarga p;
    p.proyecto = proyecto;
    p.versionSobrescrita = sobrescrita;
    p.fechaDatos = QDate(2009, 12, 31);
    p.ruta = fichero;
    p.formato = importacion::FormatoNumeros::ComaDecimal;
    p.rutaRechazados = rechazados;
    const auto imp = importacion::importarFichero(c, m, p, sinProgreso());
    if (!imp.comprobacion.correcto || !imp.carga.cargado)
        fallaE2e("importación no hecha: " + mensajes::textos().join(" / "));
    const double importacion = t.nsecsElapsed() / 1e9;

    t.restart();
    const revision_asientos::Version v{proyecto, 2009, imp.carga.version};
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
    const double cpuTrasGrabar = cpuDelServidor(c);

    t.restart();
    balance_trabajo::ConjuntoDatos d;
    d.idProyecto = proyecto;
    d.agno = QStringLiteral("2009");
    d.version = v.version;
    const auto saldos = balance_trabajo::Lee_Saldos_Version(c, d, balance_trabajo::lectoresPorDefecto());
    const double lectura = t.nsecsElapsed() / 1e9;

    std::printf("importacion=%.6f\nrevision=%.6f\ngrabacion=%.6f\nlectura=%.6f\nversion=%d\n", importacion, revision,
                grabacion, lectura, v.version);
    for (auto it = saldos.cuentas.cbegin(); it != saldos.cuentas.cend(); ++it)
        std::printf("%s\t%lld\n", qPrintable(it.key()), static_cast<long long>(it.value()));
    // A replaced version's former lines are deleted after the commit, out of the user's wait; the process
    // waits for that deletion to end so that its CPU (and the server's) is counted, and says how long it
    // took so that the wait reported is the user's.
    t.restart();
    if (sobrescrita > 0)
        lectoresDeLaRetirada(c, d, saldos, lectura, cpuTrasGrabar);
    asientos_pendientes::esperaRetiradas(false);
    std::printf("limpieza=%.6f\n", t.nsecsElapsed() / 1e9);
    std::fflush(stdout);
    return 0;
}

struct Ejecucion {
    double segundos = 0;
    double cpu = 0;
    long memoriaKb = 0;
    QByteArray salida;
};

std::vector<std::string> orden(const QString& programa, const QStringList& argumentos)
{
    std::vector<std::string> a{programa.toStdString()};
    for (const QString& s : argumentos)
        a.push_back(s.toStdString());
    return a;
}

// `programa` as a process of its own, its output read through a pipe.
Ejecucion ejecuta(const QString& programa, const QStringList& argumentos)
{
    Ejecucion e;
    const medidas::Proceso p = medidas::ejecuta(orden(programa, argumentos), {}, &e.salida);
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

// Our process's report: its parts' times (and the version it committed, as "version"), and every
// account's balance equal to the generator's.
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
    if (partes.value("version") <= 0)
        fallaE2e("nuestro: sin versión");
    return partes;
}

// The server's peak resident memory (since it started), in kB; -1 when unknown.
long picoServidorKb(Conexion& c)
{
    const QString pid = pidServidor(c);
    return pid.isEmpty() ? -1 : medidas::picoMemoriaKb(pid);
}

void informaE2e(const char* nombre, const std::vector<double>& t)
{
    if (!t.empty())
        std::printf("  %-32s min=%.3fs mediana=%.3fs\n", nombre, medidas::minimo(t), medidas::mediana(t));
}

// The journal's lines as load files of the table's own layout, from the version our run committed, in
// the order of their identifiers (the order our load wrote them): `rutas` its consecutive parts, as
// they are, and `rutaOtra` all of them as version `otraVersion` of the same project (the other version).
QStringList exportaDiario(Conexion& c, const QString& datos, int version, const QStringList& rutas, int otraVersion,
                          const QString& rutaOtra, qint64 lineas)
{
    QStringList columnas;
    Recordset rs = c.consulta(
        "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? AND TABLE_NAME = "
        "'PRO_CON_DATOS_ASIENTOS' ORDER BY ORDINAL_POSITION",
        {datos});
    for (; !rs.Eof(); rs.MoveNext())
        columnas << "`" + rs.Fields(0).toString() + "`";
    const QString tabla = "`" + datos + "`.PRO_CON_DATOS_ASIENTOS";
    const QString donde = QString(" FROM %1 WHERE ID_PROYECTO = %2 AND AGNO = 2009 AND VERSION = %3 ORDER BY ID")
                              .arg(tabla)
                              .arg(kProyectoE2e)
                              .arg(version);
    const qint64 porParte = (lineas + rutas.size() - 1) / rutas.size();
    for (int i = 0; i < rutas.size(); ++i)
        c.ejecuta("SELECT " + columnas.join(", ") + donde +
                  QString(" LIMIT %1, %2 INTO OUTFILE ").arg(i * porParte).arg(porParte) + c.literal(rutas[i]));
    QStringList otra = columnas;
    otra[otra.indexOf("`VERSION`")] = QString::number(otraVersion);
    c.ejecuta("SELECT " + otra.join(", ") + donde + " INTO OUTFILE " + c.literal(rutaOtra));
    return columnas;
}

// Every account's balance of the version in the table `tabla` equal to the generator's.
void compruebaTabla(Conexion& c, const QString& tabla, int version, const generador_diario::Generado& g)
{
    Recordset rs = c.consulta("SELECT CUENTA, SUM(IMPORTE_DEBE) - SUM(IMPORTE_HABER), COUNT(*) FROM " + tabla +
                                  " WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? GROUP BY CUENTA",
                              {kProyectoE2e, version});
    int cuentas = 0;
    qint64 filas = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++cuentas) {
        filas += rs.Fields(2).toLongLong();
        if (medidas::centimosTexto(rs.Fields(1).toString()) != g.saldos.value(rs.Fields(0).toString(), -1))
            fallaE2e("suelo: saldo distinto en " + rs.Fields(0).toString());
    }
    if (cuentas != g.saldos.size() || filas != g.lineas)
        fallaE2e(QString("suelo: %1 cuentas de %2, %3 lineas de %4")
                     .arg(cuentas)
                     .arg(g.saldos.size())
                     .arg(filas)
                     .arg(g.lineas));
}

struct Lado {
    const char* nombre;
    std::vector<double> segundos, cpu;  // cpu: the process's, with the server's share where it has one
    long memoriaKb = 0;
    void anota(double s, double c, long kb)
    {
        segundos.push_back(s);
        cpu.push_back(c);
        memoriaKb = std::max(memoriaKb, kb);
    }
};

double razon(const std::vector<double>& a, const std::vector<double>& b)
{
    return medidas::mediana(a) / medidas::mediana(b);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 7 && std::strcmp(argv[1], "--proceso") == 0)
        return proceso(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QString::fromLocal8Bit(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    mensajes::guion();
    const qint64 lineas = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const int reps = argc > 2 ? std::atoi(argv[2]) : 3;
    const QString socket = base_bench::socket();
    Conexion c = base_bench::abrirBase(socket, kBaseE2e);
    const QString datos = esquema::baseDeDatos(kBaseE2e);
    // The two projects and their plan: the journal's 3-digit groups, with no expected sign.
    for (const int proyecto : {kProyectoE2e, kOtroProyecto}) {
        c.ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, PLAN_CONTABLE_INICIAL) VALUES (?, ?, 'PB')",
                  {proyecto, QString("E2E%1").arg(proyecto)});
        for (const char* grupo : {"430", "400", "410", "572", "472", "477", "600", "621", "628", "700", "705", "759"})
            c.ejecuta(
                "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, SALDO_ESPERADO) "
                "VALUES ('PB', ?, ?, 'M', 0)",
                {proyecto, QString::fromLatin1(grupo)});
    }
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
        for (const char* tabla :
             {"PRO_DATOS_ASIENTOS_IMPORTADOS", "PRO_RESUMEN_ASIENTOS_IMPORTADOS", "PRO_ASIENTOS_PENDIENTES",
              "PRO_CON_DATOS_ASIENTOS", "PRO_CON_DATOS_ASIENTOS_ESPECIALES", "PRO_IMPORT_EXPORT",
              "PRO_ASIENTOS_RETIRADOS", "PRO_IMPORT_EXPORT_EN_ESPERA"})
            base_bench::vaciaTabla(c, QString::fromLatin1(tabla));
    };
    const QString rechazados = dir.filePath("rechazados.log"), rechazadosOtro = dir.filePath("rechazados2.log");
    const auto argsNuestro = [&](int proyecto, int sobrescrita, const QString& log) {
        return QStringList{"--proceso", socket, sep, log, QString::number(proyecto), QString::number(sobrescrita)};
    };
    // A first run of ours, not timed, leaves the lines the floor loads.
    vacia();
    const Ejecucion previa = ejecuta(yo, argsNuestro(kProyectoE2e, 0, rechazados));
    const int version = int(compruebaNuestro(previa.salida, g).value("version"));
    // The floor loads with as many sessions as our import of this file does.
    const int sesiones = asientos_pendientes::sesionesDeCarga(c, g.lineas);
    std::printf("sesiones de carga (nuestra y del suelo)=%d\n", sesiones);
    constexpr int kOtraVersion = 99;
    QStringList partesSuelo;
    for (int i = 0; i < sesiones; ++i)
        partesSuelo << dir.filePath(QString("suelo%1.txt").arg(i));
    const QString otra = dir.filePath("otra.txt");
    const QStringList columnas = exportaDiario(c, datos, version, partesSuelo, kOtraVersion, otra, g.lineas);
    // the floor's table: the journal's, its indexes without its triggers
    const QString copia = "`" + datos + "`.SUELO_DIARIO";
    c.ejecuta("CREATE OR REPLACE TABLE " + copia + " LIKE `" + datos + "`.PRO_CON_DATOS_ASIENTOS");
    const QStringList argsCliente{"--no-defaults", "--socket=" + socket, "-uroot", "--local-infile=1", datos, "-e"};
    const auto cargaEn = [&](const QString& tabla, const QString& ruta) {
        return argsCliente + QStringList{"START TRANSACTION; LOAD DATA LOCAL INFILE " + c.literal(ruta) +
                                         " INTO TABLE " + tabla + " (" + columnas.join(", ") + "); COMMIT"};
    };
    const auto cargaDiario = [&](const QString& ruta) { return cargaEn(QStringLiteral("PRO_CON_DATOS_ASIENTOS"), ruta); };
    // CPU seconds are steadier than wall time on a loaded machine: ours and the floor's count the server's
    // work while they ran beside their processes' own.
    const QString servidor = pidServidor(c);
    const auto cpuServidor = [&] { return servidor.isEmpty() ? 0.0 : std::max(0.0, medidas::cpuSegundos(servidor)); };
    enum class Caso { Nueva, ConOtra, Reemplazo, Concurrente };
    struct Ratios {
        double ledger = -1, ledgerCpu = -1;
    };
    Ratios reemplazo;
    double concurrente = -1;
    // a fourth argument names the one case to run (nueva, con_otra, reemplazo, concurrente)
    const QString soloCaso = argc > 4 ? QString::fromLatin1(argv[4]) : QString();
    for (const Caso caso : {Caso::Nueva, Caso::ConOtra, Caso::Reemplazo, Caso::Concurrente}) {
        const QString sufijo = caso == Caso::ConOtra       ? QStringLiteral("_con_otra")
                               : caso == Caso::Reemplazo   ? QStringLiteral("_reemplazo")
                               : caso == Caso::Concurrente ? QStringLiteral("_concurrente")
                                                           : QString();
        if (!soloCaso.isEmpty() && "_" + soloCaso != sufijo && !(soloCaso == "nueva" && sufijo.isEmpty()))
            continue;
        // The table as each side finds it: empty, or holding the other version alone.
        const auto prepara = [&](bool conOtra) {
            vacia();
            if (conOtra) {
                ejecuta(cliente, cargaDiario(otra));
                if (c.consulta("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE VERSION = ?", {kOtraVersion})
                        .valor(0, 0)
                        .toLongLong() != g.lineas)
                    fallaE2e("la otra versión no quedó cargada");
            }
        };
        switch (caso) {
            case Caso::Nueva:
                std::printf("== version nueva, con la tabla vacia\n");
                break;
            case Caso::ConOtra:
                std::printf("== version nueva, con otra version del mismo tamaño en la tabla\n");
                break;
            case Caso::Reemplazo:
                std::printf("== la version reemplazada sobre el mismo numero (la tabla la tiene grabada)\n");
                break;
            case Caso::Concurrente:
                std::printf("== otro proyecto importando a la vez, junto a nuestra importacion sola\n");
        }
        Lado nuestro{"nuestro"}, solo{"nuestro_solo"}, lSuelo{"suelo"}, lLedger{"ledger"}, lHledger{"hledger"};
        QMap<QString, std::vector<double>> partes;
        // Our process (or, at the same moment, the other project's beside it); returns the wall time of
        // the slower one, whose CPU (both, with the server's) per import goes to `lado`.
        const auto nuestroLado = [&](Lado& lado, bool aLaVez, int sobrescrita) {
            const double antes = cpuServidor();
            std::vector<std::vector<std::string>> programas{
                orden(yo, argsNuestro(kProyectoE2e, sobrescrita, rechazados))};
            std::vector<QString> salidas{dir.filePath("nuestro.out")};
            if (aLaVez) {
                programas.push_back(orden(yo, argsNuestro(kOtroProyecto, 0, rechazadosOtro)));
                salidas.push_back(dir.filePath("otro.out"));
            }
            const std::vector<medidas::Proceso> hechos = medidas::ejecutaJuntos(programas, salidas);
            const double servidorCpu = cpuServidor() - antes;
            double segundos = 0, cpu = servidorCpu, procesos = 0, lectores = 0;
            long kb = 0;
            std::vector<int> versiones;
            for (size_t i = 0; i < hechos.size(); ++i) {
                QFile f(salidas[i]);
                if (!f.open(QIODevice::ReadOnly))
                    fallaE2e("sin la salida de nuestro proceso");
                const QMap<QString, double> p = compruebaNuestro(f.readAll(), g);
                versiones.push_back(int(p.value("version")));
                if (i == 0 && &lado == &nuestro)
                    for (auto it = p.cbegin(); it != p.cend(); ++it)
                        partes[it.key()].push_back(it.value());
                if (sobrescrita > 0 && int(p.value("version")) != sobrescrita)
                    fallaE2e("nuestro: la versión reemplazada no es la grabada");
                segundos = std::max(segundos, hechos[i].segundos - p.value("limpieza"));
                // the replace case's readers are the user's work after the import, not the import's
                cpu += hechos[i].cpu - p.value("cpu_lectores_servidor_s");
                procesos += hechos[i].cpu;
                lectores += p.value("cpu_lectores_servidor_s");
                kb = std::max(kb, hechos[i].memoriaKb);
            }
            // the server's share without the replace case's readers, which are not the import's
            std::printf("  cpu: servidor %.2f s, procesos %.2f s\n", servidorCpu - lectores, procesos);
            // the readers see each committed version with the file's lines alone: none of the replaced
            // lines, none of the other project's
            for (size_t i = 0; i < hechos.size(); ++i)
                if (c.consulta("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = 2009 "
                               "AND VERSION = ?",
                               {i == 0 ? kProyectoE2e : kOtroProyecto, versiones[i]})
                        .valor(0, 0)
                        .toLongLong() != g.lineas)
                    fallaE2e("nuestro: la versión grabada no tiene exactamente las lineas del fichero");
            if (c.consulta("SELECT COUNT(*) FROM PRO_ASIENTOS_RETIRADOS").valor(0, 0).toLongLong() != 0)
                fallaE2e("nuestro: quedan lineas retiradas sin borrar");
            lado.anota(segundos, cpu / double(hechos.size()), kb);
            return segundos;
        };
        const int lados = caso == Caso::Concurrente ? 5 : 4;
        for (int r = 0; r < reps; ++r) {
            QString linea = QString("rep %1:").arg(r + 1);
            for (int k = 0; k < lados; ++k) {
                switch ((r + k) % lados) {
                    case 0: {
                        int sobrescrita = 0;
                        prepara(caso == Caso::ConOtra);
                        if (caso == Caso::Reemplazo) {  // the committed version our import replaces
                            sobrescrita =
                                int(compruebaNuestro(ejecuta(yo, argsNuestro(kProyectoE2e, 0, rechazados)).salida, g)
                                        .value("version"));
                        }
                        const double s = nuestroLado(nuestro, caso == Caso::Concurrente, sobrescrita);
                        linea += QString(" nuestro%1 %2 s")
                                     .arg(caso == Caso::Concurrente ? "_a_la_vez" : "")
                                     .arg(s, 0, 'f', 3);
                        break;
                    }
                    case 1: {
                        if (caso == Caso::Concurrente)
                            break;  // the floor of two imports at once is not measured
                        // the server as ours finds it; the copy holding what the journal table holds then
                        prepara(false);
                        c.ejecuta("TRUNCATE TABLE " + copia);
                        if (caso != Caso::Nueva)
                            ejecuta(cliente, cargaEn(QStringLiteral("SUELO_DIARIO"), otra));
                        std::vector<std::vector<std::string>> clientes;
                        for (const QString& parte : partesSuelo)
                            clientes.push_back(orden(cliente, cargaEn(QStringLiteral("SUELO_DIARIO"), parte)));
                        const double antes = cpuServidor();
                        const std::vector<medidas::Proceso> hechos = medidas::ejecutaJuntos(clientes);
                        double segundos = 0, cpu = cpuServidor() - antes;
                        long kb = 0;
                        for (const medidas::Proceso& h : hechos) {
                            segundos = std::max(segundos, h.segundos);
                            cpu += h.cpu;
                            kb = std::max(kb, h.memoriaKb);
                        }
                        compruebaTabla(c, copia, version, g);
                        lSuelo.anota(segundos, cpu, kb);
                        linea += QString(" suelo %1 s").arg(segundos, 0, 'f', 3);
                        break;
                    }
                    case 2:
                        if (!ledger.isEmpty()) {
                            const Ejecucion l = ejecuta(ledger, {"-f", led, "bal"});
                            compruebaInforme("ledger", l.salida, g);
                            lLedger.anota(l.segundos, l.cpu, l.memoriaKb);
                            linea += QString(" ledger %1 s").arg(l.segundos, 0, 'f', 3);
                        }
                        break;
                    case 3:
                        if (!hledger.isEmpty() && caso != Caso::Concurrente) {
                            const Ejecucion h = ejecuta(hledger, {"-f", led, "bal"});
                            compruebaInforme("hledger", h.salida, g);
                            lHledger.anota(h.segundos, h.cpu, h.memoriaKb);
                            linea += QString(" hledger %1 s").arg(h.segundos, 0, 'f', 3);
                        }
                        break;
                    default: {  // the concurrent case's own reference: our import alone, the table empty
                        prepara(false);
                        const double s = nuestroLado(solo, false, 0);
                        linea += QString(" nuestro_solo %1 s").arg(s, 0, 'f', 3);
                    }
                }
            }
            std::printf("%s\n", qPrintable(linea));
        }
        std::printf("lineas=%lld repeticiones=%d\n", g.lineas, reps);
        informaE2e(caso == Caso::Concurrente ? "nuestro (el mas lento de los dos)" : "nuestro (proceso entero)",
                   nuestro.segundos);
        if (caso != Caso::Concurrente)
            for (const char* p : kPartes)
                informaE2e(qPrintable(QString("  de ello ") + p), partes[p]);
        if (caso == Caso::Reemplazo) {
            informaE2e("  despues, lineas anteriores borradas (fuera de la espera)", partes["limpieza"]);
            informaE2e("  lectura de saldos durante el borrado", partes["lectura_durante"]);
            informaE2e("  lectura de saldos tras el borrado", partes["lectura_tras"]);
            std::vector<double> razones;
            for (size_t i = 0; i < partes["lectura_durante"].size() && i < partes["lectura_tras"].size(); ++i)
                razones.push_back(partes["lectura_durante"][i] / partes["lectura_tras"][i]);
            if (!razones.empty())
                std::printf("razon_lectura_durante_retirada=%.2f (%.2f-%.2f) lecturas_durante=%.0f\n",
                            medidas::mediana(razones), medidas::minimo(razones),
                            *std::max_element(razones.begin(), razones.end()),
                            medidas::mediana(partes["lecturas_durante"]));
            const std::vector<double>& cpuRetirada = partes["cpu_retirada_servidor_s"];
            if (!cpuRetirada.empty())
                std::printf("cpu_retirada_servidor_s=%.2f (%.2f-%.2f) us_por_linea=%.1f\n", medidas::mediana(cpuRetirada),
                            medidas::minimo(cpuRetirada), *std::max_element(cpuRetirada.begin(), cpuRetirada.end()),
                            medidas::mediana(cpuRetirada) * 1e6 / double(g.lineas));
        }
        informaE2e("nuestro solo", solo.segundos);
        informaE2e(qPrintable(QString("suelo (%1 sesiones LOAD DATA)").arg(sesiones)), lSuelo.segundos);
        informaE2e("ledger bal", lLedger.segundos);
        informaE2e("hledger bal", lHledger.segundos);
        informaE2e("cpu nuestro (con el servidor)", nuestro.cpu);
        informaE2e("cpu nuestro solo (con el servidor)", solo.cpu);
        informaE2e("cpu suelo (con el servidor)", lSuelo.cpu);
        informaE2e("cpu ledger", lLedger.cpu);
        for (const Lado* l : {&nuestro, &solo, &lSuelo, &lLedger, &lHledger})
            if (!l->segundos.empty())
                std::printf("memoria_pico_%s_mb%s=%.1f ", l->nombre, qPrintable(sufijo), l->memoriaKb / 1024.0);
        std::printf("memoria_pico_servidor_mb=%.1f\n", picoServidorKb(c) / 1024.0);
        if (!lLedger.segundos.empty()) {
            std::printf("razon_e2e_ledger%s=%.2f\n", qPrintable(sufijo), razon(nuestro.segundos, lLedger.segundos));
            std::printf("cpu_e2e_nuestro_s%s=%.2f cpu_e2e_ledger_s%s=%.2f razon_e2e_ledger_cpu%s=%.2f\n",
                        qPrintable(sufijo), medidas::mediana(nuestro.cpu), qPrintable(sufijo),
                        medidas::mediana(lLedger.cpu), qPrintable(sufijo), razon(nuestro.cpu, lLedger.cpu));
        }
        if (!lSuelo.segundos.empty()) {
            std::printf("razon_e2e_floor%s=%.2f\n", qPrintable(sufijo), razon(nuestro.segundos, lSuelo.segundos));
            std::printf("razon_e2e_floor_cpu%s=%.2f\n", qPrintable(sufijo), razon(nuestro.cpu, lSuelo.cpu));
        }
        if (!lHledger.segundos.empty())
            std::printf("razon_e2e_hledger%s=%.2f\n", qPrintable(sufijo), razon(nuestro.segundos, lHledger.segundos));
        if (caso == Caso::Reemplazo && !lLedger.segundos.empty())
            reemplazo = {razon(nuestro.segundos, lLedger.segundos), razon(nuestro.cpu, lLedger.cpu)};
        if (caso == Caso::Concurrente) {
            concurrente = razon(nuestro.segundos, solo.segundos);
            std::printf("razon_e2e_concurrente_cpu=%.2f\n", razon(nuestro.cpu, solo.cpu));
        }
    }
    if (reemplazo.ledger >= 0)
        std::printf("razon_e2e_reemplazo=%.2f\nrazon_e2e_reemplazo_cpu=%.2f\n", reemplazo.ledger, reemplazo.ledgerCpu);
    std::printf("razon_e2e_concurrente=%.2f\n", concurrente);
    c.cerrar();
    Conexion admin;
    admin.abrir(Parametros_Conexion(socket, {}, "root", {}, {}));
    esquema::Borra_Base_Datos(admin, kBaseE2e);
    return 0;
}
