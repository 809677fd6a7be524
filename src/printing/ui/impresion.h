#pragma once
// The print service as other areas use it. A caller fills the print-job block (G_Imp_*), takes a window
// of its own for the job and runs the protocol on it:
//
//     NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
//     G_Imp_Tipo = 2; G_Imp_Usuario = G_Usuario.ID.toInt(); ...
//     if (!v->INICIA_IMPRESION(true)) MsgBox(...);
//     if (!v->Pintar_Grid(GRD, 0)) MsgBox(...);
//     if (!v->FINALIZA_IMPRESION()) MsgBox(...);
//
// FINALIZA_IMPRESION shows the preview or prints at once, as the block and the default configuration say.
// Each window keeps its own document, so an open preview is never replaced by a later job.
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/bloque_impresion.h"
#include "printing/imagenes_plantilla.h"
#include "printing/ui/imprime_hoja_calculo.h"
