#include "admin/NARO_FR_USUARIOS.h"
#include "platform/widgets/window_registry.h"

void registrarVentanas_admin()
{
    WindowRegistry::instance().registerWindow("NARO_FR_USUARIOS", [] { return new NARO_FR_USUARIOS; });
}
