#include "core/ui/apertura_tarea.h"

#include "core/interfaces/entrega.h"
#include "core/mensajes.h"
#include "core/ui/ventanas_modales.h"
#include "platform/widgets/window_registry.h"

#include <QPointer>
#include <QWidget>

bool Abre_Tarea_Modal(const ContextoTarea& tarea, QWidget* dueno)
{
    const QString nombre = QStringLiteral("NARO_FR_TAREAS");
    QWidget* w = WindowRegistry::instance().create(nombre);
    if (!w) {
        MsgNoDisponible(QStringLiteral("Tareas"));
        return false;
    }
    auto* t = interfazDe<AperturaTarea>(w, nombre);
    if (!t) {
        delete w;
        return false;
    }
    const QPointer<QWidget> vivo(w);
    t->Abrir_Tarea(tarea);
    // A task the window refuses ends it at once: there is nothing to show.
    if (vivo)
        Muestra_Modal(vivo, dueno);
    return true;
}
