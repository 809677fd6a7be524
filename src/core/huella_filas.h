#pragma once
// The print of rows as a window read them. A save compares it, inside its transaction and with the rows
// locked, against the rows it is about to replace: a change another session committed since the window
// read them is refused, never overwritten unseen.
#include <QByteArray>

class Recordset;

// SHA-256 of every row's values, a NULL told apart from an empty text, whatever the rows' order; empty
// when there is no row.
QByteArray huellaFilas(const Recordset& r);

class Conexion;
class QString;
class QVariant;

// Who a refusal over a changed row names: the user whose account wrote the row last, read from the row's
// USUARIO audit column as the triggers write it (the account's code before "@"), as "El usuario" with his
// name and code; "Otro usuario" when the column is empty, names no user of the application, or the
// users cannot be read. The one subject of every "... ha grabado cambios en ..." refusal.
QString autorDelCambio(Conexion& con, const QVariant& usuario);

// The column the server fills, on every insert and update, with the user code of the session that wrote
// the row (whatever the statement sent): who saved a record last, never taken from a client.
inline constexpr const char* kColumnaAutor = "GRABADO_POR";

// autorDelCambio of the kColumnaAutor of a read row (the first of `fila`); "Otro usuario" when the read
// has no row or no such column.
QString autorDeFila(Conexion& con, const Recordset& fila);
