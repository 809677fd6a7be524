#include "imports/asientos_pendientes.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/progreso.h"
#include "core/recordset.h"
#include "core/tanda_diario.h"
#include "imports/importacion.h"

#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace asientos_pendientes {

namespace {
// Where a journal's load starts to be spread over several sessions, and over how many: the server writes
// each session's lines into the journal's indexes side by side. Four sessions took 0.74-0.81x one
// session's time at 100,000 lines and gained nothing at 30,000. Nearly all of a load's CPU is the server's
// (a 1M-line journal: about 45-57 CPU-s in the server, 7-9 in this program), so the count follows the
// server's processors, which may be another machine's: three sessions for every four of them, six at
// most. On an eight-processor server a 1M-line journal went to trial balance in 0.75-0.8x the time with six
// sessions that it took with three (two runs of each, one after the other), for 1.15-1.2x the CPU; eight
// sessions took no less time than six, for more CPU. The server gives its processor
// count as the thread pool's default size; a server that does not say is taken to have this machine's.
// VELMO_CARGA_REPARTIDA_DESDE (records) and VELMO_CARGA_SESIONES set them for a run.
constexpr qint64 kRepartirDesde = 100000;
constexpr int kSesionesMaximas = 6;
const QString kClave = QStringLiteral(" WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ?");
}

std::optional<Pendientes> de(Conexion& con, int proyecto, int agno, int version, bool bloquear)
{
    // the load's register row is in the register, or waits for the commit (a load over a registered version)
    const QString registro = QStringLiteral(
        " R WHERE R.ID = P.ID_REGISTRO AND R.ID_PROYECTO = P.ID_PROYECTO AND R.AGNO = P.AGNO AND R.VERSION = "
        "P.VERSION AND R.TIPO = 'DIARIO')");
    Recordset rs = con.consulta(
        "SELECT P.ID_DESDE, P.ID_HASTA, P.LINEAS, P.ID_REGISTRO, (SELECT COUNT(*) FROM PRO_IMPORT_EXPORT" + registro +
            " + (SELECT COUNT(*) FROM " + importacion::kRegistroEnEspera + registro + ", P.ENTERA FROM " + kTabla +
            " P WHERE P.ID_PROYECTO = ? AND P.AGNO = ? AND P.VERSION = ?" +
            (bloquear ? QStringLiteral(" FOR UPDATE") : QString()),
        {proyecto, agno, version});
    if (rs.Eof())
        return std::nullopt;
    return Pendientes{rs.Fields(0).toLongLong(), rs.Fields(1).toLongLong(), rs.Fields(2).toLongLong(),
                      rs.Fields(3).toInt(), rs.Fields(4).toInt() > 0, rs.Fields(5).toInt() == 1};
}

std::optional<Autor> autor(Conexion& con, int proyecto, int agno, int version, const Pendientes& p)
{
    const QString columnas = QStringLiteral(
        "SELECT IMPORTADO_POR, FICHERO, FECHA FROM %1 WHERE ID = ? AND ID_PROYECTO = ? AND AGNO = ? AND VERSION = ? "
        "AND TIPO = 'DIARIO'");
    const QVector<QVariant> clave{p.registro, proyecto, agno, version};
    Recordset rs = con.consulta(columnas.arg(importacion::kRegistroEnEspera) + " UNION ALL " +
                                    columnas.arg(QStringLiteral("PRO_IMPORT_EXPORT")),
                                clave + clave);
    if (rs.Eof())
        return std::nullopt;
    return Autor{rs.Fields(0).toString().trimmed(), rs.Fields(1).toString().trimmed(), rs.Fields(2).toDate()};
}

QString ajenaEnRevision(Conexion& con, int proyecto, int agno, int version, const QString& usuario)
{
    const auto p = de(con, proyecto, agno, version, false);
    if (!p || !p->vigentes)
        return {};
    const auto a = autor(con, proyecto, agno, version, *p);
    // the user's own load, as the register names who imported it
    if (a && a->usuario == usuario.trimmed())
        return {};
    return kVersionEnRevision.arg(a && !a->usuario.isEmpty() ? a->usuario : QStringLiteral("(desconocido)"),
                                  a ? a->fichero : QString(),
                                  a ? a->fecha.toString(QStringLiteral("dd/MM/yyyy")) : QString())
        .arg(version)
        .arg(agno);
}

void marca(Conexion& con, int proyecto, int agno, int version, const Pendientes& p)
{
    con.ejecuta("INSERT INTO " + kTabla +
                    " (ID_PROYECTO, AGNO, VERSION, ID_DESDE, ID_HASTA, LINEAS, ID_REGISTRO, ENTERA) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {proyecto, agno, version, p.desde, p.hasta, p.lineas, p.registro, p.entera ? 1 : 0});
}

void marcaEntera(Conexion& con, int proyecto, int agno, int version, qint64 desde)
{
    con.ejecuta("UPDATE " + kTabla + " SET ENTERA = 1" + kClave + " AND ID_DESDE = ?",
                {proyecto, agno, version, desde});
}

std::optional<Pendientes> desmarca(Conexion& con, int proyecto, int agno, int version)
{
    const auto p = de(con, proyecto, agno, version, true);
    if (p)
        con.ejecuta("DELETE FROM " + kTabla + kClave, {proyecto, agno, version});
    return p;
}

void quitaLineas(Conexion& con, int proyecto, int agno, int version, const Pendientes& p)
{
    quitaTramo(con, proyecto, agno, version, QStringLiteral(" AND ID BETWEEN ? AND ?"), {p.desde, p.hasta});
}

qint64 quitaTramo(Conexion& con, int proyecto, int agno, int version, const QString& condicion,
                  const QVector<QVariant>& valores)
{
    const QVector<QVariant> todos = QVector<QVariant>{proyecto, agno, version} + valores;
    const qint64 hay =
        con.consulta("SELECT COUNT(*) FROM " + kDiario + kClave + condicion, todos).Fields(0).toLongLong();
    if (hay <= 0)
        return 0;
    return con.ejecuta("DELETE FROM " + kDiario + kClave + condicion + " LIMIT " + QString::number(hay), todos);
}

int sesionesDeCarga(Conexion& con, qint64 registros)
{
    bool ok = false;
    qint64 desde = qEnvironmentVariableIntValue("VELMO_CARGA_REPARTIDA_DESDE", &ok);
    if (!ok || desde <= 0)
        desde = kRepartirDesde;
    int sesiones = qEnvironmentVariableIntValue("VELMO_CARGA_SESIONES", &ok);
    if (registros < desde)
        return 1;
    // The parts write in READ COMMITTED, which a server that logs statements (not rows) refuses.
    Recordset rs = con.consulta("SELECT @@log_bin = 0 OR @@binlog_format <> 'STATEMENT', (SELECT MAX(VARIABLE_VALUE)"
                                " FROM information_schema.GLOBAL_VARIABLES WHERE VARIABLE_NAME = 'THREAD_POOL_SIZE')");
    if (rs.Fields(0).toInt() != 1)
        return 1;
    if (!ok || sesiones <= 0) {
        bool conocido = false;
        int procesadores = rs.Fields(1).toInt(&conocido);
        if (!conocido || procesadores <= 0)
            procesadores = QThread::idealThreadCount();
        sesiones = std::min(kSesionesMaximas, procesadores * 3 / 4);
    }
    if (sesiones < 2)
        return 1;
    return int(std::min<qint64>(sesiones, registros));
}

bool pruebaCarga(Conexion& con, int proyecto, int agno, int version, qint64 desde, qint64 hasta, bool probar)
{
    try {
        if (probar)
            con.ejecuta("CALL VELMO_PRUEBA_CARGA(?, ?, ?, ?, ?)", {proyecto, agno, version, desde, hasta});
        else
            con.ejecuta("CALL VELMO_PRUEBA_CARGA(NULL, NULL, NULL, NULL, NULL)");
        return probar;
    } catch (const ErrorEjecucion& e) {
        // 1305: no such routine (a database not converted yet); 1370: not granted yet
        const long n = e.error().nativo();
        if (n != 1305 && n != 1370)
            throw;
        con.limpiarErrores();
        return false;
    }
}

PruebaCarga::PruebaCarga(Conexion& con, int proyecto, int agno, int version, qint64 desde, qint64 hasta)
    : con_(con)
{
    probada_ = pruebaCarga(con, proyecto, agno, version, desde, hasta);
}

PruebaCarga::~PruebaCarga()
{
    try {
        pruebaCarga(con_, 0, 0, 0, 0, 0, false);
    } catch (...) {
        // a session gone takes its proof with it; one left passes only this load's lines, as proved
        con_.limpiarErrores();
    }
}

qint64 cuentaLineas(Conexion& con, int proyecto, int agno, int version, const Pendientes& p)
{
    return con.consulta("SELECT COUNT(*) FROM " + kDiario + kClave + " AND ID BETWEEN ? AND ?",
                        {proyecto, agno, version, p.desde, p.hasta})
        .Fields(0)
        .toLongLong();
}

namespace {
// The lines of the load `p` in the journal that carry the load `tanda`, read from the account index.
qint64 lineasDeTanda(Conexion& con, int proyecto, int agno, int version, const Pendientes& p, qint64 tanda)
{
    return con
        .consulta(
            "SELECT COUNT(*) FROM " + kDiarioPorCuenta + kClave + tanda_diario::kCondicion + " AND ID BETWEEN ? AND ?",
            {proyecto, agno, version, tanda, p.desde, p.hasta})
        .Fields(0)
        .toLongLong();
}
}  // namespace

qint64 lineasDeLaCarga(Conexion& con, int proyecto, int agno, int version, const Pendientes& p)
{
    return lineasDeTanda(con, proyecto, agno, version, p, p.desde);
}

void fijaTanda(Conexion& con, int proyecto, int agno, int version, const Pendientes& p, bool deLaCarga)
{
    qint64 tanda = p.desde;
    if (!deLaCarga) {
        tanda = tanda_diario::actual(con, proyecto, agno, version);
        if (lineasDeTanda(con, proyecto, agno, version, p, tanda) != p.lineas)
            throw importacion::ErrorImportacion(kCargaMezclada.arg(version).arg(agno));
    }
    // The row is written whatever it holds: a line written into the version later finds it (its trigger
    // reads that one row, not the gap where it would stand, which other projects' commits write into).
    con.ejecuta(
        "INSERT INTO " + kTablaTandas +
            " (ID_PROYECTO, AGNO, VERSION, TANDA) VALUES (?, ?, ?, ?) ON DUPLICATE KEY UPDATE TANDA = VALUES(TANDA)",
        {proyecto, agno, version, tanda});
}

void quitaTanda(Conexion& con, int proyecto, int agno, int version)
{
    con.ejecuta("DELETE FROM " + kTablaTandas + kClave, {proyecto, agno, version});
}

CerrojoVersion::CerrojoVersion(Conexion& con, int proyecto, int agno, int version, int segundos)
    : con_(con)
{
    // the server's named locks are its own, across databases: the name carries the database
    Recordset rs = con.consulta(
        "SELECT CONCAT('velmo_diario_', MD5(CONCAT_WS('/', DATABASE(), ?, ?, ?))), "
        "GET_LOCK(CONCAT('velmo_diario_', MD5(CONCAT_WS('/', DATABASE(), ?, ?, ?))), ?)",
        {proyecto, agno, version, proyecto, agno, version, segundos});
    nombre_ = rs.Fields(0).toString();
    tomado_ = rs.Fields(1).toInt() == 1;
}

CerrojoVersion::~CerrojoVersion()
{
    if (!tomado_)
        return;
    try {
        con_.consulta("SELECT RELEASE_LOCK(?)", {nombre_});
    } catch (...) {
        // a connection lost lets the lock go with its session
    }
}

void quitaRegistroEnEspera(Conexion& con, int proyecto, int agno, int version)
{
    con.ejecuta("DELETE FROM " + importacion::kRegistroEnEspera + kClave + " AND TIPO = 'DIARIO'",
                {proyecto, agno, version});
}

void descarta(Conexion& con, int proyecto, int agno, int version)
{
    // A locking read of a mark that is not there would lock the gap where it would stand, and with it the
    // marks of other projects' loads: look first, and lock only a mark that is there.
    if (!de(con, proyecto, agno, version, false))
        return;
    if (const auto p = desmarca(con, proyecto, agno, version)) {
        quitaLineas(con, proyecto, agno, version, *p);
        quitaRegistroEnEspera(con, proyecto, agno, version);
    }
}

void quitaRestos(Conexion& con, int proyecto, int agno)
{
    QList<int> versiones;
    for (Recordset rs = con.consulta("SELECT VERSION FROM " + kTabla + " WHERE ID_PROYECTO = ? AND AGNO = ?",
                                     {proyecto, agno});
         !rs.Eof(); rs.MoveNext())
        versiones << rs.Fields(0).toInt();
    for (const int version : versiones) {
        Transaccion t(con);
        const auto p = de(con, proyecto, agno, version, true);
        // a load that saw its lines all committed said so; else counted where they wait: the journal's view
        // leaves them out while the mark is on
        const auto entera = [&] {
            return p->entera || con.consulta("SELECT COUNT(*) FROM " + kVista + kClave + " AND ID BETWEEN ? AND ?",
                                             {proyecto, agno, version, p->desde, p->hasta})
                                        .Fields(0)
                                        .toLongLong() == p->lineas;
        };
        if (!p || (p->vigentes && entera()))
            continue;
        con.ejecuta("DELETE FROM " + kTabla + kClave, {proyecto, agno, version});
        quitaLineas(con, proyecto, agno, version, *p);
        quitaRegistroEnEspera(con, proyecto, agno, version);
        t.commit();
    }
}

void retira(Conexion& con, int proyecto, int agno, int version, qint64 hasta)
{
    // an earlier retirement of the version not yet deleted is covered: identifiers only grow
    con.ejecuta("INSERT INTO " + kTablaRetiradas +
                    " (ID_PROYECTO, AGNO, VERSION, ID_HASTA) VALUES (?, ?, ?, ?) "
                    "ON DUPLICATE KEY UPDATE ID_HASTA = GREATEST(ID_HASTA, VALUES(ID_HASTA))",
                {proyecto, agno, version, hasta});
}

namespace {
// The server's named lock of the deletion of a project's retired lines: one deleting session at a time,
// whichever program runs it (the name carries the database: the server's named locks are its own).
QString nombreRetiradas(Conexion& con, int proyecto)
{
    return con.consulta("SELECT CONCAT('velmo_retiradas_', MD5(CONCAT_WS('/', DATABASE(), ?)))", {proyecto})
        .Fields(0)
        .toString();
}

bool hayRetiradas(Conexion& con, int proyecto)
{
    return !con.consulta("SELECT 1 FROM " + kTablaRetiradas + " WHERE ID_PROYECTO = ? LIMIT 1", {proyecto}).Eof();
}

// A step the server rolled back for a lock: it is started again after a rest (a commit of the project
// holds its retirement row until it ends).
bool esperaYReintenta(const ErrorEjecucion& e)
{
    const long nativo = e.error().nativo();
    return e.error().numero == errores::kReintento || e.error().numero == errores::kTiempoAgotado || nativo == 1205 ||
           nativo == 1213;
}
}  // namespace

qint64 quitaRetiradas(Conexion& con, int proyecto, const std::atomic<bool>* parar)
{
    // Each step holds the version's retirement row, deletes a few thousand of its lines from the journal's
    // table (VELMO_QUITA_RETIRADAS) and takes the row off with the last ones: a reader sees the version
    // whole at every commit.
    // The lines go in the primary key's order: the retired lines are a load that is no longer the version's
    // current one (core/tanda_diario.h), apart from the current load's lines in the account index that the
    // readers of the version's balances go through, so a step changes none of the pages those read. No
    // ORDER BY in a deletion: through the journal's view the server would sort every line left first.
    // One session deletes a project's retired lines at a time (a named lock): another that finds it
    // taken leaves them to its holder, which looks again for rows once it has let the lock go.
    constexpr int kPorPaso = 20000;
    constexpr int kFallosSeguidos = 100;
    constexpr int kEsperaDueno = 5;
    AislamientoDeCarga aislamiento(con);
    const QString nombre = nombreRetiradas(con, proyecto);
    qint64 quitadas = 0;
    QElapsedTimer paso;
    const auto descansa = [&](qint64 ms) {
        for (qint64 resto = ms; resto > 0 && !(parar && parar->load()); resto -= 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(resto, 20)));
    };
    int fallos = 0;
    for (;;) {
        // a few seconds: a session that held it may still be going (its program killed)
        if (con.consulta("SELECT GET_LOCK(?, ?)", {nombre, kEsperaDueno}).Fields(0).toInt() != 1)
            return quitadas;
        bool quedanFilas = true;
        try {
            for (;;) {
                // Out of the user's wait (`parar` given), each step is followed by a rest as long as itself:
                // the readers of the new version are the user's wait.
                if (parar && quitadas > 0)
                    descansa(paso.elapsed());
                if (parar && parar->load())
                    break;
                paso.start();
                try {
                    Transaccion t(con);
                    Recordset primera = con.consulta("SELECT AGNO, VERSION FROM " + kTablaRetiradas +
                                                         " WHERE ID_PROYECTO = ? ORDER BY AGNO, VERSION LIMIT 1",
                                                     {proyecto});
                    if (primera.Eof()) {
                        quedanFilas = false;
                        break;
                    }
                    const int agno = primera.Fields(0).toInt(), version = primera.Fields(1).toInt();
                    Recordset rs = con.consulta("SELECT ID_HASTA FROM " + kTablaRetiradas + kClave + " FOR UPDATE",
                                                {proyecto, agno, version});
                    if (rs.Eof())
                        continue;  // deleted meanwhile by the project's deletion
                    const qint64 hasta = rs.Fields(0).toLongLong();
                    // On the journal's table itself, while the retirement row stands (the lines are no reader's).
                    const qint64 n = con.consulta("CALL VELMO_QUITA_RETIRADAS(?, ?, ?, ?, ?)",
                                                  {proyecto, agno, version, hasta, kPorPaso})
                                         .Fields(0)
                                         .toLongLong();
                    if (n < kPorPaso)
                        con.ejecuta("DELETE FROM " + kTablaRetiradas + kClave, {proyecto, agno, version});
                    t.commit();
                    quitadas += n;
                    fallos = 0;
                } catch (const ErrorEjecucion& e) {
                    // rolled back whole: the step is done again from where the last commit left it
                    if (!esperaYReintenta(e) || ++fallos >= kFallosSeguidos)
                        throw;
                    descansa(std::max<qint64>(100, paso.elapsed()));
                }
            }
        } catch (...) {
            con.consulta("SELECT RELEASE_LOCK(?)", {nombre});
            throw;
        }
        con.consulta("SELECT RELEASE_LOCK(?)", {nombre});
        // A commit that retired lines while this session held the lock started no deletion of its own:
        // what it wrote before the lock was let go is found here.
        if ((parar && parar->load()) || (!quedanFilas && !hayRetiradas(con, proyecto)))
            return quitadas;
    }
}

namespace {
// The deletions of retired lines running on threads of their own, each on its own connection.
struct Limpiezas {
    struct Hilo {
        std::thread hilo;
        std::shared_ptr<std::atomic<bool>> hecho;
    };
    std::mutex m;
    std::vector<Hilo> hilos;
    std::atomic<bool> parar{false};
    ~Limpiezas() { espera(true); }
    void espera(bool pararlas)
    {
        if (pararlas)
            parar = true;
        std::vector<Hilo> h;
        {
            std::lock_guard<std::mutex> l(m);
            h.swap(hilos);
        }
        for (auto& x : h)
            x.hilo.join();
        parar = false;
    }
    // Joins the threads that have ended (with `m` held): a program that commits many versions keeps none.
    void recoge()
    {
        for (auto it = hilos.begin(); it != hilos.end();)
            if (it->hecho->load()) {
                it->hilo.join();
                it = hilos.erase(it);
            } else {
                ++it;
            }
    }
};
Limpiezas& limpiezas()
{
    static Limpiezas l;
    return l;
}
}  // namespace

namespace {
// `trabajo` on a thread of its own with a connection of its own (`con`'s account), among the deletions the
// program's end stops.
void aparte(Conexion& con, std::function<void(Conexion&, const std::atomic<bool>*)> trabajo)
{
    const auto parametros = con.parametros();
    if (!parametros)
        return;
    Limpiezas& l = limpiezas();
    std::lock_guard<std::mutex> bloqueo(l.m);
    l.recoge();
    auto hecho = std::make_shared<std::atomic<bool>>(false);
    l.hilos.push_back({std::thread([p = *parametros, trabajo = std::move(trabajo), &l, hecho] {
                           try {
                               Conexion c;
                               c.abrir(p);
                               trabajo(c, &l.parar);
                               c.cerrar();
                           } catch (...) {
                               // what is left is deleted by the next commit, import or start
                           }
                           *hecho = true;
                       }),
                       hecho});
}
}  // namespace

void quitaRetiradasAparte(Conexion& con, int proyecto)
{
    if (!hayRetiradas(con, proyecto))
        return;
    aparte(con, [proyecto](Conexion& c, const std::atomic<bool>* parar) { quitaRetiradas(c, proyecto, parar); });
}

void quitaRetiradasAlEntrar(Conexion& con)
{
    aparte(con, [](Conexion& c, const std::atomic<bool>* parar) {
        // the retirement rows this account sees: those of its team's projects
        QList<int> proyectos;
        for (Recordset rs = c.consulta("SELECT DISTINCT ID_PROYECTO FROM " + kTablaRetiradas + " ORDER BY ID_PROYECTO");
             !rs.Eof(); rs.MoveNext())
            proyectos << rs.Fields(0).toInt();
        for (const int proyecto : proyectos) {
            if (parar->load())
                return;
            try {
                quitaRetiradas(c, proyecto, parar);
            } catch (const ErrorEjecucion&) {
                // a project this account may only read, or a step the server kept refusing: the next
                // commit or import of the project, or the next start of another member, deletes them
            }
        }
    });
}

int retiradasEnCurso()
{
    Limpiezas& l = limpiezas();
    std::lock_guard<std::mutex> bloqueo(l.m);
    l.recoge();
    return int(l.hilos.size());
}

void esperaRetiradas(bool parar)
{
    limpiezas().espera(parar);
}

namespace {
const QString kTablaEnCurso = QStringLiteral("PRO_IMPORTACIONES_EN_CURSO");
}

ImportacionDeProyecto::ImportacionDeProyecto(Conexion& con, int proyecto, const QString& usuario, Progreso& progreso,
                                             int segundos)
    : con_(con),
      proyecto_(proyecto)
{
    // the server's named locks are its own, across databases: the name carries the database
    nombre_ = con.consulta("SELECT CONCAT('velmo_importa_', MD5(CONCAT_WS('/', DATABASE(), ?)))", {proyecto})
                  .Fields(0)
                  .toString();
    const auto toma = [&](int espera) {
        return con.consulta("SELECT GET_LOCK(?, ?)", {nombre_, espera}).Fields(0).toInt() == 1;
    };
    if (!toma(0)) {
        // who holds it: the session the server names, as its import wrote itself down
        const auto quien = [&] {
            Recordset rs = con.consulta("SELECT USUARIO, DATE_FORMAT(INICIO, '%H:%i') FROM " + kTablaEnCurso +
                                            " WHERE ID_PROYECTO = ? AND CONEXION = IS_USED_LOCK(?)",
                                        {proyecto, nombre_});
            return rs.Eof() ? std::pair<QString, QString>{QStringLiteral("(otra sesión)"), QStringLiteral("--:--")}
                            : std::pair<QString, QString>{rs.Fields(0).toString().trimmed(), rs.Fields(1).toString()};
        };
        auto titular = quien();
        progreso.inicio(kEsperandoImportacion.arg(titular.first, titular.second), 0);
        bool tomado = false;
        for (int s = 0; s < segundos && !tomado; ++s) {
            progreso.avanza(s);
            tomado = toma(1);
            if (!tomado)
                titular = quien();
        }
        if (!tomado)
            throw importacion::ErrorImportacion(kProyectoOcupado.arg(titular.first, titular.second));
    }
    try {
        con.ejecuta("REPLACE INTO " + kTablaEnCurso +
                        " (ID_PROYECTO, CONEXION, USUARIO, INICIO) VALUES (?, CONNECTION_ID(), ?, NOW())",
                    {proyecto, usuario.left(50)});
    } catch (...) {
        con.consulta("SELECT RELEASE_LOCK(?)", {nombre_});
        throw;
    }
}

ImportacionDeProyecto::~ImportacionDeProyecto()
{
    try {
        con_.ejecuta("DELETE FROM " + kTablaEnCurso + " WHERE ID_PROYECTO = ? AND CONEXION = CONNECTION_ID()",
                     {proyecto_});
        con_.consulta("SELECT RELEASE_LOCK(?)", {nombre_});
    } catch (...) {
        // a connection lost lets the lock go with its session; the row names a session that holds nothing
    }
}

AislamientoDeCarga::AislamientoDeCarga(Conexion& con)
    : con_(con)
{
    // the server refuses READ COMMITTED writes while it logs statements
    Recordset rs = con.consulta("SELECT @@tx_isolation, @@log_bin = 0 OR @@binlog_format <> 'STATEMENT'");
    if (rs.Fields(1).toInt() != 1 || rs.Fields(0).toString() == QLatin1String("READ-COMMITTED"))
        return;
    antes_ = rs.Fields(0).toString();
    if (!QStringList{"READ-UNCOMMITTED", "REPEATABLE-READ", "SERIALIZABLE"}.contains(antes_)) {
        antes_.clear();
        return;
    }
    con.ejecuta("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED");
}

AislamientoDeCarga::~AislamientoDeCarga()
{
    if (antes_.isEmpty())
        return;
    try {
        con_.ejecuta("SET SESSION TRANSACTION ISOLATION LEVEL " + QString(antes_).replace('-', ' '));
    } catch (...) {
    }
}

}  // namespace asientos_pendientes
