#pragma once
// An import window opened from another window of the program (the ledger viewer, the workbook importer,
// the journal review): a window of its own over the one that opened it, never a panel inside it, which
// would have no title bar, could not be moved and would hide the opener's own controls.
class QSize;
class QString;
class QWidget;

namespace ventana_sobre {

// The first time only: gives `ventana` the size `tamano`, no larger than `sobre` where its least size
// allows and never larger than the screen's free area (title bar included), and centres it over `sobre`
// inside that area. Later calls leave it where the user put it.
void coloca(QWidget* ventana, const QWidget* sobre, const QSize& tamano);

// Shows `ventana` as a window owned by `llamante` (kept above it, gone with it): framed, titled, movable,
// placed by `coloca`.
void muestra(QWidget* ventana, QWidget* llamante, const QSize& tamano);

// A window the program holds once: the open one brought forward as it is, or a new one of the registry's
// `nombre` placed over `llamante` at the size its layout and lists ask for. It is not owned by `llamante`
// and stays open when that one closes. Null, after saying that `funcion` is not available, when this
// installation has no such window.
QWidget* abreUnica(const QString& nombre, QWidget* llamante, const QString& funcion);

}  // namespace ventana_sobre
