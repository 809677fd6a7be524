#pragma once
// Where a window shown on its own (not inside the main window's frame) first opens: centred over the main
// window, within the screen's free area, at the size that shows its content; never at the screen's corner
// over the main window's bars.
class QRect;
class QSize;
class QWidget;

// Sizes and places `ventana` so; does nothing for a window inside another (a frame's child). Called once,
// when the window is first shown: where the user then moves it, it stays.
void Centra_Sobre_Principal(QWidget* ventana);

// Moves `ventana`, whose frame measures `marco`, so that it is centred over `sobre` and whole inside
// `area` (a screen's free area) as far as it fits; its size is left as it is.
void Centra_En(QWidget* ventana, const QRect& sobre, const QRect& area, const QSize& marco);
