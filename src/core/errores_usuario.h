#pragma once
// What the user is told of a failure the server reports for a reason the user can act on: a text too long
// for its column, a right the account does not hold, a value the database does not take, a row locked by
// another user, the connection lost. Always in Spanish and in the user's words: never the server's own
// English text, nor a table's or column's internal name.
#include "core/errores.h"

#include <QString>

namespace errores_usuario {

enum class Clase {
    Ninguna,   // not one of these: the error handler shows it as it stands
    Dato,      // the value cannot be saved as it is (too long, not allowed, repeated): saying so is enough
    Permiso,   // the account may not do it
    Bloqueo,   // another user holds the rows: trying again later may work
    Conexion,  // the connection to the server is gone: trying again may work
    Sesion,    // the server closed the session: nothing brings it back, the user must log in again
};

struct Motivo {
    Clase clase = Clase::Ninguna;
    QString texto;
};

// The server's error for a session it closes at its first statement, once logged in: the statement it runs
// for every new session refused it (the shipped Admin from anywhere but the server's socket).
constexpr long kSesionRechazada = 1184;
// Access denied: an unknown account or a wrong password.
constexpr long kAccesoDenegado = 1045;

// The reason of `e` in the user's words, or Clase::Ninguna.
Motivo motivo(const ErrorVelmo& e);

// Why a connection to database `baseDatos` of the server at `direccion` (an address as the settings hold
// it) could not be opened, in the user's words, from the failure the client library or the server gave:
// the account refused (unknown user or wrong password, blocked, no access to the database), a database
// that does not exist, a server not found or not answering, a server on another machine that offers no
// encryption or cannot show it is the firm's (`ca`: the certificate authority this machine trusts, named
// so the user knows which file to ask for). The one wording of these reasons, so the login, the connection
// checks and the synchronisation tell them alike; never the library's English text nor a socket path.
QString alConectar(const ErrorVelmo& e, const QString& direccion, const QString& baseDatos, const QString& ca = {});

// True when the connection failed on its encryption: the server offers none, or its certificate does
// not show it is the one meant. Trying again cannot help until the server or this machine's settings change.
bool fallaCifrado(const ErrorVelmo& e);

// The server's number when it refused the account itself (unknown user, wrong password, blocked or locked
// account, no access to the database): asking again with the same credentials cannot help. 0 for any other
// failure (a server not reached, a database that does not exist).
long cuentaRechazada(const ErrorVelmo& e);

// What the user of account `cuenta` is told when the server closed his session while it still answers.
// `maquina` is the host of another session of the same account (empty when there is none), `local` whether
// this session reached the server through this machine's socket.
QString sesionCerrada(const QString& cuenta, const QString& maquina, bool local);

// A column's name as the user reads it: "REFERENCIA_1" -> "Referencia 1", "DESCRIPCION_CORTA" ->
// "Descripción corta".
QString nombreColumna(const QString& columna);

}  // namespace errores_usuario
