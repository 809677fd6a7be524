#pragma once
// Modal windows on the single user-interface thread: the caller goes on once the window has closed.
#include <QString>

class QWidget;

// Shows `ventana` application-modal (as a dialog over `dueno` when one is given) and returns when it has
// been closed, hidden or destroyed.
void Muestra_Modal(QWidget* ventana, QWidget* dueno = nullptr);

// Creates the registered window `nombre` and shows it modally. False when nobody registered it, with the
// registry's text in `*error` (or shown through MsgBox when `error` is null).
bool Abre_Modal(const QString& nombre, QWidget* dueno = nullptr, QString* error = nullptr);
