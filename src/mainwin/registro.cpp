#include "mainwin/NARO_FR_MENU.h"
#include "platform/widgets/window_registry.h"

void registrarVentanas_mainwin()
{
    WindowRegistry::instance().registerWindow("NARO_FR_MENU", [] { return new NARO_FR_MENU; });
}
