// A project with one journal version of many lines synchronised to an empty laptop database, as the
// auditor waits for it: our run (the plan and the journal element imported, in the run's transaction over
// both databases) against `mariadb-dump` of the same tables and rows (in the companion databases, where the
// tables are) piped into `mariadb` on another empty database, interleaved in one run.
//   VELMO_TEST_SOCKET=... VELMO_TEST2_SOCKET=... build/bench/sinc_bench [lines=1000000] [repetitions=3]
// The server's database is on the first private server, the laptop's and the reference's on the second
// (`scripts/db start` twice): a run's transaction spans two servers.
// The server's database holds the project with the shipped template plan, the data-source parameters and a
// journal version of `lines` lines built on the server (deterministic amounts, every entry balanced); the
// laptop's and the reference's databases start each repetition without a row of the project (emptied
// outside the timing). After every repetition both copies are checked against the origin: row count, sums
// of debits and credits to the cent and a checksum of every column of every line.
// Prints min and median of each side, our process's peak memory (the run reads the lines as a stream),
// and razon_sinc=<our median / the reference's median>.
#include "base_bench.h"
#include "core/mensajes.h"
#include "medidas.h"
#include "proceso.h"
#include "sync/ejecucion.h"
#include "sync/traspasos.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kProyectoSinc = 1;
const QString kOrigen = QStringLiteral("velmo_bench_sinc_servidor");
const QString kPortatil = QStringLiteral("velmo_bench_sinc_portatil");
const QString kReferencia = QStringLiteral("velmo_bench_sinc_referencia");

// The tables a journal element moves with its plan, in the order the run moves them.
const char* const kTablasSinc[] = {"PRO_CON_CUENTAS_CONTABLES", "PRO_CON_PLANES_CONTABLES",
                                   "PRO_CON_SUMARIA_CAB",       "PRO_CON_SUMARIA_DET",
                                   "PRO_CON_SUMARIA_GRUPOS",    "PRO_CON_SUMARIA_II_CAB",
                                   "PRO_CON_SUMARIA_II_DET",    "PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS",
                                   "PRO_CON_BALANCES_CAB",      "PRO_CON_BALANCES_DET",
                                   "PRO_CON_DATOS_ASIENTOS",    "PRO_CON_DATOS_ASIENTOS_ESPECIALES",
                                   "PRO_IMPORT_EXPORT"};

[[noreturn]] void fallaSinc(const QString& texto)
{
    std::fprintf(stderr, "ERROR: %s\n", qPrintable(texto));
    std::exit(1);
}

void proyecto(Conexion& c)
{
    c.ejecuta("INSERT IGNORE INTO USU_CLIENTES (ID, CODIGO, RAZON_SOCIAL) VALUES (1, 'C1', 'Cliente Uno, S.A.')");
    c.ejecuta("INSERT IGNORE INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, CLIENTE) VALUES (?, 'P1', 'Auditoría', 1)",
              {kProyectoSinc});
}

// The origin: the project, its plan from the installation's template, the parameters and the journal.
void construyeOrigen(Conexion& c, long long lineas)
{
    proyecto(c);
    for (const char* t : {"CUENTAS_CONTABLES", "PLANES_CONTABLES", "SUMARIA_CAB", "SUMARIA_DET", "SUMARIA_GRUPOS",
                          "SUMARIA_II_CAB", "SUMARIA_II_DET", "BALANCES_CAB", "BALANCES_DET"}) {
        const QString destino = QStringLiteral("PRO_CON_") + QLatin1String(t);
        const Recordset r = c.consulta("SELECT * FROM " + destino + " WHERE 1 = 0");
        QStringList lista;
        for (int i = 0; i < r.FieldCount(); ++i)
            lista << (r.Column(i).name.compare("ID_PROYECTO", Qt::CaseInsensitive) == 0 ? QStringLiteral("?")
                                                                                        : r.Column(i).name);
        c.ejecuta(
            QStringLiteral("INSERT INTO %1 SELECT %2 FROM USU_CON_%3").arg(destino, lista.join(','), QLatin1String(t)),
            {kProyectoSinc});
    }
    c.ejecuta(
        "INSERT INTO PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS (TIPO, ID_PROYECTO, COD_BALANCE, ACTIVO, "
        "DESCRIPCION_ACTUAL, AGNO_ACTUAL, VERSION_ACTUAL) VALUES ('BTS', ?, 'BAL', 1, 'Diario 2009', 2009, 1)",
        {kProyectoSinc});
    c.ejecuta(
        "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, DESCRIPCION, FECHA_DATOS, "
        "REGISTROS) VALUES (1, ?, 'E', 'DIARIO', 2009, 1, 'Diario 2009', '2009-12-31', ?)",
        {kProyectoSinc, lineas});
    // Entries of two lines: the odd line a debit of a varying amount on one of the plan's accounts, the even
    // line the same credit on another.
    c.ejecuta(
        "CREATE TEMPORARY TABLE CUENTAS_BENCH (N INT PRIMARY KEY, CODIGO VARCHAR(50)) "
        "SELECT ROW_NUMBER() OVER (ORDER BY CODIGO) - 1 AS N, CODIGO FROM PRO_CON_CUENTAS_CONTABLES "
        "WHERE ID_PROYECTO = ? GROUP BY CODIGO",
        {kProyectoSinc});
    const int cuentas = c.consulta("SELECT COUNT(*) FROM CUENTAS_BENCH").valor(0, 0).toInt();
    if (cuentas < 2)
        fallaSinc("el plan de la instalación no tiene cuentas");
    c.ejecuta(QStringLiteral(
                  "INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, FECHA, "
                  "CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER, MANUAL, MARCA, CONTRAPARTIDA, NUMERO_FACTURA, "
                  "NUMERO_DOCUMENTO) "
                  "SELECT S.SEQ, ?, 2009, 1, (S.SEQ + 1) DIV 2, '2009-01-01' + INTERVAL (S.SEQ MOD 365) DAY, "
                  "K.CODIGO, CONCAT('Factura ', (S.SEQ + 1) DIV 2, IF(S.SEQ MOD 7 = 0, ' \\\\ c/ \"pago\"\\t|', '')), "
                  "IF(S.SEQ MOD 2 = 1, ((S.SEQ + 1) DIV 2 * 7919 MOD 1000000) / 100, 0), "
                  "IF(S.SEQ MOD 2 = 0, ((S.SEQ + 1) DIV 2 * 7919 MOD 1000000) / 100, 0), "
                  "'N', NULL, NULL, IF(S.SEQ MOD 3 = 0, CONCAT('F-', S.SEQ), NULL), NULL "
                  "FROM seq_1_to_%1 S JOIN CUENTAS_BENCH K ON K.N = (S.SEQ * 13 + S.SEQ MOD 2) MOD %2")
                  .arg(lineas)
                  .arg(cuentas),
              {kProyectoSinc});
    c.ejecuta("DROP TEMPORARY TABLE CUENTAS_BENCH");
}

// What every copy must equal: the lines' count, sums and a checksum of all their columns, and each other
// table's row count.
QString huella(Conexion& c)
{
    QStringList partes;
    const Recordset r = c.consulta(
        "SELECT COUNT(*), SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER), "
        "SUM(CRC32(CONCAT_WS('|', ID, NUMERO_ASIENTO, FECHA, CUENTA, CONCEPTO, "
        "IMPORTE_DEBE, IMPORTE_HABER, MANUAL, MARCA, CONTRAPARTIDA, NUMERO_FACTURA, "
        "NUMERO_DOCUMENTO, ISNULL(NUMERO_FACTURA)))) FROM PRO_CON_DATOS_ASIENTOS "
        "WHERE ID_PROYECTO = ?",
        {kProyectoSinc});
    for (int i = 0; i < r.FieldCount(); ++i)
        partes << r.Fields(i).toString();
    for (const char* t : kTablasSinc)
        partes << QLatin1String(t) + '=' +
                      c.consulta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_PROYECTO = ?").arg(QLatin1String(t)),
                                 {kProyectoSinc})
                          .Fields(0)
                          .toString();
    return partes.join(' ');
}

void vacia(Conexion& c)
{
    for (const char* t : kTablasSinc)
        base_bench::vaciaTabla(c, QString::fromLatin1(t));
    c.ejecuta("DELETE FROM PRO_SINCRONIZACION");
    c.ejecuta("DELETE FROM VELMO_SINC_EJECUCIONES");
}

sinc::FilaElemento filaSinc(const char* codigo, const QString& nombre, const QString& referencia)
{
    sinc::FilaElemento f;
    f.grupos = nombre;
    f.grupoElemento = QStringLiteral("GRUPO_CONTABLE");
    f.codigoElemento = QString::fromLatin1(codigo);
    f.referenciaFichero = referencia;
    f.estado = QStringLiteral("M");
    f.master = true;
    return f;
}

// Our run, on connections of its own to both databases: seconds from opening them to the run's end.
double nuestro(const QString& socket, const QString& socket2)
{
    QElapsedTimer t;
    t.start();
    Conexion servidor;
    servidor.abrir(Parametros_Conexion(socket, {}, "root", {}, kOrigen));
    Conexion portatil;
    portatil.abrir(Parametros_Conexion(socket2, {}, "root", {}, kPortatil));
    sinc::Ejecucion e;
    e.ctx = {&servidor, &portatil, kProyectoSinc, true, QStringLiteral("BENCH")};
    e.procedimientos = {};
    sinc::registraTraspasosContables(e.procedimientos);
    sinc::Filas filas{filaSinc("PLAN_CONTABLE", "PLAN_CONTABLE", "PLAN_CONTABLE"),
                      filaSinc("ASIENTOS", "Diario 2009", "2009$1")};
    if (sinc::Proceso_Sincronizar(e, filas) != sinc::Resultado::Confirmada)
        fallaSinc("la sincronización no se ha confirmado: " + mensajes::textos().join(" / "));
    return t.nsecsElapsed() / 1e9;
}

medidas::Proceso referencia(const QString& socket, const QString& socket2)
{
    QString tablas;
    for (const char* t : kTablasSinc)
        tablas += ' ' + QLatin1String(t);
    const QString orden = QStringLiteral(
                              "mariadb-dump -S '%1' -uroot --no-create-info --skip-triggers "
                              "--single-transaction --where='ID_PROYECTO=%2' %3%4 | mariadb -S '%5' -uroot %6")
                              .arg(socket)
                              .arg(kProyectoSinc)
                              .arg(esquema::baseDeDatos(kOrigen), tablas, socket2, esquema::baseDeDatos(kReferencia));
    return medidas::ejecuta({"sh", "-c", orden.toStdString()}, "/dev/null");
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    mensajes::guion();
    const long long lineas = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const int repeticiones = argc > 2 ? std::atoi(argv[2]) : 3;
    const QString socket = base_bench::socket();
    const QString socket2 = qEnvironmentVariable("VELMO_TEST2_SOCKET");
    if (socket2.isEmpty())
        fallaSinc("VELMO_TEST2_SOCKET no está definido (un segundo servidor: scripts/db start)");

    Conexion origen = base_bench::abrirBase(socket, kOrigen);
    Conexion portatil = base_bench::abrirBase(socket2, kPortatil);
    Conexion ref = base_bench::abrirBase(socket2, kReferencia);
    QElapsedTimer t;
    t.start();
    construyeOrigen(origen, lineas);
    const QString esperada = huella(origen);
    std::printf("lineas=%lld\nconstruccion_s=%.2f\n", lineas, t.nsecsElapsed() / 1e9);
    proyecto(portatil);
    const long memoriaAntes = medidas::picoMemoriaKb();

    std::vector<double> nuestros;
    std::vector<double> referencias;
    long memoriaReferencia = 0;
    for (int i = 0; i < repeticiones; ++i) {
        // Interleaved, each side's turn first in alternate repetitions.
        for (int lado : i % 2 ? std::vector<int>{1, 0} : std::vector<int>{0, 1}) {
            if (lado == 0) {
                // The server holds the master again, as before the first run (an administrator's "Actualizar
                // servidor a master"): every repetition takes it, none brings a copy of the one before.
                origen.ejecuta("DELETE FROM PRO_SINCRONIZACION");
                origen.ejecuta("DELETE FROM VELMO_SINC_EJECUCIONES");
                vacia(portatil);
                nuestros.push_back(nuestro(socket, socket2));
                if (huella(portatil) != esperada)
                    fallaSinc("la copia de la sincronización no es igual al origen: " + huella(portatil) + " / " +
                              esperada);
            } else {
                vacia(ref);
                const medidas::Proceso p = referencia(socket, socket2);
                referencias.push_back(p.segundos);
                memoriaReferencia = std::max(memoriaReferencia, p.memoriaKb);
                if (huella(ref) != esperada)
                    fallaSinc("la copia de referencia no es igual al origen: " + huella(ref) + " / " + esperada);
            }
        }
        std::printf("repeticion=%d sinc_s=%.3f referencia_s=%.3f\n", i + 1, nuestros.back(), referencias.back());
        std::fflush(stdout);
    }
    const double mediaNuestra = medidas::mediana(nuestros);
    const double mediaReferencia = medidas::mediana(referencias);
    std::printf("sinc_min_s=%.3f\nsinc_mediana_s=%.3f\n", medidas::minimo(nuestros), mediaNuestra);
    std::printf("referencia_min_s=%.3f\nreferencia_mediana_s=%.3f\n", medidas::minimo(referencias), mediaReferencia);
    std::printf("memoria_pico_sinc_kb=%ld\nmemoria_pico_antes_kb=%ld\nmemoria_pico_referencia_kb=%ld\n",
                medidas::picoMemoriaKb(), memoriaAntes, memoriaReferencia);
    std::printf("razon_sinc=%.3f\n", mediaNuestra / mediaReferencia);
    return 0;
}
