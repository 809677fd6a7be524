#pragma once
// "Editor de cálculo" of a lead schedule or a working balance: the sheet's own editing window, whose cells go
// straight into the sheet's workbook without the sheet's edit signals. What is typed there is unsaved work
// of the window all the same.
#include <functional>

namespace spreadsheet {
class SpreadsheetView;
}

namespace editor_calculo {

// Opens the editor over `hoja`'s workbook; every change of a cell while it is open calls `alCambiar`
// (the window marks itself unsaved there).
void abre(spreadsheet::SpreadsheetView& hoja, const std::function<void()>& alCambiar);

}  // namespace editor_calculo
