// Identifiers under concurrent sessions: 8 processes × 5,000 saves each, every save allocating an
// identifier and inserting its row, while sessions end at random (a process closes its session between
// the allocation and the insert, or kills another process's session), some saves are rolled back and
// some bulk loads take a range and insert with explicit identifiers, and rows arrive with their own
// identifiers (as from a synchronisation).
//   VELMO_TEST_SOCKET=... build/bench/ids_concurrentes [repetitions=3] [processes=8] [saves=5000]
// Ours (identificadores::siguienteId / reservaRango) and the reference (the table's largest identifier
// plus one, read just before the insert) alternate. The table has no key on ID, so a repeated identifier
// is stored and counted. Prints per run the rows, repeated identifiers, failed saves and sessions killed,
// min and median time of each side, the children's peak memory, and
// ids_repetidos=<ours> guardados_fallidos=<ours> ids_por_segundo=<our median rate>.
#include "core/conexion.h"
#include "core/esquema.h"
#include "core/identificadores.h"
#include "medidas.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const kTabla = "CARRERA_IDS";

ParametrosConexion parametros(const QString& base)
{
    const QString socket = QProcessEnvironment::systemEnvironment().value("VELMO_TEST_SOCKET");
    return Parametros_Conexion(socket, {}, "root", {}, base);
}

// One child process: `guardados` saves on its own session. Exit code: the saves that failed for any
// reason other than its session being killed (255 at most).
int hijo(const QString& base, int numero, int guardados, bool nuestro)
{
    std::mt19937 azar(static_cast<unsigned>(numero * 7919 + (nuestro ? 1 : 2)));
    Conexion c;
    auto siguiente = [&](Conexion& k) {
        if (nuestro)
            return identificadores::siguienteId(k, kTabla, {}, true);
        const auto r =
            k.consulta(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM ") + kTabla + " WHERE ID < 2000000");
        return static_cast<int>(r.valor(0, 0).toLongLong());
    };
    // A new session; another process may kill it at once, so it tries again.
    auto reabrir = [&] {
        for (int intento = 0;; ++intento) {
            try {
                c.cerrar();
                c.abrir(parametros(base));
                c.ejecuta(
                    "INSERT INTO CARRERA_SESIONES (PROCESO, SESION) VALUES (?, ?) "
                    "ON DUPLICATE KEY UPDATE SESION = VALUES(SESION)",
                    {numero, c.idSesion()});
                return;
            } catch (const ErrorEjecucion&) {
                if (intento >= 5)
                    throw;
            }
        }
    };
    reabrir();
    int fallidos = 0;
    for (int i = 0; i < guardados; ++i) {
        const int tirada = static_cast<int>(azar() % 200);
        for (int intento = 0;; ++intento) {
            try {
                if (tirada < 4) {  // the session ends between the allocation and the insert
                    siguiente(c);
                    reabrir();
                } else if (tirada < 6) {  // kills another process's session
                    const int otro = static_cast<int>(azar() % 8) + 1;
                    const auto s = c.consulta("SELECT SESION FROM CARRERA_SESIONES WHERE PROCESO = ?", {otro});
                    if (s.RecordCount() > 0 && otro != numero) {
                        try {
                            c.ejecuta(QStringLiteral("KILL CONNECTION ") + QString::number(s.valor(0, 0).toLongLong()));
                        } catch (const ErrorEjecucion&) {
                            // that session had already ended: nothing to kill, no save involved
                        }
                    }
                } else if (tirada < 8) {  // a bulk load with its own identifiers
                    constexpr int kBloque = 50;
                    Transaccion t(c);
                    int primero = 0;
                    if (nuestro)
                        primero = identificadores::reservaRango(c, kTabla, {}, true, kBloque);
                    else
                        primero = siguiente(c);
                    for (int k = 0; k < kBloque; ++k)
                        c.ejecuta(QStringLiteral("INSERT INTO ") + kTabla + " (ID, PROCESO) VALUES (?, ?)",
                                  {primero + k, numero});
                    t.commit();
                } else if (tirada < 10) {  // a save rolled back
                    Transaccion t(c);
                    const int id = siguiente(c);
                    c.ejecuta(QStringLiteral("INSERT INTO ") + kTabla + " (ID, PROCESO) VALUES (?, ?)", {id, -numero});
                } else if (tirada < 11) {  // a row that arrives with its identifier
                    // One synchronisation at a time, as in the program, bringing a row well above the
                    // table's largest identifier.
                    c.consulta("SELECT GET_LOCK('carrera_llegadas', 30)");
                    const auto r = c.consulta(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM ") + kTabla +
                                              " WHERE ID < 2000000");
                    c.ejecuta(QStringLiteral("INSERT INTO ") + kTabla + " (ID, PROCESO) VALUES (?, ?)",
                              {r.valor(0, 0).toLongLong() + 1000, 100 + numero});
                    c.consulta("SELECT RELEASE_LOCK('carrera_llegadas')");
                } else {
                    const int id = siguiente(c);
                    c.ejecuta(QStringLiteral("INSERT INTO ") + kTabla + " (ID, PROCESO) VALUES (?, ?)", {id, numero});
                }
                break;
            } catch (const ErrorEjecucion& e) {
                if (c.perdida() && intento < 3) {  // our session was killed: the user saves again
                    reabrir();
                    continue;
                }
                std::fprintf(stderr, "proceso %d: %s\n", numero, e.what());
                ++fallidos;
                if (c.perdida())
                    reabrir();
                break;
            }
        }
    }
    return std::min(fallidos, 255);
}

struct Vuelta {
    double segundos = 0;
    long long filas = 0;
    long long repetidos = 0;
    int fallidos = 0;
};

Vuelta vuelta(Conexion& admin, const QString& base, const char* programa, int procesos, int guardados, bool nuestro)
{
    admin.ejecuta(QStringLiteral("DELETE FROM ") + kTabla);
    admin.ejecuta("DELETE FROM CARRERA_SESIONES");
    admin.ejecuta("DELETE FROM VELMO_CONTADORES_ID WHERE AMBITO = ?", {QString::fromLatin1(kTabla)});
    QElapsedTimer reloj;
    reloj.start();
    std::vector<pid_t> hijos;
    for (int n = 1; n <= procesos; ++n) {
        const pid_t pid = fork();
        if (pid == 0) {
            const std::string b = base.toStdString(), num = std::to_string(n), g = std::to_string(guardados);
            execl(programa, programa, "--hijo", b.c_str(), num.c_str(), g.c_str(), nuestro ? "1" : "0", nullptr);
            _exit(254);
        }
        hijos.push_back(pid);
    }
    Vuelta v;
    for (pid_t pid : hijos) {
        int estado = 0;
        waitpid(pid, &estado, 0);
        v.fallidos += WIFEXITED(estado) ? WEXITSTATUS(estado) : 255;
    }
    v.segundos = reloj.elapsed() / 1000.0;
    const auto r = admin.consulta(
        QStringLiteral("SELECT COUNT(*), COUNT(*) - COUNT(DISTINCT ID), SUM(PROCESO < 0) FROM ") + kTabla);
    v.filas = r.valor(0, 0).toLongLong();
    v.repetidos = r.valor(0, 1).toLongLong();
    if (v.repetidos > 0 && nuestro) {
        const auto d = admin.consulta(QStringLiteral("SELECT ID, GROUP_CONCAT(PROCESO) FROM ") + kTabla +
                                      " GROUP BY ID HAVING COUNT(*) > 1 LIMIT 10");
        for (int i = 0; i < d.RecordCount(); ++i)
            std::fprintf(stderr, "repeated id %lld (processes %s)\n", d.valor(i, 0).toLongLong(),
                         d.valor(i, 1).toString().toUtf8().constData());
    }
    if (r.valor(0, 2).toLongLong() != 0)
        std::fprintf(stderr, "a rolled-back save was stored\n");
    return v;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 6 && std::string(argv[1]) == "--hijo")
        return hijo(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                    std::string(argv[5]) == "1");

    if (QProcessEnvironment::systemEnvironment().value("VELMO_TEST_SOCKET").isEmpty()) {
        std::fprintf(stderr, "VELMO_TEST_SOCKET no está definido (scripts/db start)\n");
        return 2;
    }
    const int repeticiones = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int procesos = argc > 2 ? std::clamp(std::atoi(argv[2]), 2, 8) : 8;
    const int guardados = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5000;
    const QString base = QStringLiteral("velmo_bench_ids_%1").arg(getpid());

    Conexion admin;
    admin.abrir(parametros({}));
    admin.ejecuta("DROP DATABASE IF EXISTS " + base);
    esquema::Crea_Base_Datos(admin, base);
    admin.ejecuta(QStringLiteral("CREATE TABLE ") + kTabla + " (ID INT NOT NULL, PROCESO INT NOT NULL, KEY (ID))");
    admin.ejecuta("CREATE TABLE CARRERA_SESIONES (PROCESO INT PRIMARY KEY, SESION BIGINT NOT NULL)");

    std::vector<double> nuestros, referencia;
    long long repetidos = 0;
    int fallidos = 0;
    bool correcto = true;
    for (int i = 0; i < repeticiones; ++i) {
        for (bool nuestro : {true, false}) {
            const Vuelta v = vuelta(admin, base, argv[0], procesos, guardados, nuestro);
            std::printf("%-10s run %d: %.2f s, %lld rows, %lld repeated ids, %d failed saves\n",
                        nuestro ? "ours" : "reference", i + 1, v.segundos, v.filas, v.repetidos, v.fallidos);
            if (v.filas < procesos * guardados / 2)
                correcto = false;  // too few rows: the run did not do its work
            if (nuestro) {
                nuestros.push_back(v.segundos);
                repetidos += v.repetidos;
                fallidos += v.fallidos;
            } else {
                referencia.push_back(v.segundos);
            }
        }
    }
    rusage uso{};
    getrusage(RUSAGE_CHILDREN, &uso);
    std::printf("ours:      min %.2f s, median %.2f s\n", medidas::minimo(nuestros), medidas::mediana(nuestros));
    std::printf("reference: min %.2f s, median %.2f s\n", medidas::minimo(referencia), medidas::mediana(referencia));
    std::printf("peak memory of a child: %ld KiB\n", uso.ru_maxrss);
    std::printf("ids_repetidos=%lld guardados_fallidos=%d ids_por_segundo=%.0f\n", repetidos, fallidos,
                procesos * guardados / medidas::mediana(nuestros));
    admin.ejecuta("DROP DATABASE " + base);
    return correcto && repetidos == 0 && fallidos == 0 ? 0 : 1;
}
