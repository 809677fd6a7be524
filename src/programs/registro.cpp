#include "platform/widgets/window_registry.h"
#include "programs/NARO_FR_LANZA_PROGRAMAS.h"

void registrarVentanas_programs()
{
    WindowRegistry::instance().registerWindow("NARO_FR_LANZA_PROGRAMAS", [] { return new NARO_FR_LANZA_PROGRAMAS; });
}
