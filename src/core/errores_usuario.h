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

// Why a connection to the server `servidor` could not be opened, in the user's words, from the number
// the client library or the server gave (`nativo`): a server name that does not resolve, a server that
// does not answer, a user or password refused, a database that does not exist. Never the library's
// English text.
QString alConectar(long nativo, const QString& servidor);

// A column's name as the user reads it: "REFERENCIA_1" -> "Referencia 1", "DESCRIPCION_CORTA" ->
// "Descripción corta".
QString nombreColumna(const QString& columna);

}  // namespace errores_usuario
