#include "schedules/ui/editor_calculo.h"

#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/workbook_editor.h"

#include <QObject>
#include <memory>

namespace editor_calculo {

void abre(spreadsheet::SpreadsheetView& hoja, const std::function<void()>& alCambiar)
{
    const std::shared_ptr<spreadsheet::Workbook> libro = hoja.sharedWorkbook();
    // Listening on the workbook catches every way the editor changes a cell: its sheet's editor, its entry
    // line, Delete, a paste. The editor is modal, so the sheet keeps this workbook while it is open.
    const int oyente = libro->addListener([alCambiar](const spreadsheet::Workbook::Change& c) {
        if (c.kind == spreadsheet::Workbook::Change::Cells)
            alCambiar();
    });
    spreadsheet::WorkbookEditor* editor = hoja.openEditor();
    // The workbook is held until the listener is gone, even when a reload gave the sheet another one.
    QObject::connect(editor, &QObject::destroyed, [libro, oyente] { libro->removeListener(oyente); });
}

}  // namespace editor_calculo
