#include "documents/NARO_FR_ALTA_SIS_REF.h"
#include "documents/NARO_FR_GESTION_DOCUMENTOS.h"
#include "platform/widgets/window_registry.h"

void registrarVentanas_documents()
{
    WindowRegistry::instance().registerWindow("NARO_FR_ALTA_SIS_REF", [] { return new NARO_FR_ALTA_SIS_REF; });
    WindowRegistry::instance().registerWindow("NARO_FR_GESTION_DOCUMENTOS",
                                              [] { return new NARO_FR_GESTION_DOCUMENTOS; });
}
