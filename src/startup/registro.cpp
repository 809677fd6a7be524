#include "platform/widgets/window_registry.h"
#include "startup/NARO_FR_ACTUALIZADOR.h"
#include "startup/NARO_FR_ACT_MENU.h"
#include "startup/NARO_FR_ALTA_BBDD.h"
#include "startup/NARO_FR_CAMBIO_PARAMETROS.h"
#include "startup/NARO_FR_CONFIG_INICIAL.h"
#include "startup/NARO_FR_PARAMETROS.h"
#include "startup/NARO_FR_SERVICIO_BD.h"

void registrarVentanas_startup()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow("NARO_FR_CONFIG_INICIAL", [] { return new NARO_FR_CONFIG_INICIAL; });
    r.registerWindow("NARO_FR_ACTUALIZADOR", [] { return new NARO_FR_ACTUALIZADOR; });
    r.registerWindow("NARO_FR_ACT_MENU", [] { return new NARO_FR_ACT_MENU; });
    r.registerWindow("NARO_FR_ALTA_BBDD", [] { return new NARO_FR_ALTA_BBDD; });
    r.registerWindow("NARO_FR_CAMBIO_PARAMETROS", [] { return new NARO_FR_CAMBIO_PARAMETROS; });
    r.registerWindow("NARO_FR_PARAMETROS", [] { return new NARO_FR_PARAMETROS; });
    r.registerWindow("NARO_FR_SERVICIO_BD", [] { return new NARO_FR_SERVICIO_BD; });
}
