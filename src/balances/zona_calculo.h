#pragma once
// The calculation areas of a working balance: the ten rows A-H under the last line of each page, the only
// cells of the sheet that are stored (PRO_CON_BALANCES_COMENTARIOS, one row per non-empty cell, keyed by
// project, auditor, plan, current-year version, group and model).
#include "balances/balance_trabajo.h"
#include "balances/hoja_balance.h"

class Conexion;

namespace zona_calculo {

// Whether the cell (sheet, row and column counted from 1) lies in its page's calculation area.
bool dentro(const QVector<hoja_balance::LimitePagina>& limites, int hoja, int fila, int columna);

// Writes the stored cells back into `libro` as the lead schedules' typed cells are written back
// (comentarios_sumaria::ponValorGuardado). A stored cell that lies outside the
// current area of its page (the model's lines moved since) is left out, so it never overwrites a
// computed cell; the next save drops it. Returns the cells written. Raises ErrorEjecucion.
int Cargar_Zona_Calculo(Conexion& con, spreadsheet::Workbook& libro, const balance_trabajo::ParametrosBalance& p,
                        const QVector<hoja_balance::LimitePagina>& limites);

// Replaces the stored set of the balance with the non-empty cells of every page's area, each as it was
// entered (comentarios_sumaria::valorGuardado: full precision, a formula kept whatever it shows), in one
// transaction: a failure leaves the stored set
// as it was. Returns the rows written. Raises ErrorEjecucion.
int guardar(Conexion& con, const spreadsheet::Workbook& libro, const balance_trabajo::ParametrosBalance& p,
            const QVector<hoja_balance::LimitePagina>& limites);

}  // namespace zona_calculo
