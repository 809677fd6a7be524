#include "ledger/NARO_FR_ALTA_ASIENTOS.h"
#include "ledger/NARO_FR_ASTOS_ESPECIALES.h"
#include "ledger/NARO_FR_VISOR.h"
#include "platform/widgets/window_registry.h"

void registrarVentanas_ledger()
{
    auto& r = WindowRegistry::instance();
    r.registerWindow("NARO_FR_VISOR", [] { return new NARO_FR_VISOR; });
    r.registerWindow("NARO_FR_ALTA_ASIENTOS", [] { return new NARO_FR_ALTA_ASIENTOS; });
    r.registerWindow("NARO_FR_ASTOS_ESPECIALES", [] { return new NARO_FR_ASTOS_ESPECIALES; });
}
