#pragma once
// The filling of multi-column combos from a recordset and the choice of their current row.
#include <QString>
#include <QVariant>

class MultiColumnCombo;
class Recordset;

// Fills the combo from the recordset: one combo column per field, headed by the field's name, one row per
// record with each value trimmed (NULL as empty). A field named COMPRIMIDO keeps its position but is
// neither headed nor shown. The closed box shows the first column for "CBB_Tipo_Ctas" and the second for
// any other combo; the first column is bound; the first two columns are 70 and 200 pixels wide; the
// drop-down shows at most 8 rows. An earlier list is replaced, never appended to. The recordset is left
// after its last row.
void Carga_Combo(MultiColumnCombo* combo, Recordset& rs, int sinUso = 2);

// A list's header in users' words for a field's name: "DESCRIPCION_CORTA" reads "Descripción corta"; a
// name already in users' words is kept; a name without letters (an expression such as "1") gives none.
QString cabeceraDeCampo(const QString& campo);

// Makes current the row whose bound column holds `valor` (an exact match first, then the trimmed value).
// False, with no row current, when no row does.
bool Pon_Valor_Combo(MultiColumnCombo* combo, const QVariant& valor);
