#include "accounting/NARO_FR_ALTA_SIS_CUEN_EN_PROY.h"
#include "accounting/NARO_FR_CONFIGURA_BALANCES.h"
#include "accounting/NARO_FR_MODIF_SIS_CUEN_EN_PROY.h"
#include "accounting/NARO_FR_PLANES_CONTABLES.h"
#include "platform/widgets/window_registry.h"

void registrarVentanas_accounting()
{
    auto& r = WindowRegistry::instance();
    r.registerWindow("NARO_FR_PLANES_CONTABLES", [] { return new NARO_FR_PLANES_CONTABLES; });
    r.registerWindow("NARO_FR_CONFIGURA_BALANCES", [] { return new NARO_FR_CONFIGURA_BALANCES; });
    r.registerWindow("NARO_FR_ALTA_SIS_CUEN_EN_PROY", [] { return new NARO_FR_ALTA_SIS_CUEN_EN_PROY; });
    r.registerWindow("NARO_FR_MODIF_SIS_CUEN_EN_PROY", [] { return new NARO_FR_MODIF_SIS_CUEN_EN_PROY; });
}
