#pragma once
// Opening one task in a task window of its own, for the windows that wait for it (lead schedules, the
// working balance, links of papers): the caller goes on once the task window has closed.
#include "core/interfaces/tareas.h"

class QWidget;

// Creates the registered task window, hands it `tarea` and shows it modally over `dueno`. False, after
// saying so, when the task window is not in this build or does not take tasks.
bool Abre_Tarea_Modal(const ContextoTarea& tarea, QWidget* dueno);
