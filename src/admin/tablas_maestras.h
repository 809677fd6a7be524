#pragma once
// The seven code tables of the installation (profiles, staff categories, work centres, departments,
// provinces, client kinds, kinds of work) as the code-table window edits them: loading, the edit limits,
// the save of the changed rows and the deletion of one row.
//
// A save writes all its rows in one transaction: a refused row leaves the table as it was. A profile's
// CODIGO always equals its ID. Built-in rows (SISTEMA 1) cannot be deleted, and a built-in profile cannot
// be changed either. A row that other records use (a profile held by a user, a category of a user or of a
// cost band, a kind of client of a client, ...) cannot be deleted.
#include "core/recordset.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class Conexion;

namespace tablas_maestras {

struct Tabla {
    QString nombre;   // the table
    QString opcion;   // the option button that chooses it
    QString caption;  // the option's caption
    QString titulo;   // the print title
    QString palabra;  // the word ending the print error message
};

// The seven tables, in the order of the option buttons.
const QVector<Tabla>& tablas();
// The table of that name; null for any other name.
const Tabla* busca(const QString& nombre);
inline bool esPerfiles(const QString& tabla)
{
    return tabla == QLatin1String("USU_PERFILES");
}

// The table's rows as the window shows them: profiles by level, the others by code. Raises
// ErrorEjecucion for a table that is not one of the seven.
Recordset carga(Conexion& c, const QString& tabla);

// The longest text a cell of the column takes (by the column's name for profiles, by its position for
// the others); 0 for no limit. A profile's NIVEL takes two characters, so that level 10 can be typed.
int longitudMaxima(const QString& tabla, const QString& columna, int posicion);

// A value of `carga` as the window shows and keeps it: NULL as an empty text.
QString textoDe(const QVariant& valor);

// A grid row to save: its cells in the order of `carga`'s columns, its row number for the messages, and
// for a row loaded from the table the values `carga` gave it (textoDe, same order); empty for a new row.
struct Fila {
    int fila = 0;
    QStringList celdas;
    QStringList leida;
};

// A refused row: the grid row and the messages it showed, in order.
struct Rechazo {
    int fila = 0;
    QStringList mensajes;
};

// The messages that refuse a profile row (level missing, not a number, outside 1 to 10; a built-in
// profile); empty when it may be saved.
QStringList validaPerfil(const QStringList& columnas, const QStringList& celdas);

inline const QString kRegistroBorradoPorOtro = QStringLiteral(
    "Otro usuario ha borrado este registro después de que usted cargara la tabla. No se ha grabado nada.");

// A loaded row another session saved since: `autor` names him (autorDelCambio of the row's USUARIO).
QString textoRegistroCambiado(const QString& autor);

// Saves the rows in one transaction: new rows (empty ID) get the next identifier, every row its cells by
// column name (USUARIO and FEULTMOD are the server's), profiles their ID as code. The first refused row
// (profile rules, a required column, a code already used, a loaded row another session deleted since:
// kRegistroBorradoPorOtro, or saved since, its stored values, locked, no longer its `leida`:
// textoRegistroCambiado) ends the save with nothing written and is returned. `columnas` are the names
// `carga` returned, in its order.
std::optional<Rechazo> guarda(Conexion& c, const QString& tabla, const QStringList& columnas,
                              const QVector<Fila>& filas);

// Deletes the row `id`; the returned text says why not (a built-in row, a row in use); empty when done.
QString borra(Conexion& c, const QString& tabla, int id);

// The next identifier of the table.
int siguienteId(Conexion& c, const QString& tabla);

}  // namespace tablas_maestras
