#pragma once
// What the task windows ask of the main window: the refresh of its task alert after a change.

// Reads the open project's tasks again for the main window's alert, when the main window is loaded.
void Refresca_Alerta_Tareas();
