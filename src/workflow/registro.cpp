#include "platform/widgets/window_registry.h"
#include "workflow/NARO_FR_ASIGNA_TAREAS.h"
#include "workflow/NARO_FR_GESTION_TAREAS.h"
#include "workflow/NARO_FR_TAREAS.h"

void registrarVentanas_workflow()
{
    WindowRegistry::instance().registerWindow("NARO_FR_TAREAS", [] { return new NARO_FR_TAREAS; });
    WindowRegistry::instance().registerWindow("NARO_FR_GESTION_TAREAS", [] { return new NARO_FR_GESTION_TAREAS; });
    WindowRegistry::instance().registerWindow("NARO_FR_ASIGNA_TAREAS", [] { return new NARO_FR_ASIGNA_TAREAS; });
}
