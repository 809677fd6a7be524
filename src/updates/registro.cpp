#include "platform/widgets/window_registry.h"
#include "updates/NARO_FR_ACERCA_DE.h"
#include "updates/NARO_FR_ACTUALIZA_VELMO.h"
#include "updates/NARO_FR_VER_ACTUALIZACIONES.h"

void registrarVentanas_updates()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("NARO_FR_ACTUALIZA_VELMO"), [] { return new NARO_FR_ACTUALIZA_VELMO; });
    r.registerWindow(QStringLiteral("NARO_FR_VER_ACTUALIZACIONES"), [] { return new NARO_FR_VER_ACTUALIZACIONES; });
    r.registerWindow(QStringLiteral("NARO_FR_ACERCA_DE"), [] { return new NARO_FR_ACERCA_DE; });
}
