#pragma once
// The table of a grid as the grid shows it: its visible columns and rows, captions, widths, shown texts,
// alignment, bold and colours, each text wrapped inside its cell when the printed column is too narrow.
// Taken when the grid is printed, so the job keeps it after the grid's window has gone.
#include "printing/trabajo.h"

class Grid;

namespace impresion {

TablaImpresion tablaDeGrid(const Grid& g);

}  // namespace impresion
