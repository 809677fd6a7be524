#pragma once
// The server address of the settings: a socket path, a host name or address, or either followed by ':'
// and a port number (an IPv6 address goes between brackets before its port: "[fd00::2]:33306"). Anything
// else after the ':' is refused before it reaches the client library, so a settings file cannot carry
// connection options or statements of its own in the address.
#include <QString>

#include <optional>

namespace direccion_servidor {

// The host (or socket path) and port (0: none) of a usable address; nullopt when it is not usable.
struct Partes {
    QString maquina;
    unsigned puerto = 0;
};
std::optional<Partes> partes(const QString& direccion);

// The address as the settings write it: `maquina`, followed by ':' and the port when there is one (an
// IPv6 address between brackets then).
QString escrita(const QString& maquina, unsigned puerto);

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
