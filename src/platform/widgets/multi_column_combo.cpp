#include "platform/widgets/multi_column_combo.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

MultiColumnCombo::MultiColumnCombo(QWidget* parent)
    : QComboBox(parent),
      model_(new QStandardItemModel(0, 1, this)),
      view_(new QTableView(this))
{
    setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setStretchLastSection(true);
    // A list without column titles would head its columns with their numbers.
    view_->horizontalHeader()->hide();
    view_->setShowGrid(false);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setView(view_);
    keepListColours();
}

// A colour given to the closed box (windows mark a changed field that way) would flow into the open
// list and colour every row: the list keeps the application's colours, every role set on its own.
void MultiColumnCombo::keepListColours()
{
    QPalette own = QApplication::palette(view_);
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = static_cast<QPalette::ColorGroup>(g);
            const auto role = static_cast<QPalette::ColorRole>(r);
            own.setBrush(group, role, own.brush(group, role));
        }
    view_->setPalette(own);
}

void MultiColumnCombo::setColumns(const QStringList& headers)
{
    model_->setColumnCount(std::max<qsizetype>(1, headers.size()));
    model_->setHorizontalHeaderLabels(headers);
    view_->horizontalHeader()->setVisible(std::any_of(headers.cbegin(), headers.cend(),
                                                      [](const QString& h) { return !h.isEmpty(); }));
}

int MultiColumnCombo::columns() const
{
    return model_->columnCount();
}

void MultiColumnCombo::setColumnWidth(int c, int pixels)
{
    givenWidths_.insert(c);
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
    // The drop-down is as wide as its columns, not as the closed box. A column the caller gave no width
    // takes the width of its longest text (or of its title), so an address or a name shows whole; the
    // list is then at most a third of the screen's width, unless the widths the caller gave ask for more.
    QHeaderView* header = view_->horizontalHeader();
    int fixed = view_->verticalScrollBar()->sizeHint().width() + 2 * view_->frameWidth();
    int width = fixed;
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (view_->isColumnHidden(c))
            continue;
        if (givenWidths_.contains(c)) {
            fixed += view_->columnWidth(c);
            width += view_->columnWidth(c);
            continue;
        }
        const int contents = std::max({static_cast<QAbstractItemView*>(view_)->sizeHintForColumn(c),
                                       header->isHidden() ? 0 : header->sectionSizeHint(c),
                                       header->minimumSectionSize()});
        view_->setColumnWidth(c, contents);
        width += contents;
    }
    const int third = screen()->availableGeometry().width() / 3;
    view_->setMinimumWidth(std::max(std::min(width, std::max(third, fixed)), this->width()));
    QComboBox::showPopup();
    // Some styles open the list as tall as all its rows, up to the whole screen, or put the current row
    // over the box, which pushes the first rows above the screen's top. The list is cut to the number of
    // rows the box is to show and placed by us: under the box when it fits there, else over it, else on
    // the side with more room, cut to that room; always within the screen's available area.
    QWidget* list = view_->window();
    if (list == window())
        return;
    int height = list->height();
    const int shown = std::min(model_->rowCount(), maxVisibleItems());
    if (shown > 0) {
        const int rowHeight =
            view_->rowHeight(0) > 0 ? view_->rowHeight(0) : view_->verticalHeader()->defaultSectionSize();
        const int chrome = std::max(0, list->height() - view_->viewport()->height());
        height = shown * rowHeight + chrome;
    }
    const QRect screen = this->screen()->availableGeometry();
    const QPoint boxTop = mapToGlobal(QPoint(0, 0));
    const int roomBelow = screen.bottom() + 1 - (boxTop.y() + this->height());
    const int roomAbove = boxTop.y() - screen.top();
    QPoint at(boxTop.x(), boxTop.y() + this->height());
    if (height > roomBelow && (height <= roomAbove || roomAbove > roomBelow)) {
        height = std::min(height, roomAbove);
        at.setY(boxTop.y() - height);
    } else {
        height = std::min(height, roomBelow);
    }
    // A box partly off the screen still gets its list on it.
    height = std::clamp(height, 1, screen.height());
    at.setY(std::clamp(at.y(), screen.top(), screen.bottom() + 1 - height));
    at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - list->width())));
    list->setGeometry(QRect(at, QSize(list->width(), height)));
}
