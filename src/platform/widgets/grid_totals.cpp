// Subtotals, outline and ordering of the grid model.
#include "platform/widgets/grid_model.h"

#include "platform/widgets/cell_format.h"
#include "platform/widgets/decimal_value.h"

#include <QDate>
#include <algorithm>
#include <cmath>

void GridModel::subtotal(const TotalLevel& spec)
{
    auto same = std::find_if(levels_.begin(), levels_.end(),
                             [&](const TotalLevel& l) { return l.groupColumn == spec.groupColumn; });
    if (same == levels_.end()) {
        levels_.append(spec);
    } else {
        for (int c : spec.sumColumns)
            if (!same->sumColumns.contains(c))
                same->sumColumns.append(c);
        if (!spec.format.isEmpty())
            same->format = spec.format;
        if (!spec.caption.isEmpty())
            same->caption = spec.caption;
        same->style.apply(spec.style);
    }
    rebuildTotals();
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
    QVector<GridRow> data;
    data.reserve(rows_.size());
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
    if (order.isEmpty()) {
        rows_ = std::move(data);
    } else {
        QVector<GridRow> out;
        out.reserve(data.size() + data.size() / 4 + 1);
        buildLevel(data, 0, data.size(), 0, order, out);
        rows_ = std::move(out);
    }
    computeVisibility();
    endResetModel();
}

void GridModel::buildLevel(QVector<GridRow>& data, int b, int e, int li, const QList<int>& order,
                           QVector<GridRow>& out)
{
    if (li == order.size()) {
        for (int i = b; i < e; ++i)
            out.push_back(std::move(data[i]));
        return;
    }
    const TotalLevel& level = levels_[order[li]];
    auto emitGroup = [&](int gb, int ge) {
        GridRow t;
        t.cells.resize(columns_.size());
        t.total = std::make_shared<TotalInfo>();
        t.total->level = order[li];
        t.total->depth = li;
        int captionColumn = level.groupColumn;
        if (captionColumn < 0) {
            captionColumn = 0;
            while (captionColumn < columns_.size() && columns_[captionColumn].hidden)
                ++captionColumn;
        }
        if (captionColumn < columns_.size()) {
            if (!level.caption.isEmpty())
                t.cells[captionColumn] = level.caption;
            else if (level.groupColumn >= 0 && gb < ge)
                t.cells[captionColumn] = data[gb].cells[level.groupColumn];
        }
        for (int c : level.sumColumns)
            t.cells[c] = sumOf(data, gb, ge, c);
        if (position_ == SubtotalPosition::Above) {
            const int at = out.size();
            out.push_back(std::move(t));
            buildLevel(data, gb, ge, li + 1, order, out);
            out[at].total->begin = at + 1;
            out[at].total->end = out.size();
        } else {
            const int begin = out.size();
            buildLevel(data, gb, ge, li + 1, order, out);
            t.total->begin = begin;
            t.total->end = out.size();
            out.push_back(std::move(t));
        }
    };
    if (level.groupColumn < 0) {
        emitGroup(b, e);
        return;
    }
    const int g = level.groupColumn;
    for (int i = b; i < e;) {
        int j = i + 1;
        while (j < e && data[j].cells[g] == data[i].cells[g])
            ++j;
        emitGroup(i, j);
        i = j;
    }
}

// Money columns are summed exactly in units of 10^-scale and handed back as decimal text; other
// columns as integers while every value is one, else as a compensated double sum.
QVariant GridModel::sumOf(const QVector<GridRow>& data, int b, int e, int c) const
{
    const GridColumn& col = columns_[c];
    if (col.money) {
        std::int64_t units = 0;
        for (int i = b; i < e; ++i)
            if (const auto v = decimal_value::toScaled(data[i].cells[c], col.moneyDecimals))
                units += *v;
        return decimal_value::scaledToText(units, col.moneyDecimals);
    }
    std::int64_t whole = 0;
    bool integral = true;
    double sum = 0;
    double compensation = 0;
    for (int i = b; i < e; ++i) {
        const QVariant& v = data[i].cells[c];
        const int t = v.typeId();
        if (integral && (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt)) {
            whole += v.toLongLong();
            continue;
        }
        const auto d = decimal_value::toDouble(v);
        if (!d)
            continue;
        if (integral) {
            integral = false;
            sum = static_cast<double>(whole);
        }
        const double y = sum + *d;
        compensation += std::fabs(sum) >= std::fabs(*d) ? (sum - y) + *d : (*d - y) + sum;
        sum = y;
    }
    if (integral)
        return col.type == ColumnType::Double ? QVariant(static_cast<double>(whole)) : QVariant(qlonglong(whole));
    const double total = sum + compensation;
    if (col.type == ColumnType::Integer)
        return qlonglong(std::llround(total));
    return total;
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
                keyOf(rows_[r].cells[keys[j].first], keys[j].second, columns_[keys[j].first].type);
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
