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

// The user ticked or unticked column COPIA or ORIGINAL of row `fila`: the row asks for the element as a
// copy or as master (one tick at most), or, on a group row, every element row of its group does. A row
// whose master is held elsewhere keeps its master tick: the run brings it as a copy or refuses it, saying
// who holds it. The users row of an import takes no tick.
void Cambia_Marca(Filas& filas, size_t fila, Columna columna, bool marcada, bool importar);

}  // namespace sinc
