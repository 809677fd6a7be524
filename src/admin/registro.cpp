#include "admin/NARO_FR_ALTA_PROYECTO_USUARIOS.h"
#include "admin/NARO_FR_CLIENTES.h"
#include "admin/NARO_FR_MANTE_MENUS.h"
#include "admin/NARO_FR_PERFILES_PERMISOS.h"
#include "admin/NARO_FR_USUARIOS.h"
#include "admin/NARO_FR_USUARIOS_PER.h"
#include "platform/widgets/window_registry.h"

void registrarVentanas_admin()
{
    WindowRegistry::instance().registerWindow("NARO_FR_USUARIOS", [] { return new NARO_FR_USUARIOS; });
    WindowRegistry::instance().registerWindow("NARO_FR_PERFILES_PERMISOS", [] { return new NARO_FR_PERFILES_PERMISOS; });
    WindowRegistry::instance().registerWindow("NARO_FR_USUARIOS_PER", [] { return new NARO_FR_USUARIOS_PER; });
    WindowRegistry::instance().registerWindow("NARO_FR_MANTE_MENUS", [] { return new NARO_FR_MANTE_MENUS; });
    WindowRegistry::instance().registerWindow("NARO_FR_ALTA_PROYECTO_USUARIOS",
                                              [] { return new NARO_FR_ALTA_PROYECTO_USUARIOS; });
    WindowRegistry::instance().registerWindow("NARO_FR_CLIENTES", [] { return new NARO_FR_CLIENTES; });
}
