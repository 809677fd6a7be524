#pragma once
// The reference of the document being opened: set by the opener (the main window's document tree, the
// task window) before it creates the document's window, read by that window while it loads and by the
// page headers of its printouts.
#include <QString>

extern QString G_Doc_Referencia;
