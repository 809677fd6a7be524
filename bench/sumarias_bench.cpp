// Balances of a lead schedule on a large journal: the schedule's lines computed by Carga_Array_Saldos
// (the stored statement reads the schedule's accounts through the journal's account index), against
// plain grouped reads, one per schedule account by its prefix, that give the same sums. Runs
// interleaved; every line of every run is checked against the balances the generator kept.
//   sumarias_bench [lineas=1000000] [repeticiones=5]
#include "base_bench.h"
#include "medidas.h"

#include "core/mensajes.h"
#include "schedules/saldos_sumaria.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>

#include <cstdio>
#include <map>
#include <random>

using saldos_sumaria::Importe;

namespace {

constexpr int kProyectoBench = 1;
// Twenty-four account groups of even weight: the schedule's five accounts take about a sixth of the lines,
// as a schedule of a client's ledger does.
const char* const kGruposBench[] = {"430", "400", "410", "572", "472", "600", "621", "700", "100", "112", "129", "170",
                                    "210", "218", "281", "300", "460", "475", "520", "623", "625", "628", "640", "705"};
const char* const kMarcasBench[] = {"NOR", "NOR", "NOR", "NOR", "APE", "AJU", "REC", "AJP", ""};

struct LineaEsperada {
    QString cuenta;
    int bloque;
    Importe act = 0, aju = 0, ant = 0;
};

// The column rule written out on its own, so the bench does not check the program with itself.
void suma(LineaEsperada& l, bool anterior, const QString& marca, Importe importe)
{
    if (marca == "AJP" || marca == "REP")
        return;
    if (anterior)
        l.ant += importe;
    else if (marca == "AJU" || marca == "REC")
        l.aju += importe;
    else
        l.act += importe;
}

void preparaBench(Conexion& c)
{
    c.ejecuta(
        "INSERT INTO PRO_CON_SUMARIA_GRUPOS (COD_PLAN, ID_PROYECTO, CODIGO, POR_DEFECTO) VALUES ('P', 1, 'G', 1)");
    const std::pair<int, const char*> lineas[] = {{1, "430"}, {1, "572"}, {1, "4000"}, {2, "600"}, {2, "6210"}};
    for (const auto& [bloque, cuenta] : lineas) {
        c.ejecuta(
            "INSERT INTO PRO_CON_SUMARIA_II_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, BLOQUE, CUENTA) "
            "VALUES ('P', 1, 'G', '100', ?, ?)",
            {bloque, cuenta});
        c.ejecuta(
            "INSERT IGNORE INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, DESCRIPCION) "
            "VALUES ('P', 1, ?, 'M', 'Cuenta')",
            {cuenta});
    }
    c.ejecuta(
        "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, ASTO_REGULARIZACION, ASTO_CIERRE) "
        "VALUES (1, 1, 'E', 'DIARIO', 2025, 1, 7, 8), (2, 1, 'E', 'DIARIO', 2024, 1, NULL, NULL)");
    c.ejecuta(
        "INSERT INTO PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS (TIPO, ID_PROYECTO, COD_BALANCE, ACTIVO, AGNO_ACTUAL, "
        "VERSION_ACTUAL, ID_PROYECTO_ANTERIOR, AGNO_ANTERIOR, VERSION_ANTERIOR) VALUES ('BTS', 1, 'M', 1, 2025, 1, "
        "1, 2024, 1)");
}

// Writes `lineas` journal lines of 2025 and half as many of 2024 and returns the expected schedule lines.
std::vector<LineaEsperada> generaBench(Conexion& c, qint64 lineas)
{
    std::vector<LineaEsperada> esperadas = {{"4000", 1}, {"430", 1}, {"572", 1}, {"600", 2}, {"6210", 2}};
    std::mt19937_64 azar(2025);
    qint64 i = 0;
    const qint64 total = lineas + lineas / 2;
    c.cargaMasiva(
        "PRO_CON_DATOS_ASIENTOS",
        {"ID", "ID_PROYECTO", "AGNO", "VERSION", "NUMERO_ASIENTO", "CUENTA", "IMPORTE_DEBE", "IMPORTE_HABER", "MARCA"},
        [&](QVector<QVariant>& fila) {
            if (i >= total)
                return false;
            const bool anterior = i >= lineas;
            const int numero = int((anterior ? i - lineas : i) / 3) + 1;
            const QString cuenta = QString::fromLatin1(kGruposBench[azar() % 24]) +
                                   QString::number(azar() % 1000000).rightJustified(6, '0');
            const QString marca = QString::fromLatin1(kMarcasBench[azar() % 9]);
            const Importe centimos = Importe(azar() % 100000) - 30000;
            fila = {i + 1,
                    kProyectoBench,
                    anterior ? 2024 : 2025,
                    1,
                    numero,
                    cuenta,
                    QString::number(std::max<Importe>(centimos, 0) / 100.0, 'f', 2),
                    QString::number(std::max<Importe>(-centimos, 0) / 100.0, 'f', 2),
                    marca};
            if (anterior || (numero != 7 && numero != 8))
                for (LineaEsperada& l : esperadas)
                    if (cuenta.startsWith(l.cuenta))
                        suma(l, anterior, marca, centimos);
            ++i;
            return true;
        });
    return esperadas;
}

// The reference: one plain grouped read per schedule account, the account as a constant prefix (the
// schedule's accounts here belong to no common family, so each line's sum is its prefix's).
const char* const kReferenciaBench =
    "SELECT MARCA, SUM(IMPORTE_DEBE - IMPORTE_HABER) AS TOTAL_SALDO FROM PRO_CON_DATOS_ASIENTOS WHERE "
    "ID_PROYECTO = 1 AND AGNO = ? AND VERSION = 1 AND CUENTA LIKE ? AND COALESCE(NUMERO_ASIENTO, -2) NOT IN (?, ?) "
    "GROUP BY MARCA";

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    mensajes::guion();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const qint64 lineas = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const int reps = argc > 2 ? std::atoi(argv[2]) : 5;
    G_Conexion = base_bench::abrirBase(base_bench::socket(), "velmo_bench_sumarias");
    Conexion& c = G_Conexion;
    preparaBench(c);
    const std::vector<LineaEsperada> esperadas = generaBench(c, lineas);
    c.ejecuta("ANALYZE TABLE PRO_CON_DATOS_ASIENTOS");

    saldos_sumaria::Contexto ctx;
    ctx.Codigo_Sumaria = "100";
    if (!saldos_sumaria::Carga_Parametros_Balance(c, ctx, kProyectoBench, "P", 0)) {
        std::fprintf(stderr, "ERROR: sin contexto: %s\n", qPrintable(mensajes::textos().join(" / ")));
        return 1;
    }
    std::vector<double> nuestro, referencia;
    bool bien = true;
    for (int r = 0; r < reps; ++r) {
        QElapsedTimer t;
        t.start();
        std::vector<saldos_sumaria::Linea_Sumaria> obtenidas;
        saldos_sumaria::Carga_Array_Saldos(c, ctx, obtenidas);
        nuestro.push_back(t.nsecsElapsed() / 1e6);
        bien = bien && obtenidas.size() == esperadas.size();
        for (size_t k = 0; bien && k < esperadas.size(); ++k) {
            const auto& o = obtenidas[k];
            const auto& e = esperadas[k];
            if (o.Cuenta != e.cuenta || o.Bloque != e.bloque || o.Saldo_Actual != e.act || o.Ajustes != e.aju ||
                o.Ajustado != e.act + e.aju || o.Saldo_Anterior != e.ant) {
                std::fprintf(stderr, "ERROR linea %s/%d: %lld %lld %lld frente a %lld %lld %lld\n",
                             qPrintable(e.cuenta), e.bloque, (long long)o.Saldo_Actual, (long long)o.Ajustes,
                             (long long)o.Saldo_Anterior, (long long)e.act, (long long)e.aju, (long long)e.ant);
                bien = false;
            }
        }

        t.restart();
        QHash<QString, Importe> act, ant;
        for (const auto& [agno, a, b] : {std::tuple{2025, 7, 8}, std::tuple{2024, 0, 0}})
            for (const auto& e : esperadas) {
                Recordset rs = c.consulta(kReferenciaBench, {agno, e.cuenta + '%', a, b});
                for (; !rs.Eof(); rs.MoveNext()) {
                    const QString marca = rs.Fields(0).toString();
                    if (marca == "AJP" || marca == "REP")
                        continue;
                    (agno == 2025 ? act : ant)[e.cuenta + '/' + QString::number(e.bloque)] +=
                        qRound64(rs.Fields(1).toDouble() * 100);
                }
            }
        referencia.push_back(t.nsecsElapsed() / 1e6);
        for (const auto& e : esperadas) {
            const QString clave = e.cuenta + '/' + QString::number(e.bloque);
            if (act.value(clave) != e.act + e.aju || ant.value(clave) != e.ant) {
                std::fprintf(stderr, "ERROR referencia %s\n", qPrintable(clave));
                bien = false;
            }
        }
        std::printf("rep %d: nuestro %.1f ms, referencia %.1f ms\n", r + 1, nuestro.back(), referencia.back());
    }
    if (!bien || !mensajes::textos().isEmpty()) {
        std::fprintf(stderr, "ERROR: valores o mensajes: %s\n", qPrintable(mensajes::textos().join(" / ")));
        return 1;
    }
    std::printf("lineas_diario=%lld\n", (long long)(lineas + lineas / 2));
    std::printf("sumaria_nuestro_min_ms=%.1f\nsumaria_nuestro_med_ms=%.1f\n", medidas::minimo(nuestro),
                medidas::mediana(nuestro));
    std::printf("sumaria_referencia_min_ms=%.1f\nsumaria_referencia_med_ms=%.1f\n", medidas::minimo(referencia),
                medidas::mediana(referencia));
    std::printf("razon_sumaria=%.3f\n", medidas::mediana(nuestro) / medidas::mediana(referencia));
    std::printf("pico_memoria_kb=%ld\n", medidas::picoMemoriaKb());
    return 0;
}
