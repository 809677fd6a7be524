#pragma once
// Stores a file written by the print service (a PDF or a workbook) as a document of a project, in the
// project's unclassified folder "SIN CLASIFICAR".
#include <QString>
#include <optional>

class Conexion;

namespace impresion {

inline constexpr int kTipoFicheroExcel = 7;
inline constexpr int kTipoFicheroPDF = 8;

// The identifier of the project's "SIN CLASIFICAR" folder, or nothing when the project has none.
std::optional<int> carpetaSinClasificar(const QString& proyecto);

// What the user gives a stored print: the document's name and its audit reference.
struct DatosDocumento {
    QString nombre;
    QString referencia;
};

// The message that refuses the data, or "" when they can be stored: a name and a reference are required
// and a reference holds no "/" (it separates the "bis" in the tree). Texts are taken as typed.
QString compruebaDatosDocumento(const DatosDocumento& d);

// The largest BIS of the project's documents with this reference; nothing when no document has it (rows
// with a NULL BIS do not count). Raises ErrorEjecucion.
std::optional<int> maximoBis(Conexion& con, const QString& proyecto, const QString& referencia);

// The question asked when the reference is taken: storing with the next "bis", or giving another one.
QString preguntaBis(const QString& referencia);

// Adds the file's bytes to PRO_FICHEROS and a document row pointing at them to PRO_DOCUMENTOS_FICHEROS
// (folder `carpeta`, type `tipo`, name, reference and bis as given, state 0 "Sin tocar"), both or neither.
// `nombreFichero` is the stored file name with its extension. Returns the new document's identifier, or 0
// when a statement failed (the error handler has reported it and nothing is stored). Raises
// ErrorEjecucion 53 when the file cannot be read.
int guardarDocumentoProyecto(const QString& proyecto, int carpeta, const QString& ruta, const QString& nombreFichero,
                             const DatosDocumento& datos, int bis, int tipo);

}  // namespace impresion
