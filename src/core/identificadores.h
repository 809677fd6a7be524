#pragma once
// Identifiers of new rows and the database account names of application users.
//
// Identifiers are the table's largest identifier plus one (below 2,000,000 for Dame_Max_Id, except in the
// two journal-entry tables; per project in the per-project tables), and never one handed out before: a
// counter per table (VELMO_CONTADORES_ID) moves atomically on the server and never goes below the
// table's own maximum. So an identifier allocated and never inserted, or of a row deleted since, is a
// gap that is not reused while the counter goes on, and two sessions (or one session twice) never get the
// same identifier. An empty table with no counter row yet gives 1. Dame_Max_Id and Dame_Max_Id_Proyecto
// share the counter below 2,000,000 of a table, so neither repeats the other's numbers. Once a counter
// has reached the end of its range (or of the band), the server hands out runs that no row holds and no
// live session took (VELMO_RESERVAS_ID); only when none is left does Dame_Max_Id fail rather than cross
// the band. The live sessions of one ordinary user's account hold at most 500,000 identifiers of a counter
// of the lower band (500,000,000 of the others) that the table does not hold among them: a request past
// that is refused, with a message that says so, until they store them or end.
#include <QString>

class Conexion;

namespace identificadores {

// The allocation itself, on any connection, raising ErrorEjecucion on failure (no handler involved).
// `proyecto` is the project of the per-project tables; `conLimite` applies the 2,000,000 bound and the
// open-project rules of Dame_Max_Id, without it the rules of Dame_Max_Id_Proyecto.
int siguienteId(Conexion& con, const QString& tabla, const QString& proyecto, bool conLimite);

// `cantidad` consecutive identifiers in one step, for bulk work (an import of many rows); returns the first.
// Same rules and scope as siguienteId.
int reservaRango(Conexion& con, const QString& tabla, const QString& proyecto, bool conLimite, int cantidad);

// Nothing is held between allocations any more; kept so that callers written for reservations build.
void liberarReservas(Conexion& con);

// The next number of a counter of its own (`ambito`, named as the counters of VELMO_CONTADORES_ID are),
// for identifiers made of text: never the same number twice on this database, whichever session asks,
// until the counter reaches the end of its range; from then on, a number that no live session took (so
// the numbers of sessions that have ended come again: what the number is part of must tell them apart,
// as the date and time of a task identifier do).
long long siguienteNumero(Conexion& con, const QString& ambito);

}  // namespace identificadores

// Next identifier of `tabla` on the global connection (in the open project G_Proyecto.ID for PRO_FICHEROS and
// the journal-entry tables; USU_USUARIO_MENU_PROYECTO allocates ID_PROYECTO). 1 for an empty table. A table
// name that is not a plain identifier, or a failed statement, goes to the handler under "Dame_Max_Id";
// after Ignore the result is 0, which is never a valid identifier.
int Dame_Max_Id(const QString& tabla);
int Dame_Max_Id(Conexion& con, const QString& tabla);

// Next identifier of `tabla` with no 2,000,000 bound; for PRO_FICHEROS within `proyecto`. Errors as above
// under "Dame_Max_Id_Proyecto".
int Dame_Max_Id_Proyecto(const QString& tabla, int proyecto);
int Dame_Max_Id_Proyecto(Conexion& con, const QString& tabla, int proyecto);

// A new identifier of the open project's task table: `prefijo` ("TAR_", "PTO_", "TAR_EXC_"), the date and
// time, the current user's identifier and a number of the project's own counter. Two requests in the same
// second, from one session or from two, never get the same identifier; the user's identifier keeps apart
// those made on two databases. Errors go to the handler under "Nuevo_Id_Tarea"; after Ignore the
// identifier carries no number (date, time and user only).
QString Nuevo_Id_Tarea(const QString& prefijo);

// The suffix that turns a user code into its database account name ("$" and digits; "-999" for an empty
// code). It is computed from the code as it appears in the account name (blanks removed, upper case) and
// the first and last characters' codes divided by the divisor in the settings file (BASE_DATOS,
// DIVISOR_CUENTAS; installations that share accounts must share it). A divisor that is not a positive
// number goes to the handler under "Dame_Cadena_Usuario_BBDD".
QString Dame_Cadena_Usuario_BBDD(const QString& codigo);

// Default of the divisor setting.
inline constexpr const char* kDivisorCuentasDefecto = "13";
