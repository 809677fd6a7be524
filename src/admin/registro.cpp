#include "admin/NARO_FR_ALTA_PROYECTO_USUARIOS.h"
#include "admin/NARO_FR_AUDITORES.h"
#include "admin/NARO_FR_CLIENTES.h"
#include "admin/NARO_FR_COSTES.h"
#include "admin/NARO_FR_HORAS_PROY.h"
#include "admin/NARO_FR_LOGOTIPOS.h"
#include "admin/NARO_FR_MANT.h"
#include "admin/NARO_FR_MANTE_MENUS.h"
#include "admin/NARO_FR_PERFILES_PERMISOS.h"
#include "admin/NARO_FR_USUARIOS.h"
#include "admin/NARO_FR_USUARIOS_PER.h"
#include "platform/widgets/window_registry.h"

void registrarVentanas_admin()
{
    WindowRegistry::instance().registerWindow("NARO_FR_USUARIOS", [] { return new NARO_FR_USUARIOS; });
    WindowRegistry::instance().registerWindow("NARO_FR_PERFILES_PERMISOS",
                                              [] { return new NARO_FR_PERFILES_PERMISOS; });
    WindowRegistry::instance().registerWindow("NARO_FR_USUARIOS_PER", [] { return new NARO_FR_USUARIOS_PER; });
    WindowRegistry::instance().registerWindow("NARO_FR_MANTE_MENUS", [] { return new NARO_FR_MANTE_MENUS; });
    WindowRegistry::instance().registerWindow("NARO_FR_ALTA_PROYECTO_USUARIOS",
                                              [] { return new NARO_FR_ALTA_PROYECTO_USUARIOS; });
    WindowRegistry::instance().registerWindow("NARO_FR_CLIENTES", [] { return new NARO_FR_CLIENTES; });
    WindowRegistry::instance().registerWindow("NARO_FR_AUDITORES", [] { return new NARO_FR_AUDITORES; });
    WindowRegistry::instance().registerWindow("NARO_FR_LOGOTIPOS", [] { return new NARO_FR_LOGOTIPOS; });
    WindowRegistry::instance().registerWindow("NARO_FR_COSTES", [] { return new NARO_FR_COSTES; });
    WindowRegistry::instance().registerWindow("NARO_FR_MANT", [] { return new NARO_FR_MANT; });
    WindowRegistry::instance().registerWindow("NARO_FR_HORAS_PROY", [] { return new NARO_FR_HORAS_PROY; });
}
