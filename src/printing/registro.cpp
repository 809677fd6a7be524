#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"

void registrarVentanas_printing()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("NARO_FR_IMPRESION"), [] { return new NARO_FR_IMPRESION; });
}
