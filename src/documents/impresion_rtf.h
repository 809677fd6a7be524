#pragma once
// Printing a rich-text working paper on the firm's page frame: the print block filled from the paper's
// row and the open project, and the paper's text laid out page after page into the print job, with its
// fonts, colours, tables and pictures, as text the PDF keeps searchable.
#include <QString>
#include <optional>

class Conexion;
class QTextDocument;

namespace impresion {
class TrabajoImpresion;
}

namespace impresion_rtf {

struct DatosPapel {
    QString nombre, referencia, iniPreparado, fechaPreparado, iniRevisado, fechaRevisado;  // NULL: empty
};
// The paper's row in the project; nullopt when it has none (a paper not yet saved).
std::optional<DatosPapel> datosPapel(Conexion& con, int proyecto, int id);

// Fills the print block for the paper: the working-paper frame with every switch on, the project's
// client, closing date and auditor, and the paper's fields (all empty for a paper not yet saved, never
// an earlier print's).
void rellenaBloque(const std::optional<DatosPapel>& papel);

// The choices of the print options: header type 1 general, 2 title only, 3 neither header nor footer;
// orientation 1 portrait, 2 landscape, 0 the default configuration's.
void eligeOpciones(int tipoCabecera, int orientacion);

// Lays the document out at the width between the job's margins and writes it from the body start of the
// current page on, opening pages (each with its frame) as needed.
void pintaDocumento(impresion::TrabajoImpresion& trabajo, const QTextDocument& doc);

}  // namespace impresion_rtf
