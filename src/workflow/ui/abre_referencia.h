#pragma once
// Opening, from a task, the working paper that holds a reference of the open project, in the window of
// its kind: a stored spreadsheet, a lead schedule, the working balance, a dynamic document (or the risk
// or control register standing in the tree) or a rich-text paper. The paper's sign-off goes with it to
// the spreadsheet, lead-schedule and working-balance windows.
#include <QString>

void Abre_Referencia_Tarea(const QString& referencia);

namespace tareas {
// The name a stored spreadsheet is written under in the export folder: the stored name without any
// folder part, trimmed, in upper case, with ".XLS" added unless it ends in ".XLS" or ".XLSX". Empty when
// nothing of the name is left.
QString nombreHojaExportada(const QString& nombre);
}  // namespace tareas
