#pragma once
// The pieces outside the program that it needs on this machine: the database client library of its
// connections and the database client tools of backups and transfers.
#include <QStringList>

namespace componentes {
// The oldest client library the connections work with (streamed reads, loads fed from memory).
inline constexpr unsigned long kVersionClienteMinima = 30100;
// What is missing, one line each; empty when everything is there. `versionCliente` is the client
// library's version as it reports it (0: the one this program runs with).
QStringList faltan(unsigned long versionCliente = 0);
}  // namespace componentes

// Ends the program with a message naming what is missing when the client library is too old; a missing
// client tool is only reported (the program works without backups).
void Comprobar_MSINET(unsigned long versionCliente = 0);
