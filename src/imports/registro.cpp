#include "core/conexion.h"
#include "core/sesion.h"
#include "imports/NARO_FR_ALTA_VERSIONES.h"
#include "imports/NARO_FR_EXCEL_IMPORTA_V2.h"
#include "imports/NARO_FR_IMPORTADOR.h"
#include "imports/NARO_FR_IMPORTA_DOC_OBX.h"
#include "imports/NARO_FR_IMPORTA_OBX.h"
#include "imports/NARO_FR_PROCESOS.h"
#include "imports/NARO_FR_VISOR_IMPORTACIONES.h"
#include "imports/asientos_pendientes.h"
#include "platform/widgets/window_registry.h"

void registrarVentanas_imports()
{
    auto& r = WindowRegistry::instance();
    r.registerWindow("NARO_FR_IMPORTADOR", [] { return new NARO_FR_IMPORTADOR; });
    r.registerWindow("NARO_FR_VISOR_IMPORTACIONES", [] { return new NARO_FR_VISOR_IMPORTACIONES; });
    r.registerWindow("NARO_FR_PROCESOS", [] { return new NARO_FR_PROCESOS; });
    r.registerWindow("NARO_FR_ALTA_VERSIONES", [] { return new NARO_FR_ALTA_VERSIONES; });
    r.registerWindow("NARO_FR_EXCEL_IMPORTA_V2", [] { return new NARO_FR_EXCEL_IMPORTA_V2; });
    r.registerWindow("NARO_FR_IMPORTA_OBX", [] { return new NARO_FR_IMPORTA_OBX; });
    r.registerWindow("NARO_FR_IMPORTA_DOC_OBX", [] { return new NARO_FR_IMPORTA_DOC_OBX; });
    // A replaced version's former lines whose deletion stopped when a program ended go as soon as the user
    // has entered, on a session of their own: nobody waits for them.
    Al_Entrar([] { asientos_pendientes::quitaRetiradasAlEntrar(G_Conexion); });
}
