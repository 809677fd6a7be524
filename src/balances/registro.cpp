#include "balances/NARO_FR_BALANCES_DE_TRABAJO.h"
#include "balances/NARO_FR_BALANCES_GENERAR.h"
#include "balances/NARO_FR_BALANCES_OFICIALES.h"
#include "platform/widgets/window_registry.h"

void registrarVentanas_balances()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow("NARO_FR_BALANCES_DE_TRABAJO", [] { return new NARO_FR_BALANCES_DE_TRABAJO; });
    r.registerWindow("NARO_FR_BALANCES_OFICIALES", [] { return new NARO_FR_BALANCES_OFICIALES; });
    r.registerWindow("NARO_FR_BALANCES_GENERAR", [] { return new NARO_FR_BALANCES_GENERAR; });
}
