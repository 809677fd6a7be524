#pragma once
// What follows the load of a data version: the update of the project's plan from an imported account
// list, the five checks of an imported journal version and its commit into the journal tables. The
// statements are the stored ones (APP_SQLS); every one of them filters by project, year and version.
#include "imports/importacion.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class Conexion;
class Progreso;

namespace revision_asientos {

using importacion::Linea;

// An account of a project's plan as the sub-account imports read it.
struct CuentaPlan {
    QString clase;
    QVariant descripcion, tipo, saldo;
};
// The accounts of the project's plan `plan` (the stored statement PLAN_PROYECTO) by code; where a code
// has rows of two classes, the auxiliary one. Raises ErrorImportacion "No existe el plan : " when the
// plan has no account or its code cannot be one.
QHash<QString, CuentaPlan> leePlan(Conexion& con, int proyecto, const QString& plan, const QDate& fechaDatos);
// The plan account a new sub-account hangs from: the code's first 3 characters, else its first 4; empty
// when the plan has neither.
QString padreDe(const QHash<QString, CuentaPlan>& cuentas, const QString& codigo);
// Adds the auxiliary account `codigo` under `padre`, with the parent's type and expected balance, and
// records it in `cuentas`. Raises ErrorImportacion when the parent has no type or expected balance.
void altaSubcuenta(Conexion& con, int proyecto, const QString& plan, const QString& codigo, const QVariant& descripcion,
                   const QString& padre, QHash<QString, CuentaPlan>& cuentas);

// Imported accounts (staging version 1 of the data year) into the project's plan `plan`: a new code goes
// under the plan account of its first 3, else first 4, characters, taking its type and expected
// balance; an existing one takes the imported title and becomes auxiliary. One transaction. False
// when a code was rejected or there was nothing to update; ErrorImportacion when the plan has no rows.
bool grabaPlanCuentas(Conexion& con, int proyecto, const QString& plan, const QDate& fechaDatos, QList<Linea>& log,
                      Progreso& progreso);

// The commit of a version with no staging rows left (%1 version, %2 year).
inline const QString kSinAsientosPorGrabar = QStringLiteral(
    "La versión %1 del año %2 no tiene asientos importados pendientes de grabar: ya se grabó (quizá desde otra "
    "sesión) o se ha eliminado. No se ha cambiado nada.");

// The review of a version whose load did not end (%1 version, %2 year, %3 lines there, %4 lines loaded).
inline const QString kRevisionIncompleta = QStringLiteral(
    "La importación de la versión %1 del año %2 no terminó (tiene %3 de sus %4 líneas). Importe de nuevo el "
    "fichero antes de revisarla.");

// The commit of a workbook's version has also made it the operative version of its year (%1 version,
// %2 year).
inline const QString kVersionActivada =
    QStringLiteral("La versión %1 es ahora la versión operativa del año %2.");

// The commit's log line for a version's former lines taken out of it with the commit and deleted after it,
// out of the user's wait (%1 the lines, grouped).
inline const QString kRetiradas = QStringLiteral(
    "Se han retirado %1 registros anteriores de la misma versión: ya no se ven y se eliminarán de la base de "
    "datos en segundo plano.");

struct Version {
    int proyecto = 0;
    int agno = 0;
    int version = 0;
};

// Entry numbers typed for the special entries: a value is taken only when it is a whole number that
// fits 32 bits; otherwise the entry counts as not given.
struct Especiales {
    std::optional<int> apertura, regularizacion, cierre;
    static Especiales desdeTexto(const QString& apertura, const QString& regularizacion, const QString& cierre);
    // "-1", then the regularisation and the closing entry when given: the entries of the special table.
    QString lista() const;
};

// The five checks; each adds its findings to `log` and returns true when it passed. The account check
// raises ErrorImportacion with the user's message when the project, its plan or the version's lines
// are missing.
bool validaCuentas(Conexion& con, const Version& v, QStringList& log, Progreso& progreso);
bool compruebaCuadreDiario(Conexion& con, const Version& v, QStringList& log);
bool compruebaSaldoEsperado(Conexion& con, const Version& v, const Especiales& e, QStringList& log);
bool compruebaGrupos(Conexion& con, const Version& v, QStringList& log);
bool compruebaHuecos(Conexion& con, const Version& v, QStringList& log);

// The commit: the version's old journal and special lines out, the reviewed lines in (the regularisation
// and closing entries in the special table), the register row reviewed, the staging rows cleared; one
// transaction, committed only when every step succeeded and every staging row became one line. A
// version with no staging rows (another session committed it meanwhile, or it was deleted) is refused
// with kSinAsientosPorGrabar and nothing changes; two commits of one version run one after the other.
// A version the workbook import loaded becomes the year's operative version with its commit.
// `noCriticos`, the faults the review's later checks listed and the user accepted, adds to the version's
// count of non-critical faults in the register.
// The commit waits (telling `progreso` who holds it) while another import of the project loads, and is
// refused naming that user after ten minutes; `quien` is how a load waiting on it names this
// commit's user (the account's user code when empty). A deadlock that chose it as its victim is done again
// whole, up to kIntentosGrabacion times.
// `revisada`, when given, is the load the review read (cargaRevisada at the review): a commit that finds the
// version's waiting lines another load's (another user loaded the version again between the review and
// the commit) is refused with kCargaNoRevisada, naming who loaded them, and nothing changes.
constexpr int kIntentosGrabacion = 5;
bool grabarAsientos(Conexion& con, const Version& v, const Especiales& e, QList<Linea>& log, qint64 noCriticos = 0,
                    Progreso* progreso = nullptr, const QString& quien = QString(),
                    std::optional<int> revisada = std::nullopt);

// The load of the version whose lines wait for their commit, as the review reads them: the register row of
// that load, 0 when no load's lines wait (the version's staging rows are reviewed).
int cargaRevisada(Conexion& con, const Version& v);

// What the commit says when the version's waiting lines are not those reviewed (%1 who loaded them, %2
// version, %3 year).
inline const QString kCargaNoRevisada = QStringLiteral(
    "El usuario %1 ha importado de nuevo la versión %2 del año %3 después de su revisión. No se ha cambiado "
    "nada: revise la versión de nuevo antes de grabarla.");

}  // namespace revision_asientos
