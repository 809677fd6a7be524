#pragma once
// The element grid of a synchronisation: the element tree (APP_ARBOL_IMP_EXP) with the project's
// elements of each kind read from the origin, and the rules of its two tick columns.
#include "sync/contexto.h"

namespace sinc {

// Rebuilds the rows for the run's project and direction: one group row per element group in tree order,
// the user-tables row first, each group's elements below it. `nivelUsuario` is the current user's profile
// level (tasks and review points are listed when made by or given to users of that level or below).
Filas Construye_Arbol(const Contexto& ctx, int nivelUsuario);

// Columns of the grid.
enum Columna {
    GRUPOS = 0,
    REFERENCIA,
    COPIA,
    ORIGINAL,
    SELECCIONADO,
    GRUPO_ELEMENTO,
    CODIGO_ELEMENTO,
    REFERENCIA_FICHERO,
    ESTADO,
    PROPIETARIO,
    FECHA_MOVIMIENTO,
    NUM_COLUMNAS
};

// The user ticked or unticked column COPIA or ORIGINAL of row `fila`: applies the tick rules of the
// direction to that row, or, on a group row, the tick to every element row of its group (on those only
// the master tick of a row whose state is "M" stays, so a group tick never asks for the master of a copy).
void Cambia_Marca(Filas& filas, size_t fila, Columna columna, bool marcada, bool importar);

}  // namespace sinc
