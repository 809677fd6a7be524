#pragma once
// The journal lines a text or workbook import loads straight into the journal table: they wait there,
// left out of every reader's view, until the review commits the version (PRO_ASIENTOS_PENDIENTES names
// them by their identifiers). The commit then only takes the version's former lines out and the mark off,
// in one transaction: the lines are written once, never copied from a staging table nor deleted from it.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QtGlobal>

#include <atomic>
#include <optional>

class Conexion;
class Progreso;

namespace asientos_pendientes {

inline const QString kTabla = QStringLiteral("PRO_ASIENTOS_PENDIENTES");
// The waiting lines alone, as the review reads them.
inline const QString kVista = QStringLiteral("PRO_CON_DATOS_ASIENTOS_PENDIENTES");
// The journal as read by account, through its account index alone.
inline const QString kDiarioPorCuenta = QStringLiteral("PRO_CON_DATOS_ASIENTOS_POR_CUENTA");
// Where the lines are loaded: the journal's own view, before the mark hides them.
inline const QString kDiario = QStringLiteral("PRO_CON_DATOS_ASIENTOS");
// Where a session that proved its load (pruebaCarga) loads it: each line names its load (kColumnaTanda, the
// load's first identifier), and the view lets it through only under that session's proof.
inline const QString kDiarioCarga = QStringLiteral("PRO_CON_DATOS_ASIENTOS_CARGA");
inline const QString kColumnaTanda = QStringLiteral("TANDA");
// Where a journal load's lines go, and with which columns: kDiarioCarga with kColumnaTanda last for a
// session that proved its load, else `destino` with `columnas`.
inline QString destinoDeCarga(const QString& destino, bool probada)
{
    return probada ? kDiarioCarga : destino;
}
inline QStringList columnasDeCarga(const QStringList& columnas, bool probada)
{
    return probada ? columnas + QStringList{kColumnaTanda} : columnas;
}

struct Pendientes {
    qint64 desde = 0, hasta = 0;  // the lines' identifiers
    qint64 lineas = 0;
    int registro = 0;  // the register row of the load
    // The version's register row is still the load's: no other load of the version came since.
    bool vigentes = false;
    // The load saw every one of its lines committed, each naming the load (asientos_pendientes::kColumnaTanda
    // is `desde`): nothing need count them.
    bool entera = false;
};

// The lines of the version waiting for their commit, if any (stale ones too); with `bloquear`, the mark
// stays locked until the caller's transaction ends (one commit or load of the version at a time).
std::optional<Pendientes> de(Conexion& con, int proyecto, int agno, int version, bool bloquear);

// Who imported the load `p` waiting in the version, as its register row says.
struct Autor {
    QString usuario, fichero;
    QDate fecha;
};
std::optional<Autor> autor(Conexion& con, int proyecto, int agno, int version, const Pendientes& p);

// What a replace of a version is told when another user's load of it waits for its review (%1 the user, %2
// the file, %3 the day it was imported, %4 the version, %5 the year): that load is neither discarded nor
// replaced until it is committed.
inline const QString kVersionEnRevision = QStringLiteral(
    "El usuario %1 importó el fichero %2 el %3 en la versión %4 del año %5, y está pendiente de revisión. No se "
    "puede reemplazar esa versión hasta que se grabe su importación: no se ha importado nada.");
// The text of kVersionEnRevision for the load waiting in the version when another user than `usuario`
// imported it; empty when no load waits, or it is `usuario`'s own.
QString ajenaEnRevision(Conexion& con, int proyecto, int agno, int version, const QString& usuario);

// Marks the lines just loaded (identifiers `desde` to `hasta`, register row `registro`) as waiting.
// Inside the load's transaction.
void marca(Conexion& con, int proyecto, int agno, int version, const Pendientes& p);
// Says on the mark of the load from `desde` that every one of its lines is committed and names the load:
// what a load spread over several sessions writes once its parts are all in, its mark committed before.
void marcaEntera(Conexion& con, int proyecto, int agno, int version, qint64 desde);

// Takes the mark off inside the caller's transaction: this session sees the lines in the journal from
// then on; the others when the transaction commits. Returns the lines it marked.
std::optional<Pendientes> desmarca(Conexion& con, int proyecto, int agno, int version);

// Removes the waiting lines of the version, their mark and the register row waiting with them (another
// load replaces them, or the version is deleted); the version's committed lines and register row stay.
// Inside the caller's transaction.
void descarta(Conexion& con, int proyecto, int agno, int version);
// Removes, each in a transaction of its own, the marks of the project's year that an import which did not
// end left (their lines fewer than the mark says, or the version's register row another load's since) and
// their lines. Called by an import that holds ImportacionDeProyecto, so no load of the project is running.
void quitaRestos(Conexion& con, int proyecto, int agno);
// Removes the register row a load over the registered version left waiting for its commit
// (importacion::registraVersion), inside the caller's transaction: its lines are gone.
void quitaRegistroEnEspera(Conexion& con, int proyecto, int agno, int version);
// Removes the lines `p` names, once their mark is off.
void quitaLineas(Conexion& con, int proyecto, int agno, int version, const Pendientes& p);
// Deletes the version's journal lines that `condicion` (" AND ID > ?", its values `valores`) keeps, as the
// caller's transaction sees them through the journal's view; the lines deleted. They are counted first,
// without a lock, and no more than counted are deleted, none when there are none: a deletion by a range of
// identifiers that read on to the end of its range would lock the first line past it, the next version's
// or the next project's, which another project's load may be writing.
qint64 quitaTramo(Conexion& con, int proyecto, int agno, int version, const QString& condicion,
                  const QVector<QVariant>& valores);
// The journal lines a commit takes out of their version (asientos retirados): the version's lines with
// identifiers up to `hasta` leave every reader's view with the caller's transaction and are deleted after
// it (quitaRetiradas), so a version replaced over the same number costs its commit no row-by-row delete.
inline const QString kTablaRetiradas = QStringLiteral("PRO_ASIENTOS_RETIRADOS");
// each version's current load (core/tanda_diario.h)
inline const QString kTablaTandas = QStringLiteral("PRO_ASIENTOS_TANDAS");
void retira(Conexion& con, int proyecto, int agno, int version, qint64 hasta);
// Deletes the project's retired lines, a few thousand in each transaction of its own, until none is left
// or `parar` says so; the lines deleted. One session at a time deletes a project's retired lines,
// whichever program it belongs to: one that finds another at it returns at once (the other finishes
// them). A step the server rolls back for a lock (a commit of the version holds its row) is done again.
qint64 quitaRetiradas(Conexion& con, int proyecto, const std::atomic<bool>* parar = nullptr);
// quitaRetiradas on a connection and thread of its own (another session with `con`'s account): the
// caller goes on at once. Does nothing when the project has no retired line.
void quitaRetiradasAparte(Conexion& con, int proyecto);
// What a deletion that stopped (the program ended, its session killed) left: quitaRetiradas, one project
// after another, for every project of `con`'s account's team with retired lines, on a connection and
// thread of its own started at the user's entry: nobody waits for it, and an import of one of those
// projects meanwhile finds the leftovers' owner at work and leaves them to it.
void quitaRetiradasAlEntrar(Conexion& con);
// Waits for the deletions quitaRetiradasAparte started (the program's end stops them between two
// transactions: what is left is deleted by the next commit or import of the project, or the next start).
void esperaRetiradas(bool parar = false);
// The deletions quitaRetiradasAparte started that have not ended (the ended ones are joined).
int retiradasEnCurso();

// How many sessions load a journal file of `registros` records: several side by side for a large one
// (see importacion's spread load), one otherwise.
int sesionesDeCarga(Conexion& con, qint64 registros);

// Proves on the server, once, that `con`'s user may write the load's lines (version `version` of year
// `agno` of project `proyecto`, identifiers `desde` to `hasta`): the journal's trigger then passes those
// rows of this session without the read-only test of each one. A read-only member of the project is
// refused here with the server's words, as each row would be; so is a range the account did not reserve
// and a version another load waits in. The proof holds while the session lasts and the account keeps its
// right. A database whose routine is missing or not granted yet leaves the test to each row: false, and
// the lines then go through kDiario. With `probar` false the session's proof is only taken off.
bool pruebaCarga(Conexion& con, int proyecto, int agno, int version, qint64 desde, qint64 hasta, bool probar = true);
// pruebaCarga on a session that goes on after the load: the proof is taken off the session as this goes.
class PruebaCarga {
public:
    PruebaCarga(Conexion& con, int proyecto, int agno, int version, qint64 desde, qint64 hasta);
    ~PruebaCarga();
    bool probada() const { return probada_; }
    PruebaCarga(const PruebaCarga&) = delete;
    PruebaCarga& operator=(const PruebaCarga&) = delete;

private:
    Conexion& con_;
    bool probada_ = false;
};

// The lines the journal holds in the identifiers `p` names (by the journal's primary key): fewer than
// `p.lineas` when a load spread over several sessions ended after its mark was written and before every
// part of it was.
qint64 cuentaLineas(Conexion& con, int proyecto, int agno, int version, const Pendientes& p);

// The lines of the load `p` that carry it as their load (TANDA, core/tanda_diario.h), read from the account
// index: all of them (`p.lineas`) when every session of the load proved its right (pruebaCarga), with its
// mark taken off in the caller's transaction.
qint64 lineasDeLaCarga(Conexion& con, int proyecto, int agno, int version, const Pendientes& p);

// In the commit of the load `p`, whose lines are all in the journal: they become the version's current
// load (its row of PRO_ASIENTOS_TANDAS written). With `deLaCarga` false they carry the load that was current
// when they were written (a session that could not prove its right, a copy by the synchronisation): that
// one stays current, as long as every line of `p` carries it; otherwise the commit is refused
// (ErrorImportacion) before anything is written.
void fijaTanda(Conexion& con, int proyecto, int agno, int version, const Pendientes& p, bool deLaCarga);

// The version's current load forgotten, with the version.
void quitaTanda(Conexion& con, int proyecto, int agno, int version);

// What the commit says of a load whose lines are not of one load (%1 version, %2 year): nothing is written.
inline const QString kCargaMezclada = QStringLiteral(
    "Las líneas importadas de la versión %1 del año %2 no son todas de la misma carga: no se ha grabado nada. "
    "Vuelva a importar el fichero.");

// What the commit says of a version whose load did not end (%1 version, %2 year, %3 lines there, %4 lines
// marked): its lines are discarded.
inline const QString kCargaIncompleta = QStringLiteral(
    "La importación de la versión %1 del año %2 no terminó (tiene %3 de sus %4 líneas). Se han descartado sus "
    "líneas: importe de nuevo el fichero.");

// What the commit says when a load of the version kept the lock below past kEsperaCerrojo seconds.
inline const QString kVersionOcupada = QStringLiteral(
    "Otra sesión está importando la versión %1 del año %2. Inténtelo de nuevo cuando termine.");
// How long a commit or a load waits for that lock: it is held only while a load's parts commit.
constexpr int kEsperaCerrojo = 60;

// Held by a spread load from its mark's commit until every part of it has committed, and by a commit from
// the taking of the mark to its end: a commit never counts the lines of a load still committing its parts.
// A session that goes lets it go. `tomado` is false when another held it for `segundos`.
class CerrojoVersion {
public:
    CerrojoVersion(Conexion& con, int proyecto, int agno, int version, int segundos);
    ~CerrojoVersion();
    CerrojoVersion(const CerrojoVersion&) = delete;
    CerrojoVersion& operator=(const CerrojoVersion&) = delete;
    bool tomado() const { return tomado_; }

private:
    Conexion& con_;
    QString nombre_;
    bool tomado_ = false;
};

// One import into a project at a time: two imports of the same project would each take the version's
// waiting mark, summary and register rows, so the second waits (saying who imports) until the first has
// ended; imports of different projects take nothing in common. Held from before the load's transaction
// until the last of its parts has committed; a session that goes lets it go. Its holder is written in
// PRO_IMPORTACIONES_EN_CURSO for the one who waits. Raises ErrorImportacion (kProyectoOcupado) after
// `segundos` of waiting, Cancelado when the user stops the wait.
class ImportacionDeProyecto {
public:
    ImportacionDeProyecto(Conexion& con, int proyecto, const QString& usuario, Progreso& progreso,
                          int segundos = 600);
    ~ImportacionDeProyecto();
    ImportacionDeProyecto(const ImportacionDeProyecto&) = delete;
    ImportacionDeProyecto& operator=(const ImportacionDeProyecto&) = delete;

private:
    Conexion& con_;
    int proyecto_ = 0;
    QString nombre_;
};

// Who imports into the project, as the one who waits reads it (%1 the user, %2 since when).
inline const QString kEsperandoImportacion = QStringLiteral(
    "El usuario %1 está importando datos en este proyecto (desde las %2). Se espera a que termine...");
inline const QString kProyectoOcupado = QStringLiteral(
    "El usuario %1 está importando datos en este proyecto (desde las %2). Inténtelo de nuevo cuando termine.");

// The load's transaction reads and deletes the rows of its own project only: in READ COMMITTED the server
// locks the rows it finds and no gap between them, so imports of other projects never wait on it (the
// project's own rows are kept by ImportacionDeProyecto). Set for this session while alive, when the server
// allows it (one logging statements does not); set before the transaction opens.
class AislamientoDeCarga {
public:
    explicit AislamientoDeCarga(Conexion& con);
    ~AislamientoDeCarga();
    AislamientoDeCarga(const AislamientoDeCarga&) = delete;
    AislamientoDeCarga& operator=(const AislamientoDeCarga&) = delete;

private:
    Conexion& con_;
    QString antes_;
};

}  // namespace asientos_pendientes
