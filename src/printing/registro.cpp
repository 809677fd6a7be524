#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/NARO_FR_IMPRESION_ESTRUCTURA.h"
#include "printing/NARO_FR_MOSTRAR_EXCEL.h"
#include "printing/NARO_FR_TASA_AUDITORIA.h"

void registrarVentanas_printing()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow(QStringLiteral("NARO_FR_IMPRESION"), [] { return new NARO_FR_IMPRESION; });
    r.registerWindow(QStringLiteral("NARO_FR_IMPRESION_ESTRUCTURA"), [] { return new NARO_FR_IMPRESION_ESTRUCTURA; });
    r.registerWindow(QStringLiteral("NARO_FR_MOSTRAR_EXCEL"), [] { return new NARO_FR_MOSTRAR_EXCEL; });
    r.registerWindow(QStringLiteral("NARO_FR_TASA_AUDITORIA"), [] { return new NARO_FR_TASA_AUDITORIA; });
}
