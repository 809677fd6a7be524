#pragma once
// The accounting elements of a run: the project's accounting plan, its journal versions, the journal data
// sets a balance or lead schedule is computed from, and the balances and lead schedules themselves. Each
// works inside the run's transaction on both connections: the destination's rows are replaced in the
// same transaction that brings the new ones, so a failure leaves the destination as it was. They raise
// ErrorEjecucion on a database failure (the run is then abandoned on both sides).
#include "sync/ejecucion.h"

namespace sinc {

// The plan (accounts, plans, lead-schedule groups and levels, the 'BTS' data sources and balance models
// with their lines) moved once per run; then its ownership, for the plan's own row or on behalf of the
// element `fila`. Nothing moves or is recorded when the destination holds the plan's master.
bool Sincroniza_Plan_Contable(Contexto& ctx, const FilaElemento& fila, MarcasEjecucion& marcas);

// The journal version of the row (REFERENCIA_FICHERO "year$version"): the plan first, then the entry
// lines, the special entries and the journal's registration, then its ownership. False when the row's
// reference names no year and version.
bool Sincroniza_Asientos(Contexto& ctx, const FilaElemento& fila, MarcasEjecucion& marcas);

// One journal version of another project (an ancestor of the run's project on import): data only, and
// nothing when the destination holds that journal's master.
bool Sincroniza_Asientos_Ancestro(Contexto& ctx, int proyecto, const QString& agno, const QString& version);

// The journal data sets named by the project's active data-source parameters at the origin (current,
// previous year, preliminary current, preliminary previous), once per run: those of the run's project
// whose destination copy may be replaced are moved and recorded as copies at the destination.
void Sincroniza_Juego_Datos_Asociado(Contexto& ctx, const FilaElemento& fila, MarcasEjecucion& marcas);

// A working balance or lead schedule: its document placed at the destination, the plan and the data sets
// brought along, then (unless the destination holds the element's master) its cell comments replaced
// group by group and its cross-references replaced whole.
bool Sincroniza_Balances(Contexto& ctx, const FilaElemento& fila, MarcasEjecucion& marcas);
bool Sincroniza_Sumarias(Contexto& ctx, const FilaElemento& fila, MarcasEjecucion& marcas);

}  // namespace sinc
