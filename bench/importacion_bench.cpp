// Ledger import on a client-sized journal: our check and load to a registered version against a raw
// LOAD DATA LOCAL INFILE of the same rows into the journal table our load writes, interleaved in one run.
//   VELMO_TEST_SOCKET=... build/bench/importacion_bench [lines=1000000] [repetitions=3]
// The journal comes from our own deterministic generator (generador_diario.h).
// Every load is checked: rows = lines and each account's balance equal to the expected one to the cent
// (ours as the review sees the waiting lines, PRO_CON_DATOS_ASIENTOS_PENDIENTES; the raw rows in the
// journal table itself, as another version). Both file layouts (tab-separated and fixed width) are timed,
// each beside its own raw load. Prints min and median of each side, peak memory, razon_import_<layout>=
// and razon_import= as the larger of the two.
// The tab-separated version is then reviewed (the five checks, each timed and its verdict checked) and
// committed (its lines are written by the load: the commit only makes them the version's, so it is timed
// alone, grabacion_med_s=), its lines checked again through the readers' view, and `ledger bal` runs on
// the same journal (Debian's ledger package; skipped when absent): razon_archivo_version= is our file to a
// committed version over ledger's file to balances. The peak memory of this process and of the server
// are printed as pico_memoria_mb= and pico_servidor_mb=.
#include "base_bench.h"
#include "core/esquema.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "core/recordset.h"
#include "generador_diario.h"
#include "imports/importacion.h"
#include "imports/revision_asientos.h"
#include "medidas.h"
#include "platform/decimal/typed_amount.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>

namespace {

constexpr int kProyecto = 1;
using generador_diario::genera;
using generador_diario::Generado;

void verifica(Conexion& c, const QString& tabla, int version, const Generado& g)
{
    Recordset rs = c.consulta("SELECT CUENTA, SUM(IMPORTE_DEBE) - SUM(IMPORTE_HABER), COUNT(*) FROM " + tabla +
                                  " WHERE ID_PROYECTO = 1 AND AGNO = 2009 AND VERSION = ? GROUP BY CUENTA",
                              {version});
    qint64 filas = 0;
    int malas = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        filas += rs.Fields(2).toLongLong();
        const QString s = rs.Fields(1).toString().remove('.');
        if (s.toLongLong() != g.saldos.value(rs.Fields(0).toString()))
            ++malas;
    }
    if (filas != g.lineas || malas != 0) {
        std::fprintf(stderr, "ERROR %s v%d: %lld filas de %lld, %d saldos distintos\n", qPrintable(tabla), version,
                     filas, g.lineas, malas);
        std::exit(1);
    }
}

// The server process's peak resident memory in MB (VmHWM of the pid its pid file names), -1 when unknown.
long picoServidorMb(Conexion& c)
{
    QFile pidFile(c.consulta("SELECT @@pid_file").valor(0, 0).toString());
    if (!pidFile.open(QIODevice::ReadOnly))
        return -1;
    QFile f("/proc/" + QString::fromLatin1(pidFile.readAll().trimmed()) + "/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').first().toLong() / 1024;
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    mensajes::guion();  // no box may wait for an answer: any message is printed and fails the run
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const qint64 lineas = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const int reps = argc > 2 ? std::atoi(argv[2]) : 3;
    // stored statements are read on the program connection
    G_Conexion = base_bench::abrirBase(base_bench::socket(), "velmo_bench_importacion");
    Conexion& c = G_Conexion;
    QTemporaryDir dir;
    const QString sep = dir.filePath("diario.txt"), fij = dir.filePath("diario_fijo.txt"),
                  raw = dir.filePath("raw.txt"), led = dir.filePath("diario.ledger");
    QElapsedTimer t;
    t.start();
    const Generado g = genera(lineas, sep, fij, raw, led);
    std::printf("generado: %lld lineas, %d cuentas en %.1f s\n", g.lineas, int(g.saldos.size()), t.elapsed() / 1000.0);
    c.ejecuta("INSERT IGNORE INTO USU_PROYECTOS (ID, CODIGO, PLAN_CONTABLE_INICIAL) VALUES (1, 'B', 'PB')");
    // the plan the review's account check reads: the generator's ledger accounts
    for (const char* grupo : {"430", "400", "410", "572", "472", "477", "600", "621", "628", "700", "705", "759"})
        c.ejecuta(
            "INSERT IGNORE INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, "
            "SALDO_ESPERADO) VALUES ('PB', 1, ?, 'M', 0)",
            {grupo});
    const QString ledger = QStandardPaths::findExecutable("ledger");
    if (ledger.isEmpty())
        std::printf("ledger no instalado (apt-get install ledger): se omite esa parte\n");
    std::vector<double> revision, checks[5], tLedger, archivoVersion;
    std::set_terminate([] {
        std::fprintf(stderr, "ERROR: %s\n", qPrintable(mensajes::textos().join(" / ")));
        std::abort();
    });
    const importacion::Modelo modelos[] = {importacion::leeModelo(c, "DIARIO", "SEP_TAB"),
                                           importacion::leeModelo(c, "DIARIO", "LONG_FIJA")};
    const QString ficheros[] = {sep, fij};
    const char* nombres[] = {"sep_tab", "long_fija"};
    // The raw load file holds the 33 fields of an imported line in the import's own order; the raw side
    // sends those the journal table has, into that table (where our load writes), on a session of the
    // database that holds it.
    const QString datos = esquema::baseDeDatos(c.consulta("SELECT DATABASE()").valor(0, 0).toString());
    const QString tablaDiario = "`" + datos + "`.PRO_CON_DATOS_ASIENTOS";
    QStringList camposCrudos, columnas;
    for (Recordset rs = c.consulta("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                   "AND TABLE_NAME = 'PRO_DATOS_ASIENTOS_IMPORTADOS' ORDER BY ORDINAL_POSITION");
         !rs.Eof(); rs.MoveNext())
        camposCrudos << rs.Fields(0).toString();
    // (the invisible column of the line's load is the table's trigger's to set)
    for (Recordset rs = c.consulta("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? "
                                   "AND TABLE_NAME = 'PRO_CON_DATOS_ASIENTOS' AND EXTRA NOT LIKE '%INVISIBLE%' "
                                   "ORDER BY ORDINAL_POSITION",
                                   {datos});
         !rs.Eof(); rs.MoveNext())
        columnas << rs.Fields(0).toString();
    std::vector<int> deCampo;  // per journal column, its field in the raw line
    for (const QString& col : columnas) {
        deCampo.push_back(camposCrudos.indexOf(col));
        if (deCampo.back() < 0) {
            std::fprintf(stderr, "ERROR: la columna %s del diario no está en el fichero crudo\n", qPrintable(col));
            return 1;
        }
    }
    if (camposCrudos.size() != 33) {
        std::fprintf(stderr, "ERROR: el fichero crudo tiene 33 campos, la tabla de importación %d columnas\n",
                     int(camposCrudos.size()));
        return 1;
    }
    Conexion cruda;
    cruda.abrir(Parametros_Conexion(base_bench::socket(), {}, "root", {}, datos));
    const auto vacia = [&] {
        for (const char* tabla :
             {"PRO_DATOS_ASIENTOS_IMPORTADOS", "PRO_RESUMEN_ASIENTOS_IMPORTADOS", "PRO_ASIENTOS_PENDIENTES",
              "PRO_CON_DATOS_ASIENTOS", "PRO_CON_DATOS_ASIENTOS_ESPECIALES", "PRO_IMPORT_EXPORT",
              "PRO_ASIENTOS_RETIRADOS", "PRO_IMPORT_EXPORT_EN_ESPERA"})
            base_bench::vaciaTabla(c, QString::fromLatin1(tabla));
    };
    std::vector<double> nuestro[2], crudo[2], commit;
    for (int r = 0; r < reps; ++r) {
        for (int k = 0; k < 2; ++k) {
            vacia();
            // ours: check + load to a registered version, in the one reading the importer runs
            importacion::ParametrosCarga p;
            p.proyecto = kProyecto;
            p.fechaDatos = QDate(2009, 12, 31);
            p.ruta = ficheros[k];
            p.formato = importacion::FormatoNumeros::ComaDecimal;
            p.rutaRechazados = dir.filePath("rechazados.log");
            t.restart();
            const auto res = importacion::importarFichero(c, modelos[k], p, sinProgreso());
            nuestro[k].push_back(t.elapsed() / 1000.0);
            if (!res.comprobacion.correcto || !res.carga.cargado) {
                std::fprintf(stderr, "ERROR: carga %s no hecha\n", nombres[k]);
                return 1;
            }
            // the lines as the review reads them: waiting for the commit, out of the readers' views
            verifica(c, "PRO_CON_DATOS_ASIENTOS_PENDIENTES", res.carga.version, g);
            // raw: the same rows from a prepared file
            t.restart();
            {
                // the connection bulk-loads from memory only: the raw side hands the file's bytes over as they
                // are, each field a view into the line; the Latin-1 concepts go through their conversion
                QFile f(raw);
                f.open(QIODevice::ReadOnly);
                QByteArray l;
                QVector<QVariant> campos(33);
                cruda.cargaMasiva("PRO_CON_DATOS_ASIENTOS", columnas, [&](QVector<QVariant>& fila) {
                    l = f.readLine();
                    if (l.isEmpty())
                        return false;
                    const char* p = l.constData();
                    const char* const fin = p + l.size() - 1;
                    for (int i = 0; i < 33; ++i) {
                        const char* q = static_cast<const char*>(std::memchr(p, '|', fin - p));
                        if (!q)
                            q = fin;
                        const bool ascii = std::all_of(p, q, [](char ch) { return (ch & 0x80) == 0; });
                        campos[i] = q == p  ? QVariant()
                                    : ascii ? QVariant(QByteArray::fromRawData(p, q - p))
                                            : QVariant(QString::fromLatin1(p, q - p));
                        p = q < fin ? q + 1 : fin;
                    }
                    fila.resize(columnas.size());
                    for (int i = 0; i < columnas.size(); ++i)
                        fila[i] = campos[deCampo[i]];
                    return true;
                });
            }
            crudo[k].push_back(t.elapsed() / 1000.0);
            verifica(c, tablaDiario, 900, g);
            std::printf("rep %d %s: nuestro %.2f s, crudo %.2f s\n", r + 1, nombres[k], nuestro[k].back(),
                        crudo[k].back());
            if (k != 0)
                continue;
            // the review as the window runs it: each check's verdict is known for this journal
            const revision_asientos::Version v{kProyecto, 2009, res.carga.version};
            QStringList hallazgos;
            QElapsedTimer tc;
            t.restart();
            const std::function<bool()> pasos[] = {
                [&] { return revision_asientos::validaCuentas(c, v, hallazgos, sinProgreso()); },
                [&] { return revision_asientos::compruebaCuadreDiario(c, v, hallazgos); },
                [&] { return revision_asientos::compruebaSaldoEsperado(c, v, {}, hallazgos); },
                [&] { return revision_asientos::compruebaGrupos(c, v, hallazgos); },
                [&] { return revision_asientos::compruebaHuecos(c, v, hallazgos); },
            };
            // accounts in the plan, every entry balanced, no number missing; signs and groups not asserted
            const int esperado[] = {1, 1, -1, -1, 1};
            for (int i = 0; i < 5; ++i) {
                tc.restart();
                const bool ok = pasos[i]();
                checks[i].push_back(tc.elapsed() / 1000.0);
                if (esperado[i] >= 0 && ok != bool(esperado[i])) {
                    std::fprintf(stderr, "ERROR: comprobación %d: %s\n", i + 1, qPrintable(hallazgos.join(" / ")));
                    return 1;
                }
            }
            revision.push_back(t.elapsed() / 1000.0);
            // the commit of our version
            QList<importacion::Linea> log;
            t.restart();
            if (!revision_asientos::grabarAsientos(c, v, {}, log)) {
                std::fprintf(stderr, "ERROR: la grabación de la versión falló\n");
                return 1;
            }
            commit.push_back(t.elapsed() / 1000.0);
            archivoVersion.push_back(nuestro[0].back() + revision.back() + commit.back());
            if (!ledger.isEmpty()) {
                QProcess proc;
                t.restart();
                proc.start(ledger, {"-f", led, "bal", "--flat", "--no-total"});
                proc.waitForFinished(-1);
                tLedger.push_back(t.elapsed() / 1000.0);
                // ledger's balances equal ours to the cent
                int cuentas = 0;
                for (const QByteArray& l : proc.readAllStandardOutput().split('\n')) {
                    const QStringList partes = QString::fromLatin1(l).simplified().split(' ');
                    if (partes.size() != 2)
                        continue;
                    ++cuentas;
                    if (decimal::scaledFromTyped(QString(partes[0]).remove(',').replace('.', ','), 2).value_or(-1) !=
                        g.saldos.value(partes[1])) {
                        std::fprintf(stderr, "ERROR: ledger: saldo distinto en %s\n", qPrintable(partes[1]));
                        return 1;
                    }
                }
                if (proc.exitCode() != 0 || cuentas == 0) {
                    std::fprintf(stderr, "ERROR: ledger sin saldos\n");
                    return 1;
                }
                std::printf(
                    "rep %d archivo a version: nuestro %.2f s (carga %.2f, revision %.2f, grabacion %.2f), "
                    "ledger bal %.2f s\n",
                    r + 1, archivoVersion.back(), nuestro[0].back(), revision.back(), commit.back(), tLedger.back());
            }
            // the committed version as every reader sees it
            verifica(c, "PRO_CON_DATOS_ASIENTOS", res.carga.version, g);
            std::printf("rep %d commit: nuestro %.2f s\n", r + 1, commit.back());
        }
    }
    // A version waiting for its review in another project costs this project's readers nothing: the
    // grouped balance read of our committed version through the readers' views, with no mark anywhere and
    // with another project's import waiting for its review, interleaved.
    std::vector<double> lecturaSola, lecturaAjena;
    {
        vacia();
        importacion::ParametrosCarga p;
        p.proyecto = kProyecto;
        p.fechaDatos = QDate(2009, 12, 31);
        p.ruta = sep;
        p.rutaRechazados = dir.filePath("rechazados.log");
        const auto nuestra = importacion::importarFichero(c, modelos[0], p, sinProgreso());
        QList<importacion::Linea> log;
        if (!nuestra.carga.cargado ||
            !revision_asientos::grabarAsientos(c, {kProyecto, 2009, nuestra.carga.version}, {}, log)) {
            std::fprintf(stderr, "ERROR: la version leida no se grabo\n");
            return 1;
        }
        c.ejecuta("INSERT IGNORE INTO USU_PROYECTOS (ID, CODIGO, PLAN_CONTABLE_INICIAL) VALUES (2, 'B2', 'PB')");
        const QString ajeno = dir.filePath("ajeno.txt");
        genera(1000, ajeno, dir.filePath("ajeno_fijo.txt"), dir.filePath("ajeno_raw.txt"), dir.filePath("ajeno.ledger"));
        importacion::ParametrosCarga pa = p;
        pa.proyecto = 2;
        pa.ruta = ajeno;
        if (!importacion::importarFichero(c, modelos[0], pa, sinProgreso()).carga.cargado) {
            std::fprintf(stderr, "ERROR: la importacion del otro proyecto no se cargo\n");
            return 1;
        }
        // the other project's mark, put back and taken off between the reads
        const Recordset marca = cruda.consulta("SELECT ID_PROYECTO, AGNO, VERSION, ID_DESDE, ID_HASTA, LINEAS, "
                                               "ID_REGISTRO FROM PRO_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = 2");
        QVector<QVariant> valores;
        for (int i = 0; i < 7; ++i)
            valores << marca.valor(0, i);
        const auto lee = [&](std::vector<double>& tiempos) {
            for (const char* vista : {"PRO_CON_DATOS_ASIENTOS", "PRO_CON_DATOS_ASIENTOS_POR_CUENTA"}) {
                t.restart();
                verifica(c, QString::fromLatin1(vista), nuestra.carga.version, g);
                tiempos.push_back(t.elapsed() / 1000.0);
            }
        };
        for (int r = 0; r < std::max(3, reps); ++r) {
            cruda.ejecuta("DELETE FROM PRO_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = 2");
            lee(lecturaSola);
            cruda.ejecuta("INSERT INTO PRO_ASIENTOS_PENDIENTES (ID_PROYECTO, AGNO, VERSION, ID_DESDE, ID_HASTA, LINEAS, "
                          "ID_REGISTRO) VALUES (?, ?, ?, ?, ?, ?, ?)",
                          valores);
            lee(lecturaAjena);
        }
        std::printf("lectura agrupada: sin pendientes med %.3f s; con una version de otro proyecto pendiente med "
                    "%.3f s\n",
                    medidas::mediana(lecturaSola), medidas::mediana(lecturaAjena));
        std::printf("razon_lectura_pendiente_ajeno=%.2f\n",
                    medidas::mediana(lecturaAjena) / medidas::mediana(lecturaSola));
    }
    if (!mensajes::textos().isEmpty()) {
        std::fprintf(stderr, "ERROR: mensajes: %s\n", qPrintable(mensajes::textos().join(" / ")));
        return 1;
    }
    double razon = 0;
    for (int k = 0; k < 2; ++k) {
        const double rk = medidas::mediana(nuestro[k]) / medidas::mediana(crudo[k]);
        std::printf("carga %s: nuestro min %.2f med %.2f s; crudo min %.2f med %.2f s\n", nombres[k],
                    medidas::minimo(nuestro[k]), medidas::mediana(nuestro[k]), medidas::minimo(crudo[k]),
                    medidas::mediana(crudo[k]));
        std::printf("razon_import_%s=%.2f\n", nombres[k], rk);
        razon = std::max(razon, rk);
    }
    std::printf("commit: nuestro min %.2f med %.2f s\n", medidas::minimo(commit), medidas::mediana(commit));
    std::printf("grabacion_med_s=%.2f\n", medidas::mediana(commit));
    const char* nombresChecks[] = {"cuentas", "cuadre", "saldo_esperado", "grupos", "huecos"};
    for (int i = 0; i < 5; ++i)
        std::printf("revision_%s_s=%.2f\n", nombresChecks[i], medidas::mediana(checks[i]));
    std::printf("revision: min %.2f med %.2f s\n", medidas::minimo(revision), medidas::mediana(revision));
    if (!tLedger.empty()) {
        std::printf("archivo_a_version: nuestro min %.2f med %.2f s; ledger bal min %.2f med %.2f s\n",
                    medidas::minimo(archivoVersion), medidas::mediana(archivoVersion), medidas::minimo(tLedger),
                    medidas::mediana(tLedger));
        std::printf("razon_archivo_version=%.2f\n", medidas::mediana(archivoVersion) / medidas::mediana(tLedger));
    }
    std::printf("pico_memoria_mb=%ld\n", medidas::picoMemoriaKb() / 1024);
    std::printf("pico_servidor_mb=%ld\n", picoServidorMb(c));
    std::printf("razon_import=%.2f\n", razon);
    return 0;
}
