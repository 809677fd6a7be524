// Fetch of 1,000,000 rows x 8 columns through Abre_Recordset, next to the mariadb client with --quick
// on the same table and query. Needs the private server of scripts/db (VELMO_TEST_SOCKET).
//   VELMO_TEST_SOCKET=... build/bench/odbc_fetch [filas]
#include "core/bd_datos.h"
#include "core/esquema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <sys/resource.h>

namespace {
double cpu(int quien)
{
    rusage r{};
    getrusage(quien, &r);
    return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}
}  // namespace

// Wall times vary with the machine's load; the CPU times of the two clients are printed beside them.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString socket = QProcessEnvironment::systemEnvironment().value("VELMO_TEST_SOCKET");
    if (socket.isEmpty()) {
        std::fprintf(stderr, "VELMO_TEST_SOCKET no está definido (scripts/db start)\n");
        return 2;
    }
    const int filas = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const QString base = "velmo_bench_fetch";
    Conexion admin;
    admin.abrir(Cadena_Conexion(socket, {}, "root", {}, {}));
    admin.odbc().execute("CREATE DATABASE IF NOT EXISTS " + base);
    G_Conexion.abrir(Cadena_Conexion(socket, {}, "root", {}, base));
    auto& c = G_Conexion.odbc();
    c.execute("DROP TABLE IF EXISTS LINEAS");
    c.execute("CREATE TABLE LINEAS (ID INT PRIMARY KEY, ID_PROYECTO INT, AGNO INT, CUENTA VARCHAR(20), "
              "CONCEPTO VARCHAR(60), FECHA DATE, DEBE DECIMAL(18,2), HABER DECIMAL(18,2))");
    c.execute(QString("INSERT INTO LINEAS SELECT seq, 7, 2024, CONCAT('5720', seq % 1000), "
                      "CONCAT('Asiento de prueba número ', seq), DATE '2024-01-01' + INTERVAL (seq % 365) DAY, "
                      "(seq % 100000) / 100, (seq % 777) / 100 FROM seq_1_to_%1").arg(filas));
    const QString sql = "SELECT ID, ID_PROYECTO, AGNO, CUENTA, CONCEPTO, FECHA, DEBE, HABER FROM LINEAS";

    QElapsedTimer t;
    t.start();
    const double cpuHijos = cpu(RUSAGE_CHILDREN);
    QProcess cliente;
    cliente.setStandardOutputFile(QProcess::nullDevice());
    cliente.start("mariadb", {"--no-defaults", "--quick", "--batch", "-S", socket, "-uroot", base, "-e", sql});
    cliente.waitForFinished(-1);
    const double tCliente = t.nsecsElapsed() / 1e9;
    const double cpuCliente = cpu(RUSAGE_CHILDREN) - cpuHijos;

    const double cpuAntes = cpu(RUSAGE_SELF);
    t.restart();
    long err = 0;
    Recordset rs = BD_Datos::Abre_Recordset(sql, err);
    const double tNuestro = t.nsecsElapsed() / 1e9;
    const double cpuNuestro = cpu(RUSAGE_SELF) - cpuAntes;
    if (err != 0 || rs.RecordCount() != filas) {
        std::fprintf(stderr, "lectura incompleta: %ld filas, error %ld\n", rs.RecordCount(), err);
        return 1;
    }
    rs.Close();
    admin.odbc().execute("DROP DATABASE " + base);
    std::printf("filas=%d reloj: cliente_mariadb_quick=%.3fs Abre_Recordset=%.3fs razon=%.2f | "
                "cpu: cliente=%.3fs Abre_Recordset=%.3fs razon=%.2f\n",
                filas, tCliente, tNuestro, tNuestro / tCliente, cpuCliente, cpuNuestro, cpuNuestro / cpuCliente);
    return 0;
}
