// What the project filter of the views costs an application user on a client-sized journal: the same
// statements as a member of the project through the views of the application's database, and on the
// tables themselves (what a database without the views does), interleaved in one run.
//   VELMO_TEST_SOCKET=... build/bench/miembros_bench [lines=1000000] [repetitions=5]
// The journal (project 1) and a tenth of it in a project the user is not in (project 2) are loaded once.
// Three steps, each checked: the balances of the version by account (the sums the balances and the lead
// schedules read, from the covering index), every line read in order (the journal viewer's streamed read,
// counted and summed to the cent), and a bulk load of a tenth of the journal into the project (the
// import's load, emptied after each run, outside the timing).
// Prints the load average, min and median of each side and step, peak memory and
// razon_miembros_<step>=<median through the views / median on the tables>.
#include "base_bench.h"
#include "core/cuentas_bd.h"
#include "core/recordset.h"
#include "medidas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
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

// Line `i` of the journal: 2,000 accounts, amounts in cents from 1 to 99,999.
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
QString euros(qint64 c)
{
    return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QChar('0'));
}

long long carga(Conexion& c, const QString& tabla, int proyecto, long desde, long n)
{
    long i = 0;
    return c.cargaMasiva(
        tabla, {"ID", "ID_PROYECTO", "AGNO", "VERSION", "NUMERO_ASIENTO", "CUENTA", "IMPORTE_DEBE", "IMPORTE_HABER"},
        [&](QVector<QVariant>& f) {
            if (i == n)
                return false;
            const long k = desde + i++;
            const Linea l = linea(k);
            f = {static_cast<int>(k + 1),     proyecto, 2025,          1,
                 static_cast<int>(k / 4 + 1), l.cuenta, euros(l.debe), euros(l.haber)};
            return true;
        });
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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
        std::printf("preparacion_s=%.1f\n", t.elapsed() / 1000.0);
    } catch (const ErrorEjecucion& e) {
        falla(e.error().descripcion);
    }
    std::map<QString, qint64> saldos;  // account -> debit minus credit, in cents
    qint64 total = 0;
    for (long i = 0; i < lineas; ++i) {
        const Linea l = linea(i);
        saldos[l.cuenta] += l.debe - l.haber;
        total += l.debe + l.haber;
    }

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
    struct Paso {
        const char* nombre;
        std::function<void(Conexion&, const QString&)> hacer;
        bool vacia;
    };
    const std::vector<Paso> pasos = {
        {"saldos", saldosDe, false}, {"lectura", lectura, false}, {"carga", cargaLote, true}};
    std::map<std::string, std::vector<double>> vistas, tablas;
    for (int r = 0; r < repeticiones; ++r)
        for (const Paso& p : pasos)
            for (int lado = 0; lado < 2; ++lado) {
                // Sides alternate which goes first, so neither always finds the other's pages warm.
                const bool porVista = (lado == 0) == (r % 2 == 0);
                QElapsedTimer t;
                t.start();
                try {
                    p.hacer(porVista ? usuario : raiz, tabla);
                } catch (const ErrorEjecucion& e) {
                    falla(QString(p.nombre) + ": " + e.error().descripcion);
                }
                (porVista ? vistas : tablas)[p.nombre].push_back(t.nsecsElapsed() / 1e6);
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
    }
    std::printf("memoria_pico_kb=%ld\n", medidas::picoMemoriaKb());
    std::printf("carga_media_fin=%s\n", qPrintable(cargaMedia()));
    usuario.cerrar();
    raiz.cerrar();
    admin.ejecuta("DROP USER IF EXISTS " + admin.literal(kCuenta) + "@'%'");
    esquema::Borra_Base_Datos(admin, kBase);
    return 0;
}
