#pragma once
// Stored answers and links of the paragraph on display (PRO_DATOS_DOCUMENTOS_DINAMICOS,
// PRO_ENLACES_DOCUMENTOS): the save that replaces them and the restore that puts them back.
//
// The rows are always those of the paragraph the model holds, under the model's own document code: a
// window whose document choice changed without a paragraph being built saves nothing under the new code.
class Conexion;
class COL_Documentos;

#include <QString>

namespace almacen_parrafos {

enum class Grabacion { Grabada, NoGrabada, NadaQueGrabar };

// Replaces, in one transaction, the answers of the paragraph in the model and the links of each of its
// controls, and confirms the provisional tasks those links name (task, alert and review-point links:
// PENDIENTE_OK 1 -> 0); a provisional task made elsewhere is left as it is. Every control
// stores its rows; a grid note that cannot be stored fails the save. Shows "Cambios grabados
// correctamente", "No se han grabado los cambios" or "Error eliminando registros anteriores"; with no
// paragraph in the model it writes nothing and says so. A control of a kind it cannot store is named
// ("Modelo de control no identificado para grabar:") and nothing is written. Run-time errors go to the
// handler under "Graba_Documento": retry, continue (the save then fails) or give up (rolled back).
Grabacion Graba_Documento(Conexion& con, COL_Documentos& docs, const QString& proyecto);

// Whether a link of kind `tipo` names a task of the project's task list (a task, an alert, a review point).
bool enlaceDeTarea(const QString& tipo);

// Puts the stored answers of the paragraph in the model back into its controls (matched by CODIGO, ORDEN
// and OBJETO), re-creates the stored links of every control, then applies the dependent-line rules. Writes
// nothing. A NULL in a link column reads as empty. Errors go to the handler under
// "Recupera_Datos_Documento".
void Recupera_Datos_Documento(Conexion& con, COL_Documentos& docs, const QString& proyecto);

}  // namespace almacen_parrafos
