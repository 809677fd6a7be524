#include "platform/widgets/window_registry.h"
#include "risks/NARO_FR_CONSULTA_CONTROLES.h"
#include "risks/NARO_FR_CONSULTA_RIESGOS.h"
#include "risks/NARO_FR_CONTROLES.h"
#include "risks/NARO_FR_RIESGOS.h"

void registrarVentanas_risks()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow("NARO_FR_CONSULTA_RIESGOS", [] { return new NARO_FR_CONSULTA_RIESGOS; });
    r.registerWindow("NARO_FR_CONSULTA_CONTROLES", [] { return new NARO_FR_CONSULTA_CONTROLES; });
    r.registerWindow("NARO_FR_RIESGOS", [] { return new NARO_FR_RIESGOS; });
    r.registerWindow("NARO_FR_CONTROLES", [] { return new NARO_FR_CONTROLES; });
}
