#pragma once
// Where a print document goes: a PDF file, a PNG picture of a page, or (for the job's last grid) an xlsx
// workbook; and the file-name and page-range rules of the print window. The printer is in
// printing/ui/impresora.h.
#include "printing/documento.h"
#include "printing/trabajo.h"

#include <QPageLayout>
#include <QString>

#include <functional>

class QPainter;

namespace impresion {

// Writes the whole document as a PDF file, one PDF page per page. The file of that name is replaced whole
// once everything is written (through a temporary file of its own): a failure leaves it as it was, and no
// other file is touched. Raises ErrorEjecucion 75 when the file cannot be written.
void escribirPDF(const DocumentoImpresion& doc, const QString& ruta);

// The page set-up of the document: A4 in its orientation, no margins.
QPageLayout disposicion(const DocumentoImpresion& doc);

// Paints pages desde..hasta (from 0) on `p` at the device's resolution, calling `nueva` before each page
// after the first. Raises ErrorEjecucion 75 when the device cannot start a page.
void pintarEn(QPainter& p, const DocumentoImpresion& doc, int desde, int hasta, double puntosPorPulgada,
              const std::function<bool()>& nueva);

// A picture of one page (from 0) at the given resolution, white background.
QImage imagenPagina(const DocumentoImpresion& doc, int pagina, int puntosPorPulgada);
// The same for the part `zona` of the page, given in twips.
QImage imagenZona(const DocumentoImpresion& doc, int pagina, const QRect& zona, int puntosPorPulgada);

// The table as an xlsx workbook: the header row in bold, then the rows; numbers stay numbers. The file is
// replaced whole as escribirPDF does. Raises ErrorEjecucion 75 when the file cannot be written.
void escribirXlsx(const TablaImpresion& t, const QString& ruta);

// The chosen file name without the extension the user typed: the last suffix of the file's own name is
// cut when it has one to three characters ("informe.v", "informe.pdf") or is the workbook's "xlsx"; a dot
// in a folder name never counts, and any other longer suffix stays ("informe.data" gives "informe.data").
QString nombreBase(const QString& ruta);

enum class Rango { Todo, PaginaActual, HastaActual, DesdeActual, Seleccion };
struct RangoPaginas {
    int desde = 1;
    int hasta = 1;
};
// The pages of a range option, from 1. A selection must be whole numbers within the document with
// desde <= hasta; otherwise raises ErrorEjecucion 9 with a message for the user.
RangoPaginas Dame_Rango_Paginas(Rango r, int paginaMostrada, int paginas, const QString& desde = {},
                                const QString& hasta = {});

}  // namespace impresion
