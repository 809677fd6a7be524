#include "platform/widgets/window_registry.h"
#include "query/NARO_FR_FILTRO.h"

void registrarVentanas_query()
{
    WindowRegistry::instance().registerWindow("NARO_FR_FILTRO", [] { return new NARO_FR_FILTRO; });
}
