#pragma once

#include "platform/spreadsheet/workbook.h"

#include <QAbstractTableModel>
#include <memory>

namespace spreadsheet {

// One sheet of a workbook as a table model. It always offers some empty rows and columns past the used range
// so that a user can type beyond it, and follows the workbook's changes.
class SheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int FormatRole = Qt::UserRole + 1;  // the cell's CellFormat, for the delegate
    static constexpr int NumberRole = Qt::UserRole + 2;  // true for a cell whose value is a number

    explicit SheetModel(QObject* parent = nullptr);
    ~SheetModel() override;

    void setWorkbook(std::shared_ptr<Workbook> book, int sheet);
    void setSheet(int sheet);
    int sheet() const { return sheet_; }
    Workbook& workbook() const { return *book_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Makes room for a cell past the rows and columns offered so far.
    void ensureVisible(CellRef c);

signals:
    void layoutOfSheetChanged();
    void sheetsChanged();
    void entryRefused(const QString& message);

private:
    void onChange(const Workbook::Change& ch);
    void resize();

    std::shared_ptr<Workbook> book_;
    int listener_ = 0;
    int sheet_ = 0;
    int rows_ = 0;
    int cols_ = 0;
};

}  // namespace spreadsheet
