// Ledger import on a client-sized journal: our check and load to a registered version against a raw
// LOAD DATA LOCAL INFILE of the same rows into the staging table, and our commit of the version against
// a raw INSERT ... SELECT, interleaved in one run.
//   VELMO_TEST_SOCKET=... build/bench/importacion_bench [lines=1000000] [repetitions=3]
// The journal comes from our own deterministic generator: balanced entries of 2 to 6 lines (mean 3.3) in
// date order over 2009, 2,000 nine-digit accounts of the Spanish chart groups (430, 400, 410, 572,
// 472/477, 6xx, 7xx), the busiest account about 11 % of the lines and the ten busiest about 43 %, amounts
// in cents around 400 EUR, concepts of 24 to 40 characters with ñ and á; written as a tab-separated file
// (DD/MM/YYYY, decimal comma, CR LF, Windows-1252), a fixed-width file and the expected balances.
// Every load is checked: rows = lines and each account's balance equal to the expected one to the cent.
// Prints min and median of each side, peak memory and razon_import=<our median / raw median>.
#include "base_bench.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "core/recordset.h"
#include "imports/importacion.h"
#include "imports/revision_asientos.h"
#include "medidas.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <random>
#include <sys/resource.h>

namespace {

constexpr int kProyecto = 1;

struct Generado {
    qint64 lineas = 0;
    QHash<QString, qint64> saldos;  // account -> debit minus credit, in cents
};

QByteArray importe(qint64 c)
{
    return QByteArray::number(c / 100) + ',' + QByteArray::number(c % 100).rightJustified(2, '0');
}

// Writes the tab-separated file, the fixed-width file and the raw load file (the staging table's columns).
Generado genera(qint64 objetivo, const QString& sep, const QString& fij, const QString& raw)
{
    std::mt19937_64 azar(2009);
    QStringList cuentas;
    const char* grupos[] = {"430", "400", "410", "572", "472", "477", "600", "621", "628", "700", "705", "759"};
    for (int i = 0; i < 2000; ++i)
        cuentas << QString("%1%2").arg(grupos[i % 12]).arg(i + 1, 6, 10, QChar('0'));
    // busiest 11 %, the next nine 32 % together, the rest 57 % evenly
    std::vector<double> pesos(2000);
    pesos[0] = 11;
    for (int i = 1; i < 10; ++i)
        pesos[i] = 32.0 / 9;
    for (int i = 10; i < 2000; ++i)
        pesos[i] = 57.0 / 1990;
    std::discrete_distribution<int> cuenta(pesos.begin(), pesos.end());
    std::discrete_distribution<int> largo({0, 0, 35, 25, 20, 10, 10});  // 2..6 lines, mean 3.35
    std::lognormal_distribution<double> cantidad(std::log(40000.0), 0.6);
    const char* palabras[] = {"Factura", "año", "señal", "Abono", "cliente", "España", "pedido", "envío", "compañía",
                              "liquidación", "cargo"};
    QFile fs(sep), ff(fij), fr(raw);
    fs.open(QIODevice::WriteOnly);
    ff.open(QIODevice::WriteOnly);
    fr.open(QIODevice::WriteOnly);
    Generado g;
    int asiento = 0;
    while (g.lineas < objetivo) {
        ++asiento;
        const QDate d = QDate(2009, 1, 1).addDays(int(g.lineas * 365 / objetivo));
        const int n = largo(azar);
        qint64 suma = 0;
        for (int k = 0; k < n; ++k) {
            qint64 c;
            if (k < n - 1) {
                c = std::max<qint64>(1, qint64(cantidad(azar))) * ((azar() & 1) ? 1 : -1);
                suma += c;
            } else {
                c = -suma;
            }
            const QString cta = cuentas[cuenta(azar)];
            QString concepto;
            while (concepto.size() < 24)
                concepto += QString::fromUtf8(palabras[azar() % 11]) + ' ';
            concepto = concepto.left(24 + int(azar() % 17)).trimmed();
            while (concepto.size() < 24)
                concepto += 'x';
            const QByteArray con = concepto.toLatin1();
            const qint64 debe = c > 0 ? c : 0, haber = c < 0 ? -c : 0;
            g.saldos[cta] += debe - haber;
            fs.write(QByteArray::number(asiento) + '\t' + d.toString("dd/MM/yyyy").toLatin1() + '\t' + cta.toLatin1() +
                     '\t' + con + '\t' + importe(debe) + '\t' + importe(haber) + '\t' + "\r\n");
            ff.write(QByteArray::number(asiento).rightJustified(6, ' ') + d.toString("yyyyMMdd").toLatin1() +
                     cta.toLatin1().leftJustified(12, ' ') + con.leftJustified(40, ' ') +
                     importe(debe).rightJustified(15, ' ') + importe(haber).rightJustified(15, ' ') +
                     QByteArray(10, ' ') + "\r\n");
            // raw: the staging table's 33 columns in order
            QByteArray r = QByteArray::number(g.lineas + 1) + "|1|900|2009|" + QByteArray::number(asiento) + '|' +
                           d.toString("yyyy-MM-dd").toLatin1() + '|' + cta.toLatin1() + "||" + con + '|' +
                           QByteArray::number(debe / 100) + '.' + QByteArray::number(debe % 100).rightJustified(2, '0') +
                           '|' + QByteArray::number(haber / 100) + '.' +
                           QByteArray::number(haber % 100).rightJustified(2, '0') + "|N|";
            for (int i = 13; i <= 32; ++i)
                r += '|';
            fr.write(r + "NOR\n");
            ++g.lineas;
        }
    }
    return g;
}

long rssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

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
                  raw = dir.filePath("raw.txt");
    QElapsedTimer t;
    t.start();
    const Generado g = genera(lineas, sep, fij, raw);
    std::printf("generado: %lld lineas, %d cuentas en %.1f s\n", g.lineas, int(g.saldos.size()), t.elapsed() / 1000.0);
    c.ejecuta("INSERT IGNORE INTO USU_PROYECTOS (ID, CODIGO, PLAN_CONTABLE_INICIAL) VALUES (1, 'B', 'PB')");
    std::set_terminate([] {
        std::fprintf(stderr, "ERROR: %s\n", qPrintable(mensajes::textos().join(" / ")));
        std::abort();
    });
    const importacion::Modelo m = importacion::leeModelo(c, "DIARIO", "SEP_TAB");
    QStringList columnas;
    for (Recordset rs = c.consulta("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                   "AND TABLE_NAME = 'PRO_DATOS_ASIENTOS_IMPORTADOS' ORDER BY ORDINAL_POSITION");
         !rs.Eof(); rs.MoveNext())
        columnas << rs.Fields(0).toString();
    std::vector<double> nuestro, crudo, commit, insertSelect;
    for (int r = 0; r < reps; ++r) {
        c.ejecuta("DELETE FROM PRO_DATOS_ASIENTOS_IMPORTADOS");
        c.ejecuta("DELETE FROM PRO_IMPORT_EXPORT");
        c.ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS");
        // ours: check + load to a registered version
        t.restart();
        const auto ch = importacion::comprobarFichero(m, sep, sinProgreso());
        importacion::ParametrosCarga p;
        p.proyecto = kProyecto;
        p.fechaDatos = QDate(2009, 12, 31);
        p.ruta = sep;
        p.formato = importacion::FormatoNumeros::ComaDecimal;
        p.rutaRechazados = dir.filePath("rechazados.log");
        const auto res = importacion::cargarFichero(c, m, p, sinProgreso());
        nuestro.push_back(t.elapsed() / 1000.0);
        if (!ch.correcto || !res.cargado) {
            std::fprintf(stderr, "ERROR: carga no hecha\n");
            return 1;
        }
        verifica(c, "PRO_DATOS_ASIENTOS_IMPORTADOS", res.version, g);
        // raw: the same rows from a prepared file
        t.restart();
        {
            // the connection bulk-loads from memory only: the raw side hands the file's fields over as they are
            QFile f(raw);
            f.open(QIODevice::ReadOnly);
            c.cargaMasiva("PRO_DATOS_ASIENTOS_IMPORTADOS", columnas, [&](QVector<QVariant>& fila) {
                const QByteArray l = f.readLine();
                if (l.isEmpty())
                    return false;
                const QList<QByteArray> campos = l.chopped(1).split('|');
                fila.resize(campos.size());
                for (int i = 0; i < campos.size(); ++i)
                    fila[i] = campos[i].isEmpty() ? QVariant() : QVariant(QString::fromLatin1(campos[i]));
                return true;
            });
        }
        crudo.push_back(t.elapsed() / 1000.0);
        verifica(c, "PRO_DATOS_ASIENTOS_IMPORTADOS", 900, g);
        // commit of our version against a raw INSERT ... SELECT of the raw one
        QList<importacion::Linea> log;
        t.restart();
        revision_asientos::grabarAsientos(c, {kProyecto, 2009, res.version}, {}, log);
        commit.push_back(t.elapsed() / 1000.0);
        verifica(c, "PRO_CON_DATOS_ASIENTOS", res.version, g);
        t.restart();
        c.ejecuta("INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, AGNO, VERSION, NUMERO_ASIENTO, FECHA, CUENTA, "
                  "CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER, MANUAL, MARCA) SELECT ID, ID_PROYECTO, AGNO, VERSION, "
                  "NUMERO_ASIENTO, FECHA, CUENTA, CONCEPTO, IMPORTE_DEBE, IMPORTE_HABER, MANUAL, MARCA FROM "
                  "PRO_DATOS_ASIENTOS_IMPORTADOS WHERE ID_PROYECTO = 1 AND AGNO = 2009 AND VERSION = 900");
        insertSelect.push_back(t.elapsed() / 1000.0);
        verifica(c, "PRO_CON_DATOS_ASIENTOS", 900, g);
        std::printf("rep %d: nuestro %.2f s, crudo %.2f s, commit %.2f s, insert_select %.2f s\n", r + 1,
                    nuestro.back(), crudo.back(), commit.back(), insertSelect.back());
    }
    if (!mensajes::textos().isEmpty()) {
        std::fprintf(stderr, "ERROR: mensajes: %s\n", qPrintable(mensajes::textos().join(" / ")));
        return 1;
    }
    std::printf("carga: nuestro min %.2f med %.2f s; crudo min %.2f med %.2f s\n", medidas::minimo(nuestro),
                medidas::mediana(nuestro), medidas::minimo(crudo), medidas::mediana(crudo));
    std::printf("commit: nuestro min %.2f med %.2f s; insert_select min %.2f med %.2f s\n", medidas::minimo(commit),
                medidas::mediana(commit), medidas::minimo(insertSelect), medidas::mediana(insertSelect));
    std::printf("rss_mb=%ld\n", rssMb());
    std::printf("razon_import=%.2f\n", medidas::mediana(nuestro) / medidas::mediana(crudo));
    std::printf("razon_commit=%.2f\n", medidas::mediana(commit) / medidas::mediana(insertSelect));
    return 0;
}
