#include "workflow/ui/controles_tareas.h"

#include "core/proyecto.h"
#include "platform/widgets/multi_column_combo.h"

namespace controles_tareas {

void anadeEquipo(MultiColumnCombo* lista)
{
    for (const CLS_USUARIO& u : G_Proyecto.Usuarios)
        if (lista->findKey(u.ID) < 0)
            lista->addRow(
                {u.ID, u.Iniciales, u.Nombre + QLatin1Char(' ') + u.Apellido_1 + QLatin1Char(' ') + u.Apellido_2});
}

}  // namespace controles_tareas
