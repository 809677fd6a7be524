// The journal's lines of one version written into the journal table by several sessions side by side,
// against one session: what the server's load of a journal file would take if the import spread it.
//   VELMO_TEST_SOCKET=... build/bench/carga_paralela [lines=1000000] [repetitions=3]
// The sides, each the same lines (our own deterministic generator, generador_diario.h) written through
// the journal's view with the bulk load the import uses (Conexion::cargaMasiva):
//  - uno: one session, one transaction (what the import does today);
//  - tramosN: N sessions, the lines dealt in runs of kTramo consecutive lines, run j to session j mod N
//    (what one reader of the file can feed without holding the file in memory); each session its own
//    transaction, committed once every session has written all its lines;
//  - contiguosN: N sessions, session k the k-th Nth of the file (the best layout, which needs the whole
//    file read ahead or N readers).
// Each side with the journal table empty, and with another version of the same size already in it
// (suffix _con_otra). The order of the sides turns by one every repetition. Every load is checked: the
// lines in the table and every account's balance equal to the generator's. Prints min and median of each
// side with the server's CPU microseconds per line beside it (cpu_us_linea_<side>), the server's peak memory,
// and razon_carga_<side>=<its median / uno's median>.
//   VELMO_TEST_SOCKET=... build/bench/carga_paralela [lines] [repetitions] coste
// measures instead what the server spends per line written, one session into the empty table: through the
// journal's view as the import writes (its check of the rows' project and of the waiting and retired
// lines; and with the load's right proved once, as the import's sessions do), into the table itself (the row check of read-only members' writes, the indexes), without that
// trigger (and with one that checks nothing), and without each secondary index in turn and all of them.
// Prints the server's CPU microseconds per line of each side (cpu_us_linea_<side>=, the median) beside its
// wall time.
#include "base_bench.h"
#include "core/conexion.h"
#include "core/esquema.h"
#include "core/recordset.h"
#include "generador_diario.h"
#include "medidas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace {

const QString kBase = QStringLiteral("velmo_bench_paralela");
constexpr int kProyecto = 1, kAgno = 2009, kVersion = 1, kOtra = 99;
constexpr qint64 kTramo = 65536;
const QStringList kColumnas{"ID",       "ID_PROYECTO",  "AGNO",          "VERSION", "NUMERO_ASIENTO", "FECHA",
                            "CUENTA",   "CONCEPTO",     "IMPORTE_DEBE",  "IMPORTE_HABER", "MANUAL", "MARCA"};

[[noreturn]] void falla(const QString& texto)
{
    std::fprintf(stderr, "ERROR: %s\n", qPrintable(texto));
    std::exit(1);
}

// The generator's raw lines ('|' between the staging table's columns), held in memory once; a line's
// row of the journal table is cut from it when a session asks for it.
struct Lineas {
    QByteArray datos;
    std::vector<qsizetype> inicio;  // where each line starts; one more at the end
    qint64 size() const { return qint64(inicio.size()) - 1; }
    void fila(qint64 i, int version, QVector<QVariant>& f) const
    {
        const QList<QByteArray> c = datos.mid(inicio[i], inicio[i + 1] - inicio[i] - 1).split('|');
        f = {c[0].toLongLong(), kProyecto, kAgno,      version,   c[4].toInt(), c[5],
             c[6],              QString::fromLatin1(c[8]), c[9], c[10],        c[11], c[32]};
    }
};

// The lines `de` says (the session's lines, in order) loaded into the journal by `sesiones` sessions
// side by side, each its own transaction, all committed once all have loaded; returns the seconds. With
// `prueba`, each session first proves the load's right once, as the import's sessions do.
double carga(Conexion& c, const Lineas& l, int version, int sesiones,
             const std::function<std::vector<std::pair<qint64, qint64>>(int)>& de,
             const QString& tabla = QStringLiteral("PRO_CON_DATOS_ASIENTOS"), bool prueba = false)
{
    QElapsedTimer t;
    t.start();
    std::vector<Conexion> conexiones;
    for (int k = 0; k < sesiones; ++k) {
        conexiones.push_back(c.otra());
        if (prueba)
            conexiones.back().ejecuta("CALL VELMO_PRUEBA_CARGA(?, ?, ?, 1, ?)", {kProyecto, kAgno, version, l.size()});
    }
    std::vector<std::exception_ptr> errores(sesiones);
    std::vector<std::thread> hilos;
    for (int k = 0; k < sesiones; ++k)
        hilos.emplace_back([&, k] {
            try {
                Conexion& o = conexiones[k];
                o.BeginTrans();
                const auto tramos = de(k);
                size_t j = 0;
                qint64 i = tramos.empty() ? 0 : tramos[0].first;
                o.cargaMasiva(tabla, kColumnas, [&](QVector<QVariant>& f) {
                    while (j < tramos.size() && i >= tramos[j].second)
                        if (++j < tramos.size())
                            i = tramos[j].first;
                    if (j >= tramos.size())
                        return false;
                    l.fila(i++, version, f);
                    return true;
                });
            } catch (...) {
                errores[k] = std::current_exception();
            }
        });
    for (auto& h : hilos)
        h.join();
    for (auto& e : errores)
        if (e)
            std::rethrow_exception(e);
    for (auto& o : conexiones)
        o.CommitTrans();
    return t.nsecsElapsed() / 1e9;
}

std::vector<std::pair<qint64, qint64>> todas(qint64 n, int k)
{
    return k == 0 ? std::vector<std::pair<qint64, qint64>>{{0, n}} : std::vector<std::pair<qint64, qint64>>{};
}

std::vector<std::pair<qint64, qint64>> enTramos(qint64 n, int sesiones, int k)
{
    std::vector<std::pair<qint64, qint64>> r;
    for (qint64 d = k * kTramo; d < n; d += sesiones * kTramo)
        r.push_back({d, std::min(n, d + kTramo)});
    return r;
}

std::vector<std::pair<qint64, qint64>> contiguos(qint64 n, int sesiones, int k)
{
    return {{n * k / sesiones, n * (k + 1) / sesiones}};
}

// The version in the table: every line there and every account's balance equal to the generator's.
void comprueba(Conexion& c, int version, const generador_diario::Generado& g)
{
    Recordset rs = c.consulta(
        "SELECT CUENTA, SUM(IMPORTE_DEBE) - SUM(IMPORTE_HABER), COUNT(*) FROM PRO_CON_DATOS_ASIENTOS "
        "WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ? GROUP BY CUENTA",
        {kProyecto, kAgno, version});
    int cuentas = 0;
    qint64 lineas = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++cuentas) {
        lineas += rs.Fields(2).toLongLong();
        if (medidas::centimosTexto(rs.Fields(1).toString()) != g.saldos.value(rs.Fields(0).toString(), -1))
            falla("saldo distinto en " + rs.Fields(0).toString());
    }
    if (cuentas != g.saldos.size() || lineas != g.lineas)
        falla(QString("%1 cuentas de %2, %3 lineas de %4").arg(cuentas).arg(g.saldos.size()).arg(lineas).arg(g.lineas));
}

// What the server spends per line written (the "coste" run): each side one session, the table empty,
// the journal table's trigger and secondary indexes as the side says (put back after it).
int coste(Conexion& c, const Lineas& l, const generador_diario::Generado& g, const QString& pid, int reps)
{
    const QString datos = esquema::baseDeDatos(c.consulta("SELECT DATABASE()").valor(0, 0).toString());
    Conexion d;
    d.abrir(Parametros_Conexion(base_bench::socket(), {}, "root", {}, datos));
    const QString disparador = QStringLiteral("TL_pro_con_datos_asientos_INS");
    Recordset def = d.consulta("SHOW CREATE TRIGGER " + disparador);
    const QString crea = def.Eof() ? QString() : def.Fields(2).toString();
    QMap<QString, QString> indices;  // name -> its columns, as the table has them
    for (Recordset rs = d.consulta("SELECT INDEX_NAME, GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM "
                                   "information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = "
                                   "'PRO_CON_DATOS_ASIENTOS' AND INDEX_NAME <> 'PRIMARY' GROUP BY INDEX_NAME");
         !rs.Eof(); rs.MoveNext())
        indices.insert(rs.Fields(0).toString(), rs.Fields(1).toString());
    struct Lado {
        QString nombre;
        bool vista = false, conDisparador = true;
        QStringList sinIndices;
        bool disparadorVacio = false;  // a trigger that checks nothing: what a row trigger costs by itself
        bool marcaAjena = false;       // another project's version waits for its review meanwhile
        bool prueba = false;           // the load's right proved once (VELMO_PRUEBA_CARGA), as the import does
        std::vector<double> cpu, segundos;
    };
    std::vector<Lado> lados{{"vista", true, true, {}, false, false, false, {}, {}},
                            {"vista_con_prueba", true, true, {}, false, false, true, {}, {}},
                            {"vista_con_pendiente_ajeno", true, true, {}, false, true, false, {}, {}},
                            {"tabla", false, true, {}, false, false, false, {}, {}},
                            {"disparador_vacio", false, false, {}, true, false, false, {}, {}},
                            {"sin_disparador", false, false, {}, false, false, false, {}, {}}};
    for (const QString& ix : indices.keys())
        lados.push_back({"sin_" + ix.toLower(), false, false, {ix}, false, false, false, {}, {}});
    lados.push_back({"solo_clave", false, false, indices.keys(), false, false, false, {}, {}});
    const auto estructura = [&](const Lado& lado) {
        d.ejecuta("DROP TRIGGER IF EXISTS " + disparador);
        if (lado.conDisparador && !crea.isEmpty())
            d.ejecuta(crea);
        if (lado.disparadorVacio)
            d.ejecuta("CREATE TRIGGER " + disparador +
                      " BEFORE INSERT ON PRO_CON_DATOS_ASIENTOS FOR EACH ROW SET @velmo_coste = NEW.ID_PROYECTO");
        for (auto i = indices.cbegin(); i != indices.cend(); ++i) {
            const bool hay = !d.consulta("SELECT 1 FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                                         "AND TABLE_NAME = 'PRO_CON_DATOS_ASIENTOS' AND INDEX_NAME = ?",
                                         {i.key()})
                                  .Eof();
            const bool quiere = !lado.sinIndices.contains(i.key());
            if (hay && !quiere)
                d.ejecuta("ALTER TABLE PRO_CON_DATOS_ASIENTOS DROP INDEX " + i.key());
            else if (!hay && quiere)
                d.ejecuta("ALTER TABLE PRO_CON_DATOS_ASIENTOS ADD INDEX " + i.key() + " (" + i.value() + ")");
        }
    };
    const qint64 n = l.size();
    for (int r = 0; r < reps; ++r) {
        QString linea = QString("rep %1:").arg(r + 1);
        for (size_t k = 0; k < lados.size(); ++k) {
            Lado& lado = lados[(r + k) % lados.size()];
            base_bench::vaciaTabla(c, "PRO_CON_DATOS_ASIENTOS");
            estructura(lado);
            if (lado.marcaAjena)
                d.ejecuta("INSERT INTO PRO_ASIENTOS_PENDIENTES (ID_PROYECTO, AGNO, VERSION, ID_DESDE, ID_HASTA, LINEAS, "
                          "ID_REGISTRO) VALUES (?, ?, 1, 1, 10, 10, 0)",
                          {kProyecto + 1, kAgno});
            const double antes = medidas::cpuSegundos(pid);
            const double s = carga(lado.vista ? c : d, l, kVersion, 1, [&](int x) { return todas(n, x); },
                                   QStringLiteral("PRO_CON_DATOS_ASIENTOS"), lado.prueba);
            lado.cpu.push_back((medidas::cpuSegundos(pid) - antes) * 1e6 / n);
            d.ejecuta("DELETE FROM PRO_ASIENTOS_PENDIENTES");
            lado.segundos.push_back(s);
            comprueba(c, kVersion, g);
            linea += QString(" %1 %2 s %3 us").arg(lado.nombre).arg(s, 0, 'f', 2).arg(lado.cpu.back(), 0, 'f', 1);
        }
        std::printf("%s\n", qPrintable(linea));
    }
    estructura(lados[0]);
    for (const Lado& lado : lados)
        std::printf("cpu_us_linea_%s=%.1f  (pared mediana %.3f s)\n", qPrintable(lado.nombre),
                    medidas::mediana(lado.cpu), medidas::mediana(lado.segundos));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const qint64 objetivo = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const int reps = argc > 2 ? std::atoi(argv[2]) : 3;
    const QString socket = base_bench::socket();
    Conexion c = base_bench::abrirBase(socket, kBase);
    c.ejecuta("INSERT INTO USU_PROYECTOS (ID, CODIGO, PLAN_CONTABLE_INICIAL) VALUES (?, 'PAR', 'PB')", {kProyecto});
    QTemporaryDir dir;
    const QString raw = dir.filePath("raw.txt");
    const generador_diario::Generado g =
        generador_diario::genera(objetivo, dir.filePath("sep.txt"), dir.filePath("fijo.txt"), raw);
    Lineas l;
    {
        QFile f(raw);
        if (!f.open(QIODevice::ReadOnly))
            falla("no se lee " + raw);
        l.datos = f.readAll();
        for (qsizetype i = 0; i < l.datos.size(); i = l.datos.indexOf('\n', i) + 1)
            l.inicio.push_back(i);
        l.inicio.push_back(l.datos.size());
    }
    const qint64 n = l.size();
    if (n != g.lineas)
        falla("el fichero de carga no tiene las lineas generadas");
    const QString pid = [&] {
        QFile f(c.consulta("SELECT @@pid_file").valor(0, 0).toString());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
    }();

    if (argc > 3 && QByteArray(argv[3]) == "coste") {
        const int rc = coste(c, l, g, pid, reps);
        c.cerrar();
        Conexion admin;
        admin.abrir(Parametros_Conexion(socket, {}, "root", {}, {}));
        esquema::Borra_Base_Datos(admin, kBase);
        return rc;
    }
    struct Lado {
        QString nombre;
        int sesiones;
        std::function<std::vector<std::pair<qint64, qint64>>(int)> de;
        std::vector<double> segundos, cpu;  // cpu: the server's microseconds per line
    };
    for (const bool conOtra : {false, true}) {
        const QString sufijo = conOtra ? QStringLiteral("_con_otra") : QString();
        std::vector<Lado> lados{
            {"uno", 1, [&](int k) { return todas(n, k); }, {}, {}},
            {"tramos2", 2, [&](int k) { return enTramos(n, 2, k); }, {}, {}},
            {"tramos3", 3, [&](int k) { return enTramos(n, 3, k); }, {}, {}},
            {"tramos4", 4, [&](int k) { return enTramos(n, 4, k); }, {}, {}},
            {"tramos6", 6, [&](int k) { return enTramos(n, 6, k); }, {}, {}},
            {"contiguos4", 4, [&](int k) { return contiguos(n, 4, k); }, {}, {}},
        };
        std::printf("== %s\n", conOtra ? "con otra version del mismo tamaño en la tabla" : "con la tabla vacia");
        for (int r = 0; r < reps; ++r) {
            QString linea = QString("rep %1:").arg(r + 1);
            for (size_t k = 0; k < lados.size(); ++k) {
                Lado& lado = lados[(r + k) % lados.size()];
                base_bench::vaciaTabla(c, "PRO_CON_DATOS_ASIENTOS");
                if (conOtra)
                    carga(c, l, kOtra, 1, [&](int s) { return todas(n, s); });
                const double antes = pid.isEmpty() ? 0.0 : medidas::cpuSegundos(pid);
                const double s = carga(c, l, kVersion, lado.sesiones, lado.de);
                lado.cpu.push_back(pid.isEmpty() ? 0.0 : (medidas::cpuSegundos(pid) - antes) * 1e6 / double(n));
                comprueba(c, kVersion, g);
                lado.segundos.push_back(s);
                linea += QString(" %1 %2 s").arg(lado.nombre).arg(s, 0, 'f', 3);
            }
            std::printf("%s\n", qPrintable(linea));
        }
        std::printf("lineas=%lld repeticiones=%d tramo=%lld\n", n, reps, kTramo);
        for (const Lado& lado : lados)
            std::printf("  %-12s min=%.3fs mediana=%.3fs  cpu_us_linea_%s%s=%.1f\n", qPrintable(lado.nombre),
                        medidas::minimo(lado.segundos), medidas::mediana(lado.segundos), qPrintable(lado.nombre),
                        qPrintable(sufijo), medidas::mediana(lado.cpu));
        const double uno = medidas::mediana(lados[0].segundos);
        for (size_t k = 1; k < lados.size(); ++k)
            std::printf("razon_carga_%s%s=%.2f\n", qPrintable(lados[k].nombre), qPrintable(sufijo),
                        medidas::mediana(lados[k].segundos) / uno);
        std::printf("memoria_pico_servidor_mb=%.1f memoria_pico_bench_mb=%.1f\n",
                    pid.isEmpty() ? -1.0 : medidas::picoMemoriaKb(pid) / 1024.0, medidas::picoMemoriaKb() / 1024.0);
    }
    c.cerrar();
    Conexion admin;
    admin.abrir(Parametros_Conexion(socket, {}, "root", {}, {}));
    esquema::Borra_Base_Datos(admin, kBase);
    return 0;
}
