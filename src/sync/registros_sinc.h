#pragma once
// The transfers of a project's record elements: dynamic, linked and work-program documents (placed as
// stored documents are, then their own rows), tasks and review points, risks and controls. Each replaces
// the destination's rows of the element with the origin's inside the run's transaction, and leaves the
// element alone when the destination holds its master. True when done or when nothing needed doing;
// failures raise ErrorEjecucion.
#include "sync/ejecucion.h"

namespace sinc {

// A dynamic document: its placement, then (unless the destination holds its master) its answers and, once
// per run (marcas.Referencias_RTF_Copiadas), the project's rich-text paper references.
bool Sincroniza_Dinamicos(Contexto& ctx, const FilaElemento& fila, const MarcasEjecucion& marcas);
// A linked document: its placement, with its links and stored file when the placement wrote it.
bool Sincroniza_Vinculados(Contexto& ctx, const FilaElemento& fila);
// A work-program document (its detail "group$program" in the row's name): its placement, the program's
// selection rows and the tasks generated from that program alone.
bool Sincroniza_Programas(Contexto& ctx, const FilaElemento& fila);
// One task or review point not generated from a program.
bool Sincroniza_Tareas_Puntos(Contexto& ctx, const FilaElemento& fila);
// One risk or one control. Their identifiers are generated in each database, so a row of the same ID on
// the other side is the same record only when it carries the same ID_SINC: when it does not, the record
// on this machine's side, which was never synchronised, takes a new identifier free on both sides (its
// links to risks or controls, its document links and its ownership record follow), and neither row is
// overwritten.
bool Sincroniza_Riesgos(Contexto& ctx, const FilaElemento& fila);
bool Sincroniza_Controles(Contexto& ctx, const FilaElemento& fila);

}  // namespace sinc
