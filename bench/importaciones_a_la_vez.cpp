// Journal imports that must survive a kill and each other, each import a program of its own as a user
// starts it (this executable with --importa: the file imported, then committed at once as the review
// window's "Grabar" does, then the deletion of a replaced version's former lines waited for):
//   VELMO_TEST_SOCKET=... build/bench/importaciones_a_la_vez [lineas=300000] [rondas=20] [lineas_ronda=20000]
// - reemplazo_tras_corte_fallos: a version of `lineas` lines is replaced and its program killed (SIGKILL)
//   while it deletes the former lines; the same version is then replaced again five times. A failure is an
//   import or commit that did not end well, or a version whose balances differ from its file's by a cent;
//   at the end no retired line may be left in the journal table.
// - mismo_proyecto_a_la_vez_fallos: `rondas` rounds of two imports of one project started together (the
//   two start orders in turn), each committed; every version to the cent.
// - proyectos_distintos_a_la_vez_fallos: `rondas` rounds of two projects, one replacing a version while the
//   other imports a new one (even rounds) or replaces one (odd rounds); every version to the cent.
#include "base_bench.h"
#include "core/esquema.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "core/recordset.h"
#include "generador_diario.h"
#include "imports/asientos_pendientes.h"
#include "imports/importacion.h"
#include "imports/revision_asientos.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const QString kBase = QStringLiteral("velmo_bench_a_la_vez");
using generador_diario::Generado;

// The child: `fichero` into `proyecto` (over version `sobrescrita` when not 0), committed; prints
// "version=N" and "grabado=1" (or the log and "grabado=0"), then waits for its deletions.
int importa(const QString& socket, int proyecto, int sobrescrita, const QString& fichero)
{
    mensajes::guion();
    G_Conexion.abrir(Parametros_Conexion(socket, {}, "root", {}, kBase));
    Conexion& c = G_Conexion;
    bool grabado = false;
    int version = 0;
    try {
        const importacion::Modelo m = importacion::leeModelo(c, "DIARIO", "SEP_TAB");
        importacion::ParametrosCarga p;
        p.proyecto = proyecto;
        p.versionSobrescrita = sobrescrita;
        p.fechaDatos = QDate(2009, 12, 31);
        p.ruta = fichero;
        p.formato = importacion::FormatoNumeros::ComaDecimal;
        p.importadoPor = QStringLiteral("BENCH %1").arg(QCoreApplication::applicationPid());
        const auto imp = importacion::importarFichero(c, m, p, sinProgreso());
        if (imp.comprobacion.correcto && imp.carga.cargado) {
            version = imp.carga.version;
            QList<importacion::Linea> log;
            grabado = revision_asientos::grabarAsientos(c, {proyecto, 2009, version}, {}, log);
            if (!grabado)
                for (const auto& l : log)
                    std::printf("log=%s\n", qPrintable(l.texto));
        } else {
            std::printf("log=importación no hecha: %s\n", qPrintable(mensajes::textos().join(" / ")));
        }
    } catch (const ErrorEjecucion& e) {
        std::printf("log=%s\n", qPrintable(e.error().descripcion));
    } catch (const importacion::ErrorImportacion& e) {
        std::printf("log=%s\n", qPrintable(e.texto()));
    }
    std::printf("version=%d\ngrabado=%d\n", version, grabado ? 1 : 0);
    std::fflush(stdout);
    asientos_pendientes::esperaRetiradas(false);
    std::printf("limpieza=1\n");
    std::fflush(stdout);
    return 0;
}

struct Hija {
    std::unique_ptr<QProcess> p = std::make_unique<QProcess>();
    void arranca(const QString& socket, int proyecto, int sobrescrita, const QString& fichero)
    {
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {"--importa", socket, QString::number(proyecto),
                                                           QString::number(sobrescrita), fichero});
        p->waitForStarted(-1);
    }
    // Waits for its end: the version it committed, 0 when it did not (its log to stderr).
    int fin()
    {
        p->waitForFinished(-1);
        return resultado();
    }
    int resultado()
    {
        const QString salida = QString::fromUtf8(p->readAllStandardOutput());
        int version = 0;
        bool grabado = false;
        for (const QString& l : salida.split('\n')) {
            if (l.startsWith("version="))
                version = l.mid(8).toInt();
            else if (l == "grabado=1")
                grabado = true;
            else if (l.startsWith("log="))
                std::fprintf(stderr, "  %s\n", qPrintable(l.mid(4)));
        }
        return grabado ? version : 0;
    }
};

// Whether version `version` of `proyecto`, as its readers see it, holds the file `g` to the cent.
bool cuadra(Conexion& c, int proyecto, int version, const Generado& g)
{
    if (version <= 0)
        return false;
    qint64 filas = 0;
    int malas = 0, cuentas = 0;
    for (Recordset rs = c.consulta("SELECT CUENTA, SUM(IMPORTE_DEBE) - SUM(IMPORTE_HABER), COUNT(*) FROM "
                                   "PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = 2009 AND VERSION = ? "
                                   "GROUP BY CUENTA",
                                   {proyecto, version});
         !rs.Eof(); rs.MoveNext()) {
        ++cuentas;
        filas += rs.Fields(2).toLongLong();
        if (rs.Fields(1).toString().remove('.').toLongLong() != g.saldos.value(rs.Fields(0).toString()))
            ++malas;
    }
    const bool bien = filas == g.lineas && malas == 0 && cuentas == g.saldos.size();
    if (!bien)
        std::fprintf(stderr, "  proyecto %d versión %d: %lld líneas de %lld, %d saldos distintos\n", proyecto, version,
                     filas, g.lineas, malas);
    return bien;
}

struct Fichero {
    QString ruta;
    Generado g;
};

Fichero genera(const QTemporaryDir& dir, const QString& nombre, qint64 lineas)
{
    Fichero f;
    f.ruta = dir.filePath(nombre + ".txt");
    f.g = generador_diario::genera(lineas, f.ruta, dir.filePath(nombre + "_fijo.txt"), dir.filePath(nombre + "_raw.txt"));
    return f;
}

// Two children started together (`alReves`: the second first), each committing its file; the failures.
int dosALaVez(Conexion& c, const QString& socket, int proyectoA, int sobreA, const Fichero& fa, int proyectoB,
              int sobreB, const Fichero& fb, bool alReves)
{
    Hija a, b;
    if (alReves) {
        b.arranca(socket, proyectoB, sobreB, fb.ruta);
        a.arranca(socket, proyectoA, sobreA, fa.ruta);
    } else {
        a.arranca(socket, proyectoA, sobreA, fa.ruta);
        b.arranca(socket, proyectoB, sobreB, fb.ruta);
    }
    const int va = a.fin(), vb = b.fin();
    return int(!cuadra(c, proyectoA, va, fa.g)) + int(!cuadra(c, proyectoB, vb, fb.g));
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 6 && QByteArray(argv[1]) == "--importa")
        return importa(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                       QString::fromLocal8Bit(argv[5]));
    mensajes::guion();
    const qint64 lineas = argc > 1 ? QByteArray(argv[1]).toLongLong() : 300000;
    const int rondas = argc > 2 ? std::atoi(argv[2]) : 20;
    const qint64 lineasRonda = argc > 3 ? QByteArray(argv[3]).toLongLong() : 20000;
    const QString socket = base_bench::socket();
    G_Conexion = base_bench::abrirBase(socket, kBase);
    Conexion& c = G_Conexion;
    for (const int proyecto : {1, 2}) {
        c.ejecuta("INSERT IGNORE INTO USU_PROYECTOS (ID, CODIGO, PLAN_CONTABLE_INICIAL) VALUES (?, ?, 'PB')",
                  {proyecto, QStringLiteral("B%1").arg(proyecto)});
    }
    QTemporaryDir dir;
    const Fichero grande = genera(dir, "grande", lineas), otroGrande = genera(dir, "otro_grande", lineas + lineas / 10);
    const Fichero ronda = genera(dir, "ronda", lineasRonda), otraRonda = genera(dir, "otra_ronda", lineasRonda + 7);
    const QString datos = esquema::baseDeDatos(kBase);

    // 1. a replace whose program is killed during the deletion of the former lines, then five more
    int fallosCorte = 0;
    {
        Hija primera;
        primera.arranca(socket, 1, 0, grande.ruta);
        const int v = primera.fin();
        fallosCorte += !cuadra(c, 1, v, grande.g);
        Hija cortada;
        cortada.arranca(socket, 1, v, otroGrande.ruta);
        bool visto = false;
        QElapsedTimer reloj;
        reloj.start();
        while (!visto && cortada.p->state() != QProcess::NotRunning) {
            // the deferred deletion's own statements (by ID list or up to a bound), never the commit's,
            // which deletes the version's lines past the load or the special entries' lines
            visto = !c.consulta(
                          "SELECT 1 FROM information_schema.PROCESSLIST WHERE COMMAND IN ('Query', 'Execute')"
                          " AND INFO LIKE 'DELETE FROM %PRO_CON_DATOS_ASIENTOS WHERE%'"
                          " AND (INFO LIKE '%AND ID IN (%' OR INFO LIKE '%AND ID <=%') AND DB = DATABASE()")
                         .Eof();
            if (!visto)
                cortada.p->waitForFinished(10);
        }
        if (visto) {
            cortada.p->kill();
            cortada.p->waitForFinished(-1);
        } else {
            cortada.p->waitForFinished(-1);
        }
        const int vc = cortada.resultado();
        std::printf("corte: %s tras %.1f s\n", visto ? "el programa murió mientras eliminaba las líneas anteriores"
                                                      : "la eliminación terminó antes de verla",
                    reloj.elapsed() / 1000.0);
        fallosCorte += !cuadra(c, 1, vc == 0 ? v : vc, otroGrande.g);
        const qint64 restos = c.consulta("SELECT COALESCE(SUM(1), 0) FROM PRO_ASIENTOS_RETIRADOS WHERE ID_PROYECTO = 1")
                                  .valor(0, 0)
                                  .toLongLong();
        std::printf("retiradas_tras_corte=%lld\n", restos);
        const Fichero* ultimo = &otroGrande;
        for (int i = 0; i < 5; ++i) {
            const Fichero& f = i % 2 ? otroGrande : grande;
            ultimo = &f;
            Hija h;
            h.arranca(socket, 1, v, f.ruta);
            const int vh = h.fin();
            fallosCorte += !cuadra(c, 1, vh, f.g);
        }
        // nothing retired left behind, the journal table holding the last file's lines alone
        const qint64 quedan =
            c.consulta("SELECT COUNT(*) FROM `" + datos + "`.PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = 1 AND VERSION = ?",
                       {v})
                .valor(0, 0)
                .toLongLong();
        const qint64 marcas =
            c.consulta("SELECT COUNT(*) FROM PRO_ASIENTOS_RETIRADOS WHERE ID_PROYECTO = 1").valor(0, 0).toLongLong();
        if (quedan != ultimo->g.lineas || marcas != 0) {
            std::fprintf(stderr, "  quedan %lld líneas en la tabla (%lld esperadas), %lld marcas de retiradas\n", quedan,
                         ultimo->g.lineas, marcas);
            ++fallosCorte;
        }
    }
    std::printf("reemplazo_tras_corte_fallos=%d\n", fallosCorte);

    // 2. two imports of one project started together
    int fallosMismo = 0;
    for (int r = 0; r < rondas; ++r)
        fallosMismo += dosALaVez(c, socket, 1, 0, ronda, 1, 0, otraRonda, r % 2 == 1);
    std::printf("mismo_proyecto_a_la_vez_fallos=%d\n", fallosMismo);

    // 3. two projects: one replaces a version while the other imports a new one or replaces one
    int fallosDistintos = 0;
    {
        Hija a, b;
        a.arranca(socket, 1, 0, ronda.ruta);
        b.arranca(socket, 2, 0, ronda.ruta);
        const int va = a.fin(), vb = b.fin();
        fallosDistintos += !cuadra(c, 1, va, ronda.g) + !cuadra(c, 2, vb, ronda.g);
        for (int r = 0; r < rondas; ++r) {
            const Fichero& fa = r % 2 ? ronda : otraRonda;
            const Fichero& fb = r % 4 < 2 ? otraRonda : ronda;
            fallosDistintos += dosALaVez(c, socket, 1, va, fa, 2, r % 2 ? vb : 0, fb, r % 4 >= 2);
        }
    }
    std::printf("proyectos_distintos_a_la_vez_fallos=%d\n", fallosDistintos);
    return fallosCorte + fallosMismo + fallosDistintos == 0 ? 0 : 1;
}
