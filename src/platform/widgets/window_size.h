#pragma once
// The size a window opens at when it is shown: the size it gave itself, else what its layout asks for,
// widened and heightened so that its tables show their columns and a screenful of rows (a table view's
// own size hint is a fixed small box, so a window built around a table would open too small to read).
// Never larger than `available`.
#include <QSize>

class QWidget;

QSize initialWindowSize(const QWidget* window, const QSize& available);
