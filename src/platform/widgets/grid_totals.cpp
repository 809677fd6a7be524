// Subtotals, outline and ordering of the grid model.
#include "platform/widgets/grid_model.h"

#include "platform/decimal/decimal_value.h"
#include "platform/widgets/cell_format.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

// The values of one column over the data rows (total rows skipped), read once so that every group of
// every level is summed from them. Money columns are kept in units of 10^-scale with prefix sums
// (exact, so a group's sum is one subtraction); other columns as integers while every value is one,
// else as a compensated double sum. Indices are positions among the data rows.
class ColumnSums {
public:
    ColumnSums(const GridModel& model, const DataRows& rows, const GridColumn& column, int c)
        : money_(column.money),
          scale_(column.moneyDecimals),
          type_(column.type)
    {
        if (money_) {
            prefix_.assign(rows.size() + 1, 0);
            std::vector<int> loaded;
            if (model.loadedRows(rows, c, loaded)) {
                model.values_->scaledRows(loaded, c, scale_, prefix_.data() + 1);
            } else {
                for (size_t i = 0; i < rows.size(); ++i)
                    prefix_[i + 1] = model.cellScaled(rows[i], c, scale_).value_or(0);
            }
            for (size_t i = 1; i < prefix_.size(); ++i)
                prefix_[i] += prefix_[i - 1];
            return;
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            const QVariant v = model.cellValue(rows[i], c);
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

    TotalSum sum(int b, int e) const
    {
        if (money_)
            return {QVariant(), prefix_[static_cast<size_t>(e)] - prefix_[static_cast<size_t>(b)], scale_};
        return {otherSum(b, e)};
    }

private:
    QVariant otherSum(int b, int e) const
    {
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

    bool money_;
    int scale_;
    ColumnType type_;
    std::vector<std::int64_t> prefix_;
    std::vector<std::uint8_t> kind_;  // 0 empty, 1 integer, 2 double
    std::vector<std::int64_t> ints_;
    std::vector<double> values_;
};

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
    if (pending_)  // the layout to come sums every column of its levels
        return;
    addSums(static_cast<int>(same - levels_.begin()), added);
    if (rowCount() > 0 && !columns_.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columns_.size() - 1));
}

std::shared_ptr<ColumnSums> GridModel::cachedSums(int c)
{
    if (sumsVersion_ != dataVersion_) {
        sums_.clear();
        starts_.clear();
        sumsVersion_ = dataVersion_;
    }
    auto it = sums_.find(c);
    return it != sums_.end() && (*it)->fits(columns_[c]) ? *it : nullptr;
}

std::shared_ptr<ColumnSums> GridModel::sumsOf(int c, const DataRows& data)
{
    if (auto cached = cachedSums(c))
        return cached;
    auto sums = std::make_shared<ColumnSums>(*this, data, columns_[c], c);
    sums_.insert(c, sums);
    return sums;
}

// Where a run of equal values in column c starts among the data rows (1 at the first row of a run).
const std::vector<std::uint8_t>& GridModel::groupStartsOf(int c, const DataRows& data)
{
    cachedSums(c);  // drops what the data changed since
    auto it = starts_.find(c);
    if (it != starts_.end())
        return *it;
    std::vector<std::uint8_t> starts(data.size(), 0);
    std::vector<int> loaded;
    if (data.inLoadOrder && c < valuesCols_) {
        values_->changesInRange(0, static_cast<qsizetype>(data.size()), c, starts.data());
    } else if (loadedRows(data, c, loaded)) {
        values_->changesInRows(loaded, c, starts.data());
    } else {
        for (size_t i = 0; i < data.size(); ++i)
            starts[i] = i == 0 || !sameCell(data[i], data[i - 1], c);
    }
    return *starts_.emplace(c, std::move(starts));
}

void GridModel::addSums(int level, const QList<int>& columns)
{
    // The sums index data rows only. While no row changed since the totals were built, each total
    // knows its data rows; after that they are counted again from its range among all rows.
    const int n = rows();
    const bool asBuilt = totalsVersion_ == dataVersion_;
    std::vector<int> dataBefore;
    if (!asBuilt) {
        dataBefore.assign(static_cast<size_t>(n) + 1, 0);
        for (int i = 0; i < n; ++i)
            dataBefore[static_cast<size_t>(i) + 1] = dataBefore[static_cast<size_t>(i)] + (isTotal(i) ? 0 : 1);
    }
    std::optional<DataRows> data;
    for (int c : columns) {
        if (c < 0 || c >= columns_.size())
            continue;
        std::shared_ptr<ColumnSums> sums = cachedSums(c);
        if (!sums) {
            if (!data)
                data = dataRows();
            sums = sumsOf(c, *data);
        }
        ColumnTotals& stored = totalSums_[c];
        stored.resize(totals_.size());
        for (int r = 0; r < n; ++r) {
            if (!isTotal(r) || totalOf(r).level != level)
                continue;
            const TotalInfo& t = totalOf(r);
            const int b = std::clamp(t.begin, 0, n);
            const int e = std::clamp(t.end, b, n);
            TotalSum sum = asBuilt ? sums->sum(t.dataBegin, t.dataEnd)
                                   : sums->sum(dataBefore[static_cast<size_t>(b)], dataBefore[static_cast<size_t>(e)]);
            if (RowExtra* x = extraAt(r) < 0 ? nullptr : &extras_[static_cast<size_t>(extraAt(r))];
                x && x->hasCells) {  // a total row written to keeps its cells; the new sum joins them
                x->cells[c] = sum.scale >= 0 ? QVariant(decimal_value::scaledToText(sum.units, sum.scale)) : sum.value;
                continue;
            }
            stored.set(static_cast<size_t>(totalAt(r)), std::move(sum));
        }
    }
}

void GridModel::clearSubtotals()
{
    levels_.clear();
    rebuildTotals();
}

namespace {

// The column a level's total rows show their caption in: the group column, or the first visible one
// for a grand total.
int captionColumnOf(const TotalLevel& level, const QList<GridColumn>& columns)
{
    int c = level.groupColumn;
    if (c < 0) {
        c = 0;
        while (c < columns.size() && columns[c].hidden)
            ++c;
    }
    return c < columns.size() ? c : -1;
}

}  // namespace

// The levels in the order their totals nest: a grand total first, then the other levels in the order
// they were asked for.
QList<int> GridModel::nestingOrder() const
{
    QList<int> order;
    for (int i = 0; i < levels_.size(); ++i)
        if (levels_[i].groupColumn < 0)
            order.append(i);
    for (int i = 0; i < levels_.size(); ++i)
        if (levels_[i].groupColumn >= 0 && levels_[i].groupColumn < columns_.size())
            order.append(i);
    return order;
}

// Total rows are rebuilt from the data rows in their current order: a grand total first, then the
// other levels, each nested in the groups of the one before. Here the views' reset is opened and the
// layout left to the first read (layOutTotals), so levels asked for together are laid out once.
void GridModel::rebuildTotals()
{
    openReset();
    pending_ = true;
}

void GridModel::openReset()
{
    if (resetOpen_)
        return;
    beginResetModel();  // the views save what they show as it stands
    keepResetOpen();
}

void GridModel::keepResetOpen()
{
    resetOpen_ = true;
    QMetaObject::invokeMethod(
        this, [this] { settle(); }, Qt::QueuedConnection);
}

void GridModel::beginRowsReset()
{
    if (resetOpen_)
        resetOpen_ = false;
    else
        beginResetModel();
}

void GridModel::finishReset()
{
    if (settling_)  // a read from inside the layout
        return;
    if (pending_) {
        settling_ = true;
        layOutTotals();
        settling_ = false;
    }
    if (resetOpen_) {
        resetOpen_ = false;
        endResetModel();
    }
}

// The total rows placed among the data rows in one pass over them: a group of a level starts where its
// column's value changes or where a group of an outer level starts, so per data row the outermost
// depth whose group starts there is found first (every depth from it inwards opens a total). Rows are
// moved as indexes and the sums read from the columns' prefix sums once every total knows its rows.
void GridModel::layOutTotals()
{
    pending_ = false;
    // While the layout is pending the laid-out rows still hold the data rows in their order.
    const DataRows data = dataRows();
    const QList<int> order = nestingOrder();
    const int depths = order.size();
    const size_t nData = data.size();
    std::vector<std::uint16_t> opens(nData, static_cast<std::uint16_t>(depths));
    if (nData > 0)
        opens[0] = 0;
    for (int li = depths - 1; li >= 0; --li) {  // from the inside out: the outermost start is kept
        const int c = levels_[order[li]].groupColumn;
        if (c < 0)
            continue;
        if (data.inLoadOrder && c < valuesCols_) {
            // The loaded column read a block at a time, each block from the last row of the one before
            // (a range's first row always counts as a change).
            constexpr qsizetype kBlock = 4096;
            std::array<std::uint8_t, kBlock + 1> changes;
            for (qsizetype b = 0; b < static_cast<qsizetype>(nData); b += kBlock) {
                const qsizetype from = b == 0 ? 0 : b - 1;
                const qsizetype len = std::min(b + kBlock, static_cast<qsizetype>(nData)) - from;
                values_->changesInRange(from, len, c, changes.data());
                const auto depth = static_cast<std::uint16_t>(li);
                std::uint16_t* o = opens.data() + from;
                for (qsizetype k = 1; k < len; ++k)
                    o[k] = changes[static_cast<size_t>(k)] ? depth : o[k];
            }
            continue;
        }
        const std::vector<std::uint8_t>& starts = groupStartsOf(c, data);
        for (size_t i = 1; i < nData; ++i)
            if (starts[i])
                opens[i] = static_cast<std::uint16_t>(li);
    }
    size_t count = nData + (depths > 0 && nData == 0 && levels_[order[0]].groupColumn < 0 ? 1 : 0);
    for (const std::uint16_t from : opens)
        count += static_cast<size_t>(depths - from);
    captionColumns_.assign(static_cast<size_t>(levels_.size()), -1);
    for (int l : order)
        captionColumns_[static_cast<size_t>(l)] = captionColumnOf(levels_[l], columns_);
    // Rows just loaded (every row a loaded row in its own place) are spread out in place once the sums
    // are read: each keeps its loaded row, and the room a load reserves takes the total rows. Otherwise
    // each row is written once to new arrays, with no filling before; the extras' index only when a row
    // has one.
    const bool extras = !extra_.empty();
    const bool inPlace = data.inLoadOrder && !extras && src_.capacity() >= count;
    std::vector<int> src, extra;
    // In place, with totals below their groups: each total row's position and index, in the rows' order
    // (totals above their groups are placed in the order of their indexes, each just before its rows).
    const bool below = position_ == SubtotalPosition::Below;
    std::vector<std::array<int, 2>> placed;
    if (inPlace) {
        if (below)
            placed.reserve(count - nData);
    } else {
        src.reserve(count);
        if (extras)
            extra.reserve(count);
    }
    size_t w = 0;  // the next row to write
    totals_.clear();
    heldCaptions_.clear();
    totals_.reserve(count - data.size());
    totalSums_.clear();
    std::vector<int> open(static_cast<size_t>(depths), -1);      // the total open at each depth
    std::vector<int> firstData(static_cast<size_t>(depths), 0);  // its first data row (ordinal)
    // The columns summed, each with the levels that sum it.
    QList<int> sumColumns;
    for (int li = 0; li < depths; ++li)
        for (int c : levels_[order[li]].sumColumns)
            if (!sumColumns.contains(c))
                sumColumns.append(c);
    const size_t nTotals = count - nData;
    for (int c : sumColumns)
        totalSums_[c].resize(nTotals);
    // A money column of loaded values is summed in this pass, read a block of rows at a time: a total
    // takes the running sum of the rows before its first as it opens, and the difference as it closes.
    // Should a data row hold its own cells, these columns are summed afterwards like the others.
    struct RunningSum {
        int column;
        std::int8_t scale;
        ColumnTotals* stored;
        std::vector<std::uint8_t> levels;  // by level: whether it sums the column
        std::int64_t sum = 0;
    };
    std::vector<RunningSum> running;
    for (int c : sumColumns) {
        const GridColumn& column = columns_[c];
        if (!column.money || !values_ || c >= valuesCols_)
            continue;
        RunningSum r{c, static_cast<std::int8_t>(column.moneyDecimals), &totalSums_[c], {}};
        for (const TotalLevel& level : levels_)
            r.levels.push_back(level.sumColumns.contains(c));
        running.push_back(std::move(r));
    }
    bool runningRead = !running.empty();
    constexpr size_t kSumBlock = 4096;
    std::vector<int> blockRows(runningRead ? kSumBlock : 0);
    std::vector<std::int64_t> blockValues(running.size() * kSumBlock);
    const auto push = [&](int s, int x, int t) {
        if (inPlace) {
            if (t >= 0 && below)
                placed.push_back({static_cast<int>(w), t});
        } else {
            src.push_back(t >= 0 ? -2 - t : s);
            if (extras)
                extra.push_back(x);
        }
        ++w;
    };
    const auto openTotal = [&](int li, int i) {
        const TotalLevel& level = levels_[order[li]];
        TotalInfo t;
        t.level = order[li];
        t.depth = li;
        if (captionColumns_[static_cast<size_t>(t.level)] >= 0 && level.caption.isEmpty() && level.groupColumn >= 0 &&
            i < static_cast<int>(data.size())) {
            const int r = data[static_cast<size_t>(i)];
            if (src_[static_cast<size_t>(r)] >= 0 && level.groupColumn < valuesCols_) {
                t.captionRow = src_[static_cast<size_t>(r)];
            } else {
                t.captionRow = -2 - static_cast<int>(heldCaptions_.size());
                heldCaptions_.push_back(cellValue(r, level.groupColumn));
            }
        }
        const int index = static_cast<int>(totals_.size());
        if (position_ == SubtotalPosition::Above)
            push(-1, -1, index);
        t.begin = static_cast<int>(w);
        totals_.push_back(std::move(t));
        for (RunningSum& s : running)
            s.stored->units[static_cast<size_t>(index)] = -s.sum;
        open[static_cast<size_t>(li)] = index;
        firstData[static_cast<size_t>(li)] = i;
    };
    const auto closeTotal = [&](int li, int i) {
        const int index = open[static_cast<size_t>(li)];
        TotalInfo& t = totals_[static_cast<size_t>(index)];
        t.end = static_cast<int>(w);
        t.dataBegin = firstData[static_cast<size_t>(li)];
        t.dataEnd = i;
        for (RunningSum& s : running) {
            const bool summed = s.levels[static_cast<size_t>(t.level)];
            s.stored->units[static_cast<size_t>(index)] =
                summed ? s.stored->units[static_cast<size_t>(index)] + s.sum : 0;
            if (summed)
                s.stored->scales[static_cast<size_t>(index)] = s.scale;
        }
        if (position_ == SubtotalPosition::Below)
            push(-1, -1, index);
    };

    const int n = static_cast<int>(data.size());
    if (depths > 0 && n == 0 && levels_[order[0]].groupColumn < 0) {
        openTotal(0, 0);  // a grand total over no rows still shows its zero sums
        closeTotal(0, 0);
    }
    // Between two group starts (or a block's end) come only data rows: they are placed and summed as a
    // range. A data row laid out in place, with its totals above, is only counted.
    const bool onlyCounted = inPlace && !below;
    for (int i = 0; i < n;) {
        const size_t inBlock = static_cast<size_t>(i) % kSumBlock;
        if (runningRead && inBlock == 0) {
            const size_t len = std::min(kSumBlock, static_cast<size_t>(n - i));
            if (data.inLoadOrder) {  // every row the loaded row of its own position
                std::iota(blockRows.begin(), blockRows.begin() + static_cast<std::ptrdiff_t>(len), i);
            } else {
                for (size_t k = 0; k < len && runningRead; ++k) {
                    blockRows[k] = src_[static_cast<size_t>(data[static_cast<size_t>(i) + k])];
                    runningRead = blockRows[k] >= 0;
                }
            }
            for (size_t j = 0; j < running.size() && runningRead; ++j)
                values_->scaledRows(std::span<const int>(blockRows.data(), len), running[j].column, running[j].scale,
                                    blockValues.data() + j * kSumBlock);
            if (!runningRead)
                running.clear();
        }
        const int from = opens[static_cast<size_t>(i)];
        if (i > 0)
            for (int li = depths - 1; li >= from; --li)
                closeTotal(li, i);
        for (int li = from; li < depths; ++li)
            openTotal(li, i);
        const int limit = std::min(n, i - static_cast<int>(inBlock) + static_cast<int>(kSumBlock));
        int end = i + 1;
        while (end < limit && opens[static_cast<size_t>(end)] == depths)
            ++end;
        if (onlyCounted) {
            w += static_cast<size_t>(end - i);
        } else {
            for (int k = i; k < end; ++k) {
                const int r = data[static_cast<size_t>(k)];
                push(src_[static_cast<size_t>(r)], extraAt(r), -1);
            }
        }
        for (size_t j = 0; j < running.size(); ++j) {
            const std::int64_t* v = blockValues.data() + j * kSumBlock + inBlock;
            std::int64_t sum = 0;
            for (int k = 0; k < end - i; ++k)
                sum += v[k];
            running[j].sum += sum;
        }
        i = end;
    }
    if (n > 0) {
        for (int li = depths - 1; li >= 0; --li)
            closeTotal(li, n);
    }
    Q_ASSERT(w == count);
    // The other columns' sums, once every total knows its data rows, through their sums over every data
    // row.
    for (int c : sumColumns) {
        if (std::any_of(running.cbegin(), running.cend(), [c](const RunningSum& s) { return s.column == c; }))
            continue;
        ColumnTotals& stored = totalSums_[c];
        stored = ColumnTotals();  // what a running sum left before it stopped
        stored.resize(nTotals);
        const std::shared_ptr<ColumnSums> sums = sumsOf(c, data);
        std::vector<std::uint8_t> sumsHere(static_cast<size_t>(levels_.size()));
        for (int l = 0; l < levels_.size(); ++l)
            sumsHere[static_cast<size_t>(l)] = levels_[l].sumColumns.contains(c);
        for (size_t k = 0; k < totals_.size(); ++k) {
            const TotalInfo& t = totals_[k];
            if (!sumsHere[static_cast<size_t>(t.level)])
                continue;
            stored.set(k, sums->sum(t.dataBegin, t.dataEnd));
        }
    }
    if (inPlace) {
        // From the last row back, so that no row is written over before it is read.
        src_.resize(count);
        // the j-th total row in the rows' order: its position and index
        const auto rowOf = [&](size_t j) {
            return below ? static_cast<size_t>(placed[j][0]) : static_cast<size_t>(totals_[j].begin) - 1;
        };
        const auto indexOf = [&](size_t j) { return below ? placed[j][1] : static_cast<int>(j); };
        size_t j = below ? placed.size() : totals_.size();
        size_t to = count;
        size_t i = nData;  // the data rows not placed yet
        const auto placeData = [&](size_t k) {  // the last k of them, just before `to`
            std::iota(src_.begin() + static_cast<std::ptrdiff_t>(to - k), src_.begin() + static_cast<std::ptrdiff_t>(to),
                      static_cast<int>(i - k));
            to -= k;
            i -= k;
        };
        for (; j > 0; --j) {
            placeData(to - 1 - rowOf(j - 1));  // the data rows after this total row
            src_[--to] = -2 - indexOf(j - 1);
        }
        placeData(i);
        Q_ASSERT(to == 0);
    } else {
        src_ = std::move(src);
        extra_ = std::move(extra);
    }
    totalsVersion_ = dataVersion_;
    computeVisibility();
}

// A compressed level total hides every row of its group; a compressed grand total hides only the
// data rows under it, so that with every total compressed the level totals stay in view.
void GridModel::computeVisibility()
{
    const int n = static_cast<int>(src_.size());
    // A total no row shows any longer (its row removed) may still say collapsed: the rows decide then.
    bool any = std::any_of(totals_.cbegin(), totals_.cend(), [](const TotalInfo& t) { return t.collapsed; });
    if (any) {
        any = false;
        for (int r = 0; r < n && !any; ++r)
            any = totalAt(r) >= 0 && totalOf(r).collapsed;
    }
    if (!any) {
        identity_ = true;
        viewToRow_.clear();
        rowToView_.clear();
        return;
    }
    QVector<int> hideAll(n + 1, 0);
    QVector<int> hideData(n + 1, 0);
    for (int r = 0; r < n; ++r) {
        if (totalAt(r) < 0 || !totalOf(r).collapsed)
            continue;
        const TotalInfo& t = totalOf(r);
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
        if (all > 0 || (dataOnly > 0 && totalAt(r) < 0))
            continue;
        rowToView_[r] = viewToRow_.size();
        viewToRow_.push_back(r);
    }
}

void GridModel::setCollapsed(int r, bool collapsed)
{
    if (!isTotal(r) || totalOf(r).collapsed == collapsed)
        return;
    beginRowsReset();
    totalOf(r).collapsed = collapsed;
    computeVisibility();
    endResetModel();
}

void GridModel::setAllCollapsed(bool collapsed)
{
    beginRowsReset();
    for (int r = 0; r < rows(); ++r)
        if (isTotal(r))
            totalOf(r).collapsed = collapsed;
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
    settle();
    dataChangedInRows();
    QList<QPair<int, SortSetting>> keys;
    for (const auto& k : sortKeys)
        if (k.first >= 0 && k.first < columns_.size() && k.second != SortSetting::None)
            keys.append(k);
    if (!levels_.isEmpty() || std::any_of(src_.cbegin(), src_.cend(), [](int s) { return s <= -2; }))
        clearSubtotals();
    settle();
    if (keys.isEmpty() || rows() < 2)
        return;
    const int n = rows();
    const int k = keys.size();
    // Each row's key of a column is made the first time a comparison needs it: a later column is read
    // only for the rows the earlier ones leave tied (an entry's lines on one account, for a text that
    // would otherwise be decoded for every row).
    std::vector<SortKey> table(static_cast<size_t>(n) * k);
    std::vector<char> made(static_cast<size_t>(n) * k, 0);
    const auto sameAsBefore = [&](int r, int c) {
        return r > 0 && c < valuesCols_ && src_[static_cast<size_t>(r)] >= 0 && src_[static_cast<size_t>(r) - 1] >= 0 &&
               values_->sameValue(src_[static_cast<size_t>(r)], src_[static_cast<size_t>(r) - 1], c);
    };
    const auto key = [&](int r, int j) -> const SortKey& {
        const size_t at = static_cast<size_t>(r) * k + j;
        if (made[at])
            return table[at];
        // a loaded value equal to the row before's has its key (runs of one account, one date): the key is
        // made once for the run, at its start, unless a row of it nearer `r` has its key already, and goes
        // from there to every row up to `r`
        const int c = keys[j].first;
        int first = r;
        while (!made[static_cast<size_t>(first) * k + j] && sameAsBefore(first, c))
            --first;
        const size_t from = static_cast<size_t>(first) * k + j;
        if (!made[from]) {
            table[from] = keyOf(cellValue(first, c), keys[j].second, columns_[c].type);
            made[from] = 1;
        }
        for (int t = first + 1; t <= r; ++t) {
            table[static_cast<size_t>(t) * k + j] = table[from];
            made[static_cast<size_t>(t) * k + j] = 1;
        }
        return table[at];
    };
    std::vector<int> order(n);
    for (int r = 0; r < n; ++r)
        order[r] = r;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int j = 0; j < k; ++j) {
            int c = compareKeys(key(a, j), key(b, j));
            if (c != 0)
                return descending(keys[j].second) ? c > 0 : c < 0;
        }
        return false;
    });
    beginResetModel();
    const auto permute = [&order](std::vector<int>& column) {
        std::vector<int> sorted;
        sorted.reserve(column.size());
        for (int r : order)
            sorted.push_back(column[static_cast<size_t>(r)]);
        column = std::move(sorted);
    };
    permute(src_);
    if (!extra_.empty())
        permute(extra_);
    computeVisibility();
    endResetModel();
}
