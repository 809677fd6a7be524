#pragma once
// The page frame as three pictures for the header and footer of a printed spreadsheet, whose pages the
// spreadsheet print lays out itself: "UNO" the reference and sign-off boxes (right header), "DOS" the
// client, closing-date and title lines with the logo (left header), "TRES" the two rules of the foot
// (centre footer). Always the working-paper layout, in Verdana 8 on a landscape page with no margins.
#include "printing/bloque_impresion.h"
#include "printing/documento.h"
#include "printing/plantilla.h"

#include <QString>
#include <array>

namespace impresion {

// The three drawings, one page each, in the order UNO, DOS, TRES.
std::array<DocumentoImpresion, 3> documentosPlantillaExcel(const BloqueImpresion& b, const ContextoPlantilla& c);

struct ImagenesCabecera {
    QString uno;
    QString dos;
    QString tres;
    bool escritas() const { return !uno.isEmpty(); }
};

// Writes UNO.png, DOS.png and TRES.png into `carpeta`, replacing earlier ones. Without a header band in the
// block nothing is drawn and the earlier pictures are deleted, so that no other paper's frame is taken for
// this one. Raises ErrorEjecucion 75 when a picture cannot be written.
ImagenesCabecera Pintar_Plantilla_EXCEL(const BloqueImpresion& b, const ContextoPlantilla& c, const QString& carpeta);

}  // namespace impresion
