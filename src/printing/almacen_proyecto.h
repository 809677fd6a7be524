#pragma once
// Stores a file written by the print service (a PDF or a workbook) as a document of a project, in the
// project's unclassified folder "SIN CLASIFICAR".
#include <QString>
#include <optional>

namespace impresion {

inline constexpr int kTipoFicheroExcel = 7;
inline constexpr int kTipoFicheroPDF = 8;

// The identifier of the project's "SIN CLASIFICAR" folder, or nothing when the project has none.
std::optional<int> carpetaSinClasificar(const QString& proyecto);

// Adds the file's bytes to PRO_FICHEROS and a document row pointing at them to PRO_DOCUMENTOS_FICHEROS
// (folder `carpeta`, type `tipo`, name `nombre`, state untouched), both or neither. `nombreFichero` is the
// stored file name with its extension. Returns the new document's identifier, or 0 when a statement
// failed (the error handler has reported it and nothing is stored). Raises ErrorEjecucion 53 when the file
// cannot be read.
int guardarDocumentoProyecto(const QString& proyecto, int carpeta, const QString& ruta, const QString& nombreFichero,
                             const QString& nombre, int tipo);

}  // namespace impresion
