#pragma once
// The database version gate: the program runs only on a database of its own version whose role is set.
// A database of one of the two older versions it knows is upgraded through the chain of update packages;
// any other version is refused. A completed upgrade or a first role setting ends the program, so the next
// start logs in to the finished database.
#include <QString>
#include <functional>

namespace version_bd {

// Runs one update package (its full path) and answers whether it ran without errors.
using Ejecutor = std::function<bool(const QString& ruta)>;

// The packages of the chain from a database version, in the order they run.
QStringList cadenaDePaquetes(const QString& versionBd);

}  // namespace version_bd

// True: the login goes on. False: the caller ends the program with its own message. The paths that end
// the program themselves call Fin_Programa(). The version is stamped only when every package succeeded.
bool Comprobar_Version(int tipoServidor, const version_bd::Ejecutor& ejecutar);
