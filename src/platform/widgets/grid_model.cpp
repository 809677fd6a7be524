#include "platform/widgets/grid_model.h"

#include "platform/widgets/cell_format.h"

#include <algorithm>

void CellStyle::apply(const CellStyle& over)
{
    if (over.back)
        back = over.back;
    if (over.fore)
        fore = over.fore;
    if (over.bold)
        bold = over.bold;
    if (over.italic)
        italic = over.italic;
    if (over.strike)
        strike = over.strike;
    if (over.underline)
        underline = over.underline;
}

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

int GridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return identity_ ? rows_.size() : viewToRow_.size();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_.size();
}

static bool isNumberValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString GridModel::cellFormat(int r, int c) const
{
    const GridRow& row = rows_[r];
    if (row.total) {
        const TotalLevel& level = levels_[row.total->level];
        if (!level.format.isEmpty() && level.sumColumns.contains(c))
            return level.format;
    }
    return columns_[c].format;
}

bool GridModel::isMergedAway(int r, int c) const
{
    if (!merge_ || !columns_[c].merge || r == 0 || rows_[r].total || rows_[r - 1].total)
        return false;
    const QVariant v = cellValue(rows_[r], c);
    return !v.isNull() && v == cellValue(rows_[r - 1], c);
}

QString GridModel::displayText(int r, int c) const
{
    if (r < 0 || r >= rows_.size() || c < 0 || c >= columns_.size())
        return {};
    return cell_format::format(cellValue(rows_[r], c), cellFormat(r, c));
}

CellStyle GridModel::cellStyle(int r, int c) const
{
    CellStyle s;
    const GridRow& row = rows_[r];
    if (row.total)
        s = levels_[row.total->level].style;
    if (!row.styles.isEmpty()) {
        const auto it = row.styles.constFind(c);
        if (it != row.styles.constEnd())
            s.apply(*it);
    }
    return s;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int r = modelRow(index.row());
    const int c = index.column();
    if (r < 0 || r >= rows_.size() || c >= columns_.size())
        return {};
    const GridRow& row = rows_[r];
    switch (role) {
    case Qt::DisplayRole:
        if (isMergedAway(r, c))
            return QString();
        return cell_format::format(cellValue(row, c), cellFormat(r, c));
    case Qt::EditRole:
        return cell_format::format(cellValue(row, c), QString());
    case Qt::TextAlignmentRole: {
        Qt::Alignment a = columns_[c].alignment & Qt::AlignHorizontal_Mask;
        if (!a) {
            const ColumnType t = columns_[c].type;
            const bool numeric = t == ColumnType::Integer || t == ColumnType::Double ||
                                 (t == ColumnType::Empty && isNumberValue(cellValue(row, c)));
            a = numeric ? Qt::AlignRight : Qt::AlignLeft;
        }
        return int(a | Qt::AlignVCenter);  // views of Qt 6.4 read the alignment as an int
    }
    case Qt::BackgroundRole: {
        if (!row.total && row.styles.isEmpty())
            return {};
        const CellStyle s = cellStyle(r, c);
        return s.back ? QVariant(*s.back) : QVariant();
    }
    case Qt::ForegroundRole: {
        if (!row.total && row.styles.isEmpty())
            return {};
        const CellStyle s = cellStyle(r, c);
        return s.fore ? QVariant(*s.fore) : QVariant();
    }
    case Qt::FontRole: {
        if (!row.total && row.styles.isEmpty())
            return {};
        const CellStyle s = cellStyle(r, c);
        if (!s.hasFont())
            return {};
        QFont f = baseFont_;
        if (s.bold)
            f.setBold(*s.bold);
        if (s.italic)
            f.setItalic(*s.italic);
        if (s.strike)
            f.setStrikeOut(*s.strike);
        if (s.underline)
            f.setUnderline(*s.underline);
        return f;
    }
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const int r = modelRow(index.row());
    if (r < 0)
        return false;
    setValue(r, index.column(), value);
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < columns_.size()) {
        if (role == Qt::DisplayRole)
            return columns_[section].caption;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return modelRow(section) + 1;
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int r = modelRow(index.row());
    if (editable_ && r >= 0 && !rows_[r].total)
        f |= Qt::ItemIsEditable;
    return f;
}

void GridModel::setCols(int n)
{
    dataChangedInRows();
    n = std::max(0, n);
    if (n == columns_.size())
        return;
    beginResetModel();
    ownAllCells();
    columns_.resize(n);
    for (GridRow& row : rows_) {
        row.cells.resize(n);
        if (!row.styles.isEmpty())
            row.styles.removeIf([n](auto it) { return it.key() >= n; });
    }
    for (TotalLevel& level : levels_)
        level.sumColumns.removeIf([n](int c) { return c >= n; });
    endResetModel();
}

void GridModel::columnChanged(int c)
{
    if (c < 0 || c >= columns_.size())
        return;
    emit headerDataChanged(Qt::Horizontal, c, c);
    if (rowCount() > 0)
        emit dataChanged(index(0, c), index(rowCount() - 1, c));
}

int GridModel::columnIndex(const QString& key) const
{
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_[c].key == key)
            return c;
    return -1;
}

// The column at `from` takes position `to`; the columns between shift by one. Cells, styles and the
// subtotal levels follow their column.
void GridModel::moveColumn(int from, int to)
{
    dataChangedInRows();
    const int n = columns_.size();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    QVector<int> newIndex(n);
    QVector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    order.move(from, to);
    for (int i = 0; i < n; ++i)
        newIndex[order[i]] = i;
    beginResetModel();
    ownAllCells();
    columns_.move(from, to);
    for (GridRow& row : rows_) {
        row.cells.move(from, to);
        if (!row.styles.isEmpty()) {
            QHash<int, CellStyle> moved;
            for (auto it = row.styles.cbegin(); it != row.styles.cend(); ++it)
                moved.insert(newIndex[it.key()], it.value());
            row.styles = std::move(moved);
        }
    }
    for (TotalLevel& level : levels_) {
        if (level.groupColumn >= 0)
            level.groupColumn = newIndex[level.groupColumn];
        for (int& c : level.sumColumns)
            c = newIndex[c];
    }
    endResetModel();
}

void GridModel::setRows(int n)
{
    dataChangedInRows();
    n = std::max(0, n);
    const int old = rows_.size();
    if (n == old)
        return;
    if (n > old && identity_) {
        beginInsertRows({}, old, n - 1);
        rows_.resize(n);
        for (int r = old; r < n; ++r)
            rows_[r].cells.resize(columns_.size());
        endInsertRows();
        return;
    }
    beginResetModel();
    rows_.resize(n);
    for (int r = old; r < n; ++r)
        rows_[r].cells.resize(columns_.size());
    for (GridRow& row : rows_) {
        if (row.total) {
            row.total->begin = std::min(row.total->begin, n);
            row.total->end = std::min(row.total->end, n);
        }
    }
    computeVisibility();
    endResetModel();
}

QVariant GridModel::value(int r, int c) const
{
    if (r < 0 || r >= rows_.size() || c < 0 || c >= columns_.size())
        return {};
    return cellValue(rows_[r], c);
}

void GridModel::setValue(int r, int c, const QVariant& v)
{
    dataChangedInRows();
    if (r < 0 || r >= rows_.size() || c < 0 || c >= columns_.size())
        return;
    ownCells(rows_[r]);
    rows_[r].cells[c] = v;
    const int vr = viewRow(r);
    if (vr < 0)
        return;
    // A merged column shows the next row's value depending on this one.
    const int last = (merge_ && columns_[c].merge && vr + 1 < rowCount()) ? vr + 1 : vr;
    emit dataChanged(index(vr, c), index(last, c));
}

void GridModel::shiftTotals(int at, int delta)
{
    for (GridRow& row : rows_) {
        if (!row.total)
            continue;
        TotalInfo& t = *row.total;
        if (delta > 0) {
            if (t.begin > at)
                t.begin += delta;
            if (t.end >= at)
                t.end += delta;
        } else {
            if (t.begin > at)
                t.begin += delta;
            if (t.end > at)
                t.end += delta;
        }
    }
}

void GridModel::insertRow(int at, QVector<QVariant> cells)
{
    dataChangedInRows();
    if (at < 0 || at > rows_.size())
        at = rows_.size();
    cells.resize(columns_.size());
    GridRow row;
    row.cells = std::move(cells);
    if (identity_) {
        beginInsertRows({}, at, at);
        rows_.insert(at, std::move(row));
        shiftTotals(at, 1);
        endInsertRows();
        return;
    }
    beginResetModel();
    rows_.insert(at, std::move(row));
    shiftTotals(at, 1);
    computeVisibility();
    endResetModel();
}

void GridModel::removeRow(int r)
{
    dataChangedInRows();
    if (r < 0 || r >= rows_.size())
        return;
    if (identity_) {
        beginRemoveRows({}, r, r);
        rows_.remove(r);
        shiftTotals(r, -1);
        endRemoveRows();
        return;
    }
    beginResetModel();
    rows_.remove(r);
    shiftTotals(r, -1);
    computeVisibility();
    endResetModel();
}

void GridModel::clearRows()
{
    dataChangedInRows();
    beginResetModel();
    rows_.clear();
    values_.reset();
    valuesCols_ = 0;
    levels_.clear();
    identity_ = true;
    viewToRow_.clear();
    rowToView_.clear();
    endResetModel();
}

// Rows longer than the grid are cut to its columns, shorter ones padded with empty cells; a row's
// vector is shared with the caller's when its length already fits.
void GridModel::load(QVector<QVector<QVariant>> data, bool append)
{
    dataChangedInRows();
    beginResetModel();
    if (!append) {
        rows_.clear();
        values_.reset();
        valuesCols_ = 0;
        levels_.clear();
    }
    const int n = columns_.size();
    rows_.reserve(rows_.size() + data.size());
    for (QVector<QVariant>& cells : data) {
        if (cells.size() != n)
            cells.resize(n);
        GridRow row;
        row.cells = std::move(cells);
        rows_.push_back(std::move(row));
    }
    computeVisibility();
    endResetModel();
}

void GridModel::load(std::shared_ptr<const GridValues> values, qsizetype count, int columns, bool append)
{
    dataChangedInRows();
    beginResetModel();
    if (!append) {
        rows_.clear();
        levels_.clear();
    } else {
        ownAllCells();  // the model reads from one GridValues at a time
    }
    values_ = std::move(values);
    valuesCols_ = values_ ? std::min(static_cast<int>(columns_.size()), columns) : 0;
    const qsizetype first = rows_.size();
    rows_.resize(first + (values_ ? count : 0));
    for (qsizetype i = first; i < rows_.size(); ++i)
        rows_[i].source = i - first;
    computeVisibility();
    endResetModel();
}

void GridModel::ownCells(GridRow& row) const
{
    if (row.source < 0)
        return;
    row.cells.resize(columns_.size());
    for (int c = 0; c < row.cells.size(); ++c)
        row.cells[c] = cellValue(row, c);
    row.source = -1;
}

void GridModel::ownAllCells()
{
    if (!values_)
        return;
    for (GridRow& row : rows_)
        ownCells(row);
    values_.reset();
    valuesCols_ = 0;
}

void GridModel::setCellStyle(int r1, int c1, int r2, int c2, const CellStyle& style)
{
    if (r1 > r2)
        std::swap(r1, r2);
    if (c1 > c2)
        std::swap(c1, c2);
    r1 = std::max(r1, 0);
    c1 = std::max(c1, 0);
    r2 = std::min(r2, int(rows_.size()) - 1);
    c2 = std::min(c2, int(columns_.size()) - 1);
    if (r1 > r2 || c1 > c2)
        return;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            rows_[r].styles[c].apply(style);
    const int v1 = viewRow(r1);
    const int v2 = viewRow(r2);
    if (v1 >= 0 && v2 >= 0)
        emit dataChanged(index(v1, c1), index(v2, c2));
    else
        emit layoutChanged();
}

void GridModel::clearCellStyles()
{
    for (GridRow& row : rows_)
        row.styles.clear();
    if (rowCount() > 0 && !columns_.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columns_.size() - 1));
}

void GridModel::setBaseFont(const QFont& f)
{
    baseFont_ = f;
}

void GridModel::setMergeCells(bool on)
{
    if (merge_ == on)
        return;
    merge_ = on;
    if (rowCount() > 0 && !columns_.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columns_.size() - 1));
}

int GridModel::dataOrdinal(int r) const
{
    if (r < 0 || r >= rows_.size() || rows_[r].total)
        return -1;
    int k = 0;
    for (int i = 0; i < r; ++i)
        k += rows_[i].total ? 0 : 1;
    return k;
}

int GridModel::rowOfDataOrdinal(int k) const
{
    if (k < 0)
        return -1;
    for (int i = 0; i < rows_.size(); ++i)
        if (!rows_[i].total && k-- == 0)
            return i;
    return -1;
}
