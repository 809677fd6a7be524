#include "admin/NARO_FR_AUDITORES.h"
#include "admin/NARO_FR_CLIENTES.h"
#include "admin/NARO_FR_LOGOTIPOS.h"
#include "platform/widgets/window_registry.h"

void registrarVentanas_admin()
{
    WindowRegistry::instance().registerWindow(QStringLiteral("NARO_FR_CLIENTES"), [] { return new NARO_FR_CLIENTES; });
    WindowRegistry::instance().registerWindow(QStringLiteral("NARO_FR_AUDITORES"), [] { return new NARO_FR_AUDITORES; });
    WindowRegistry::instance().registerWindow(QStringLiteral("NARO_FR_LOGOTIPOS"), [] { return new NARO_FR_LOGOTIPOS; });
}
