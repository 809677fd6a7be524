#include "dyndocs/NARO_FR_AYUDA.h"
#include "dyndocs/NARO_FR_PARRAFOS.h"
#include "platform/widgets/window_registry.h"

void registrarVentanas_dyndocs()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("NARO_FR_PARRAFOS"), [] { return new NARO_FR_PARRAFOS; });
    r.registerWindow(QStringLiteral("NARO_FR_AYUDA"), [] { return new NARO_FR_AYUDA; });
}
