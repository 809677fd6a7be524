#pragma once
// The filling of multi-column combos from a recordset and the choice of their current row.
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

// Makes current the row whose bound column holds `valor` (an exact match first, then the trimmed value).
// False, with no row current, when no row does.
bool Pon_Valor_Combo(MultiColumnCombo* combo, const QVariant& valor);
