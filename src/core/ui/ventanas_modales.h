#pragma once
// Modal windows on the single user-interface thread: the caller goes on once the window has closed.
#include <QString>

#include <functional>

class QWidget;

// Shows `ventana` application-modal (as a dialog over `dueno` when one is given) and returns when it has
// been closed, hidden or destroyed.
void Muestra_Modal(QWidget* ventana, QWidget* dueno = nullptr);

// Creates the registered window `nombre` and shows it modally. False when nobody registered it, with the
// registry's text in `*error` (or shown through MsgBox when `error` is null).
bool Abre_Modal(const QString& nombre, QWidget* dueno = nullptr, QString* error = nullptr);

namespace ventanas_modales {

// Test script, like the message service's: with an action set, Muestra_Modal shows the window, hands it
// to the action (which fills it and presses its buttons as a user would) and returns without waiting; a
// window the action leaves open is closed as with its close box. An empty action turns the script off.
void guion(std::function<void(QWidget*)> accion);

}  // namespace ventanas_modales
