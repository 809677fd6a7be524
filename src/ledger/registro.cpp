#include "ledger/NARO_FR_VISOR.h"
#include "platform/widgets/window_registry.h"

void registrarVentanas_ledger()
{
    auto& r = WindowRegistry::instance();
    r.registerWindow("NARO_FR_VISOR", [] { return new NARO_FR_VISOR; });
}
