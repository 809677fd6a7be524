#pragma once
// The open-work signals of the main window, from the project's task table PRO_TAREAS.
#include <QString>

namespace alertas {

struct Senales {
    bool proyecto = false;  // an open task ("TAR") or alert ("ALE") in the project
    bool usuario = false;   // an open task ("TAR") of the project assigned to the user
};

// The kind is the identifier's first three characters in any case; an entry is open while FECHA_CIERRE is
// NULL. A project that is not a number has no tasks.
Senales tareasAbiertas(const QString& proyecto, const QString& usuario);

}  // namespace alertas
