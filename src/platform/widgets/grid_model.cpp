#include "platform/widgets/grid_model.h"

#include "platform/widgets/cell_format.h"

#include <QRegularExpression>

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

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    settle();
    return identity_ ? rows() : viewToRow_.size();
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

// A figure as a text: a sign, digits (grouped by points in threes, or not), decimals after a comma or a
// point, a percent sign. A text of digits alone (an account's code) is a figure only where the column or
// the value is a number.
static bool looksLikeFigure(const QString& text, bool numeric)
{
    static const QRegularExpression figure(QStringLiteral("^[-+]?(\\d{1,3}(\\.\\d{3})+|\\d+)([.,]\\d+)?%?$"));
    const QString t = text.trimmed();
    if (t.isEmpty() || !figure.match(t).hasMatch())
        return false;
    return numeric || t.contains(u',') || t.contains(u'.') || t.endsWith(u'%');
}

QString GridModel::cellFormat(int r, int c) const
{
    if (isTotal(r)) {
        const TotalLevel& level = levels_[totalOf(r).level];
        if (!level.format.isEmpty() && level.sumColumns.contains(c))
            return level.format;
    }
    return columns_[c].format;
}

bool GridModel::isMergedAway(int r, int c) const
{
    if (!merge_ || !columns_[c].merge || r == 0 || isTotal(r) || isTotal(r - 1))
        return false;
    const QVariant v = cellValue(r, c);
    return !v.isNull() && v == cellValue(r - 1, c);
}

QString GridModel::displayText(int r, int c) const
{
    if (r < 0 || r >= rows() || c < 0 || c >= columns_.size())
        return {};
    return shown(c, cell_format::format(cellValue(r, c), cellFormat(r, c)));
}

QString GridModel::shown(int c, const QString& text) const
{
    const QHash<QString, QString>& nombres = columns_[c].shownAs;
    return nombres.isEmpty() ? text : nombres.value(text, text);
}

CellStyle GridModel::cellStyle(int r, int c) const
{
    CellStyle s;
    if (isTotal(r))
        s = levels_[totalOf(r).level].style;
    if (const RowExtra* x = extraOf(r); x && !x->styles.isEmpty()) {
        const auto it = x->styles.constFind(c);
        if (it != x->styles.constEnd())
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
    if (r < 0 || r >= rows() || c >= columns_.size())
        return {};
    const bool plain = !isTotal(r) && !hasStyles(r);  // no look of its own
    switch (role) {
        case Qt::DisplayRole:
            if (isMergedAway(r, c))
                return QString();
            return shown(c, cell_format::format(cellValue(r, c), cellFormat(r, c)));
        case Qt::EditRole:
            return cell_format::format(cellValue(r, c), QString());
        case FigureRole: {
            if (isMergedAway(r, c))
                return false;
            const ColumnType t = columns_[c].type;
            const QVariant v = cellValue(r, c);
            const bool numeric =
                t == ColumnType::Integer || t == ColumnType::Double || columns_[c].money || isNumberValue(v);
            return looksLikeFigure(shown(c, cell_format::format(v, cellFormat(r, c))), numeric);
        }
        case Qt::TextAlignmentRole: {
            Qt::Alignment a = columns_[c].alignment & Qt::AlignHorizontal_Mask;
            if (!a) {
                const ColumnType t = columns_[c].type;
                const bool numeric = t == ColumnType::Integer || t == ColumnType::Double ||
                                     (t == ColumnType::Empty && isNumberValue(cellValue(r, c)));
                a = numeric ? Qt::AlignRight : Qt::AlignLeft;
            }
            return int(a | Qt::AlignVCenter);  // views of Qt 6.4 read the alignment as an int
        }
        case Qt::BackgroundRole: {
            if (plain)
                return {};
            const CellStyle s = cellStyle(r, c);
            return s.back ? QVariant(*s.back) : QVariant();
        }
        case Qt::ForegroundRole: {
            if (plain)
                return {};
            const CellStyle s = cellStyle(r, c);
            return s.fore ? QVariant(*s.fore) : QVariant();
        }
        case Qt::FontRole: {
            if (plain)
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
    if (editable_ && r >= 0 && !isTotal(r))
        f |= Qt::ItemIsEditable;
    return f;
}

void GridModel::setCols(int n)
{
    settle();
    dataChangedInRows();
    n = std::max(0, n);
    if (n == columns_.size())
        return;
    beginResetModel();
    ownAllCells();
    columns_.resize(n);
    for (RowExtra& x : extras_) {
        if (x.hasCells)
            x.cells.resize(n);
        if (!x.styles.isEmpty())
            x.styles.removeIf([n](auto it) { return it.key() >= n; });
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
namespace {

// Loaded values read through a reordering of their columns: the grid's column c reads column
// `columns[c]` of the values underneath, so that moving a column keeps the rows in their source.
class MovedColumns final : public GridValues {
public:
    MovedColumns(std::shared_ptr<const GridValues> inner, std::vector<int> columns)
        : inner_(std::move(inner)),
          columns_(std::move(columns))
    {
    }
    // `values` read with column `from` moved to `to` among its first `count` columns.
    static std::shared_ptr<const GridValues> moved(std::shared_ptr<const GridValues> values, int count, int from,
                                                   int to)
    {
        std::vector<int> columns(static_cast<size_t>(count));
        for (int c = 0; c < count; ++c)
            columns[static_cast<size_t>(c)] = c;
        if (const auto* m = dynamic_cast<const MovedColumns*>(values.get())) {  // one layer, however many moves
            columns = m->columns_;
            columns.resize(static_cast<size_t>(count), -1);
            values = m->inner_;
        }
        const int column = columns[static_cast<size_t>(from)];
        columns.erase(columns.begin() + from);
        columns.insert(columns.begin() + to, column);
        return std::make_shared<MovedColumns>(std::move(values), std::move(columns));
    }
    QVariant value(qsizetype row, int column) const override { return inner_->value(row, at(column)); }
    std::optional<std::int64_t> scaled(qsizetype row, int column, int scale) const override
    {
        return inner_->scaled(row, at(column), scale);
    }
    bool sameValue(qsizetype a, qsizetype b, int column) const override { return inner_->sameValue(a, b, at(column)); }
    void scaledRows(std::span<const int> rows, int column, int scale, std::int64_t* out) const override
    {
        inner_->scaledRows(rows, at(column), scale, out);
    }
    void changesInRows(std::span<const int> rows, int column, std::uint8_t* out) const override
    {
        inner_->changesInRows(rows, at(column), out);
    }
    void changesInRange(qsizetype first, qsizetype count, int column, std::uint8_t* out) const override
    {
        inner_->changesInRange(first, count, at(column), out);
    }

private:
    int at(int column) const { return columns_.at(static_cast<size_t>(column)); }

    std::shared_ptr<const GridValues> inner_;
    std::vector<int> columns_;
};

}  // namespace

void GridModel::moveColumn(int from, int to)
{
    settle();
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
    // Loaded rows keep reading their source, through the new column order, while no total row (whose
    // sums and captions are kept by column) stands and both columns are loaded ones; otherwise every row
    // takes its values into cells of its own first.
    if (values_ && totals_.empty() && levels_.isEmpty() && from < valuesCols_ && to < valuesCols_) {
        values_ = MovedColumns::moved(values_, valuesCols_, from, to);
        totalSums_.clear();
    } else {
        ownAllCells();
    }
    columns_.move(from, to);
    for (RowExtra& x : extras_) {
        if (x.hasCells) {
            x.cells.resize(n);
            x.cells.move(from, to);
        }
        if (!x.styles.isEmpty()) {
            QHash<int, CellStyle> moved;
            for (auto it = x.styles.cbegin(); it != x.styles.cend(); ++it)
                moved.insert(newIndex[it.key()], it.value());
            x.styles = std::move(moved);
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

namespace {

// Puts an entry at `at` of an index kept empty while every entry is -1 (rows: the rows before).
void insertIndex(std::vector<int>& index, size_t rows, size_t at, int value)
{
    if (index.empty()) {
        if (value < 0)
            return;
        index.assign(rows, -1);
    }
    index.insert(index.begin() + static_cast<std::ptrdiff_t>(at), value);
}

}  // namespace

void GridModel::appendRow(int src, int extra, int total)
{
    const size_t n = src_.size();
    src_.push_back(total >= 0 ? -2 - total : src);
    insertIndex(extra_, n, n, extra);
}

void GridModel::insertRowAt(int at, int src, int extra, int total)
{
    const size_t n = src_.size();
    src_.insert(src_.begin() + at, total >= 0 ? -2 - total : src);
    insertIndex(extra_, n, static_cast<size_t>(at), extra);
}

void GridModel::eraseRow(int r)
{
    src_.erase(src_.begin() + r);
    if (!extra_.empty())
        extra_.erase(extra_.begin() + r);
}

DataRows GridModel::dataRows() const
{
    DataRows data;
    size_t r = 0;
    while (r < src_.size() && totalAt(static_cast<int>(r)) < 0 && src_[r] == static_cast<int>(r))
        ++r;
    if (r == src_.size()) {
        data.inLoadOrder = true;
        data.count = r;
        return data;
    }
    data.list.reserve(src_.size());
    for (r = 0; r < src_.size(); ++r)
        if (totalAt(static_cast<int>(r)) < 0)
            data.list.push_back(static_cast<int>(r));
    data.count = data.list.size();
    return data;
}

RowExtra& GridModel::ensureExtra(int r)
{
    if (extra_.empty())
        extra_.assign(src_.size(), -1);
    int& e = extra_[static_cast<size_t>(r)];
    if (e < 0) {
        e = static_cast<int>(extras_.size());
        extras_.emplace_back();
    }
    return extras_[static_cast<size_t>(e)];
}

QVariant GridModel::totalValue(int t, int c) const
{
    const auto sums = totalSums_.constFind(c);
    const size_t k = static_cast<size_t>(t);
    if (sums != totalSums_.constEnd() && k < sums->scales.size()) {
        if (sums->scales[k] >= 0)
            return decimal_value::scaledToText(sums->units[k], sums->scales[k]);
        if (k < sums->values.size() && sums->values[k].isValid())
            return sums->values[k];
    }
    const TotalInfo& info = totals_[static_cast<size_t>(t)];
    return c == captionColumns_[static_cast<size_t>(info.level)] ? captionOf(info) : QVariant();
}

// A total's caption as it was when the totals were laid out: a level's caption changes only with a new
// layout, and the loaded values never change (an edited row holds its own cells).
QVariant GridModel::captionOf(const TotalInfo& t) const
{
    const TotalLevel& level = levels_[t.level];
    if (!level.caption.isEmpty())
        return level.caption;
    if (t.captionRow >= 0)
        return values_ && level.groupColumn >= 0 && level.groupColumn < valuesCols_
                   ? values_->value(t.captionRow, level.groupColumn)
                   : QVariant();
    if (t.captionRow <= -2)
        return heldCaptions_[static_cast<size_t>(-2 - t.captionRow)];
    return {};
}

QVariant GridModel::cellValue(int r, int c) const
{
    const size_t i = static_cast<size_t>(r);
    if (const RowExtra* x = extraOf(r); x && x->hasCells)
        return c < x->cells.size() ? x->cells.at(c) : QVariant();
    if (const int t = totalAt(r); t >= 0)
        return totalValue(t, c);
    if (src_[i] >= 0 && c < valuesCols_)
        return values_->value(src_[i], c);
    return {};
}

std::optional<std::int64_t> GridModel::cellScaled(int r, int c, int scale) const
{
    const int src = src_[static_cast<size_t>(r)];
    if (src >= 0 && c < valuesCols_)
        return values_->scaled(src, c, scale);
    return decimal_value::toScaled(cellValue(r, c), scale);
}

bool GridModel::loadedRows(const DataRows& data, int c, std::vector<int>& out) const
{
    if (!values_ || c >= valuesCols_)
        return false;
    out.resize(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        const int r = data[i];
        if (src_[static_cast<size_t>(r)] < 0)
            return false;
        out[i] = src_[static_cast<size_t>(r)];
    }
    return true;
}

bool GridModel::sameCell(int a, int b, int c) const
{
    const int sa = src_[static_cast<size_t>(a)];
    const int sb = src_[static_cast<size_t>(b)];
    if (sa >= 0 && sb >= 0 && c < valuesCols_)
        return values_->sameValue(sa, sb, c);
    return cellValue(a, c) == cellValue(b, c);
}

void GridModel::setRows(int n)
{
    settle();
    dataChangedInRows();
    n = std::max(0, n);
    const int old = rows();
    if (n == old)
        return;
    if (n > old && identity_) {
        beginInsertRows({}, old, n - 1);
        for (int r = old; r < n; ++r)
            appendRow(-1, -1, -1);
        endInsertRows();
        return;
    }
    beginResetModel();
    for (int r = old; r < n; ++r)
        appendRow(-1, -1, -1);
    src_.resize(static_cast<size_t>(n));
    if (!extra_.empty())
        extra_.resize(static_cast<size_t>(n));
    for (TotalInfo& t : totals_) {
        t.begin = std::min(t.begin, n);
        t.end = std::min(t.end, n);
    }
    computeVisibility();
    endResetModel();
}

QVariant GridModel::value(int r, int c) const
{
    if (r < 0 || r >= rows() || c < 0 || c >= columns_.size())
        return {};
    return cellValue(r, c);
}

void GridModel::setValue(int r, int c, const QVariant& v)
{
    settle();  // before the change: the layout reads the rows as they were
    dataChangedInRows();
    if (r < 0 || r >= rows() || c < 0 || c >= columns_.size())
        return;
    ownCells(r);
    extras_[static_cast<size_t>(extraAt(r))].cells[c] = v;
    const int vr = viewRow(r);
    if (vr < 0)
        return;
    // A merged column shows the next row's value depending on this one.
    const int last = (merge_ && columns_[c].merge && vr + 1 < rowCount()) ? vr + 1 : vr;
    emit dataChanged(index(vr, c), index(last, c));
}

void GridModel::shiftTotals(int at, int delta)
{
    for (TotalInfo& t : totals_) {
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
    settle();
    dataChangedInRows();
    if (at < 0 || at > rows())
        at = rows();
    cells.resize(columns_.size());
    const int e = static_cast<int>(extras_.size());
    extras_.push_back(RowExtra{std::move(cells), true, {}});
    if (identity_) {
        beginInsertRows({}, at, at);
        insertRowAt(at, -1, e, -1);
        shiftTotals(at, 1);
        endInsertRows();
        return;
    }
    beginResetModel();
    insertRowAt(at, -1, e, -1);
    shiftTotals(at, 1);
    computeVisibility();
    endResetModel();
}

void GridModel::removeRow(int r)
{
    settle();
    dataChangedInRows();
    if (r < 0 || r >= rows())
        return;
    if (identity_) {
        beginRemoveRows({}, r, r);
        eraseRow(r);
        shiftTotals(r, -1);
        endRemoveRows();
        return;
    }
    beginResetModel();
    eraseRow(r);
    shiftTotals(r, -1);
    computeVisibility();
    endResetModel();
}

void GridModel::forgetRows()
{
    pending_ = false;
    src_.clear();
    extra_.clear();
    extras_.clear();
    totals_.clear();
    heldCaptions_.clear();
    totalSums_.clear();
}

void GridModel::clearRows()
{
    dataChangedInRows();
    beginRowsReset();
    forgetRows();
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
    if (append)
        settle();
    dataChangedInRows();
    beginRowsReset();
    if (!append) {
        forgetRows();
        values_.reset();
        valuesCols_ = 0;
        levels_.clear();
    }
    const int n = columns_.size();
    const size_t count = src_.size() + static_cast<size_t>(data.size());
    src_.reserve(count);
    extra_.reserve(count);
    extras_.reserve(extras_.size() + static_cast<size_t>(data.size()));
    for (QVector<QVariant>& cells : data) {
        if (cells.size() != n)
            cells.resize(n);
        appendRow(-1, static_cast<int>(extras_.size()), -1);
        extras_.push_back(RowExtra{std::move(cells), true, {}});
    }
    computeVisibility();
    endResetModel();
}

void GridModel::load(std::shared_ptr<const GridValues> values, qsizetype count, int columns, bool append)
{
    if (append)
        settle();
    dataChangedInRows();
    beginRowsReset();
    if (!append) {
        forgetRows();
        levels_.clear();
    } else {
        ownAllCells();  // the model reads from one GridValues at a time
    }
    values_ = std::move(values);
    valuesCols_ = values_ ? std::min(static_cast<int>(columns_.size()), columns) : 0;
    const size_t first = src_.size();
    const size_t n = first + static_cast<size_t>(values_ ? count : 0);
    // Room for total rows among them, taken by the totals' layout (unused room is never touched).
    src_.reserve(n + n / 4 + 16);
    for (size_t i = first; i < n; ++i)
        src_.push_back(static_cast<int>(i - first));
    if (!extra_.empty())
        extra_.resize(n, -1);
    computeVisibility();
    keepResetOpen();  // ended with the total levels asked for next, on the first read
}

// A data row takes its loaded values into held cells; a total row its sums and caption, so that a
// written cell does not hide the others.
void GridModel::ownCells(int r)
{
    if (const RowExtra* x = extraOf(r); x && x->hasCells) {
        if (x->cells.size() < columns_.size())
            ensureExtra(r).cells.resize(columns_.size());
        return;
    }
    QVector<QVariant> cells(columns_.size());
    for (int c = 0; c < cells.size(); ++c)
        cells[c] = cellValue(r, c);
    RowExtra& x = ensureExtra(r);
    x.cells = std::move(cells);
    x.hasCells = true;
    if (src_[static_cast<size_t>(r)] >= 0)  // a total row stays one
        src_[static_cast<size_t>(r)] = -1;
}

void GridModel::ownAllCells()
{
    for (int r = 0; r < rows(); ++r)
        if (src_[static_cast<size_t>(r)] >= 0 || totalAt(r) >= 0)
            ownCells(r);
    totalSums_.clear();
    values_.reset();
    valuesCols_ = 0;
}

void GridModel::setCellStyle(int r1, int c1, int r2, int c2, const CellStyle& style)
{
    settle();
    if (r1 > r2)
        std::swap(r1, r2);
    if (c1 > c2)
        std::swap(c1, c2);
    r1 = std::max(r1, 0);
    c1 = std::max(c1, 0);
    r2 = std::min(r2, rows() - 1);
    c2 = std::min(c2, int(columns_.size()) - 1);
    if (r1 > r2 || c1 > c2)
        return;
    for (int r = r1; r <= r2; ++r) {
        RowExtra& x = ensureExtra(r);
        for (int c = c1; c <= c2; ++c)
            x.styles[c].apply(style);
    }
    const int v1 = viewRow(r1);
    const int v2 = viewRow(r2);
    if (v1 >= 0 && v2 >= 0)
        emit dataChanged(index(v1, c1), index(v2, c2));
    else
        emit layoutChanged();
}

void GridModel::clearCellStyles()
{
    for (RowExtra& x : extras_)
        x.styles.clear();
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
    if (r < 0 || r >= rows() || isTotal(r))
        return -1;
    int k = 0;
    for (int i = 0; i < r; ++i)
        k += totalAt(i) >= 0 ? 0 : 1;
    return k;
}

int GridModel::rowOfDataOrdinal(int k) const
{
    if (k < 0)
        return -1;
    for (int i = 0; i < rows(); ++i)
        if (totalAt(i) < 0 && k-- == 0)
            return i;
    return -1;
}
