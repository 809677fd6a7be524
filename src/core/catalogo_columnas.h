#pragma once
// Screen set-up from the column catalogue APP_COLUMNAS (the filling of combos is in core/ui/combos.h).
//
// The captions of a table are returned to the window that asked, which keeps them for as long as it
// needs them; no window's captions are replaced by another window's load.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct DescripcionColumna {
    QString COLUMNA;
    QString DESCRIPCION;
    int NIVEL = 0;
    QString AYUDA;
    QString PROPIEDADES;  // empty when the catalogue holds NULL
};
using DescripcionesColumnas = QList<DescripcionColumna>;

// The catalogue rows of `tabla` for `columnas` that the current user's level sees (NIVEL >= G_Usuario.NIVEL),
// in ORDEN order. Table and column names are matched in upper case. No row: shows "Tabla " + tabla (as
// passed) + " sin descripciones." and returns an empty list. A failed read goes to the error handler
// under "Carga_Descripcion_Cabeceras" and returns an empty list when the handler lets the caller go on.
DescripcionesColumnas Carga_Descripcion_Cabeceras(const QString& tabla, const QStringList& columnas);
// The same with the columns as an SQL list of quoted names: "'ID','CODIGO','NOMBRE'".
DescripcionesColumnas Carga_Descripcion_Cabeceras(const QString& tabla, const QString& listaColumnas);

// The caption of `columna` (matched exactly, case included); esClave becomes whether its PROPIEDADES is
// "PK". A column that is not in the list leaves esClave as it was; an unknown column or an empty caption
// gives the column name itself.
QString Dame_Descripcion_Campo(const DescripcionesColumnas& descripciones, const QString& columna, bool& esClave);

namespace catalogo {
// The names of an SQL list of quoted column names, unquoted and trimmed.
QStringList columnasDeLista(const QString& listaColumnas);
}  // namespace catalogo
