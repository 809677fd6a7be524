#include "platform/widgets/window_registry.h"
#include "schedules/NARO_FR_BALANCES_PARAMETROS.h"
#include "schedules/NARO_FR_SUMARIAS.h"

void registrarVentanas_schedules()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow("NARO_FR_SUMARIAS", [] { return new NARO_FR_SUMARIAS; });
    r.registerWindow("NARO_FR_BALANCES_PARAMETROS", [] { return new NARO_FR_BALANCES_PARAMETROS; });
}
