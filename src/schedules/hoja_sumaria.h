#pragma once
// The sheet of a lead schedule, built into a workbook without any widget: heading row, account lines by
// block with a total line and a marks line after each block, the footer naming the data sources and a
// calculation zone of ten rows. Values only: block totals and adjusted balances are computed exactly
// before they are written as numbers. Formats are partial layers applied in order.
#include "platform/spreadsheet/cell_format.h"
#include "schedules/saldos_sumaria.h"

#include <QString>
#include <functional>
#include <vector>

namespace spreadsheet {
class Workbook;
}

namespace hoja_sumaria {

// Letters of columns 1 to 78 ("A".."Z", "AA".."AZ", "BA".."BZ"); "" for any other number.
QString Dame_Letra_Columna(int columna);

// The formats of the sheet, made afresh for every build.
struct Formatos {
    spreadsheet::CellFormat Formato_Cabecera, Formato_Codigo, Formato_Descripcion, Formato_Columna_Ref, Formato_Nota,
        Formato_Importe, Formato_Total, Formato_Importe_Total, Formato_Marca, Formato_Zona_Importes, Formato_Pie,
        Formato_Pie_Celda, Formato_Zona_Calculo, Formato_Inicio_Zona, Formato_Referencia_Cruzada, Formato_Normal;
};
Formatos Crea_Formatos_Celdas();

// Rows of the sheet that the comments save reads; the zone rows are 0 until a build completes.
struct Geometria {
    int Fila_Cabecera = 1;
    QString Columna_Inicial = QStringLiteral("A");
    QString Columna_Final = QStringLiteral("K");
    int Fila_Inicio_Zona = 0;
    int Fila_Fin_Zona = 0;
};

// Column widths of A to K in characters of the default font.
double anchoColumna(int columna);

// Builds the first sheet of `libro` (cleared first, rows and columns 1 to 100) from `lineas`, for the
// sources of `c`. `detener` is asked before every line and before the totals; when it answers true the
// build ends there, with the lines written so far, and returns false leaving `g`'s zone unchanged.
// Otherwise sets the zone in `g`, the print area, and returns true.
bool Cargar_sumaria(spreadsheet::Workbook& libro, const saldos_sumaria::Contexto& c,
                    const std::vector<saldos_sumaria::Linea_Sumaria>& lineas, const Formatos& f, Geometria& g,
                    const std::function<bool()>& detener = {});

// Marks (white font on dark red) or unmarks (black on white) a cell of the sheet `hoja` (from 1).
void marcaReferencia(spreadsheet::Workbook& libro, const Formatos& f, int hoja, int fila, int columna, bool marcada);
// True when the cell's font is white: the sign of a referenced cell.
bool estaReferenciada(const spreadsheet::Workbook& libro, int hoja, int fila, int columna);

}  // namespace hoja_sumaria
