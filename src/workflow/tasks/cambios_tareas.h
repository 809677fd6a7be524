#pragma once
// Bulk changes of the selected tasks of the task manager: assigning them, marking them done or closed
// and reopening them, limited to the rows of the open project the user may change.
#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class Conexion;
struct CLS_USUARIO;

namespace tareas {

// In the order of the bulk window's options.
enum class Funcion { Asignar, ReabreRealizadas, ReabreCerradas, MarcaRealizadas, MarcaCerradas };

// The code of the function as the window names it ("ASIGNAR", "REABRE_REALIZADAS", ...).
QString codigoFuncion(Funcion f);

// The value of the user list that removes the assignment.
inline const QString kDesasignar = QStringLiteral("-1");

// The identifiers among `ids` the user may change with `f` in project `proyecto`. A level-1 user and an
// assignment keep them all; otherwise a row is kept when one of the columns consulted for `f` names the
// user, or a user of a less privileged level (a higher number): REABRE_REALIZADAS the creator,
// REABRE_CERRADAS the closer, MARCA_REALIZADAS the assignee then the creator, MARCA_CERRADAS the creator.
// Rows of other projects are never kept. Errors are ErrorEjecucion.
QStringList tareasPosibles(Conexion& con, const QString& proyecto, const QStringList& ids, Funcion f,
                           const CLS_USUARIO& usuario);

// Applies `f` to the rows `ids` of `proyecto` whose state allows it, as one unit, and returns how many rows
// changed. Assigning writes `asignarA` (the empty text for kDesasignar) on open rows only; marking done
// writes `fecha` on open rows; marking closed writes `fecha` and the closer `quien` on open and done rows;
// reopening done rows clears the done date; reopening closed rows clears the closing date and the closer
// and returns each to done or open by its done date. A row opened after `fecha` is never marked done or
// closed on it. Errors are ErrorEjecucion, with nothing changed.
long long aplicaFuncion(Conexion& con, const QString& proyecto, const QStringList& ids, Funcion f,
                        const QString& asignarA, const QDate& fecha, const QString& quien);

// The day the latest opened of the rows `ids` of `proyecto` was opened; invalid when none has an opening
// date. A bulk mark of done or closed proposes no earlier date. Errors are ErrorEjecucion.
QDate aperturaMasReciente(Conexion& con, const QString& proyecto, const QStringList& ids);

// The question asked before reassigning tasks already assigned: each assignee text with its count, in
// the order the texts first appear.
QString avisoReasignar(const QVector<QPair<QString, int>>& asignaciones);

}  // namespace tareas
