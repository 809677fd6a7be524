#pragma once
// The column catalogue of one table as the filter window offers it: the key columns, the offered
// columns with their captions and value entry, and the type of each column read from the table itself.
// Every table and column name that reaches a statement comes from here and is checked against the
// database's own description of the table first.
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <utility>

namespace filtro {

enum class TipoCampo { Entero, Decimal, Fecha, FechaHora, Texto, Otro };

struct ColumnaCatalogo {
    QString columna;
    QString descripcion;
    QString propiedades;  // "" for NULL
    int nivel = 0;
    QString ayuda;
    QString relacion;  // TABLA_RELACION as stored
    TipoCampo tipo = TipoCampo::Otro;
    // A value chosen from a list of the related table; all three empty for a typed value.
    QString tablaRelacion;
    QString columnaId;
    QString columnaCadena;
    bool conLista() const { return !tablaRelacion.isEmpty(); }
};

struct Catalogo {
    QString tabla;
    QVector<ColumnaCatalogo> claves;     // "PK" rows: first in every result
    QVector<ColumnaCatalogo> ofrecidas;  // neither "PK" nor "NO_VER" (nor NULL), by ORDEN

    int indiceOfrecida(const QString& columna) const;  // -1 when not offered; names compare without case
    const ColumnaCatalogo* ofrecida(const QString& columna) const;
    int indicePorDescripcion(const QString& descripcion) const;  // exact caption, -1 when none
};

// A plain SQL name: letters, digits and "_", not starting with a digit.
bool esIdentificador(const QString& nombre);

// The columns of a table of the open database with their types; nullopt when there is no such table.
std::optional<QVector<std::pair<QString, TipoCampo>>> columnasDeTabla(const QString& tabla);

// Reads the catalogue of `tabla`; nullopt when the name is empty or is no table of the database.
// Catalogue rows whose column the table lacks are left out, so no statement names a missing column;
// a relation that does not name an existing table and two of its columns is taken as a typed value.
std::optional<Catalogo> leerCatalogo(const QString& tabla);

// The rows of a column's related table: identifier and description, in the order the server gives them.
QVector<std::pair<QString, QString>> valoresRelacion(const ColumnaCatalogo& columna);

}  // namespace filtro
