#pragma once
// The typed cells of a lead schedule (PRO_CON_SUMARIAS_COMENTARIOS): the calculation zone (columns A to K)
// and the annotation columns C, D and I above it, on every sheet, kept per schedule and current-year data
// version. The save replaces the whole set; the load writes it back over a freshly built sheet.
#include "schedules/hoja_sumaria.h"

#include <QLocale>
#include <QString>
#include <vector>

class Conexion;
namespace spreadsheet {
class Workbook;
struct CellRef;
}  // namespace spreadsheet

namespace comentarios_sumaria {

// The six values that name one comment set.
struct Clave {
    int proyecto = 0;
    int auditor = 0;
    QString plan;
    int version = 0;  // the current-year source's version
    QString grupo;
    QString sumaria;
};

struct Celda {
    int hoja = 0;  // from 1
    int fila = 0;
    QString columna;  // "A".."K"
    QString valor;    // as valorGuardado writes it
    friend bool operator==(const Celda&, const Celda&) = default;
};

// The locale in which the stored cells are laid out on the sheet.
QLocale localeComentarios();

// The stored form of one typed cell, what the user entered and not what the cell shows: "=" and the formula
// when it has one (kept even while its result shows empty), a number at full precision ("0.125", where the
// cell may show "0,13"), any other value as its text; empty for an empty cell.
QString valorGuardado(const spreadsheet::Workbook& libro, int hoja, spreadsheet::CellRef c);
// Writes a stored value back into its cell: only a value that starts with "=" is a formula (one that cannot be
// read stays as text); a value that reads as a number (also the shown "1.234,56" of older saves) is a number;
// anything else is text. The cell keeps its format.
void ponValorGuardado(spreadsheet::Workbook& libro, int hoja, spreadsheet::CellRef c, const QString& valor);

std::vector<Celda> leer(Conexion& con, const Clave& clave);

// Writes stored cells into the workbook over what the build put there, each as ponValorGuardado does. Cells
// of a sheet the workbook does not have, or with a column it does not know, are left out.
void Cargar_Zona_Calculo(spreadsheet::Workbook& libro, const std::vector<Celda>& celdas);

// The non-empty cells to save from a completely built sheet: on every sheet, the zone rows A to K, then the
// rows from the heading to the row above the zone in C, D and I.
std::vector<Celda> celdasAGuardar(const spreadsheet::Workbook& libro, const hoja_sumaria::Geometria& g);

// Replaces the stored set of `clave` with `celdas` in one transaction: on any failure the previous set
// stays as it was. Raises ErrorEjecucion.
void guardar(Conexion& con, const Clave& clave, const std::vector<Celda>& celdas);

}  // namespace comentarios_sumaria
