#include "linkdocs/NARO_FR_DOC_FUSIONADOS_ALTAS.h"
#include "linkdocs/NARO_FR_DOC_FUSIONADOS_VISOR.h"
#include "linkdocs/NARO_FR_DOC_VINCULADOS_ALTAS.h"
#include "linkdocs/NARO_FR_DOC_VINCULADOS_CALC.h"
#include "linkdocs/NARO_FR_DOC_VINCULADOS_CELDAS.h"
#include "linkdocs/NARO_FR_DOC_VINCULADOS_VISOR.h"
#include "platform/widgets/window_registry.h"

void registrarVentanas_linkdocs()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow("NARO_FR_DOC_VINCULADOS_VISOR", [] { return new NARO_FR_DOC_VINCULADOS_VISOR; });
    r.registerWindow("NARO_FR_DOC_VINCULADOS_ALTAS", [] { return new NARO_FR_DOC_VINCULADOS_ALTAS; });
    r.registerWindow("NARO_FR_DOC_VINCULADOS_CALC", [] { return new NARO_FR_DOC_VINCULADOS_CALC; });
    r.registerWindow("NARO_FR_DOC_VINCULADOS_CELDAS", [] { return new NARO_FR_DOC_VINCULADOS_CELDAS; });
    r.registerWindow("NARO_FR_DOC_FUSIONADOS_VISOR", [] { return new NARO_FR_DOC_FUSIONADOS_VISOR; });
    r.registerWindow("NARO_FR_DOC_FUSIONADOS_ALTAS", [] { return new NARO_FR_DOC_FUSIONADOS_ALTAS; });
}
