#pragma once
// Journal entries typed by hand: their types, their amounts, the checks before a save, and the save,
// type change and deletion on the two entry tables.
//
// An entry has no header row: it is the lines of one table that share project, year, version and
// entry number. NOR, AJP, AJU, REP, REC and APE live in PRO_CON_DATOS_ASIENTOS, REG and CIE in
// PRO_CON_DATOS_ASIENTOS_ESPECIALES; a number is unique per project, year and version over both.
// Amounts are whole cents (qint64), never doubles.
#include "core/errores.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

class Conexion;

namespace asientos {

inline const QString kTablaAsientos = QStringLiteral("PRO_CON_DATOS_ASIENTOS");
inline const QString kTablaEspeciales = QStringLiteral("PRO_CON_DATOS_ASIENTOS_ESPECIALES");

struct TipoAsiento {
    QString codigo;
    QString titulo;
};
// The six types the entry window offers, in its order (NOR first).
const QVector<TipoAsiento>& tiposAsiento();
// AJU, AJP, REC, REP: drawn in red.
bool esAjuste(const QString& marca);
// AJP, REP: the proposed-entry mark as well.
bool esPropuesto(const QString& marca);
// The table of an entry type; empty for a code outside the eight known ones.
QString tablaDeTipo(const QString& marca);

// An amount typed by a Spanish user ("1.234,56", "0,1", "12"), in cents. std::nullopt for text that is
// not a number or that carries more than two decimals (it would not be stored to the cent).
std::optional<qint64> leeImporte(const QString& texto);
// Shown form of cents with a comma and thousands points: 123456 -> "1.234,56".
QString muestraImporte(qint64 centimos);
// An amount cell that is empty or holds zero.
bool importeVacioOCero(const QString& texto);

// The data version an entry belongs to.
struct Version {
    int proyecto = 0;
    int agno = 0;
    int version = 0;
};

// One line of the lines grid, as text (the account description is not stored).
struct FilaAsiento {
    QString cuenta;
    QString descripcion;
    QString concepto;
    QString debe;
    QString haber;
    QString contrapartida;
    QString factura;
    bool enBlanco() const;
};

struct Linea {
    QString cuenta;
    QString concepto;
    qint64 debe = 0;
    qint64 haber = 0;
    QString contrapartida;  // empty: stored as NULL
    QString factura;
};

struct Asiento {
    Version version;
    int numero = -1;  // -1: a new entry, numbered by the save
    QDate fecha;
    QString marca;
    QVector<Linea> lineas;
    // An edited entry: the print of its stored lines as they were read for the edit (AsientoLeido::huella).
    QByteArray leido;
};

// Raised by a save, retyping or deletion that finds the entry's stored lines no longer as they were read:
// another session saved, retyped or deleted the entry meanwhile (or deleted it and saved a new entry that
// took its number). Nothing is written; the text says so in the user's words.
class AsientoCambiado : public ErrorEjecucion {
public:
    // `quien`: "El usuario <name> (<code>)" who saved it last, or "Otro usuario".
    AsientoCambiado(int numero, bool borrado, const QString& quien = QStringLiteral("Otro usuario"));
};

// Totals of the amount cells of `filas` (empty or non-numeric cells count as 0).
struct Totales {
    qint64 debe = 0;
    qint64 haber = 0;
};
Totales totales(const QVector<FilaAsiento>& filas);

// The checks before a save, in order: blank rows are removed from `filas` (the caller removes the
// same rows from its grid: their indices come back in `quitadas`, highest first); a data version must
// be chosen; an unbalanced entry asks whether to save it all the same (No stops), except an adjustment or
// reclassification of type `marca`, which is refused: it would move the adjusted balances out of balance;
// a trailing row with no account, no concept and no amount is removed; every line needs an account, a
// concept and one amount. Each refusal is shown through MsgBox. No statement is run.
struct Comprobacion {
    bool valido = false;
    QVector<int> quitadas;
};
Comprobacion Comprobar_Datos_Grabar(QVector<FilaAsiento>& filas, bool hayVersion, const QString& marca);

// The lines of the grid rows that carry an account, with amounts read exactly. Raises ErrorEjecucion
// when an amount is not a number (the grid never leaves one, but a save must not guess).
QVector<Linea> lineasDeFilas(const QVector<FilaAsiento>& filas);

// The date a new entry of a data version proposes: the version's data date (`fechaDatos`, dd/MM/yyyy, the
// day its accounts close), else the engagement's closing date (`cierre`, dd/MM/yyyy), else `hoy`. An
// entry of an audited year belongs to that year, however long after it the audit is worked on.
QDate fechaPropuesta(const QString& fechaDatos, const QString& cierre, const QDate& hoy);

// The next free entry number of a version over both tables (1 when it has none).
int Dame_Numero_Asiento(Conexion& con, const Version& v);

// The refusal to show when the version has the lines of an import waiting for their review: the review's
// commit replaces the version's lines with them, so an entry saved or retyped now would go with it. Empty
// when there is none.
QString importacionPendiente(Conexion& con, const Version& v);

// Saves an entry in one transaction and returns its number. A new entry (numero -1) takes the next free
// number, allocated while the version's register row is locked, so two sessions saving into one
// version never get the same number; an edited entry keeps its number, its old lines in
// PRO_CON_DATOS_ASIENTOS are deleted and its lines written again with new identifiers, only when they are
// still the lines that were read for the edit (`leido`): otherwise AsientoCambiado, nothing written. Lines go to
// the table of the entry's type, with MANUAL 'S'. A deadlock runs the whole save again. Raises
// ErrorEjecucion (nothing written) on any failure, on an unknown type, on a year outside 2000-3000,
// when the edited entry's number now belongs to a special entry or when the version has an import
// waiting for its review.
int Graba_Asiento(Conexion& con, const Asiento& a);

// Stores only the type of an imported entry: MARCA of its lines in PRO_CON_DATOS_ASIENTOS. Returns the
// lines changed. Raises ErrorEjecucion for a type the entry window does not offer, AsientoCambiado when
// `leido` is given and the stored lines are no longer those read.
long long cambiaTipo(Conexion& con, const Version& v, int numero, const QString& marca,
                     const std::optional<QByteArray>& leido = std::nullopt);

// Deletes an entry's lines from PRO_CON_DATOS_ASIENTOS in one transaction; returns the lines deleted.
// With `leido`, only while the stored lines are still those read (else AsientoCambiado); without it, the
// caller deletes an entry it has just written itself.
long long eliminaAsiento(Conexion& con, const Version& v, int numero,
                         const std::optional<QByteArray>& leido = std::nullopt);

// An entry as stored in PRO_CON_DATOS_ASIENTOS (the special table is never read here), lines in the
// database's order; std::nullopt when it has no line. `marca`, `fecha` and `manual` are those of the last
// line read; `manual` is "S" or "N" (any other value reads as "N"). `huella` is the print of the stored
// lines read (identifiers and every column), which a later save, retyping or deletion checks.
struct AsientoLeido {
    QVector<FilaAsiento> filas;
    QString marca;
    QDate fecha;
    QString manual;
    QByteArray huella;
};
std::optional<AsientoLeido> leeAsiento(Conexion& con, const Version& v, int numero);

// A journal version of the project as the entry window lists it: name (DESCRIPCION, else FICHERO),
// version, year, data date and register ID, all as text (empty when null). Ordered by year, file and
// version; rows without an ID are left out.
struct VersionListada {
    QString nombre;
    QString version;
    QString agno;
    QString fechaDatos;  // dd/MM/yyyy
    QString id;
};
QVector<VersionListada> versionesDiario(Conexion& con, int proyecto);

// Locks the register row of a version for the rest of the open transaction; the saves and the
// designation of special entries of one version wait for each other on it. A version with no register
// row is refused (ErrorEjecucion).
void bloqueaVersion(Conexion& con, const Version& v);

// Columns common to both entry tables, ID left out, in table order.
const QString& columnasSinId();

}  // namespace asientos
