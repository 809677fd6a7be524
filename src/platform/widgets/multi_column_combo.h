#pragma once
// A combo box whose drop-down shows several columns under headers. One column is bound: it holds the
// key the callers read and select by; another is shown in the closed box.
#include <QComboBox>
#include <QSet>
#include <QStringList>

class QStandardItemModel;
class QTableView;

class MultiColumnCombo : public QComboBox {
    Q_OBJECT
public:
    explicit MultiColumnCombo(QWidget* parent = nullptr);

    void setColumns(const QStringList& headers);
    int columns() const;
    // A column given a width keeps it; the others grow to their contents when the list opens.
    void setColumnWidth(int c, int pixels);
    void setColumnHidden(int c, bool hidden);

    void addRow(const QStringList& values);
    void addItemText(const QString& tabSeparated);  // one row, columns separated by tabs
    void clearRows();
    int rows() const;
    QString cell(int row, int c) const;

    void setBoundColumn(int c) { boundColumn_ = c; }
    int boundColumn() const { return boundColumn_; }
    void setDisplayColumn(int c);
    int displayColumn() const { return modelColumn(); }
    void setMaxDropDownRows(int n) { setMaxVisibleItems(n); }
    int maxDropDownRows() const { return maxVisibleItems(); }

    // The bound column of the current row; "" when no row is current.
    QString value() const;
    QString columnValue(int c) const;  // column c of the current row
    // Makes current the first row whose bound column equals the key, both trimmed; false (and no
    // current row) when none does.
    bool selectByKey(const QString& key);
    int findKey(const QString& key) const;  // the row, or -1

    void showPopup() override;

private:
    void keepListColours();

    QStandardItemModel* model_;
    QTableView* view_;
    QSet<int> givenWidths_;
    int boundColumn_ = 0;
};
