#pragma once
// The printed configuration of a model's sheet as bands of columns that fit the page: a template whose used
// columns reach far right is printed at its own column widths over several bands, never narrowed to the page
// (which shrank every column and cut its labels).
#include "printing/trabajo.h"

#include <QVector>

namespace bandas_impresion {

// `tabla` cut into consecutive bands of columns, each at most `disponible` twips wide (a column wider than
// that alone in its band), every column at its own width and in order. A band after the first starts with the
// table's first column again (the sheet's row labels) when it fits beside the band's first new column.
QVector<impresion::TablaImpresion> enBandas(const impresion::TablaImpresion& tabla, int disponible);

}  // namespace bandas_impresion
