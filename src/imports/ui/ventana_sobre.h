#pragma once
// An import window opened from another window of the program (the ledger viewer, the workbook importer):
// a window of its own over the one that opened it, never a panel inside it, which would have no title bar,
// could not be moved and would hide the opener's own controls.
class QSize;
class QWidget;

namespace ventana_sobre {

// Shows `ventana` as a window owned by `llamante` (kept above it, gone with it): framed, titled, movable.
// The first time it takes `tamano`, no larger than its opener where its least size allows and never larger
// than the screen's free area (title bar included), and is centred over its opener inside that area; later
// it opens where the user left it.
void muestra(QWidget* ventana, QWidget* llamante, const QSize& tamano);

}  // namespace ventana_sobre
