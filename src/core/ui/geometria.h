#pragma once
// Size, position and state of a top-level window kept in the settings file (section VENTANAS), so a
// window opens where the user left it. The first time, or when the settings hold nothing readable, it
// opens maximised on the available screen; a place saved on a screen that is gone is moved back inside
// the available screen, so no window opens out of reach.
#include <QString>

class QWidget;

void Restaura_Geometria(QWidget* w, const QString& clave);
void Guarda_Geometria(const QWidget* w, const QString& clave);

// A number of the window's own (for example a splitter's width) kept beside its place; `defecto`
// when there is none.
int Lee_Valor_Ventana(const QString& clave, int defecto);
void Guarda_Valor_Ventana(const QString& clave, int valor);
