#pragma once
// The server address of the settings: a socket path, a host name or address, or either followed by ':'
// and a port number. Anything else after the ':' is refused before it reaches the client library, so a
// settings file cannot carry connection options or statements of its own in the address.
#include <QString>

namespace direccion_servidor {

// Empty when `direccion` is usable; otherwise the message for the user, naming the address.
QString problema(const QString& direccion);

// Raises ErrorEjecucion (kTipoNoValido) with that message when the address is not usable.
void comprobar(const QString& direccion);

// True when `direccion` is a socket path: the server of this very machine.
bool esLocal(const QString& direccion);

// The address as the user reads it: "esta máquina" for a socket path (a file name of the installation,
// not a place the user knows), else the address as written.
QString enPalabras(const QString& direccion);

}  // namespace direccion_servidor
