#pragma once
// The grid: a QTableView over GridModel with the operations the windows use on their grids.
//
// Rows are numbered as the windows number them: the header is row 0 while there is one fixed row, data
// rows follow, and total rows inserted by subtotal() count like any other row. Hidden rows (inside a
// compressed total) keep their numbers. Columns are numbered from 0 and also found by key.
//
// Notifications carry the same row numbers. Handlers cancel through the `cancel` reference; key
// handlers swallow a key by setting it to 0 and may replace a typed character. Key codes are Qt::Key
// values; typed characters are their Unicode code (13 for Enter).
#include "platform/widgets/grid_model.h"

#include <QStringList>
#include <QTableView>

class GridDelegate;

// A source of rows for a bulk load: the core's recordset adapter implements it.
class GridSource {
public:
    virtual ~GridSource() = default;
    virtual int columnCount() const = 0;
    virtual QString columnName(int c) const = 0;
    virtual bool next(QVector<QVariant>& row) = 0;  // false past the last row
    // A source that keeps its rows in random-access storage may hand that over instead (the grid reads
    // the values in place and keeps the storage alive), with its row count in `rows`; null when it
    // cannot, and the rows are then read with next().
    virtual std::shared_ptr<const GridValues> values(qsizetype& rows)
    {
        rows = 0;
        return nullptr;
    }
};

class Grid : public QTableView {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);
    using QTableView::edit;

    GridModel* gridModel() const { return model_; }

    // Shape.
    int rows() const { return model_->rows() + fixedRows_; }
    void setRows(int n);
    int cols() const { return model_->cols(); }
    void setCols(int n);
    int fixedRows() const { return fixedRows_; }
    void setFixedRows(int n);  // 0 (no header row) or 1 (the header row); more is taken as 1
    int fixedCols() const { return fixedCols_; }
    void setFixedCols(int n);  // columns that stay in view when the grid scrolls sideways

    // Columns.
    QString columnKey(int c) const;
    void setColumnKey(int c, const QString& key);
    int columnIndex(const QString& key) const { return model_->columnIndex(key); }  // -1 when missing
    QString columnCaption(int c) const;
    void setColumnCaption(int c, const QString& caption);
    int columnWidthTwips(int c) const;
    void setColumnWidthTwips(int c, int twips);
    void setColumnAlignment(int c, Qt::Alignment a);
    void setColumnType(int c, ColumnType t);
    void setColumnFormat(int c, const QString& format);
    QString columnFormat(int c) const;
    void setColumnSort(int c, SortSetting s);
    void setColHidden(int c, bool hidden);
    bool colHidden(int c) const;
    void setColumnMerge(int c, bool merge);
    void setColumnMoney(int c, bool money, int decimals = 2);
    void setColumnComboList(int c, const QString& list);
    // What the users read for some stored values of column c (a key shown by its name); text() and
    // value() still give the stored value.
    void setColumnShownAs(int c, const QHash<QString, QString>& shownAs);
    void setColumnMaxLength(int c, int length);
    void moveColumn(int from, int to);  // the column at `from` takes position `to`
    // Fits columns c1..c2 to their contents (header and every row), at most maxTwips wide when > 0.
    void autoSize(int c1, int c2 = -1, int maxTwips = 0);

    // Cells.
    QVariant value(int r, int c) const;
    void setValue(int r, int c, const QVariant& v);
    QString text(int r, int c) const;  // the value as text, unformatted; the caption on the header row
    void setText(int r, int c, const QString& t);
    QString displayText(int r, int c) const;  // as shown, formatted
    void setCellBackColor(int r, int c, const QColor& color);
    void setCellForeColor(int r, int c, const QColor& color);
    void setCellStyle(int r1, int c1, int r2, int c2, const CellStyle& style);
    CellStyle cellStyle(int r, int c) const;

    // Rows.
    void addRow(QVector<QVariant> cells = {}, int at = -1);  // at the end when `at` is -1
    void addItem(const QString& tabSeparated, int at = -1);
    void removeRow(int r);
    void clearRows();  // removes every row below the fixed ones
    // Bulk load: replaces the rows (or appends them); columns are added when the source has more, named
    // after it where they have no key yet.
    void load(QVector<QVector<QVariant>> data, const QStringList& columnNames = {}, bool append = false);
    void load(GridSource& source, bool append = false);

    // Subtotals: a grand total (groupOn -1) or totals per run of equal values in column groupOn,
    // summing column totalOn. Calling again for the same groupOn adds totalOn to the same rows.
    void subtotal(int groupOn, int totalOn, const QString& format = {}, const QColor& back = {},
                  const QColor& fore = {}, bool bold = true, const QString& caption = {});
    void clearSubtotals();
    void setSubtotalPosition(SubtotalPosition p);
    bool isSubtotal(int r) const;
    int subtotalDepth(int r) const;  // 0 for the outermost level; -1 on a data row
    void setCollapsed(int r, bool collapsed);
    bool isCollapsed(int r) const;
    void setAllCollapsed(bool collapsed);
    bool isRowShown(int r) const;

    // Order.
    void sortByColumnSettings();  // by the columns that carry a sort setting, from left to right
    void sortBy(int c, SortSetting s);

    void setMergeCells(bool on);

    // An outline tree drawn in one column: the cell of `shownColumn` of each row is moved right by the
    // outline level held in `levelColumn` of the same row (level 1 and below: no indent). -1 turns it off.
    void setOutlineColumns(int shownColumn, int levelColumn);
    int outlineIndent(int r, int c) const;  // pixels the cell's text is moved right by

    // User actions on the header: a click sorts by that column (ascending, then descending), a drag
    // moves the column. Both are announced before (with cancel) and after.
    void setUserSorting(bool on) { userSorting_ = on; }
    void setUserColumnMoving(bool on);

    // Current cell and selection.
    int row() const;
    int col() const;
    void setCurrentCell(int r, int c);
    void setRowSelection(bool on);
    QList<int> selectedRows() const;
    void selectRows(int r1, int r2);

    // Editing. An editor opens on the current cell only (double-click, F2 or typing), after
    // beforeEdit; its text is committed through validateEdit (which may refuse it) and afterEdit.
    void setEditable(bool on);
    bool editable() const { return model_->editable(); }
    void setEditMaxLength(int n) { editMaxLength_ = n; }  // applies to editors opened from now on
    int editMaxLength() const { return editMaxLength_; }
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    QString editText() const;
    void selectEditText();
    // Commits the open editor's text (validateEdit, afterEdit) and closes it, as leaving the cell would:
    // for commands that do not take the focus (a tool bar's) and read the grid.
    void finishEdit();

    // Look.
    void setGridColor(const QColor& color);
    void setForeColor(const QColor& color);
    void setDefaultRowHeightTwips(int twips);
    void setRedraw(bool on);

    // Writes the header and every row (hidden columns left out) to an xlsx file; throws WidgetError.
    void exportXlsx(const QString& path, const QString& sheetName = QStringLiteral("Hoja1")) const;

    int twipsToPixels(int twips) const;
    int pixelsToTwips(int pixels) const;

    // Used by the delegate: runs the commit notifications and stores the edited text.
    bool commitEdit(const QModelIndex& index, QString text);
    int apiRow(const QModelIndex& index) const;

signals:
    void beforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool& cancel);
    void afterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void beforeEdit(int row, int col, bool& cancel);
    void startEdit(int row, int col);
    void editTextChanged(int row, int col, const QString& text);
    void validateEdit(int row, int col, QString& text, bool& cancel);
    void afterEdit(int row, int col);
    void dblClick();
    void keyDown(int& key, Qt::KeyboardModifiers modifiers);
    void keyPress(int& ch);
    void keyDownEdit(int row, int col, int& key, Qt::KeyboardModifiers modifiers);
    void keyPressEdit(int row, int col, int& ch);
    void focusLeft();
    void beforeSort(int col, SortSetting order, bool& cancel);
    void afterSort(int col, SortSetting order);
    void beforeMoveColumn(int col, int position, bool& cancel);
    void afterMoveColumn(int col, int position);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    int modelRow(int r) const { return r - fixedRows_; }
    QModelIndex viewIndex(int r, int c) const;
    void applyColumnLayout();
    void saveCurrent();
    void headerClicked(int c);
    void headerMoved(int logical, int oldVisual, int newVisual);
    void restoreCurrent();
    void updateFrozen();
    int textWidth(const QString& text, bool bold) const;

    GridModel* model_;
    GridDelegate* delegate_;
    QTableView* frozen_ = nullptr;
    int fixedRows_ = 1;
    int fixedCols_ = 0;
    int editMaxLength_ = 0;
    int outlineShown_ = -1;
    int outlineLevel_ = -1;
    bool reverting_ = false;
    bool revertedInPress_ = false;
    bool applyingLayout_ = false;
    // The current cell across a model reset (totals rebuilt, rows sorted): the data row it was on.
    int savedOrdinal_ = -1;
    int savedRow_ = -1;
    int savedCol_ = -1;
    QColor gridColor_;
    bool userSorting_ = false;
    bool movingSection_ = false;
    int lastSortColumn_ = -1;
    SortSetting lastSort_ = SortSetting::None;
    mutable QHash<char16_t, int> charWidths_[2];
};

// Key code of a typed character, for handlers that replace one character by another.
int keyForCharacter(int ch);
