#include "platform/widgets/multi_column_combo.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

MultiColumnCombo::MultiColumnCombo(QWidget* parent)
    : QComboBox(parent), model_(new QStandardItemModel(0, 1, this)), view_(new QTableView(this))
{
    setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->setShowGrid(false);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setView(view_);
}

void MultiColumnCombo::setColumns(const QStringList& headers)
{
    model_->setColumnCount(std::max<qsizetype>(1, headers.size()));
    model_->setHorizontalHeaderLabels(headers);
}

int MultiColumnCombo::columns() const
{
    return model_->columnCount();
}

void MultiColumnCombo::setColumnWidth(int c, int pixels)
{
    view_->setColumnWidth(c, pixels);
}

void MultiColumnCombo::setColumnHidden(int c, bool hidden)
{
    view_->setColumnHidden(c, hidden);
}

void MultiColumnCombo::addRow(const QStringList& values)
{
    if (values.size() > model_->columnCount())
        model_->setColumnCount(values.size());
    QList<QStandardItem*> items;
    for (int c = 0; c < model_->columnCount(); ++c) {
        auto* item = new QStandardItem(c < values.size() ? values[c] : QString());
        item->setEditable(false);
        items.append(item);
    }
    const int keep = currentIndex();
    model_->appendRow(items);
    // Adding a row to an empty box would make it current; the callers select explicitly.
    if (keep < 0 && currentIndex() >= 0)
        setCurrentIndex(-1);
}

void MultiColumnCombo::addItemText(const QString& tabSeparated)
{
    addRow(tabSeparated.split(u'\t'));
}

void MultiColumnCombo::clearRows()
{
    model_->removeRows(0, model_->rowCount());
    setCurrentIndex(-1);
    if (isEditable())
        setEditText({});
}

int MultiColumnCombo::rows() const
{
    return model_->rowCount();
}

QString MultiColumnCombo::cell(int row, int c) const
{
    const QStandardItem* item = model_->item(row, c);
    return item ? item->text() : QString();
}

void MultiColumnCombo::setDisplayColumn(int c)
{
    setModelColumn(c);
}

QString MultiColumnCombo::value() const
{
    return columnValue(boundColumn_);
}

QString MultiColumnCombo::columnValue(int c) const
{
    const int r = currentIndex();
    return r < 0 ? QString() : cell(r, c);
}

int MultiColumnCombo::findKey(const QString& key) const
{
    const QString wanted = key.trimmed();
    for (int r = 0; r < model_->rowCount(); ++r)
        if (cell(r, boundColumn_).trimmed() == wanted)
            return r;
    return -1;
}

bool MultiColumnCombo::selectByKey(const QString& key)
{
    const int r = findKey(key);
    setCurrentIndex(r);
    if (r < 0 && isEditable())
        setEditText({});
    return r >= 0;
}

void MultiColumnCombo::showPopup()
{
    // The drop-down is as wide as its columns, not as the closed box.
    int width = view_->verticalScrollBar()->sizeHint().width() + 2 * view_->frameWidth();
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!view_->isColumnHidden(c))
            width += view_->columnWidth(c);
    view_->setMinimumWidth(std::max(width, this->width()));
    QComboBox::showPopup();
}
