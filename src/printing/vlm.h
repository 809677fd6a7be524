#pragma once
// The .VLM file: a print document saved as its recorded pages, so that reopening it shows and prints the
// same pages. Layout: the header mark "VELMO-VLM", a format version, the pages, and a SHA-256 of everything
// before it. The files are not signed: the SHA-256 finds a file that was cut short or damaged, but anyone
// who edits a file can recompute it, so a .VLM proves nothing about who made it. A file that is damaged,
// not of this kind, or holds values no document of ours has (coordinates beyond 2^24 twips, unknown
// operations or alignments, pictures of more than 2^28 pixels in all) is refused whole with error 321;
// nothing of it is shown.
#include "printing/documento.h"

#include <QString>

namespace impresion {

inline constexpr long kErrorFormatoFichero = 321;

// Writes pages desde..hasta (from 1, inclusive) of the document, replacing the file in one step.
// Raises ErrorEjecucion 75 when the file cannot be written, 9 for a range outside the document.
void guardarVLM(const DocumentoImpresion& doc, const QString& ruta, int desde, int hasta);

// Reads a saved document into `doc` (its pages, paper, orientation, sheet mode and margins). Raises
// ErrorEjecucion 53 for a missing file and kErrorFormatoFichero for a file that is not a sound .VLM;
// `doc` is left untouched then.
void leerVLM(const QString& ruta, DocumentoImpresion& doc);

}  // namespace impresion
