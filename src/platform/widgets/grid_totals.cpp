// Subtotals, outline and ordering of the grid model.
#include "platform/widgets/grid_model.h"

#include "platform/widgets/cell_format.h"
#include "platform/decimal/decimal_value.h"

#include <QDate>
#include <algorithm>
#include <cmath>

// The values of one column over the data rows (total rows skipped), read once so that every group of
// every level is summed from them. Money columns are kept in units of 10^-scale with prefix sums
// (exact, so a group's sum is one subtraction); other columns as integers while every value is one,
// else as a compensated double sum. Indices are positions among the data rows.
class ColumnSums {
public:
    ColumnSums(const GridModel& model, std::span<const GridRow> rows, const GridColumn& column, int c)
        : money_(column.money), scale_(column.moneyDecimals), type_(column.type)
    {
        if (money_) {
            prefix_.reserve(static_cast<size_t>(rows.size()) + 1);
            prefix_.push_back(0);
            std::int64_t running = 0;
            for (const GridRow& row : rows) {
                if (row.total)
                    continue;
                running += model.cellScaled(row, c, scale_).value_or(0);
                prefix_.push_back(running);
            }
            return;
        }
        for (const GridRow& row : rows) {
            if (row.total)
                continue;
            const QVariant v = model.cellValue(row, c);
            const int t = v.typeId();
            std::uint8_t kind = 0;
            std::int64_t whole = 0;
            double d = 0;
            if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt) {
                kind = 1;
                whole = v.toLongLong();
            } else if (const auto parsed = decimal_value::toDouble(v)) {
                kind = 2;
                d = *parsed;
            }
            kind_.push_back(kind);
            ints_.push_back(whole);
            values_.push_back(d);
        }
    }

    bool fits(const GridColumn& column) const
    {
        return money_ == column.money && (!money_ || scale_ == column.moneyDecimals) && type_ == column.type;
    }

    QVariant sum(int b, int e) const
    {
        if (money_)
            return decimal_value::scaledToText(prefix_[static_cast<size_t>(e)] - prefix_[static_cast<size_t>(b)], scale_);
        std::int64_t whole = 0;
        bool integral = true;
        double total = 0;
        double compensation = 0;
        for (int i = b; i < e; ++i) {
            if (kind_[i] == 0)
                continue;
            if (integral && kind_[i] == 1) {
                whole += ints_[i];
                continue;
            }
            const double d = kind_[i] == 1 ? static_cast<double>(ints_[i]) : values_[i];
            if (integral) {
                integral = false;
                total = static_cast<double>(whole);
            }
            const double y = total + d;
            compensation += std::fabs(total) >= std::fabs(d) ? (total - y) + d : (d - y) + total;
            total = y;
        }
        if (integral)
            return type_ == ColumnType::Double ? QVariant(static_cast<double>(whole)) : QVariant(qlonglong(whole));
        const double result = total + compensation;
        if (type_ == ColumnType::Integer)
            return qlonglong(std::llround(result));
        return result;
    }

private:
    bool money_;
    int scale_;
    ColumnType type_;
    std::vector<std::int64_t> prefix_;
    std::vector<std::uint8_t> kind_;  // 0 empty, 1 integer, 2 double
    std::vector<std::int64_t> ints_;
    std::vector<double> values_;
};

namespace {

struct Builder {
    const GridModel& model;
    const QList<GridColumn>& columns;
    const QList<TotalLevel>& levels;
    const QList<int>& order;
    SubtotalPosition position;
    std::vector<GridRow>& data;
    const QHash<int, std::shared_ptr<ColumnSums>>& sums;
    std::vector<GridRow>& out;

    void build(int b, int e, int li)
    {
        if (li == order.size()) {
            for (int i = b; i < e; ++i)
                out.push_back(std::move(data[i]));
            return;
        }
        const TotalLevel& level = levels[order[li]];
        if (level.groupColumn < 0) {
            emitGroup(b, e, li);
            return;
        }
        const int g = level.groupColumn;
        for (int i = b; i < e;) {
            int j = i + 1;
            while (j < e && model.sameCell(data[j], data[i], g))
                ++j;
            emitGroup(i, j, li);
            i = j;
        }
    }

    void emitGroup(int gb, int ge, int li)
    {
        const TotalLevel& level = levels[order[li]];
        GridRow t;
        t.cells.resize(columns.size());
        t.total = std::make_shared<TotalInfo>();
        t.total->level = order[li];
        t.total->depth = li;
        int captionColumn = level.groupColumn;
        if (captionColumn < 0) {
            captionColumn = 0;
            while (captionColumn < columns.size() && columns[captionColumn].hidden)
                ++captionColumn;
        }
        if (captionColumn < columns.size()) {
            if (!level.caption.isEmpty())
                t.cells[captionColumn] = level.caption;
            else if (level.groupColumn >= 0 && gb < ge)
                t.cells[captionColumn] = model.cellValue(data[gb], level.groupColumn);
        }
        for (int c : level.sumColumns)
            t.cells[c] = sums.value(c)->sum(gb, ge);
        if (position == SubtotalPosition::Above) {
            const size_t at = out.size();
            out.push_back(std::move(t));
            build(gb, ge, li + 1);
            out[at].total->begin = static_cast<int>(at) + 1;
            out[at].total->end = static_cast<int>(out.size());
        } else {
            const int begin = static_cast<int>(out.size());
            build(gb, ge, li + 1);
            t.total->begin = begin;
            t.total->end = static_cast<int>(out.size());
            out.push_back(std::move(t));
        }
    }
};

}  // namespace

// Asking again for a level that exists adds its new columns to the total rows already there; a new
// level rebuilds the total rows.
void GridModel::subtotal(const TotalLevel& level)
{
    const auto same = std::find_if(levels_.begin(), levels_.end(),
                                   [&](const TotalLevel& l) { return l.groupColumn == level.groupColumn; });
    if (same == levels_.end()) {
        levels_.append(level);
        rebuildTotals();
        return;
    }
    QList<int> added;
    for (int c : level.sumColumns)
        if (!same->sumColumns.contains(c) && !added.contains(c))
            added.append(c);
    same->sumColumns.append(added);
    if (!level.format.isEmpty())
        same->format = level.format;
    same->style.apply(level.style);
    if (!level.caption.isEmpty() && level.caption != same->caption) {
        same->caption = level.caption;
        rebuildTotals();
        return;
    }
    addSums(static_cast<int>(same - levels_.begin()), added);
    if (rowCount() > 0 && !columns_.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columns_.size() - 1));
}

std::shared_ptr<ColumnSums> GridModel::sumsOf(int c, std::span<const GridRow> rows)
{
    if (sumsVersion_ != dataVersion_) {
        sums_.clear();
        sumsVersion_ = dataVersion_;
    }
    auto it = sums_.find(c);
    if (it != sums_.end() && (*it)->fits(columns_[c]))
        return *it;
    auto sums = std::make_shared<ColumnSums>(*this, rows, columns_[c], c);
    sums_.insert(c, sums);
    return sums;
}

void GridModel::addSums(int level, const QList<int>& columns)
{
    // Ranges of total rows are positions among all rows; the sums index data rows only.
    const int n = rows_.size();
    std::vector<int> dataBefore(static_cast<size_t>(n) + 1, 0);
    for (int i = 0; i < n; ++i)
        dataBefore[static_cast<size_t>(i) + 1] = dataBefore[static_cast<size_t>(i)] + (rows_[i].total ? 0 : 1);
    for (int c : columns) {
        if (c < 0 || c >= columns_.size())
            continue;
        const std::shared_ptr<ColumnSums> sums = sumsOf(c, std::span<const GridRow>(rows_.constData(), static_cast<size_t>(rows_.size())));
        for (GridRow& row : rows_) {
            if (!row.total || row.total->level != level)
                continue;
            const int b = std::clamp(row.total->begin, 0, n);
            const int e = std::clamp(row.total->end, b, n);
            row.cells[c] = sums->sum(dataBefore[static_cast<size_t>(b)], dataBefore[static_cast<size_t>(e)]);
        }
    }
}

void GridModel::clearSubtotals()
{
    levels_.clear();
    rebuildTotals();
}

// Total rows are rebuilt from the data rows in their current order: a grand total first, then the
// other levels in the order they were asked for, each nested in the groups of the one before.
void GridModel::rebuildTotals()
{
    beginResetModel();
    // Built in standard vectors: appending a row there is one move, where QVector's append checks
    // more per row, and a rebuild appends every row twice.
    std::vector<GridRow> data;
    data.reserve(static_cast<size_t>(rows_.size()));
    for (GridRow& row : rows_)
        if (!row.total)
            data.push_back(std::move(row));
    QList<int> order;
    for (int i = 0; i < levels_.size(); ++i)
        if (levels_[i].groupColumn < 0)
            order.append(i);
    for (int i = 0; i < levels_.size(); ++i)
        if (levels_[i].groupColumn >= 0 && levels_[i].groupColumn < columns_.size())
            order.append(i);
    const auto keep = [this](std::vector<GridRow>& rows) {
        rows_ = QVector<GridRow>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    };
    if (order.isEmpty()) {
        keep(data);
    } else {
        QHash<int, std::shared_ptr<ColumnSums>> sums;
        for (int li : order)
            for (int c : levels_[li].sumColumns)
                if (!sums.contains(c))
                    sums.insert(c, sumsOf(c, data));
        std::vector<GridRow> out;
        out.reserve(data.size() + data.size() / 4 + 1);
        Builder{*this, columns_, levels_, order, position_, data, sums, out}.build(0, static_cast<int>(data.size()), 0);
        keep(out);
    }
    computeVisibility();
    endResetModel();
}

// A compressed level total hides every row of its group; a compressed grand total hides only the
// data rows under it, so that with every total compressed the level totals stay in view.
void GridModel::computeVisibility()
{
    const int n = rows_.size();
    bool any = false;
    for (const GridRow& row : rows_)
        if (row.total && row.total->collapsed) {
            any = true;
            break;
        }
    if (!any) {
        identity_ = true;
        viewToRow_.clear();
        rowToView_.clear();
        return;
    }
    QVector<int> hideAll(n + 1, 0);
    QVector<int> hideData(n + 1, 0);
    for (const GridRow& row : rows_) {
        if (!row.total || !row.total->collapsed)
            continue;
        const TotalInfo& t = *row.total;
        const int b = std::clamp(t.begin, 0, n);
        const int e = std::clamp(t.end, b, n);
        QVector<int>& d = levels_[t.level].groupColumn < 0 ? hideData : hideAll;
        d[b] += 1;
        d[e] -= 1;
    }
    identity_ = false;
    viewToRow_.clear();
    viewToRow_.reserve(n);
    rowToView_.fill(-1, n);
    int all = 0;
    int dataOnly = 0;
    for (int r = 0; r < n; ++r) {
        all += hideAll[r];
        dataOnly += hideData[r];
        if (all > 0 || (dataOnly > 0 && !rows_[r].total))
            continue;
        rowToView_[r] = viewToRow_.size();
        viewToRow_.push_back(r);
    }
}

void GridModel::setCollapsed(int r, bool collapsed)
{
    if (!isTotal(r) || rows_[r].total->collapsed == collapsed)
        return;
    beginResetModel();
    rows_[r].total->collapsed = collapsed;
    computeVisibility();
    endResetModel();
}

void GridModel::setAllCollapsed(bool collapsed)
{
    beginResetModel();
    for (GridRow& row : rows_)
        if (row.total)
            row.total->collapsed = collapsed;
    computeVisibility();
    endResetModel();
}

namespace {

struct SortKey {
    int kind = 0;  // 0 empty, 1 number, 2 text
    double number = 0;
    QString text;
};

SortKey keyOf(const QVariant& v, SortSetting s, ColumnType type)
{
    SortKey k;
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return k;
    switch (s) {
    case SortSetting::NumericAscending:
    case SortSetting::NumericDescending:
        k.kind = 1;
        k.number = decimal_value::toDouble(v).value_or(0);
        return k;
    case SortSetting::StringAscending:
    case SortSetting::StringDescending:
        k.kind = 2;
        k.text = v.toString();
        return k;
    default:
        break;
    }
    const int t = v.typeId();
    if (t == QMetaType::QDate || t == QMetaType::QDateTime || type == ColumnType::Date) {
        const QDate d = cell_format::toDate(v);
        if (d.isValid()) {
            k.kind = 1;
            k.number = static_cast<double>(d.toJulianDay());
            return k;
        }
    }
    if (const auto d = decimal_value::toDouble(v)) {
        k.kind = 1;
        k.number = *d;
        return k;
    }
    k.kind = 2;
    k.text = v.toString();
    return k;
}

int compareKeys(const SortKey& a, const SortKey& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    if (a.kind == 1)
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    if (a.kind == 2)
        return a.text.compare(b.text, Qt::CaseInsensitive);
    return 0;
}

bool descending(SortSetting s)
{
    return s == SortSetting::GenericDescending || s == SortSetting::NumericDescending ||
           s == SortSetting::StringDescending;
}

}  // namespace

// Sorting drops the total rows first: they describe groups of the old order.
void GridModel::sortRows(const QList<QPair<int, SortSetting>>& sortKeys)
{
    dataChangedInRows();
    QList<QPair<int, SortSetting>> keys;
    for (const auto& k : sortKeys)
        if (k.first >= 0 && k.first < columns_.size() && k.second != SortSetting::None)
            keys.append(k);
    if (!levels_.isEmpty() || std::any_of(rows_.cbegin(), rows_.cend(), [](const GridRow& r) { return bool(r.total); }))
        clearSubtotals();
    if (keys.isEmpty() || rows_.size() < 2)
        return;
    const int n = rows_.size();
    const int k = keys.size();
    std::vector<SortKey> table(static_cast<size_t>(n) * k);
    for (int r = 0; r < n; ++r)
        for (int j = 0; j < k; ++j)
            table[static_cast<size_t>(r) * k + j] =
                keyOf(cellValue(rows_[r], keys[j].first), keys[j].second, columns_[keys[j].first].type);
    std::vector<int> order(n);
    for (int r = 0; r < n; ++r)
        order[r] = r;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int j = 0; j < k; ++j) {
            int c = compareKeys(table[static_cast<size_t>(a) * k + j], table[static_cast<size_t>(b) * k + j]);
            if (c != 0)
                return descending(keys[j].second) ? c > 0 : c < 0;
        }
        return false;
    });
    beginResetModel();
    QVector<GridRow> sorted;
    sorted.reserve(n);
    for (int r : order)
        sorted.push_back(std::move(rows_[r]));
    rows_ = std::move(sorted);
    computeVisibility();
    endResetModel();
}
