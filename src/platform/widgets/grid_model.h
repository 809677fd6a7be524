#pragma once
// The grid's data: columns with keys and display settings, data rows, total rows inserted by the
// subtotal facility, per-cell styles, and the outline state of total rows. Rows are addressed by their
// position among all rows (data and totals, hidden or not); the view sees only the rows that no
// compressed total row hides, through a mapping kept here, so collapsing 200,000 rows is one pass.
// Rows are kept by column: per position, the row of the loaded values it reads or its total, and its
// extra (held cells, styles), each an index; a loaded row is one integer and no object.
// A load and the total levels asked for after it are told to the views as one reset: the reset is
// begun at the first of them and ended at the first read that needs the rows (or when control returns
// to the event loop), where the total rows and their sums are laid out in a single pass. A view
// rebuilds its per-row state once for them all.
#include "platform/decimal/decimal_value.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QVector>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The data types of the callers' column settings (the numbers they use).
enum class ColumnType { Empty = 0, Integer = 3, Double = 5, Date = 7, Text = 8 };

enum class SortSetting {
    None,
    GenericAscending,  // numbers as numbers, dates as dates, the rest as text
    GenericDescending,
    NumericAscending,  // every value read as a number (non-numbers as 0)
    NumericDescending,
    StringAscending,  // every value as text, case-insensitive
    StringDescending,
};

enum class SubtotalPosition { Above, Below };

// A cell's own look; unset fields fall back to the total row's look, then to the grid's.
struct CellStyle {
    std::optional<QColor> back;
    std::optional<QColor> fore;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> strike;
    std::optional<bool> underline;

    void apply(const CellStyle& over);  // fields set in `over` replace ours
    bool hasFont() const { return bold || italic || strike || underline; }
    bool isEmpty() const { return !back && !fore && !hasFont(); }
};

struct GridColumn {
    QString key;
    QString caption;
    int width = 75;           // pixels
    Qt::Alignment alignment;  // empty: numbers right, the rest left
    ColumnType type = ColumnType::Empty;
    QString format;
    SortSetting sort = SortSetting::None;
    bool hidden = false;
    bool merge = false;  // equal adjacent values show once
    bool money = false;  // totals summed exactly in units of 10^-moneyDecimals
    int moneyDecimals = 2;
    QString comboList;  // drop-down choices of the editor ("a|b|c", see GridDelegate)
    int maxLength = 0;  // editor length limit of the column; 0 = none
    QHash<QString, QString> shownAs;  // stored text -> text on screen; the stored value is still the cell's
};

// One level of the subtotal facility: a grand total (groupColumn -1) or a total per run of equal
// values in groupColumn, inside each group of the levels before it.
struct TotalLevel {
    int groupColumn = -1;
    QList<int> sumColumns;
    QString format;   // format of the sums; empty: the column's format
    QString caption;  // shown in the group column (first visible column for a grand total)
    CellStyle style;
};

// A total row of the subtotal facility. Its sums are kept by column in the model (see ColumnTotals), and
// the column its caption shows in by level (see captionColumns_).
struct TotalInfo {
    int level = 0;  // index into the model's levels
    int depth = 0;  // outline depth: 0 for the outermost level
    int begin = 0;  // the rows of its group: [begin, end)
    int end = 0;
    int dataBegin = 0;  // the same rows by their order among the data rows, as built
    int dataEnd = 0;
    bool collapsed = false;
    // Where the group's value shown as caption is read: >= 0, that row of the loaded values (which never
    // change); <= -2, the model's held captions at -2 - captionRow; -1: none. A level's own caption
    // is read from the level.
    int captionRow = -1;
};

// One total row's sum in one column, as it was when the totals were built. A money sum is kept in
// units of 10^-scale and written as text only when it is read, so that building the totals of a large
// grid formats none of them.
struct TotalSum {
    QVariant value;  // a sum of a column that is not money
    std::int64_t units = 0;
    int scale = -1;  // >= 0: the sum is `units`
};

// One column's sums on every total row, by index into the model's totals: a money sum takes its units
// and scale (nine bytes a total); the values of sums that are not money are kept only once a column has
// one.
struct ColumnTotals {
    std::vector<std::int64_t> units;
    std::vector<std::int8_t> scales;  // -1: no money sum (see values)
    std::vector<QVariant> values;
    void resize(size_t n)
    {
        units.resize(n, 0);
        scales.resize(n, -1);
        if (!values.empty())
            values.resize(n);
    }
    void set(size_t t, TotalSum&& s)
    {
        scales[t] = static_cast<std::int8_t>(s.scale >= 0 ? s.scale : -1);
        units[t] = s.units;
        if (s.scale < 0 && (s.value.isValid() || !values.empty())) {
            values.resize(units.size());
            values[t] = std::move(s.value);
        }
    }
};

// The values of rows loaded in bulk, kept in their source's own storage: a loaded row holds no cell
// until one of its values is changed.
class GridValues {
public:
    virtual ~GridValues() = default;
    virtual QVariant value(qsizetype row, int column) const = 0;
    // The value in units of 10^-scale, as decimal_value::toScaled reads it; storage that holds decimal
    // text reads it without building the value.
    virtual std::optional<std::int64_t> scaled(qsizetype row, int column, int scale) const
    {
        return decimal_value::toScaled(value(row, column), scale);
    }
    // Whether two rows hold equal values in a column (as QVariant compares them).
    virtual bool sameValue(qsizetype a, qsizetype b, int column) const { return value(a, column) == value(b, column); }

    // The same readings for a column over many rows at once, as the totals ask for them: out[i] is
    // rows[i]'s value scaled (0 where empty or not a number), or whether it differs from rows[i - 1]'s
    // (out[0] is 1). Storage whose reading per cell is cheap avoids a call per cell.
    virtual void scaledRows(std::span<const int> rows, int column, int scale, std::int64_t* out) const
    {
        for (size_t i = 0; i < rows.size(); ++i)
            out[i] = scaled(rows[i], column, scale).value_or(0);
    }
    virtual void changesInRows(std::span<const int> rows, int column, std::uint8_t* out) const
    {
        for (size_t i = 0; i < rows.size(); ++i)
            out[i] = i == 0 || !sameValue(rows[i], rows[i - 1], column);
    }
    // The same over the rows first .. first + count - 1, in order.
    virtual void changesInRange(qsizetype first, qsizetype count, int column, std::uint8_t* out) const
    {
        for (qsizetype i = 0; i < count; ++i)
            out[i] = i == 0 || !sameValue(first + i, first + i - 1, column);
    }
};

// The data rows (the rows that are not totals) in their order, by position among all rows. While every
// row is the loaded row of its own position, as after a load, they are that range and no list is made.
struct DataRows {
    std::vector<int> list;
    size_t count = 0;
    bool inLoadOrder = false;
    int operator[](size_t i) const { return inLoadOrder ? static_cast<int>(i) : list[i]; }
    size_t size() const { return count; }
};

// What a row holds besides its place: cells the model keeps (a row added or edited, or a total row
// once written to) and per-cell styles. Almost every loaded row has none.
struct RowExtra {
    QVector<QVariant> cells;
    bool hasCells = false;
    QHash<int, CellStyle> styles;  // by column
};

class ColumnSums;

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // True for a cell that shows a figure: a number (or a number column's value) shown as one, or a text
    // written as an amount ("-1.234,56", "12.5"). A figure is shown whole or as "#", never cut.
    static constexpr int FigureRole = Qt::UserRole + 40;

    // QAbstractTableModel, in view rows.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Columns.
    int cols() const { return columns_.size(); }
    void setCols(int n);
    const GridColumn& column(int c) const { return columns_[c]; }
    GridColumn& columnRef(int c) { return columns_[c]; }
    void columnChanged(int c);  // repaint after a change through columnRef
    int columnIndex(const QString& key) const;
    void moveColumn(int from, int to);

    // Rows, by position among all rows.
    int rows() const
    {
        settle();
        return static_cast<int>(src_.size());
    }
    void setRows(int n);
    QVariant value(int r, int c) const;
    void setValue(int r, int c, const QVariant& v);
    void insertRow(int at, QVector<QVariant> cells);
    void removeRow(int r);
    void clearRows();
    void load(QVector<QVector<QVariant>> data, bool append);
    // Rows 0..rows-1 and columns 0..columns-1 of `values`, read in place.
    void load(std::shared_ptr<const GridValues> values, qsizetype rows, int columns, bool append);

    // Styles.
    CellStyle cellStyle(int r, int c) const;
    void setCellStyle(int r1, int c1, int r2, int c2, const CellStyle& style);
    void clearCellStyles();
    void setBaseFont(const QFont& f);

    // Subtotals and outline.
    void subtotal(const TotalLevel& level);
    void clearSubtotals();
    const QList<TotalLevel>& levels() const { return levels_; }
    void setSubtotalPosition(SubtotalPosition p)
    {
        settle();  // totals asked for before keep the position they were asked with
        position_ = p;
    }
    SubtotalPosition subtotalPosition() const { return position_; }
    bool isTotal(int r) const { return r >= 0 && r < rows() && totalAt(r) >= 0; }
    int totalDepth(int r) const { return isTotal(r) ? totalOf(r).depth : -1; }
    void setCollapsed(int r, bool collapsed);
    void setAllCollapsed(bool collapsed);
    bool isCollapsed(int r) const { return isTotal(r) && totalOf(r).collapsed; }
    bool isRowVisible(int r) const
    {
        settle();
        return identity_ ? true : rowToView_[r] >= 0;
    }

    // Order.
    void sortRows(const QList<QPair<int, SortSetting>>& keys);

    // Display settings.
    void setMergeCells(bool on);
    bool mergeCells() const { return merge_; }
    void setEditable(bool on) { editable_ = on; }
    bool editable() const { return editable_; }
    QString displayText(int r, int c) const;
    QString shown(int c, const QString& text) const;  // the column's name for a stored text
    QString cellFormat(int r, int c) const;

    // Position of a data row among the data rows (-1 for a total row), and back.
    int dataOrdinal(int r) const;
    int rowOfDataOrdinal(int k) const;

    // Mapping between all rows and the rows the view shows (-1: hidden).
    int viewRow(int r) const
    {
        settle();
        return identity_ ? r : (r >= 0 && r < rowToView_.size() ? rowToView_[r] : -1);
    }
    int modelRow(int viewRow) const
    {
        settle();
        return identity_ ? viewRow : viewToRow_.value(viewRow, -1);
    }

    // Lays out the total rows asked for and not yet laid out, and ends the views' reset left open for
    // them (see openReset).
    void settle() const
    {
        if (pending_ || resetOpen_)
            const_cast<GridModel*>(this)->finishReset();
    }

private:
    friend class ColumnSums;
    const TotalInfo& totalOf(int r) const { return totals_[static_cast<size_t>(totalAt(r))]; }
    TotalInfo& totalOf(int r) { return totals_[static_cast<size_t>(totalAt(r))]; }
    // A row's index into extras_ and totals_ (-1: none); see extra_ and src_.
    int extraAt(int r) const { return extra_.empty() ? -1 : extra_[static_cast<size_t>(r)]; }
    int totalAt(int r) const
    {
        const int s = src_[static_cast<size_t>(r)];
        return s <= -2 ? -2 - s : -1;
    }
    const RowExtra* extraOf(int r) const
    {
        const int e = extraAt(r);
        return e < 0 ? nullptr : &extras_[static_cast<size_t>(e)];
    }
    RowExtra& ensureExtra(int r);
    bool hasStyles(int r) const
    {
        const RowExtra* x = extraOf(r);
        return x && !x->styles.isEmpty();
    }
    // A row's value at column c, wherever it is kept.
    QVariant cellValue(int r, int c) const;
    QVariant totalValue(int t, int c) const;
    QVariant captionOf(const TotalInfo& t) const;
    std::optional<std::int64_t> cellScaled(int r, int c, int scale) const;
    bool sameCell(int a, int b, int c) const;
    // The rows of values_ that the data rows read column c from; false when one of them holds its own.
    bool loadedRows(const DataRows& data, int c, std::vector<int>& out) const;
    void appendRow(int src, int extra, int total);
    void insertRowAt(int at, int src, int extra, int total);
    void eraseRow(int r);
    void forgetRows();  // every row with its extras and totals
    DataRows dataRows() const;

    void rebuildTotals();
    void layOutTotals();
    // Begins a reset of the views that stays open until settle(), so that what follows (a load, total
    // levels) is told to them once; nothing if one is open already.
    void openReset();
    // Begins a reset ended by the caller's endResetModel, or takes over the one left open.
    void beginRowsReset();
    void keepResetOpen();  // after beginRowsReset: the reset is ended by settle()
    void finishReset();
    QList<int> nestingOrder() const;
    void addSums(int level, const QList<int>& columns);
    std::shared_ptr<ColumnSums> cachedSums(int c);  // null when the column's sums must be read again
    std::shared_ptr<ColumnSums> sumsOf(int c, const DataRows& data);
    const std::vector<std::uint8_t>& groupStartsOf(int c, const DataRows& data);
    void dataChangedInRows() { ++dataVersion_; }
    void computeVisibility();
    void shiftTotals(int at, int delta);
    bool isMergedAway(int r, int c) const;
    // Copies loaded values into the row's held cells (before the columns change shape, or before a
    // row is edited); a total row's computed values likewise.
    void ownCells(int r);
    void ownAllCells();

    QList<GridColumn> columns_;
    // Per row: >= 0, the row of values_ it reads; -1, a data row holding its own cells; <= -2, a total
    // row, whose index into totals_ is -2 - the entry.
    std::vector<int> src_;
    // Per row, the index into extras_ (-1 for none); kept empty while every entry is -1, as after a
    // load: a loaded row then costs one integer.
    std::vector<int> extra_;
    std::vector<RowExtra> extras_;
    std::vector<TotalInfo> totals_;
    // Per level, where its total rows show their caption (or the group's value), as the last layout
    // found it; -1: nowhere.
    std::vector<int> captionColumns_;
    std::vector<QVariant> heldCaptions_;  // captions of groups whose first row holds its own cells
    QHash<int, ColumnTotals> totalSums_;  // by column
    std::shared_ptr<const GridValues> values_;
    int valuesCols_ = 0;
    QList<TotalLevel> levels_;
    SubtotalPosition position_ = SubtotalPosition::Above;
    bool identity_ = true;
    QVector<int> viewToRow_;
    QVector<int> rowToView_;
    bool merge_ = false;
    bool editable_ = false;
    QFont baseFont_;
    // Column values read for the sums and runs of equal values read for grouping, kept while no data
    // row changes (grouping asks for one level and one column at a time).
    QHash<int, std::shared_ptr<ColumnSums>> sums_;
    QHash<int, std::vector<std::uint8_t>> starts_;
    quint64 dataVersion_ = 0;
    quint64 sumsVersion_ = ~quint64(0);
    quint64 totalsVersion_ = ~quint64(0);  // dataVersion_ when the totals were built
    // Total rows asked for and not laid out yet (see settle), and whether the views' reset is still open.
    bool pending_ = false;
    bool resetOpen_ = false;
    bool settling_ = false;
};
