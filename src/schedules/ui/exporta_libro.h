#pragma once
// The "Generar xls" copy of a lead schedule or a working balance: the workbook as shown, to a file the user
// names. The spreadsheet component writes the xlsx format, so the name proposed ends in ".xlsx".
#include <QString>

#include <optional>

namespace spreadsheet {
class SpreadsheetView;
}

namespace exporta_libro {

// `carpeta` + `codigo` + ".xlsx", the name the file question proposes.
QString nombrePropuesto(const QString& carpeta, const QString& codigo);

// Asks for the file (the question's title is the proposed path, and it starts there) and writes the
// workbook to it, making its folder. A cancelled question writes nothing, not even the proposed file, and
// a file that cannot be written is said; the path written, or std::nullopt.
std::optional<QString> exporta(const spreadsheet::SpreadsheetView& hoja, const QString& propuesto);

}  // namespace exporta_libro
