#pragma once
// Moving a table's rows from the origin of a run to its destination. Rows go by column name, never by
// position: a table whose columns differ between the two databases refuses the copy, naming the table and
// the columns. The rows stream from the origin into a bulk load at the destination (memory of a few blocks
// whatever the size), inside the run's transaction; the load fails whole when the server does not take
// every row as sent (see Conexion::cargaMasiva), so a count that differs never passes as done.
#include "sync/contexto.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class Conexion;

namespace sinc {

// What a copy may do beyond moving the rows as they are.
struct AjusteCopia {
    // Columns that one side's table may lack (a table of an older layout): copied when both sides have
    // them; otherwise left out, so the destination's column keeps its default.
    QStringList opcionales;
    // Called with the copied columns (origin's order) for every row before it is written.
    std::function<void(const QStringList& columnas, QVector<QVariant>& fila)> ajustaFila;
};

// Columns of `tabla` on `c`, in the table's order. Raises ErrorEjecucion when the table is missing.
QStringList columnasDe(Conexion& c, const QString& tabla);

// The columns to copy: those of the origin's table, when the destination's table has the same set
// (in any order), leaving out the `opcionales` that one side lacks. Columns the destination's table has
// after all of the origin's are left out too: the rows copied take their default there. Raises
// ErrorEjecucion naming the table and the other columns only one side has. Who saved a row last
// (kColumnaAutor) is never among them: the destination's server writes it.
QStringList columnasComunes(const Contexto& ctx, const QString& tabla, const QStringList& opcionales = {});

// Adds at the destination the origin's rows of `tabla` that `condicion` selects (the text after WHERE,
// with ? placeholders bound to `parametros`; empty: every row). Every column keeps its value, identifiers
// and NULL included, except the columns named in `fijas` (any case), which take the value given there in
// every row (a stored file copied under the destination's own identifier). Returns the rows copied. Raises
// ErrorEjecucion on failure; the caller's transaction (or savepoint) undoes what was written.
long long copiaFilas(const Contexto& ctx, const QString& tabla, const QString& condicion = {},
                     const QVector<QVariant>& parametros = {}, const QHash<QString, QVariant>& fijas = {},
                     const AjusteCopia& ajuste = {});

// The destination's rows of `tabla` that `condicion` selects replaced by the origin's: deleted, then copied,
// in the caller's transaction, so nothing is lost when the copy fails. Returns the rows copied.
long long reemplazaFilas(const Contexto& ctx, const QString& tabla, const QString& condicion = {},
                         const QVector<QVariant>& parametros = {}, const AjusteCopia& ajuste = {});

// The origin has rows of `tabla` that `condicion` (the text after WHERE, ? bound to `parametros`) selects.
bool hayEnOrigen(const Contexto& ctx, const QString& tabla, const QString& condicion,
                 const QVector<QVariant>& parametros);

}  // namespace sinc
