#pragma once

#include "platform/spreadsheet/workbook.h"

#include <QWidget>
#include <memory>

class QFontMetrics;
class QTabBar;
class QTableView;

namespace spreadsheet {

class SheetModel;
class SheetTable;
class WorkbookEditor;

// The sheet control of the windows: a workbook shown one sheet at a time with sheet tabs, a selection with an
// active cell, in-place editing and the events the windows react to. Sheets, rows and columns are counted from
// 1 here, as the windows count them; the workbook underneath counts from 0.
// What a number cell shows in a space `width` pixels wide: its text when it fits, otherwise "#" across the
// space, as spreadsheet programs and the printed sheet show it; never a part of the figure (a cut "-9.993.876"
// reads as "993.876", or loses its minus sign).
QString fittedNumber(const QString& text, const QFontMetrics& metrics, int width);

class SpreadsheetView : public QWidget {
    Q_OBJECT
public:
    explicit SpreadsheetView(QWidget* parent = nullptr);
    ~SpreadsheetView() override;

    Workbook& workbook() const { return *book_; }
    std::shared_ptr<Workbook> sharedWorkbook() const { return book_; }
    void setWorkbook(std::shared_ptr<Workbook> book);
    // Replaces the workbook with the file's; returns the note of loadWorkbook. Raises Error.
    QString read(const QString& path);
    void write(const QString& path) const;

    int sheetCount() const;
    void setSheetCount(int n);
    int sheet() const;
    void setSheet(int n);
    QString sheetName(int n) const;
    void setSheetName(int n, const QString& name);
    void deleteSheet(int n);

    // Selects "C12" or "E1:K25"; the first cell becomes the active cell. Raises Error for a bad address.
    void select(const QString& address);
    void select(int row1, int col1, int row2, int col2);
    CellRange selection() const;  // zero-based
    int row() const;
    int col() const;

    // The active cell.
    QString text() const;               // as shown
    void setText(const QString& text);  // stored as text as it stands
    double number() const;
    void setNumber(double v);
    QString formula() const;                  // without "="; empty when the cell has none
    void setFormula(const QString& formula);  // with or without "="
    QString entry() const;                    // as typed: a formula with its "="
    void setEntry(const QString& typed);      // as a user would type it
    QColor fontColor() const;

    // The selection.
    void applyFormat(const CellFormat& layer);
    void setFill(int pattern, const QColor& foreground, const QColor& background);
    void clearRange(int row1, int col1, int row2, int col2);  // contents and formats

    double columnWidth(int col) const;
    void setColumnWidth(int col, double chars);
    void setPrintArea(const QString& address);  // empty: none

    bool autoRecalc() const;
    void setAutoRecalc(bool on);
    void recalc();

    // Opens the control's own editing window on this workbook (window-modal, returns at once).
    WorkbookEditor* openEditor();
    // Asks for the file to write, starting from `name`; `name` is left as it was when the user cancels.
    void chooseSaveFile(QString& name);

    void setEditable(bool on);
    bool editable() const { return editable_; }
    QTableView* table() const;

signals:
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);
    void selectionChanged();
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    // Setting `key` to 0 swallows the key; another value replaces it.
    void keyDown(int& key, Qt::KeyboardModifiers modifiers);
    void startEdit(int row, int col, bool& cancel);
    // `text` is what the user typed and may be changed; a cancelled end keeps the cell as it was.
    void endEdit(int row, int col, QString& text, bool& cancel);
    void focusLost();
    void entryRefused(const QString& message);

private:
    friend class SheetTable;
    void applyLayout();
    void refreshTabs();
    CellRef active() const;

    std::shared_ptr<Workbook> book_;
    SheetModel* model_;
    SheetTable* table_;
    QTabBar* tabs_;
    bool editable_ = true;
};

// Opens the file with the program the desktop has for it (the user's spreadsheet program); false when none.
bool openWithDesktop(const QString& path);

}  // namespace spreadsheet
