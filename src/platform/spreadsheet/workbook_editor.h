#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;

namespace spreadsheet {

class SpreadsheetView;
class Workbook;

// The control's own editing window: the same workbook in a larger sheet with an entry line for the active
// cell, where a formula shows as typed. Changes go straight into the shared workbook.
class WorkbookEditor : public QDialog {
    Q_OBJECT
public:
    WorkbookEditor(std::shared_ptr<Workbook> book, int sheet, QWidget* parent = nullptr);

    SpreadsheetView* sheetView() const { return view_; }
    QLineEdit* entryLine() const { return entry_; }

private:
    void showActiveCell();
    void enterLine();
    void warn(const QString& text);

    SpreadsheetView* view_;
    QLabel* address_;
    QLineEdit* entry_;
};

}  // namespace spreadsheet
