#include "documents/NARO_FR_ABRIR_EXCEL.h"
#include "documents/NARO_FR_ABRIR_EXCEL_OLE.h"
#include "documents/NARO_FR_AGREGAR_DOC.h"
#include "documents/NARO_FR_ALTA_SIS_REF.h"
#include "documents/NARO_FR_ALTA_SIS_REF_EN_PROY.h"
#include "documents/NARO_FR_CONSULTA_DOCUMENTOS.h"
#include "documents/NARO_FR_EDITOR_RTF.h"
#include "documents/NARO_FR_FIRMAR.h"
#include "documents/NARO_FR_GESTION_DOCUMENTOS.h"
#include "documents/NARO_FR_GESTION_DOC_PROY.h"
#include "documents/NARO_FR_GUARDAR_FICHERO.h"
#include "documents/NARO_FR_IMP_DOC.h"
#include "documents/NARO_FR_IMP_DOC_PRO.h"
#include "documents/NARO_FR_PROPIEDADES_DOCS.h"
#include "documents/NARO_FR_VER_DOCS_ABIERTOS.h"
#include "platform/widgets/window_registry.h"

void registrarVentanas_documents()
{
    WindowRegistry& r = WindowRegistry::instance();
    r.registerWindow("NARO_FR_ALTA_SIS_REF", [] { return new NARO_FR_ALTA_SIS_REF; });
    r.registerWindow("NARO_FR_GESTION_DOCUMENTOS", [] { return new NARO_FR_GESTION_DOCUMENTOS; });
    r.registerWindow("NARO_FR_ALTA_SIS_REF_EN_PROY", [] { return new NARO_FR_ALTA_SIS_REF_EN_PROY; });
    r.registerWindow("NARO_FR_AGREGAR_DOC", [] { return new NARO_FR_AGREGAR_DOC; });
    r.registerWindow("NARO_FR_PROPIEDADES_DOCS", [] { return new NARO_FR_PROPIEDADES_DOCS; });
    r.registerWindow("NARO_FR_GUARDAR_FICHERO", [] { return new NARO_FR_GUARDAR_FICHERO; });
    r.registerWindow("NARO_FR_CONSULTA_DOCUMENTOS", [] { return new NARO_FR_CONSULTA_DOCUMENTOS; });
    r.registerWindow("NARO_FR_VER_DOCS_ABIERTOS", [] { return new NARO_FR_VER_DOCS_ABIERTOS; });
    r.registerWindow("NARO_FR_ABRIR_EXCEL", [] { return new NARO_FR_ABRIR_EXCEL; });
    r.registerWindow("NARO_FR_ABRIR_EXCEL_OLE", [] { return new NARO_FR_ABRIR_EXCEL_OLE; });
    r.registerWindow("NARO_FR_EDITOR_RTF", [] { return new NARO_FR_EDITOR_RTF; });
    r.registerWindow("NARO_FR_IMP_DOC", [] { return new NARO_FR_IMP_DOC; });
    r.registerWindow("NARO_FR_IMP_DOC_PRO", [] { return new NARO_FR_IMP_DOC_PRO; });
    r.registerWindow("NARO_FR_FIRMAR", [] { return new NARO_FR_FIRMAR; });
    r.registerWindow("NARO_FR_GESTION_DOC_PROY", [] { return new NARO_FR_GESTION_DOC_PROY; });
}
