#include "platform/widgets/window_registry.h"
#include "startup/NARO_FR_ACTUALIZADOR.h"
#include "startup/NARO_FR_ACT_MENU.h"
#include "startup/NARO_FR_CONFIG_INICIAL.h"

void registrarVentanas_startup()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow("NARO_FR_CONFIG_INICIAL", [] { return new NARO_FR_CONFIG_INICIAL; });
    r.registerWindow("NARO_FR_ACTUALIZADOR", [] { return new NARO_FR_ACTUALIZADOR; });
    r.registerWindow("NARO_FR_ACT_MENU", [] { return new NARO_FR_ACT_MENU; });
}
