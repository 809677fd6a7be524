#pragma once
// Dependent lines: a check box switches the lines its rules name (APP_AFECTADOS_DINAMICOS) on or off. A
// line switched off is disabled, emptied and left out of the printed document; it remembers, as data on
// its control, the level of the rule that switched it off, so that a rule of a deeper level (a higher
// number) leaves it alone.
#include <QString>

class Conexion;
class COL_Documentos;

namespace afectados {

// Applies the rules of the controlling line at position `posicion` of the paragraph on display, of kind
// `tipo` (only "CK" is handled; another kind is reported and changes nothing). Errors go to the handler
// under "Reajusta_Afectados"; giving up leaves the routine.
void Reajusta_Afectados(Conexion& con, COL_Documentos& docs, int posicion, const QString& tipo);

// Whether applying the rules of the controlling check box at `posicion`, as it is now answered, would
// switch off a line of the paragraph on display that holds an answer (typed text, a grid's text or note,
// a tick), which the switch empties. Reads the rules only; changes nothing.
bool Vaciaria_Respuestas(Conexion& con, COL_Documentos& docs, int posicion);

// The rules of every controlling line of the paragraph on display, in control order.
void Reajusta_Afectados_Parrafo(Conexion& con, COL_Documentos& docs);

// The level of a controlling line: the leading whole number of its rule text, 0 when there is none.
int nivelDe(const QString& afectados);

}  // namespace afectados
