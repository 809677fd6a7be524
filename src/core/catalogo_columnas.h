#pragma once
// Screen set-up from the column catalogue APP_COLUMNAS and the filling of multi-column combos.
//
// The captions of a table are returned to the window that asked, which keeps them for as long as it
// needs them; no window's captions are replaced by another window's load.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class MultiColumnCombo;
class Recordset;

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

// Fills the combo from the recordset: one combo column per field, headed by the field's name, one row per
// record with each value trimmed (NULL as empty). A field named COMPRIMIDO keeps its position but is
// neither headed nor shown. The closed box shows the first column for "CBB_Tipo_Ctas" and the second for
// any other combo; the first column is bound; the first two columns are 70 and 200 pixels wide; the
// drop-down shows at most 8 rows. An earlier list is replaced, never appended to. The recordset is left
// after its last row.
void Carga_Combo(MultiColumnCombo* combo, Recordset& rs, int sinUso = 2);

// Makes current the row whose bound column holds `valor` (an exact match first, then the trimmed value).
// False, with no row current, when no row does.
bool Pon_Valor_Combo(MultiColumnCombo* combo, const QVariant& valor);

namespace catalogo {
// The names of an SQL list of quoted column names, unquoted and trimmed.
QStringList columnasDeLista(const QString& listaColumnas);
}  // namespace catalogo
