#pragma once
// The header and footer of a printed sheet, as a spreadsheet program prints them: three sections each
// (left, centre, right), their texts with the &-codes expanded (font, size, date, time, page, pages, sheet,
// file) and the section's picture where "&G" stands. Headers hang from the header margin, footers stand
// on the footer margin.
#include "platform/spreadsheet/workbook.h"
#include "printing/documento.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QVector>

namespace impresion {

struct ContextoHojas {
    QDateTime ahora;        // for &D and &T
    QString nombreFichero;  // for &F
};

// One line of a section with its codes expanded.
struct LineaCabecera {
    QString texto;
    Fuente fuente;
    bool imagen = false;
};
QVector<LineaCabecera> lineasSeccion(const QString& codigo, int pagina, int paginas, const QString& nombreHoja,
                                     const ContextoHojas& contexto);

// The workbook's default font: of cells and header texts that name none.
Fuente fuentePredeterminadaLibro();

// The body of a page (twips), inside the margins of the page set-up.
QRect cuerpoPagina(const spreadsheet::PageSetup& p, QSize pagina);

// A picture's size on paper in twips, from the resolution stored in it (96 dots per inch when none).
QSize tamanoNatural(const QImage& imagen);

// Draws the header and footer of page `pagina` of `paginas` on the document's current page. Pictures wider
// than the body shrink, all by one factor. `imagenes` keeps the pictures already read, by file.
void cabecerasYPies(DocumentoImpresion& d, const spreadsheet::PageSetup& p, const QString& nombreHoja, int pagina,
                    int paginas, const ContextoHojas& contexto, QHash<QString, QImage>& imagenes);

}  // namespace impresion
