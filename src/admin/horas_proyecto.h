#pragma once
// The project hours grid: a year of days against the users, one row of hours and one of projects per
// user row, checked cell by cell. A working layout only: nothing of it is stored.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class Conexion;

namespace horas_proyecto {

// The days from `inicio` up to the day before the same date a year later (365 or 366 days).
QVector<QDate> dias(const QDate& inicio);

// The description of every project, in the order the server returns them.
QStringList proyectos(Conexion& c);
// The name of every row of the users' table (each dated period of a user is a row).
QStringList usuarios(Conexion& c);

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
