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
};

struct Motivo {
    Clase clase = Clase::Ninguna;
    QString texto;
};

// The reason of `e` in the user's words, or Clase::Ninguna.
Motivo motivo(const ErrorVelmo& e);

}  // namespace errores_usuario
