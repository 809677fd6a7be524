#pragma once
// The project hours grid: a year of days against the users, one row of hours and one of projects per
// user row, checked cell by cell. A working layout only: nothing of it is stored.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class Conexion;

namespace horas_proyecto {

// The condition on USU_USUARIOS that leaves out the shipped administrator ("Admin", identifier 1): it is
// retired once the installation has its own administrator and is nobody's staff, so the lists of people
// to whom hours or staff costs are given do not offer it.
inline const QString kSinAdministradorSuministrado = QStringLiteral("(ID <> 1 AND CODIGO <> 'Admin')");

// The days from `inicio` up to the day before the same date a year later (365 or 366 days).
QVector<QDate> dias(const QDate& inicio);

// The description of every project, in the order the server returns them.
QStringList proyectos(Conexion& c);
// The name of every row of the users' table (each dated period of a user is a row), the shipped
// administrator's left out.
QStringList usuarios(Conexion& c);

// The first day of the year the grid shows when it opens: that of the open engagement's audited year
// (the twelve months that end on its closing date `cierre`), else of the calendar year of `hoy`.
QDate inicioDelAno(const QDate& cierre, const QDate& hoy);

// The choices of an hours cell ("1 " to "24 ") and of a project cell (every project, then an empty one),
// in the grid's drop-down list form ("|1 |2 ...").
QString listaHoras();
QString listaProyectos(const QStringList& proyectos);

// An hours cell holds nothing or a whole number of hours from 1 to 24 (blanks around it allowed).
bool horasValidas(const QString& texto);
// A project cell holds nothing or a project's description, trailing blanks aside (case and leading
// blanks count).
bool proyectoValido(const QString& texto, const QStringList& proyectos);

}  // namespace horas_proyecto
