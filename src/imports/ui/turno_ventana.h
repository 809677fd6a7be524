#pragma once
// A run of an import window under the program's one import turn.
#include <QList>

#include <functional>

class QWidget;

namespace turno_ventana {

// Runs `trabajo` holding the turn, with `botones` disabled and `enCurso` true meanwhile (the window
// answers during the run: nothing may start it again or leave it); afterwards the buttons are enabled and
// `enCurso` false, however the run ended. When another run holds the turn, says so and runs nothing.
void ejecuta(const QList<QWidget*>& botones, bool& enCurso, const std::function<void()>& trabajo);

}  // namespace turno_ventana
