#include "platform/widgets/grid.h"

#include "platform/widgets/cell_format.h"
#include "platform/widgets/grid_delegate.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>

Grid::Grid(QWidget* parent)
    : QTableView(parent),
      model_(new GridModel(this)),
      delegate_(new GridDelegate(this))
{
    setModel(model_);
    setItemDelegate(delegate_);
    model_->setBaseFont(font());
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    // Fixed row heights keep 200,000 rows cheap: the view never measures rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &Grid::saveCurrent);
    connect(model_, &QAbstractItemModel::modelReset, this, &Grid::applyColumnLayout);
    connect(model_, &QAbstractItemModel::modelReset, this, &Grid::restoreCurrent);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &Grid::headerClicked);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &Grid::headerMoved);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int size) {
        if (!applyingLayout_ && c < model_->cols() && size > 0)
            model_->columnRef(c).width = size;
        updateFrozen();
    });
}

int Grid::twipsToPixels(int twips) const
{
    return (twips * logicalDpiX() + 720) / 1440;
}

int Grid::pixelsToTwips(int pixels) const
{
    const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return (pixels * 1440 + dpi / 2) / dpi;
}

QModelIndex Grid::viewIndex(int r, int c) const
{
    const int vr = model_->viewRow(modelRow(r));
    if (vr < 0 || c < 0 || c >= model_->cols())
        return {};
    return model_->index(vr, c);
}

int Grid::apiRow(const QModelIndex& index) const
{
    if (!index.isValid())
        return -1;
    return model_->modelRow(index.row()) + fixedRows_;
}

void Grid::applyColumnLayout()
{
    applyingLayout_ = true;
    for (int c = 0; c < model_->cols(); ++c) {
        const GridColumn& col = model_->column(c);
        setColumnHidden(c, col.hidden);
        if (!col.hidden)
            setColumnWidth(c, col.width);
    }
    applyingLayout_ = false;
    updateFrozen();
}

void Grid::setRows(int n)
{
    model_->setRows(n - fixedRows_);
}

void Grid::setCols(int n)
{
    const int old = model_->cols();
    model_->setCols(n);
    for (int c = old; c < n; ++c)
        model_->columnRef(c).width = horizontalHeader()->defaultSectionSize();
    applyColumnLayout();
}

void Grid::setFixedRows(int n)
{
    const int wanted = n > 0 ? 1 : 0;
    if (wanted == fixedRows_)
        return;
    fixedRows_ = wanted;
    horizontalHeader()->setVisible(fixedRows_ == 1);
    updateFrozen();
}

void Grid::setFixedCols(int n)
{
    fixedCols_ = std::max(0, n);
    if (fixedCols_ > 0 && !frozen_) {
        frozen_ = new QTableView(this);
        frozen_->setModel(model_);
        frozen_->setSelectionModel(selectionModel());
        frozen_->setFocusPolicy(Qt::NoFocus);
        frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        frozen_->verticalHeader()->hide();
        frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setWordWrap(false);
        QPalette p = frozen_->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Button));
        frozen_->setPalette(p);
        viewport()->stackUnder(frozen_);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
        connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
        connect(model_, &QAbstractItemModel::modelReset, this, &Grid::updateFrozen);
    }
    updateFrozen();
}

void Grid::updateFrozen()
{
    if (!frozen_)
        return;
    frozen_->setVisible(fixedCols_ > 0);
    if (fixedCols_ <= 0)
        return;
    int width = 0;
    for (int c = 0; c < model_->cols(); ++c) {
        const bool shown = c < fixedCols_ && !isColumnHidden(c);
        frozen_->setColumnHidden(c, !shown);
        if (shown) {
            frozen_->setColumnWidth(c, columnWidth(c));
            width += columnWidth(c);
        }
    }
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozen_->horizontalHeader()->setVisible(horizontalHeader()->isVisible());
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    frozen_->setGridStyle(gridStyle());
    if (gridColor_.isValid())
        frozen_->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(gridColor_.name()));
    frozen_->setFont(font());
    frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), width,
                         viewport()->height() + (horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0));
}

void Grid::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        model_->setBaseFont(font());
        charWidths_[0].clear();
        charWidths_[1].clear();
        updateFrozen();
    }
}

void Grid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    updateFrozen();
}

QString Grid::columnKey(int c) const
{
    return c >= 0 && c < cols() ? model_->column(c).key : QString();
}

void Grid::setColumnKey(int c, const QString& key)
{
    if (c >= 0 && c < cols())
        model_->columnRef(c).key = key;
}

QString Grid::columnCaption(int c) const
{
    return c >= 0 && c < cols() ? model_->column(c).caption : QString();
}

void Grid::setColumnCaption(int c, const QString& caption)
{
    if (c < 0 || c >= cols())
        return;
    model_->columnRef(c).caption = caption;
    emit model_->headerDataChanged(Qt::Horizontal, c, c);
}

int Grid::columnWidthTwips(int c) const
{
    return c >= 0 && c < cols() ? pixelsToTwips(model_->column(c).width) : 0;
}

void Grid::setColumnWidthTwips(int c, int twips)
{
    if (c < 0 || c >= cols())
        return;
    model_->columnRef(c).width = twipsToPixels(twips);
    if (!model_->column(c).hidden)
        setColumnWidth(c, model_->column(c).width);
}

void Grid::setColumnAlignment(int c, Qt::Alignment a)
{
    if (c < 0 || c >= cols())
        return;
    model_->columnRef(c).alignment = a;
    model_->columnChanged(c);
}

void Grid::setColumnType(int c, ColumnType t)
{
    if (c >= 0 && c < cols())
        model_->columnRef(c).type = t;
}

void Grid::setColumnFormat(int c, const QString& format)
{
    if (c < 0 || c >= cols())
        return;
    model_->columnRef(c).format = format;
    model_->columnChanged(c);
}

QString Grid::columnFormat(int c) const
{
    return c >= 0 && c < cols() ? model_->column(c).format : QString();
}

void Grid::setColumnSort(int c, SortSetting s)
{
    if (c >= 0 && c < cols())
        model_->columnRef(c).sort = s;
}

void Grid::setColHidden(int c, bool hidden)
{
    if (c < 0 || c >= cols())
        return;
    model_->columnRef(c).hidden = hidden;
    applyingLayout_ = true;
    setColumnHidden(c, hidden);
    if (!hidden)
        setColumnWidth(c, model_->column(c).width);
    applyingLayout_ = false;
    updateFrozen();
}

bool Grid::colHidden(int c) const
{
    return c >= 0 && c < cols() && model_->column(c).hidden;
}

void Grid::setColumnMerge(int c, bool merge)
{
    if (c < 0 || c >= cols())
        return;
    model_->columnRef(c).merge = merge;
    model_->columnChanged(c);
}

void Grid::setColumnMoney(int c, bool money, int decimals)
{
    if (c < 0 || c >= cols())
        return;
    model_->columnRef(c).money = money;
    model_->columnRef(c).moneyDecimals = std::clamp(decimals, 0, 9);
}

void Grid::setColumnComboList(int c, const QString& list)
{
    if (c >= 0 && c < cols())
        model_->columnRef(c).comboList = list;
}

void Grid::setColumnShownAs(int c, const QHash<QString, QString>& shownAs)
{
    if (c >= 0 && c < cols())
        model_->columnRef(c).shownAs = shownAs;
}

void Grid::setColumnMaxLength(int c, int length)
{
    if (c >= 0 && c < cols())
        model_->columnRef(c).maxLength = std::max(0, length);
}

void Grid::moveColumn(int from, int to)
{
    model_->moveColumn(from, to);
}

int Grid::textWidth(const QString& text, bool bold) const
{
    // Sum of cached character widths: measuring every cell of a large grid through the text engine
    // would take seconds, and kerning does not matter for a column width.
    QHash<char16_t, int>& cache = charWidths_[bold ? 1 : 0];
    QFont f = font();
    f.setBold(bold);
    const QFontMetrics fm(f);
    int width = 0;
    for (const QChar ch : text) {
        auto it = cache.constFind(ch.unicode());
        if (it == cache.constEnd())
            it = cache.insert(ch.unicode(), fm.horizontalAdvance(ch));
        width += *it;
    }
    return width;
}

void Grid::autoSize(int c1, int c2, int maxTwips)
{
    if (c2 < 0)
        c2 = c1;
    c1 = std::max(0, c1);
    c2 = std::min(c2, cols() - 1);
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 3);
    const int cap = maxTwips > 0 ? twipsToPixels(maxTwips) : 0;
    charWidths_[0].clear();
    charWidths_[1].clear();
    // The header counts unless it was hidden: a grid sized before its window is shown is not visible
    // yet, and an empty one would otherwise squeeze its captions.
    for (int c = c1; c <= c2; ++c) {
        int width = !horizontalHeader()->isHidden() ? textWidth(model_->column(c).caption, true) : 0;
        for (int r = 0; r < model_->rows(); ++r) {
            const QString text = model_->displayText(r, c);
            if (text.isEmpty())
                continue;
            const CellStyle s = model_->cellStyle(r, c);
            width = std::max(width, textWidth(text, s.bold.value_or(false)));
        }
        width += margin;
        if (cap > 0 && width > cap)
            width = cap;
        model_->columnRef(c).width = width;
        if (!model_->column(c).hidden)
            setColumnWidth(c, width);
    }
}

QVariant Grid::value(int r, int c) const
{
    if (r < fixedRows_)
        return columnCaption(c);
    return model_->value(modelRow(r), c);
}

void Grid::setValue(int r, int c, const QVariant& v)
{
    if (r < fixedRows_)
        setColumnCaption(c, v.toString());
    else
        model_->setValue(modelRow(r), c, v);
}

QString Grid::text(int r, int c) const
{
    if (r < fixedRows_)
        return columnCaption(c);
    const QVariant v = model_->value(modelRow(r), c);
    return v.typeId() == QMetaType::QString ? v.toString() : cell_format::format(v, QString());
}

void Grid::setText(int r, int c, const QString& t)
{
    setValue(r, c, t);
}

QString Grid::displayText(int r, int c) const
{
    if (r < fixedRows_)
        return columnCaption(c);
    return model_->displayText(modelRow(r), c);
}

void Grid::setCellBackColor(int r, int c, const QColor& color)
{
    CellStyle s;
    s.back = color;
    setCellStyle(r, c, r, c, s);
}

void Grid::setCellForeColor(int r, int c, const QColor& color)
{
    CellStyle s;
    s.fore = color;
    setCellStyle(r, c, r, c, s);
}

void Grid::setCellStyle(int r1, int c1, int r2, int c2, const CellStyle& style)
{
    model_->setCellStyle(modelRow(r1), c1, modelRow(r2), c2, style);
}

CellStyle Grid::cellStyle(int r, int c) const
{
    const int m = modelRow(r);
    if (m < 0 || m >= model_->rows() || c < 0 || c >= cols())
        return {};
    return model_->cellStyle(m, c);
}

void Grid::addRow(QVector<QVariant> cells, int at)
{
    model_->insertRow(at < 0 ? -1 : modelRow(at), std::move(cells));
}

void Grid::addItem(const QString& tabSeparated, int at)
{
    QVector<QVariant> cells;
    for (const QString& part : tabSeparated.split(u'\t'))
        cells.append(part);
    addRow(std::move(cells), at);
}

void Grid::removeRow(int r)
{
    model_->removeRow(modelRow(r));
}

void Grid::clearRows()
{
    model_->clearRows();
}

// Widens the grid to `width` columns and names the columns that have no key or caption yet.
static void nameColumns(Grid& grid, GridModel& model, int width, const QStringList& columnNames)
{
    if (width > grid.cols())
        grid.setCols(width);
    for (int c = 0; c < columnNames.size(); ++c) {
        GridColumn& col = model.columnRef(c);
        if (col.key.isEmpty())
            col.key = columnNames[c];
        if (col.caption.isEmpty())
            col.caption = columnNames[c];
    }
}

void Grid::load(QVector<QVector<QVariant>> data, const QStringList& columnNames, bool append)
{
    int width = columnNames.size();
    for (const auto& row : data)
        width = std::max<int>(width, row.size());
    nameColumns(*this, *model_, width, columnNames);
    model_->load(std::move(data), append);
}

void Grid::load(GridSource& source, bool append)
{
    QStringList names;
    for (int c = 0; c < source.columnCount(); ++c)
        names.append(source.columnName(c));
    qsizetype count = 0;
    if (std::shared_ptr<const GridValues> values = source.values(count)) {
        nameColumns(*this, *model_, names.size(), names);
        model_->load(std::move(values), count, static_cast<int>(names.size()), append);
        return;
    }
    QVector<QVector<QVariant>> data;
    QVector<QVariant> row;
    while (source.next(row))
        data.append(std::exchange(row, {}));
    load(std::move(data), names, append);
}

void Grid::subtotal(int groupOn, int totalOn, const QString& format, const QColor& back, const QColor& fore, bool bold,
                    const QString& caption)
{
    TotalLevel level;
    level.groupColumn = groupOn < 0 ? -1 : groupOn;
    if (totalOn >= 0 && totalOn < cols())
        level.sumColumns.append(totalOn);
    level.format = format;
    level.caption = caption;
    if (back.isValid())
        level.style.back = back;
    if (fore.isValid())
        level.style.fore = fore;
    level.style.bold = bold;
    model_->subtotal(level);
}

void Grid::clearSubtotals()
{
    model_->clearSubtotals();
}

void Grid::setSubtotalPosition(SubtotalPosition p)
{
    model_->setSubtotalPosition(p);
}

bool Grid::isSubtotal(int r) const
{
    return model_->isTotal(modelRow(r));
}

int Grid::subtotalDepth(int r) const
{
    return model_->totalDepth(modelRow(r));
}

void Grid::setCollapsed(int r, bool collapsed)
{
    const int keepRow = row();
    const int keepCol = col();
    model_->setCollapsed(modelRow(r), collapsed);
    if (keepRow >= 0 && isRowShown(keepRow))
        setCurrentCell(keepRow, keepCol);
}

bool Grid::isCollapsed(int r) const
{
    return model_->isCollapsed(modelRow(r));
}

void Grid::setAllCollapsed(bool collapsed)
{
    model_->setAllCollapsed(collapsed);
}

bool Grid::isRowShown(int r) const
{
    const int m = modelRow(r);
    return m >= 0 && m < model_->rows() && model_->isRowVisible(m);
}

void Grid::sortByColumnSettings()
{
    QList<QPair<int, SortSetting>> keys;
    for (int c = 0; c < cols(); ++c)
        if (model_->column(c).sort != SortSetting::None)
            keys.append({c, model_->column(c).sort});
    model_->sortRows(keys);
}

void Grid::sortBy(int c, SortSetting s)
{
    model_->sortRows({{c, s}});
}

void Grid::headerClicked(int c)
{
    if (!userSorting_ || c < 0 || c >= cols())
        return;
    const SortSetting order = (c == lastSortColumn_ && lastSort_ == SortSetting::GenericAscending)
                                  ? SortSetting::GenericDescending
                                  : SortSetting::GenericAscending;
    bool cancel = false;
    emit beforeSort(c, order, cancel);
    if (cancel)
        return;
    lastSortColumn_ = c;
    lastSort_ = order;
    sortBy(c, order);
    emit afterSort(c, order);
}

void Grid::setUserColumnMoving(bool on)
{
    horizontalHeader()->setSectionsMovable(on);
}

// The header only shows the drag: the model moves the column, so that positions, keys and cells stay
// one order for the code.
void Grid::headerMoved(int, int oldVisual, int newVisual)
{
    if (movingSection_)
        return;
    movingSection_ = true;
    horizontalHeader()->moveSection(newVisual, oldVisual);
    movingSection_ = false;
    bool cancel = false;
    emit beforeMoveColumn(oldVisual, newVisual, cancel);
    if (cancel)
        return;
    model_->moveColumn(oldVisual, newVisual);
    emit afterMoveColumn(oldVisual, newVisual);
}

void Grid::setMergeCells(bool on)
{
    model_->setMergeCells(on);
}

void Grid::setOutlineColumns(int shownColumn, int levelColumn)
{
    outlineShown_ = shownColumn;
    outlineLevel_ = levelColumn;
    viewport()->update();
}

int Grid::outlineIndent(int r, int c) const
{
    if (outlineShown_ < 0 || c != outlineShown_ || r < fixedRows_ || r >= rows())
        return 0;
    const int level = text(r, outlineLevel_).toInt();
    // One step per level: the width of three characters of the grid's font.
    return level > 1 ? (level - 1) * 3 * fontMetrics().averageCharWidth() : 0;
}

void Grid::setGridColor(const QColor& color)
{
    gridColor_ = color;
    setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(color.name()));
    updateFrozen();
}

void Grid::setForeColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
    if (frozen_)
        frozen_->setPalette(p);
}

void Grid::setDefaultRowHeightTwips(int twips)
{
    verticalHeader()->setDefaultSectionSize(twipsToPixels(twips));
    updateFrozen();
}

void Grid::setRedraw(bool on)
{
    setUpdatesEnabled(on);
}
