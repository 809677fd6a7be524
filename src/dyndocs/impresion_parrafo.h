#pragma once
// The printed form of the paragraph on display: its lines in order, check boxes with their mark, answer
// boxes indented, grids row by row. Lines switched off by a dependent-line rule are left out.
#include "dyndocs/modelo_documento.h"

namespace impresion {
class DocumentoImpresion;
}

namespace impresion_parrafo {

// Draws the paragraph from the document's current position on, starting pages as needed.
void pintaParrafo(impresion::DocumentoImpresion& doc, const CLS_Parrafo& parrafo);

}  // namespace impresion_parrafo
