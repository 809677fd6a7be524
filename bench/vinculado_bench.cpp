// A linked document on a large journal: a model of 2,000 assignments (auxiliary-account debits, credits
// and balances, major-account balances, lead-schedule blocks and fixed values) evaluated into a workbook
// from the stored model, against one grouped read of the same version's balances by account, from which
// the same figures are added up; and the same model with half its sources without adjustments. Runs
// interleaved, the first side rotated every repetition; every cell of every run is checked to the cent
// against the balances the generator kept.
//   vinculado_bench [lineas=1000000] [repeticiones=5]
#include "base_bench.h"
#include "medidas.h"

#include "core/mensajes.h"
#include "core/tanda_diario.h"
#include "linkdocs/calculo.h"
#include "platform/spreadsheet/workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>

#include <functional>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

constexpr int kMayores = 200;    // major accounts 100..299
constexpr int kAuxiliares = 10;  // auxiliary accounts of each: 2,000 in all
constexpr int kModeloBench = 1;
// The same cells with half their account sources without adjustments: two combinations of options in one
// data set, which the grouped read cannot share.
constexpr int kModeloMezcla = 2;
const char* const kMarcasVinc[] = {"NOR", "NOR", "NOR", "NOR", "NOR", "APE", "AJU", "REC", "AJP", "REP"};

QString auxiliar(int mayor, int k)
{
    return QString::number(100 + mayor) + QString::number(k + 1).rightJustified(5, '0');
}

struct Saldos {
    qint64 debe = 0, haber = 0;
};
// The balances by account with every posted entry, and without adjustments and reclassifications.
struct SaldosJuego {
    QHash<QString, Saldos> con, sin;
};

// The journal: `lineas` lines of 2025 version 1 spread evenly over the auxiliary accounts.
SaldosJuego generaVinc(Conexion& c, qint64 lineas)
{
    SaldosJuego saldos;
    std::mt19937_64 azar(53);
    qint64 i = 0;
    c.cargaMasiva(
        "PRO_CON_DATOS_ASIENTOS",
        {"ID", "ID_PROYECTO", "AGNO", "VERSION", "NUMERO_ASIENTO", "CUENTA", "IMPORTE_DEBE", "IMPORTE_HABER", "MARCA"},
        [&](QVector<QVariant>& fila) {
            if (i >= lineas)
                return false;
            const int mayor = int(azar() % kMayores);
            const QString cuenta = auxiliar(mayor, int(azar() % kAuxiliares));
            const QString marca = QString::fromLatin1(kMarcasVinc[azar() % 10]);
            const qint64 centimos = qint64(azar() % 100000) - 30000;
            const qint64 debe = std::max<qint64>(centimos, 0), haber = std::max<qint64>(-centimos, 0);
            fila = {i + 1,
                    1,
                    2025,
                    1,
                    int(i / 3) + 10,
                    cuenta,
                    calculo::Importe{debe, 2}.texto(u'.'),
                    calculo::Importe{haber, 2}.texto(u'.'),
                    marca};
            if (marca != "AJP" && marca != "REP") {
                saldos.con[cuenta].debe += debe;
                saldos.con[cuenta].haber += haber;
                if (marca != "AJU" && marca != "REC") {
                    saldos.sin[cuenta].debe += debe;
                    saldos.sin[cuenta].haber += haber;
                }
            }
            ++i;
            return true;
        });
    return saldos;
}

struct Asig {
    QString propiedad, valor, bloque;
};

// The adjustments option of cell `i` of the mixed model: every other cell without them.
int conAjustesMezcla(std::size_t i)
{
    return int(i % 2);
}

// The model: 1,800 auxiliary-account figures, 50 major balances, 50 schedule blocks (one major account
// each) and 100 fixed values, one cell each.
std::vector<Asig> preparaVinc(Conexion& c)
{
    c.ejecuta(
        "INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, ES, TIPO, AGNO, VERSION, FECHA_DATOS) VALUES "
        "(1, 1, 'E', 'DIARIO', 2025, 1, '2025-12-31')");
    c.ejecuta(
        "INSERT INTO PRO_CON_SUMARIA_GRUPOS (COD_PLAN, ID_PROYECTO, CODIGO, POR_DEFECTO) VALUES ('P', 1, 'G', 1)");
    c.ejecuta(
        "INSERT INTO PRO_CON_BALANCES_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, TIPO, ACTIVO) VALUES "
        "('P', 1, 'G', 'M', 'BTS', 1)");
    c.ejecuta(
        "INSERT INTO PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS (TIPO, ID_PROYECTO, COD_BALANCE, ACTIVO, AGNO_ACTUAL, "
        "VERSION_ACTUAL) VALUES ('BTS', 1, 'M', 1, 2025, 1)");
    int n = 0;
    c.cargaMasiva(
        "PRO_CON_CUENTAS_CONTABLES", {"COD_PLAN", "ID_PROYECTO", "CODIGO", "CTA_PADRE", "CLASE_CTA", "DESCRIPCION"},
        [&](QVector<QVariant>& fila) {
            if (n >= kMayores * (kAuxiliares + 1))
                return false;
            const int mayor = n / (kAuxiliares + 1), k = n % (kAuxiliares + 1);
            fila = k == 0 ? QVector<QVariant>{"P", 1, QString::number(100 + mayor), QVariant(), "M", "Mayor"}
                          : QVector<QVariant>{"P", 1,         auxiliar(mayor, k - 1), QString::number(100 + mayor),
                                              "A", "Auxiliar"};
            ++n;
            return true;
        });
    std::vector<Asig> a;
    const char* kinds[] = {"DEBE_SUBCTA", "HABER_SUBCTA", "SALDO_SUBCTA"};
    for (int i = 0; i < 1800; ++i)
        a.push_back({kinds[i % 3], auxiliar(i / kAuxiliares, i % kAuxiliares), {}});
    for (int i = 0; i < 50; ++i)
        a.push_back({"SALDO_MAYOR", QString::number(100 + i * 4), {}});
    for (int i = 0; i < 50; ++i) {
        const QString sumaria = QString::number(i + 1);
        c.ejecuta(
            "INSERT INTO PRO_CON_SUMARIA_II_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, BLOQUE, CUENTA) VALUES "
            "('P', 1, 'G', ?, 1, ?)",
            {sumaria, QString::number(102 + i * 4)});
        a.push_back({"SALDO_SUMARIA", sumaria, "1"});
    }
    for (int i = 0; i < 100; ++i)
        a.push_back({"VALOR", QString::number(i) + ",25", {}});
    c.ejecuta(
        "INSERT INTO USU_DOCUMENTOS_VINCULADOS_CAB (ID, ID_PROYECTO, CODIGO, ID_DOCUMENTO) VALUES (1, 0, 'B', 0), "
        "(2, 0, 'M', 0)");
    std::size_t k = 0;
    c.cargaMasiva("USU_DOCUMENTOS_VINCULADOS_DET",
                  {"ID", "HOJA", "COLUMNA", "FILA", "PROPIEDAD", "ORDEN", "VALOR", "JUEGO_DE_DATOS", "BLOQUE",
                   "MULTIPLICADOR", "CAMBIO_MONEDA", "ASIENTO_APERTURA", "CON_AJUSTES"},
                  [&](QVector<QVariant>& fila) {
                      if (k >= 2 * a.size())
                          return false;
                      const bool mezcla = k >= a.size();
                      const std::size_t i = k % a.size();
                      const Asig& x = a[i];
                      fila = {mezcla ? kModeloMezcla : kModeloBench,
                              1,
                              "B",
                              int(i) + 1,
                              x.propiedad,
                              0,
                              x.valor,
                              1,
                              x.bloque.isEmpty() ? QVariant() : QVariant(x.bloque),
                              1,
                              0,
                              1,
                              mezcla ? conAjustesMezcla(i) : 1};
                      ++k;
                      return true;
                  });
    return a;
}

// The figure of one assignment from balances by account, in cents.
qint64 figura(const Asig& x, const QHash<QString, Saldos>& s)
{
    if (x.propiedad == "VALOR")
        return x.valor.section(',', 0, 0).toLongLong() * 100 + 25;
    if (x.propiedad.endsWith("_SUBCTA")) {
        const Saldos v = s.value(x.valor);
        return x.propiedad.startsWith("DEBE") ? v.debe : x.propiedad.startsWith("HABER") ? v.haber : v.debe - v.haber;
    }
    const int mayor = (x.propiedad == "SALDO_SUMARIA" ? 102 + (x.valor.toInt() - 1) * 4 : x.valor.toInt()) - 100;
    qint64 t = 0;
    for (int k = 0; k < kAuxiliares; ++k) {
        const Saldos v = s.value(auxiliar(mayor, k));
        t += v.debe - v.haber;
    }
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    mensajes::guion();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const qint64 lineas = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const int reps = argc > 2 ? std::atoi(argv[2]) : 5;
    G_Conexion = base_bench::abrirBase(base_bench::socket(), "velmo_bench_vinculado");
    Conexion& c = G_Conexion;
    const std::vector<Asig> modelo = preparaVinc(c);
    const SaldosJuego saldos = generaVinc(c, lineas);
    c.ejecuta("ANALYZE TABLE PRO_CON_DATOS_ASIENTOS");

    calculo::Parametros_Balance p;
    if (!calculo::Carga_Parametros_Balance(c, 1, "P", p)) {
        std::fprintf(stderr, "ERROR: sin parámetros: %s\n", qPrintable(mensajes::textos().join(" / ")));
        return 1;
    }
    const auto lista = calculo::Carga_Importaciones(c, 1);
    const auto fila = calculo::Asigna_Juegos_de_Datos(lista, p.juegos[0]);
    if (!fila) {
        std::fprintf(stderr, "ERROR: juego de datos sin importación\n");
        return 1;
    }
    calculo::Contexto ctx;
    ctx.proyecto = 1;
    ctx.plan = p.Cod_Plan;
    ctx.grupo = p.Cod_Grupo;
    ctx.juegos[0] = calculo::juegoDe(c, lista[*fila]);

    std::vector<double> nuestro, mezcla, referencia;
    bool bien = true;
    // Ours: the stored model evaluated into a workbook, as the window's "Recalcular" does.
    auto correNuestro = [&](int idModelo, std::vector<double>& tiempos) {
        QElapsedTimer t;
        t.start();
        const auto filas = calculo::leerAsignaciones(c, idModelo);
        spreadsheet::Workbook libro;
        calculo::Definiciones def;
        const auto res = calculo::Carga_Grid(c, ctx, filas, libro, def, {});
        tiempos.push_back(t.nsecsElapsed() / 1e6);
        bien = bien && res.completa && res.leidas == int(modelo.size());
        for (std::size_t k = 0; bien && k < modelo.size(); ++k) {
            const bool sinAjustes = idModelo == kModeloMezcla && conAjustesMezcla(k) == 0;
            const qint64 e = figura(modelo[k], sinAjustes ? saldos.sin : saldos.con);
            const QString entrada = libro.entry(0, {int(k), 1}, calculo::localeHoja());
            if (QString(entrada).replace(',', '.') != '=' + calculo::Importe{e, 2}.texto(u'.') ||
                std::llround(libro.value(0, {int(k), 1}).number * 100) != e) {
                std::fprintf(stderr, "ERROR celda B%zu: %s frente a %lld\n", k + 1, qPrintable(entrada), (long long)e);
                bien = false;
            }
        }
    };
    // The reference: one grouped read of the version's balances by account, the figures added up from it.
    // It reads what ours reads: the version's current load, named as a value, through the account index.
    auto correReferencia = [&] {
        QElapsedTimer t;
        t.start();
        QHash<QString, Saldos> grupo;
        Recordset rs = c.consulta(
            "SELECT CUENTA, SUM(IMPORTE_DEBE), SUM(IMPORTE_HABER) FROM PRO_CON_DATOS_ASIENTOS_POR_CUENTA WHERE "
            "ID_PROYECTO = 1 AND AGNO = 2025 AND VERSION = 1 AND TANDA = ? AND MARCA NOT IN ('AJP','REP') GROUP "
            "BY CUENTA",
            {tanda_diario::actual(c, 1, 2025, 1)});
        for (; !rs.Eof(); rs.MoveNext())
            grupo[rs.Fields(0).toString()] = {calculo::Importe::deTexto(rs.Fields(1).toString())->centimos(),
                                              calculo::Importe::deTexto(rs.Fields(2).toString())->centimos()};
        std::vector<qint64> figuras;
        for (const Asig& x : modelo)
            figuras.push_back(figura(x, grupo));
        referencia.push_back(t.nsecsElapsed() / 1e6);
        for (std::size_t k = 0; k < modelo.size(); ++k)
            if (figuras[k] != figura(modelo[k], saldos.con)) {
                std::fprintf(stderr, "ERROR referencia B%zu\n", k + 1);
                bien = false;
            }
    };
    const std::function<void()> lados[] = {[&] { correNuestro(kModeloBench, nuestro); },
                                           [&] { correNuestro(kModeloMezcla, mezcla); }, correReferencia};
    const char* const nombres[] = {"nuestro", "mezcla", "referencia"};
    for (int r = 0; r < reps; ++r) {
        // The side that runs first changes every repetition, so none always meets a warm cache.
        for (int i = 0; i < 3; ++i)
            lados[(r + i) % 3]();
        std::printf("rep %d (%s primero): nuestro %.1f ms, mezcla %.1f ms, referencia %.1f ms\n", r + 1,
                    nombres[r % 3], nuestro.back(), mezcla.back(), referencia.back());
    }
    if (!bien || !mensajes::textos().isEmpty()) {
        std::fprintf(stderr, "ERROR: valores o mensajes: %s\n", qPrintable(mensajes::textos().join(" / ")));
        return 1;
    }
    std::printf("lineas_diario=%lld\nasignaciones=%zu\n", (long long)lineas, modelo.size());
    std::printf("vinculado_nuestro_min_ms=%.1f\nvinculado_nuestro_med_ms=%.1f\n", medidas::minimo(nuestro),
                medidas::mediana(nuestro));
    std::printf("vinculado_referencia_min_ms=%.1f\nvinculado_referencia_med_ms=%.1f\n", medidas::minimo(referencia),
                medidas::mediana(referencia));
    std::printf("vinculado_mezcla_min_ms=%.1f\nvinculado_mezcla_med_ms=%.1f\n", medidas::minimo(mezcla),
                medidas::mediana(mezcla));
    std::printf("razon_vinculado=%.3f\n", medidas::mediana(nuestro) / medidas::mediana(referencia));
    std::printf("razon_vinculado_mezcla=%.3f\n", medidas::mediana(mezcla) / medidas::mediana(referencia));
    std::printf("pico_memoria_kb=%ld\n", medidas::picoMemoriaKb());
    return 0;
}
