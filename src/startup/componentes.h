#pragma once
// The pieces outside the program that it needs on this machine: the ODBC driver of its connections and
// the database client tools of backups and transfers.
#include <QStringList>

namespace componentes {
// Names of the ODBC drivers registered with the driver manager.
QStringList driversOdbc();
// What is missing, one line each; empty when everything is there.
QStringList faltan();
}  // namespace componentes

// Ends the program with a message naming what is missing when the ODBC driver is not there; a missing
// client tool is only reported (the program works without backups).
void Comprobar_MSINET();
