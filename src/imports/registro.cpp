#include "imports/NARO_FR_IMPORTADOR.h"
#include "platform/widgets/window_registry.h"

void registrarVentanas_imports()
{
    auto& r = WindowRegistry::instance();
    r.registerWindow("NARO_FR_IMPORTADOR", [] { return new NARO_FR_IMPORTADOR; });
}
