#pragma once
// The version grid of the data-source and file-generator windows.
#include "core/versiones_importadas.h"

class Grid;

// Rebuilds the grid with the versions listed for `idProyecto` (the current project being G_Proyecto).
// With `seleccion` the first column is a selection column (0 unticked, -1 ticked) the user may change.
// The last column, hidden, holds the parent of each row's project.
void Carga_Grid_Plan_Versiones(int idProyecto, Grid* grid, const QString& tipo, bool incluirPadres, bool seleccion);
