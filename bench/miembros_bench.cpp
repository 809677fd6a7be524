// What the project filter of the views costs an application user on a client-sized journal: the same
// statements as a member of the project through the views of the application's database, and on the
// tables themselves (what a database without the views does), interleaved in one run.
//   VELMO_TEST_SOCKET=... build/bench/miembros_bench [lines=1000000] [repetitions=5] [trigger lines=lines]
// The journal (project 1) and a tenth of it in a project the user is not in (project 2) are loaded once.
// Four steps, each checked: the balances of the version by account (the sums the balances and the lead
// schedules read, from the covering index), every line read in order (the journal viewer's streamed read,
// counted and summed to the cent), a bulk load of a tenth of the journal into the project (the import's
// load, emptied after each run, outside the timing), and a lead schedule's balances (Carga_Array_Saldos:
// its accounts read through the journal's account index; one of them holds half the journal, where the
// server left to itself reads the project whole through the primary key). On the tables, the schedule's
// read is the statement with the index hint it had before the views (a view of the table under the name
// the read uses, in the companion database, that adds the hint only).
// Prints the load average, min and median of each side and step (wall time, and the CPU time of the
// server and this program together), peak memory of both and
// razon_miembros_<step>=<median through the views / median on the tables> (razon_miembros_<step>_cpu
// for the CPU time).
// Then the cost of the read-only members' triggers on a project's writes: the same member loads a journal
// of [trigger lines] lines into the project through the view, with the journal's triggers and without them
// (dropped and made again outside the timing), interleaved, and the lines are deleted after each load;
// razon_disparadores=<median with / median without>, disparadores_us_fila=<the difference per line>.
#include "base_bench.h"
#include "core/cuentas_bd.h"
#include "core/mensajes.h"
#include "core/recordset.h"
#include "medidas.h"
#include "schedules/saldos_sumaria.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace {

const QString kBase = QStringLiteral("velmo_bench_miembros");
const QString kCodigo = QStringLiteral("PRUBENCHM");
const QString kCuenta = kCodigo + QStringLiteral("$1");  // the login's account of user kCodigo
const QString kPassword = QStringLiteral("Bench12345");

[[noreturn]] void falla(const QString& texto)
{
    std::fprintf(stderr, "ERROR: %s\n", qPrintable(texto));
    std::exit(1);
}

QString cargaMedia()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(' ', 0, 2) : QString("?");
}

// Line `i` of the journal: 2,000 accounts, amounts in cents from 1 to 99,999, a description as an
// accounting program writes one.
struct Linea {
    QString cuenta;
    qint64 debe;
    qint64 haber;
};
Linea linea(long i)
{
    const qint64 importe = (i * 7919) % 99999 + 1;
    return {QStringLiteral("%1").arg(4300000 + (i * 37) % 2000), i % 2 ? importe : 0, i % 2 ? 0 : importe};
}
QString concepto(long i)
{
    return QStringLiteral("Factura %1 de cliente, vencimiento %2").arg(i / 4 + 1).arg(i % 28 + 1);
}

// The lead schedule's accounts and blocks: 4301 holds half the journal's lines; 43000 holds a twentieth,
// less its sub-account 430000.
const std::pair<int, const char*> kSumaria[] = {{1, "43000"}, {1, "430000"}, {1, "4301"}, {2, "43001"}};

void preparaSumaria(Conexion& c)
{
    c.ejecuta(
        "INSERT INTO PRO_CON_SUMARIA_GRUPOS (COD_PLAN, ID_PROYECTO, CODIGO, POR_DEFECTO) VALUES ('P', 1, 'G', 1)");
    for (const auto& [bloque, cuenta] : kSumaria) {
        c.ejecuta(
            "INSERT INTO PRO_CON_SUMARIA_II_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, BLOQUE, CUENTA) "
            "VALUES ('P', 1, 'G', '100', ?, ?)",
            {bloque, cuenta});
        c.ejecuta(
            "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, DESCRIPCION) "
            "VALUES ('P', 1, ?, 'M', 'Cuenta')",
            {cuenta});
    }
    c.ejecuta(
        "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION) VALUES (1, 1, 'E', 'DIARIO', 2025, "
        "1), "
        "(2, 1, 'E', 'DIARIO', 2024, 1)");
    c.ejecuta(
        "INSERT INTO PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS (TIPO, ID_PROYECTO, COD_BALANCE, ACTIVO, AGNO_ACTUAL, "
        "VERSION_ACTUAL, ID_PROYECTO_ANTERIOR, AGNO_ANTERIOR, VERSION_ANTERIOR) VALUES ('BTS', 1, 'M', 1, 2025, 1, "
        "1, 2024, 1)");
}
QString euros(qint64 c)
{
    return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QChar('0'));
}

long long carga(Conexion& c, const QString& tabla, int proyecto, long desde, long n)
{
    long i = 0;
    return c.cargaMasiva(
        tabla,
        {"ID", "ID_PROYECTO", "AGNO", "VERSION", "NUMERO_ASIENTO", "CUENTA", "CONCEPTO", "IMPORTE_DEBE",
         "IMPORTE_HABER"},
        [&](QVector<QVariant>& f) {
            if (i == n)
                return false;
            const long k = desde + i++;
            const Linea l = linea(k);
            f = {static_cast<int>(k + 1), proyecto,      2025, 1, static_cast<int>(k / 4 + 1), l.cuenta, concepto(k),
                 euros(l.debe),           euros(l.haber)};
            return true;
        });
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    mensajes::guion();
    const long lineas = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int repeticiones = argc > 2 ? std::atoi(argv[2]) : 5;
    const long lote = lineas / 10;
    std::printf("carga_media_inicio=%s\n", qPrintable(cargaMedia()));
    const QString socket = base_bench::socket();
    Conexion admin = base_bench::abrirBase(socket, kBase);
    const QString tabla = QStringLiteral("PRO_CON_DATOS_ASIENTOS");
    // The tables themselves, in the companion database, as the server's administrator.
    Conexion raiz;
    raiz.abrir(Parametros_Conexion(socket, {}, "root", {}, esquema::baseDeDatos(kBase)));

    // The user, a member of project 1 only, with the account the login makes.
    try {
        admin.ejecuta("DROP USER IF EXISTS " + admin.literal(kCuenta) + "@'%'");
        admin.ejecuta("DELETE FROM VELMO_CUENTAS WHERE CUENTA = ?", {kCuenta});
        admin.ejecuta(
            "INSERT INTO USU_USUARIOS (ID, CODIGO, PERFIL, FECHA_INICIO, FECHA_FIN) "
            "VALUES (990001, ?, 1, '2000-01-01', '2099-12-31')",
            {kCodigo});
        admin.ejecuta(
            "INSERT INTO USU_PROYECTOS (ID, CODIGO, SOCIO, USUARIOS_PERMITIDOS) VALUES "
            "(1, 'BENCH1', 1, '990001'), (2, 'BENCH2', 1, '1')");
        cuentas_bd::crear(admin, kCuenta, kPassword, kBase, false);
        QElapsedTimer t;
        t.start();
        carga(raiz, tabla, 1, 0, lineas);
        carga(raiz, tabla, 2, lineas, lote);
        preparaSumaria(admin);
        // On the tables, the schedule's read names the journal with the hint it had before the views.
        raiz.ejecuta(
            "CREATE VIEW PRO_CON_DATOS_ASIENTOS_POR_CUENTA AS SELECT *, TANDA FROM PRO_CON_DATOS_ASIENTOS "
            "FORCE INDEX (IX_PRO_CON_DATOS_ASIENTOS_CUENTA)");
        raiz.ejecuta("ANALYZE TABLE PRO_CON_DATOS_ASIENTOS");
        std::printf("preparacion_s=%.1f\n", t.elapsed() / 1000.0);
    } catch (const ErrorEjecucion& e) {
        falla(e.error().descripcion);
    }
    std::map<QString, qint64> saldos;      // account -> debit minus credit, in cents
    std::map<QString, qint64> porSumaria;  // schedule account -> its lines' balance, in cents
    qint64 total = 0;
    for (long i = 0; i < lineas; ++i) {
        const Linea l = linea(i);
        saldos[l.cuenta] += l.debe - l.haber;
        total += l.debe + l.haber;
        QString larga;  // each line counts under the longest schedule account that starts its account
        for (const auto& [bloque, cuenta] : kSumaria)
            if (l.cuenta.startsWith(QLatin1String(cuenta)) && qsizetype(std::strlen(cuenta)) > larga.size())
                larga = QString::fromLatin1(cuenta);
        if (!larga.isEmpty())
            porSumaria[larga] += l.debe - l.haber;
    }
    // The statements kept in the database (the schedule's template) are read through the program's own
    // connection.
    G_Conexion.abrir(Parametros_Conexion(socket, {}, "root", {}, kBase));
    saldos_sumaria::Contexto ctx;
    ctx.Codigo_Sumaria = "100";
    if (!saldos_sumaria::Carga_Parametros_Balance(admin, ctx, 1, "P", 0))
        falla("sumaria sin contexto: " + mensajes::textos().join(" / "));

    Conexion usuario;
    usuario.abrir(Parametros_Conexion(socket, {}, kCuenta, kPassword, kBase));

    const auto saldosDe = [&](Conexion& c, const QString& t) {
        const Recordset r = c.consulta("SELECT CUENTA, SUM(IMPORTE_DEBE) - SUM(IMPORTE_HABER) FROM " + t +
                                       " WHERE ID_PROYECTO = 1 AND AGNO = 2025 AND VERSION = 1 GROUP BY CUENTA");
        if (r.RecordCount() != static_cast<long>(saldos.size()))
            falla(QStringLiteral("saldos: %1 cuentas").arg(r.RecordCount()));
        for (long f = 0; f < r.RecordCount(); ++f)
            if (medidas::centimosTexto(r.valor(f, 1).toString()) != saldos[r.valor(f, 0).toString()])
                falla("saldo de " + r.valor(f, 0).toString());
    };
    const auto lectura = [&](Conexion& c, const QString& t) {
        long long n = 0;
        qint64 suma = 0;
        c.recorre("SELECT ID, CUENTA, IMPORTE_DEBE, IMPORTE_HABER FROM " + t +
                      " WHERE ID_PROYECTO = 1 AND AGNO = 2025 AND VERSION = 1 ORDER BY ID",
                  {}, 4096, [&](const mariadb::Result& b) {
                      for (size_t f = 0; f < b.rowCount(); ++f)
                          suma += medidas::centimosTexto(b.value(f, 2).toString()) +
                                  medidas::centimosTexto(b.value(f, 3).toString());
                      n += static_cast<long long>(b.rowCount());
                      return true;
                  });
        if (n != lineas || suma != total)
            falla(QStringLiteral("lectura: %1 filas").arg(n));
    };
    const auto cargaLote = [&](Conexion& c, const QString& t) {
        if (carga(c, t, 1, lineas + lote, lote) != lote)
            falla("carga");
    };
    const auto sumaria = [&](Conexion& c, const QString&) {
        std::vector<saldos_sumaria::Linea_Sumaria> obtenidas;
        saldos_sumaria::Carga_Array_Saldos(c, ctx, obtenidas);
        if (obtenidas.size() != std::size(kSumaria))
            falla(QStringLiteral("sumaria: %1 lineas").arg(obtenidas.size()));
        for (const auto& o : obtenidas)
            if (o.Saldo_Actual != porSumaria[o.Cuenta] || o.Ajustes != 0 || o.Saldo_Anterior != 0)
                falla("sumaria: cuenta " + o.Cuenta);
    };
    struct Paso {
        const char* nombre;
        std::function<void(Conexion&, const QString&)> hacer;
        bool vacia;
    };
    const std::vector<Paso> pasos = {{"saldos", saldosDe, false},
                                     {"lectura", lectura, false},
                                     {"carga", cargaLote, true},
                                     {"sumaria", sumaria, false}};
    // CPU seconds of the server and of this program, steadier than the wall time on a loaded machine (the
    // server is this bench's own when scripts/db started it for the run).
    const QString pidServidor = [&] {
        QFile f(admin.consulta("SELECT @@pid_file").valor(0, 0).toString());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
    }();
    const auto cpu = [&] { return medidas::cpuSegundos(pidServidor) + medidas::cpuSegundos(QStringLiteral("self")); };
    std::map<std::string, std::vector<double>> vistas, tablas, cpuVistas, cpuTablas;
    for (int r = 0; r < repeticiones; ++r)
        for (const Paso& p : pasos)
            for (int lado = 0; lado < 2; ++lado) {
                // Sides alternate which goes first, so neither always finds the other's pages warm.
                const bool porVista = (lado == 0) == (r % 2 == 0);
                QElapsedTimer t;
                const double cpu0 = cpu();
                t.start();
                try {
                    p.hacer(porVista ? usuario : raiz, tabla);
                } catch (const ErrorEjecucion& e) {
                    falla(QString(p.nombre) + ": " + e.error().descripcion);
                } catch (const Abortar&) {
                    falla(QString(p.nombre) + ": " + mensajes::textos().join(" / "));
                }
                (porVista ? vistas : tablas)[p.nombre].push_back(t.nsecsElapsed() / 1e6);
                (porVista ? cpuVistas : cpuTablas)[p.nombre].push_back((cpu() - cpu0) * 1000);
                if (p.vacia)
                    raiz.ejecuta("DELETE FROM " + tabla + " WHERE ID_PROYECTO = 1 AND ID > ?",
                                 {static_cast<int>(lineas + lote)});
            }
    std::printf("lineas=%ld repeticiones=%d\n", lineas, repeticiones);
    for (const Paso& p : pasos) {
        const auto& v = vistas[p.nombre];
        const auto& t = tablas[p.nombre];
        std::printf("%s_vistas_ms_min=%.1f %s_vistas_ms_mediana=%.1f %s_tablas_ms_min=%.1f %s_tablas_ms_mediana=%.1f\n",
                    p.nombre, medidas::minimo(v), p.nombre, medidas::mediana(v), p.nombre, medidas::minimo(t), p.nombre,
                    medidas::mediana(t));
        std::printf("razon_miembros_%s=%.3f\n", p.nombre, medidas::mediana(v) / medidas::mediana(t));
        const auto& cv = cpuVistas[p.nombre];
        const auto& ct = cpuTablas[p.nombre];
        std::printf(
            "%s_vistas_cpu_ms_min=%.0f %s_vistas_cpu_ms_mediana=%.0f %s_tablas_cpu_ms_min=%.0f "
            "%s_tablas_cpu_ms_mediana=%.0f razon_miembros_%s_cpu=%.3f\n",
            p.nombre, medidas::minimo(cv), p.nombre, medidas::mediana(cv), p.nombre, medidas::minimo(ct), p.nombre,
            medidas::mediana(ct), p.nombre, medidas::mediana(cv) / medidas::mediana(ct));
    }
    // The read-only members' triggers, the member's load with them and without them.
    const long lineasDisparadores = argc > 3 ? std::atol(argv[3]) : lineas;
    const QString desde = QString::number(lineas + lote);
    std::vector<double> con, sin, cpuCon, cpuSin;
    for (int r = 0; r < repeticiones; ++r)
        for (int lado = 0; lado < 2; ++lado) {
            const bool conDisparadores = (lado == 0) == (r % 2 == 0);
            try {
                // The journal's read-only triggers, by the names the server gives them.
                const auto disparadores = [&] {
                    const Recordset d = raiz.consulta(
                        "SELECT TRIGGER_NAME FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE() "
                        "AND LOWER(EVENT_OBJECT_TABLE) = 'pro_con_datos_asientos' AND TRIGGER_NAME LIKE 'TL\\_%'");
                    QStringList n;
                    for (long f = 0; f < d.RecordCount(); ++f)
                        n << d.valor(f, 0).toString();
                    return n;
                };
                if (conDisparadores)
                    raiz.ejecuta("CALL VELMO_SOLO_LECTURA_TABLA('PRO_CON_DATOS_ASIENTOS')");
                else
                    for (const QString& d : disparadores())
                        raiz.ejecuta("DROP TRIGGER `" + d + "`");
                const bool hay = disparadores().size() == 3;
                if (hay != conDisparadores)
                    falla("disparadores sin preparar");
                QElapsedTimer t;
                const double cpu0 = cpu();
                t.start();
                if (carga(usuario, tabla, 1, lineas + lote, lineasDisparadores) != lineasDisparadores)
                    falla("carga con disparadores");
                (conDisparadores ? con : sin).push_back(t.nsecsElapsed() / 1e6);
                (conDisparadores ? cpuCon : cpuSin).push_back((cpu() - cpu0) * 1000);
                raiz.ejecuta("DELETE FROM " + tabla + " WHERE ID_PROYECTO = 1 AND ID > " + desde);
            } catch (const ErrorEjecucion& e) {
                falla(QStringLiteral("disparadores: ") + e.error().descripcion);
            }
        }
    raiz.ejecuta("CALL VELMO_SOLO_LECTURA_TABLA('PRO_CON_DATOS_ASIENTOS')");
    std::printf("disparadores_lineas=%ld\n", lineasDisparadores);
    std::printf(
        "carga_con_disparadores_ms_min=%.1f carga_con_disparadores_ms_mediana=%.1f carga_sin_disparadores_ms_min=%.1f "
        "carga_sin_disparadores_ms_mediana=%.1f\n",
        medidas::minimo(con), medidas::mediana(con), medidas::minimo(sin), medidas::mediana(sin));
    std::printf("carga_con_disparadores_cpu_ms_mediana=%.0f carga_sin_disparadores_cpu_ms_mediana=%.0f\n",
                medidas::mediana(cpuCon), medidas::mediana(cpuSin));
    std::printf("razon_disparadores=%.3f razon_disparadores_cpu=%.3f disparadores_us_fila=%.3f\n",
                medidas::mediana(con) / medidas::mediana(sin), medidas::mediana(cpuCon) / medidas::mediana(cpuSin),
                (medidas::mediana(con) - medidas::mediana(sin)) * 1000.0 / double(lineasDisparadores));
    std::printf("memoria_pico_kb=%ld memoria_pico_servidor_kb=%ld\n", medidas::picoMemoriaKb(),
                medidas::picoMemoriaKb(pidServidor));
    std::printf("carga_media_fin=%s\n", qPrintable(cargaMedia()));
    usuario.cerrar();
    raiz.cerrar();
    admin.ejecuta("DROP USER IF EXISTS " + admin.literal(kCuenta) + "@'%'");
    esquema::Borra_Base_Datos(admin, kBase);
    return 0;
}
