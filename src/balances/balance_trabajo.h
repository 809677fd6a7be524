#pragma once
// The working balance's parameters and amounts, without widgets: the project's data sets read from its
// 'BTS' parameters row and active model header, and the amount of every model line for the current and
// the previous year, exact to the cent (integer cents from the journal's DECIMAL columns on).
#include "accounting/modelos_balance.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

class Conexion;
class Progreso;

namespace balance_trabajo {

using Importe = modelos_balance::Importe;

// The ledger data one column of amounts is computed from.
struct ConjuntoDatos {
    int idProyecto = 0;
    QString agno = QStringLiteral("0");
    int version = 0;
    QString fechaCierre;                      // dd/mm/yyyy, empty when none
    QString asientos = QStringLiteral("-1");  // excluded entries: "-1[,regularisation][,closing]"
};

struct ParametrosBalance {
    QString codPlan;
    QString codGrupo;
    int idAuditor = 0;
    QString codBalance;
    int idProyectoActual = 0;
    ConjuntoDatos actual, anterior, preliminarActual, preliminarAnterior;
    QString comprimido = QStringLiteral("0");
};

// A text value for a stored statement's quoted placeholder ('@PLAN_1'): escaped for this connection,
// without the outer quotes the statement already carries.
QString textoEnSentencia(Conexion& con, const QString& valor);

// The excluded-entries list of one import: "-1", then its regularisation and closing entry numbers
// when present and above -1, comma-separated in that order.
QString Dame_Asientos_Regularizacion(Conexion& con, int idProyecto, int agno, int version);
// The plan's default lead-schedule group in the project; std::nullopt when it has none.
std::optional<QString> Dame_Grupo_Defecto(Conexion& con, const QString& plan, int idProyecto);

// The parameters of the open project (`idProyecto`, its plan and auditor). Shows "No existe grupo activo
// de sumarias." when the plan has no default group (and goes on with an empty group) and "No existe
// configuración de balances." when there is no project or no 'BTS' row with an active model header,
// returning std::nullopt then. Raises ErrorEjecucion.
std::optional<ParametrosBalance> Carga_Parametros_Balance(Conexion& con, int idProyecto, const QString& plan,
                                                          int idAuditor);

// The code of the project's active working-balance model (parameters row with ACTIVO 1); std::nullopt
// when none.
std::optional<QString> modeloActivo(Conexion& con, int idProyecto);

// One computed line.
struct Linea_Balance {
    QString Concatenado;
    int Nivel = 0;
    Importe Saldo_Actual = 0;
    Importe Saldo_Anterior = 0;
    QString Condicion;
};

struct Saldos {
    bool definido = false;  // false: the model has no lines (the message was shown)
    bool detenido = false;  // the user stopped: lines not reached keep empty codes and zeros
    QVector<Linea_Balance> Lineas;
};

// The stored statement the computation completes.
struct Sentencias {
    QString totalGrupos;  // "TOTAL_GRUPOS_1-5_6-7_REG_BAL": rows GRUPO, SALDO; GRUPO 1 is the result
    // totalGrupos is the text the installation data ships (db/data/30_balances.sql): its figure is then
    // computed from the read of the accounts' balances instead of a second pass over the journal.
    bool totalGruposEnviado = false;
    static Sentencias cargar();
};

// Debit minus credit of one data set's version by account, under the balance rule of
// accounting/reglas_saldo.h: proposed entries and the data set's excluded entries left out.
struct SaldosVersion {
    QHash<QString, Importe> cuentas;  // by account code as the column's collation compares them
                                      // (trailing spaces and letter case do not count)
    Importe sinCuenta = 0;            // the lines without account, which no block names
    Importe grupos67 = 0;             // the accounts from "6" up to "8" (excluded), as the column orders them
};

// The version's balances in one grouped read of the journal's covering account index. With more than one
// `lectores`, the version's accounts are cut into ranges read at once by that many readers, each on its own
// connection opened as `con` was (the ranges are separate statements, as the two data sets are); readers
// that cannot open a connection leave their ranges to the others, and when none can, or while `con` holds a
// transaction open, `con` reads alone. A reader's failure is raised here, after every reader has stopped.
// Raises ErrorEjecucion.
SaldosVersion Lee_Saldos_Version(Conexion& con, const ConjuntoDatos& d, int lectores);
// The readers of a version's balances on this machine: one per core, at most 4.
int lectoresPorDefecto();

// Computes every line of model `codModelo`, in a fixed order: level descending, then page, side and
// line as numbers. A level-3 line takes its block's balance (negated on side 2) or, when it is the result
// line (CTA_PYG 1), the GRUPO 1 balance of the data set; the blocks of a data set are summed in memory from
// one read of its version's account balances (Lee_Saldos_Version: debit minus credit, counted lines), and so
// is the result while the statement is the shipped one (else it runs once per data set). Other lines with a
// formula evaluate it over the lines computed before them. One progress step per line; a stop request ends
// the loop with `detenido`. Shows "El balance seleccionado no se encuentra definido." when the model has no
// lines, and once, after a full computation, which formula operands named no line computed before them. Raises
// ErrorEjecucion (database, a level-3 line without side).
Saldos Carga_Array_Saldos(Conexion& con, const ParametrosBalance& p, const QString& codModelo, const Sentencias& sql,
                          Progreso& progreso);

// The amount of the line `codigo` after its condition; 0 when no line has that code.
Importe Dame_Saldo_Linea(const QVector<Linea_Balance>& lineas, const QString& codigo, bool actual);

}  // namespace balance_trabajo
