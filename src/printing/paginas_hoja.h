#pragma once
// Sheets of a workbook laid out as pages of a print document, as a spreadsheet program prints them: the
// print area of each sheet (the filled part when it has none) is cut into pages by whole columns and rows,
// down and then across, inside the margins of the sheet's page set-up, and every page carries the sheet's
// header and footer (texts with their &-codes and the pictures named for "&G").
#include "platform/spreadsheet/workbook.h"
#include "printing/cabeceras_hoja.h"
#include "printing/documento.h"

#include <QVector>

namespace impresion {

// One page of a sheet: the cells it shows.
struct PaginaHoja {
    int hoja = 0;
    spreadsheet::CellRange celdas;
};

// The part of a sheet that prints: its print area, else the cells with a value, a fill or a border (a
// format that shows nothing on paper does not make pages). Nullopt when nothing prints.
std::optional<spreadsheet::CellRange> zonaImpresion(const spreadsheet::Workbook& libro, int hoja);

// The pages of one sheet under its own page set-up, down and then across. A column or row larger than
// the page gets a page of its own; a page on which no cell shows anything is left out.
QVector<PaginaHoja> paginasDeHoja(const spreadsheet::Workbook& libro, int hoja);

// Sheet measures in twips: a column width in characters of the default font, a row height in points.
int anchoColumnaTwips(double caracteres);
int altoFilaTwips(double puntos);

// The document of the given sheets (from 0, in the order given) with continuous page numbers for &P and
// &N. Orientation is the first sheet's. A workbook with nothing to print gives one page with the header
// and footer alone, so that the paper still shows its frame.
DocumentoImpresion documentoDeHojas(const spreadsheet::Workbook& libro, const QVector<int>& hojas,
                                    const ContextoHojas& contexto);

}  // namespace impresion
