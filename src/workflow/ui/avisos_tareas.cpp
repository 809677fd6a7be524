#include "workflow/ui/avisos_tareas.h"

#include "core/interfaces/ventana_principal.h"
#include "platform/widgets/window_registry.h"

#include <QWidget>

void Refresca_Alerta_Tareas()
{
    if (auto* p =
            dynamic_cast<VentanaPrincipal*>(WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_MENU"))))
        p->Comprobar_Tareas();
}
