#include "platform/widgets/window_registry.h"
#include "sync/NARO_FR_DEFINIR_BBDD.h"
#include "sync/NARO_FR_SINCRONIZAR.h"

void registrarVentanas_sync()
{
    WindowRegistry::instance().registerWindow("NARO_FR_SINCRONIZAR", [] { return new NARO_FR_SINCRONIZAR; });
    WindowRegistry::instance().registerWindow("NARO_FR_DEFINIR_BBDD", [] { return new NARO_FR_DEFINIR_BBDD; });
}
