#pragma once
// The balances of one lead schedule: its context (project, plan, default group, auditor), its four data
// sources taken from the project's active configuration, and the account lines with their balances per
// column, computed from the journal entries of each source by entry mark. Amounts are exact, in cents.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class Conexion;

namespace saldos_sumaria {

using Importe = std::int64_t;  // cents

// One imported journal version feeding a column: usable only with a year and a version.
struct Fuente {
    int proyecto = 0;
    QString agno;
    int version = 0;
    QString fechaCierre;  // as read (dd/mm/yyyy), "" when none
    bool usable() const { return !agno.isEmpty() && version != 0; }
};

// The window's context. `Codigo_Sumaria` is set by the window; the rest by Carga_Parametros_Balance.
struct Contexto {
    int Id_Proyecto = 0;
    QString Cod_Plan;
    QString Cod_Grupo;
    int Id_Auditor = 0;
    QString Codigo_Sumaria;
    Fuente actual;       // "ACT" and "AJU_ACT"; its project is always the open project
    Fuente anterior;     // "ANT"
    Fuente preActual;    // "PRE_ACT"
    Fuente preAnterior;  // "PRE_ANT"
};

// The columns of balances.
enum class Columna { ACT, AJU_ACT, ANT, PRE_ACT, PRE_ANT };

// True when an entry with this mark counts in the column (the rule of accounting/reglas_saldo.h). Proposed
// entries ("AJP", "REP") count nowhere; the current year is split into posted adjustments ("AJU", "REC")
// and the unadjusted balance (every other mark, null or unknown ones included, so that the adjusted
// column holds every posted line); the previous year and both preliminary columns take every posted line.
bool cuentaEnColumna(Columna columna, const QVariant& marca);

struct Linea_Sumaria {
    QString Sumaria;
    int Bloque = 0;
    QString Cuenta;
    QString Descripcion;
    QString Referencia;
    QString Nota;
    Importe Saldo_Actual = 0;
    Importe Ajustes = 0;
    Importe Ajustado = 0;
    Importe Saldo_Anterior = 0;
    QString Referencia_Anterior;
    Importe Preliminar_Actual = 0;
    Importe Preliminar_Anterior = 0;
    QString Marca;
};

// One row of a source: the signed total (debit minus credit) of its entries for an account, block and mark.
struct FilaFuente {
    QString cuenta;
    int bloque = 0;
    QVariant marca;
    Importe total = 0;
};

// The code of the plan's default lead-schedule group; "" after "No existe grupo activo de sumarias." (said
// only when `avisar`).
QString Dame_Grupo_Plan(Conexion& con, int idProyecto, const QString& plan, bool avisar = true);

// Sets the context (all but Codigo_Sumaria) for the open project and reads the sources of its active
// configuration. With no active row the sources are cleared, so a reload after the configuration was
// removed never reuses the old ones. False after "No existe configuración de sumarias." when there is no
// project or no current-year source. Raises ErrorEjecucion on a database failure.
bool Carga_Parametros_Balance(Conexion& con, Contexto& c, int idProyecto, const QString& plan, int auditor);

// The rows of the column's source through the stored statement "SEL_SALDOS_CUENTAS_SUMARIAS_TODAS",
// leaving out the source's regularisation and closing entries; nullopt when the source is not usable.
// Every value reaches the statement as a number or as a quoted literal of the connection.
std::optional<std::vector<FilaFuente>> Dame_Datos_Sumaria(Conexion& con, const Contexto& c, Columna columna);

// The balance of one account and block in a column from the source's rows (none: 0).
Importe Dame_Saldo_Anterior(const std::optional<std::vector<FilaFuente>>& filas, int bloque, const QString& cuenta,
                            Columna columna);

// The schedule's account lines in block and account order, one per block and account of the plan with a
// value in some column. `progreso` hears (lines done, lines) after every line. False after "El balance
// seleccionado no se encuentra definido o no presenta saldo." when no line is left; `lineas` is empty then.
bool Carga_Array_Saldos(Conexion& con, const Contexto& c, std::vector<Linea_Sumaria>& lineas,
                        const std::function<void(int, int)>& progreso = {});

}  // namespace saldos_sumaria
