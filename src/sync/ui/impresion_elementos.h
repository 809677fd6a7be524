#pragma once
// The element grid of the synchronisation window as a printed table: its visible columns, each row in
// the order shown (groups with their elements), the ticks as "X", bold and background as on screen.
#include "printing/trabajo.h"

class QTreeWidget;

namespace sinc {

impresion::TablaImpresion tablaDeElementos(const QTreeWidget& grd);

}  // namespace sinc
