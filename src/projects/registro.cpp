#include "platform/widgets/window_registry.h"
#include "projects/NARO_FR_ALTA_PROYECTO.h"

void registrarVentanas_projects()
{
    WindowRegistry::instance().registerWindow("NARO_FR_ALTA_PROYECTO", [] { return new NARO_FR_ALTA_PROYECTO; });
}
