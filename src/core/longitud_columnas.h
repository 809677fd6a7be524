#pragma once
// How many characters each text column of a table holds, so that a text box bound to it takes no more
// (core/ui/limite_textos.h) and the server never has to refuse a value as too long.
#include <QHash>
#include <QString>

class Conexion;

namespace longitud_columnas {

// The character columns (CHAR, VARCHAR) of `tabla`, a table or view of the database `con` uses, by column
// name in upper case, with the characters each holds. Read once per database and table from the server's
// catalogue; a table it cannot read gives an empty list (no limit), never an error.
QHash<QString, int> deTabla(Conexion& con, const QString& tabla);

// Forgets what was read (a database changed by an update package).
void olvida();

}  // namespace longitud_columnas
