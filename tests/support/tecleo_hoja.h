#pragma once
// Typing into a cell of a spreadsheet view through the table's own editor, as the user does.
#include "platform/spreadsheet/spreadsheet_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

// Types `texto` into the cell (row, column from 0) of `hoja` and commits it with Enter.
inline void tecleaEnHoja(spreadsheet::SpreadsheetView* hoja, int fila, int columna, const QString& texto)
{
    QTableView* tabla = hoja->table();
    const QModelIndex celda = tabla->model()->index(fila, columna);
    tabla->setCurrentIndex(celda);
    tabla->edit(celda);
    // The cell's own editor: the one of a cell typed before may still be a child, awaiting its deletion.
    auto* editor = qobject_cast<QLineEdit*>(tabla->indexWidget(celda));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, texto);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the item view commits the editor through a queued call
}
