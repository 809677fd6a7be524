#pragma once
// Filters saved per user and table in USU_FILTROS_GUARDADOS. FILTRO holds the query in structured form
// (shown columns, sort columns, conditions with their typed values, as JSON) and is composed into SQL
// only when it runs, so a saved value can never become part of a statement. Rows written in the older
// text form (the composed statement itself) are still read, by a parser that respects quoted values.
// CAMPOS keeps the captions of the shown columns, each followed by "$".
#include "query/catalogo.h"
#include "query/consulta.h"

#include <QString>
#include <QVector>

namespace filtro {

struct FiltroGuardado {
    int ID = 0;
    QString NOMBRE;
};

// The user's filters of the table, by name.
QVector<FiltroGuardado> listarGuardados(qint64 usuario, const QString& tabla);

enum class ResultadoGuardar { Guardado, NombreEnUso, Fallo };

// Saves the filter as a new row named `nombre` in upper case, with the next identifier of the table.
// A name the user already has for the table is refused and nothing is written.
ResultadoGuardar guardarFiltro(qint64 usuario, const QString& tabla, const QString& nombre, const Filtro& f,
                               const QString& campos);

struct FiltroLeido {
    Filtro filtro;
    QString campos;  // CAMPOS as stored
};

// Reads the user's filter `id`. Shown and sort columns no longer offered are skipped; a condition that
// cannot be rebuilt (unknown column, value its column refuses, unreadable text) raises ErrorEjecucion 13
// rather than being dropped, which would widen the result. A row that is gone raises ErrorEjecucion too.
FiltroLeido leerFiltro(int id, qint64 usuario, const Catalogo& cat);

// Deletes the user's filter `id`; false when the statement failed.
bool borrarFiltro(int id, qint64 usuario);

// The stored forms.
QString filtroAJson(const Filtro& f);
Filtro filtroDesdeJson(const QString& json, const Catalogo& cat);
Filtro filtroDesdeTexto(const QString& texto, const Catalogo& cat);
// Captions "A$B$" to the names of the offered columns, in order; unknown captions skipped.
QStringList columnasDesdeCampos(const QString& campos, const Catalogo& cat);
QString camposDesdeTitulos(const QStringList& titulos);

}  // namespace filtro
