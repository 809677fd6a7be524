#pragma once

#include "platform/spreadsheet/formula_engine.h"
#include "platform/spreadsheet/formula_eval.h"

#include <QHash>

#include <array>
#include <bit>
#include <cstdlib>
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace spreadsheet {

// Storage and dependency graph of the engine, shared by its files.
namespace engine_detail {

using Key = std::uint64_t;
inline Key keyOf(int sheet, int row, int col)
{
    return (Key(sheet) << 34) | (Key(row) << 14) | Key(col);
}
inline int sheetOf(Key k)
{
    return int(k >> 34);
}
inline int rowOf(Key k)
{
    return int((k >> 14) & 0xFFFFF);
}
inline int colOf(Key k)
{
    return int(k & 0x3FFF);
}

// `bytes`, a multiple of 2 MB, aligned to 2 MB and advised for huge pages; freed with std::free.
void* largeRegion(std::size_t bytes);

// An allocator for the engine's large arrays: an array of 2 MB or more lies in memory the kernel may back
// with huge pages, which spares a million-formula workbook most of its page faults and address
// translations; smaller ones come from the general allocator.
template <typename T>
struct LargeArrayAllocator {
    using value_type = T;
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;
    LargeArrayAllocator() = default;
    template <typename U>
    LargeArrayAllocator(const LargeArrayAllocator<U>&)
    {
    }
    static bool large(std::size_t n) { return n * sizeof(T) >= kHugePage; }
    T* allocate(std::size_t n)
    {
        if (!large(n))
            return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(largeRegion((n * sizeof(T) + kHugePage - 1) / kHugePage * kHugePage));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (large(n))
            std::free(p);
        else
            ::operator delete(p);
    }
    friend bool operator==(const LargeArrayAllocator&, const LargeArrayAllocator&) { return true; }
};

template <typename T>
using LargeVector = std::vector<T, LargeArrayAllocator<T>>;

struct FormulaCell;
// Where a formula is computed: its own cell, or for a cell of an array formula the array's first cell.
CellRef formulaOrigin(int row, int col, const FormulaCell& fc);

struct FormulaCell {
    std::shared_ptr<const formula::Formula> f;
    // The result the file stored, kept only where the engine cannot compute the formula and shows it
    // instead (a function it lacks, a formula it cannot read).
    std::unique_ptr<formula::Value> stored;
    // A cell of an array formula: the array's size and where the cell stands in it. Every cell holds the
    // same formula, computed at the array's first cell, and shows its own element of the result.
    int arrayRows = 0, arrayCols = 0, arrayRow = 0, arrayCol = 0;
    bool dirty = false, computing = false, circular = false;
    // Work fields of the ordering pass.
    bool onStack = false, selfLoop = false;
    int index = -1, low = 0;

    // A workbook's formula cells come by the hundred thousand as it loads: they are carved from large
    // blocks, and a freed one is kept for the next, instead of each being asked of the general allocator
    // among the texts a load makes and frees.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
};

struct Cell {
    formula::Value v;  // the constant, or the formula's last result
    std::unique_ptr<FormulaCell> fc;
};

// The cells of one column by row, in blocks of 256 rows made when a row of them is first set: finding a
// cell is two index steps, walking a range skips the blocks never used, and a cell stays where it is in
// memory for as long as it exists.
class Column {
public:
    Cell* find(int row)
    {
        const auto b = std::size_t(row >> kShift);
        if (row < 0 || b >= blocks_.size() || !blocks_[b] || !blocks_[b]->has(row & kMask))
            return nullptr;
        return &blocks_[b]->cells[std::size_t(row & kMask)];
    }
    Cell& make(int row);
    void erase(int row);
    bool empty() const { return count_ == 0; }
    int firstRow() const;
    int lastRow() const;

    // fn(row, cell) for every cell of rows r0..r1, in row order.
    template <typename Fn>
    void forEach(int r0, int r1, Fn&& fn)
    {
        r0 = std::max(r0, 0);
        for (std::size_t b = std::size_t(r0 >> kShift); b < blocks_.size() && int(b << kShift) <= r1; ++b) {
            Block* block = blocks_[b].get();
            if (!block)
                continue;
            for (int w = 0; w < kWords; ++w) {
                std::uint64_t bits = block->used[w];
                while (bits) {
                    const int i = w * 64 + std::countr_zero(bits);
                    bits &= bits - 1;
                    const int row = int(b << kShift) + i;
                    if (row < r0)
                        continue;
                    if (row > r1)
                        return;
                    fn(row, block->cells[std::size_t(i)]);
                }
            }
        }
    }
    template <typename Fn>
    void forEach(Fn&& fn)
    {
        forEach(0, std::numeric_limits<int>::max(), std::forward<Fn>(fn));
    }
    template <typename Fn>
    void forEach(Fn&& fn) const
    {
        const_cast<Column*>(this)->forEach([&fn](int row, const Cell& x) { fn(row, x); });
    }

private:
    static constexpr int kShift = 8, kMask = (1 << kShift) - 1, kWords = (1 << kShift) / 64;
    struct Block {
        std::array<Cell, 1 << kShift> cells;
        std::uint64_t used[kWords] = {};
        int count = 0;
        bool has(int i) const { return used[i >> 6] >> (i & 63) & 1; }
        // Carved from large regions, as formula cells are.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    std::vector<std::unique_ptr<Block>> blocks_;
    int count_ = 0;
};

struct Sheet {
    QString name;
    std::vector<Column> cols;
};

// A copy of the formula with `fn` applied to each of its references; the parsed original may be shared.
std::shared_ptr<const formula::Formula> rewritten(const formula::Formula& f,
                                                  const std::function<void(formula::WrittenRef&)>& fn);

}  // namespace engine_detail

struct Engine::Impl : formula::Context {
    using Key = engine_detail::Key;
    using Cell = engine_detail::Cell;
    using FormulaCell = engine_detail::FormulaCell;

    std::vector<engine_detail::Sheet> book;
    formula::SheetNames names;
    // Defined names by scope (-1 for the workbook, else the sheet) and upper-case name: the name as written
    // and its parsed expression. A name scoped to a sheet hides the workbook's of the same name there.
    std::map<std::pair<int, QString>, std::pair<QString, std::shared_ptr<const formula::Formula>>> defined;

    // Who depends on what: single cells (and the cells of small ranges) as (cell, formula) pairs; larger
    // ranges by blocks of 64 rows of one column; ranges too large for blocks (whole columns) in one list
    // that is scanned.
    // The pairs are one flat array sorted by cell up to `sortedPairs`: a workbook's load appends its
    // hundreds of thousands of pairs with no allocation each, and the first lookup sorts them in once. Pairs
    // added later wait unsorted at the end until there are enough of them to be worth merging; a removed
    // pair is marked (kRemoved, which its order ignores) and dropped at a later merge.
    static constexpr Key kRemoved = Key(1) << 63;
    struct CellReader {
        Key cell, formula;
        friend bool operator<(const CellReader& a, const CellReader& b)
        {
            return a.cell < b.cell || (a.cell == b.cell && (a.formula & ~kRemoved) < (b.formula & ~kRemoved));
        }
    };
    mutable engine_detail::LargeVector<CellReader> cellReaders;
    mutable std::size_t sortedPairs = 0, removedPairs = 0;
    void addCellReader(Key cell, Key formula);
    void removeCellReader(Key cell, Key formula);
    void settleCellReaders() const;
    // A range read by many formulas (a lookup table used by every line) is kept once with the formulas that
    // read it, and its blocks name it once: a formula copied down a long column adds one key, not an entry
    // in every block of the range.
    struct RangeReaders {
        formula::Area area;
        std::vector<Key> formulas;
    };
    struct AreaHash {
        std::size_t operator()(const formula::Area& a) const
        {
            return std::hash<std::uint64_t>()(engine_detail::keyOf(a.sheet, a.r0, a.c0) * 31 +
                                              engine_detail::keyOf(0, a.r1, a.c1));
        }
    };
    std::vector<RangeReaders> ranges;
    std::unordered_map<formula::Area, std::uint32_t, AreaHash> rangeIndex;
    QHash<Key, std::vector<std::uint32_t>> blocks;
    std::vector<std::pair<formula::Area, Key>> wide;
    std::unordered_set<Key> volatiles;
    // The areas a formula is registered for are worked out again to unregister it, rather than kept with
    // every formula: the same formula and names give the same areas, and a change of names rebuilds the
    // whole index.
    std::vector<formula::Area> areas;
    const std::vector<formula::Area>& areasOf(Key k, const FormulaCell& fc);

    // The last formula set in each column (by keyOf(sheet, 0, col)) with its text: a formula filled down
    // is recognised by its text and takes that parsed form without being parsed again. Dropped whenever
    // the sheets change, as the parsed form depends on them.
    struct LastFormula {
        int row = -1;
        QString text;
        std::shared_ptr<const formula::Formula> f;
    };
    std::unordered_map<Key, LastFormula> lastFormula;

    // The result of each array formula computed in the current pass, by its sheet and first cell: its
    // cells depend on the same inputs, so they are computed after all of them and share one result.
    std::map<std::tuple<int, int, int>, formula::Operand> arrayResults;

    QString lastStop;               // why the last recalculation stopped, if it did
    std::vector<Key> changedCells;  // since the last computation
    std::vector<Key> newFormulas;
    bool everythingChanged = false;  // too many changes to trace: the next recalculation computes every formula
    static constexpr std::size_t kMaxPendingChanges = 1 << 16;
    std::size_t lastCount = 0;
    int onDemandDepth = 0;
    static constexpr int kMaxOnDemandDepth = 2000;

    Impl();

    Cell* find(int s, int r, int c);
    const Cell* find(int s, int r, int c) const;
    Cell& make(int s, int r, int c);
    engine_detail::Column& column(int s, int c);
    Cell* find(Key k) { return find(engine_detail::sheetOf(k), engine_detail::rowOf(k), engine_detail::colOf(k)); }

    void registerFormula(Key k, FormulaCell& fc);
    void unregisterFormula(Key k, FormulaCell& fc);
    void dropFormula(int s, int r, int c);
    void rebuildIndex();
    void dependantsOf(Key k, std::vector<Key>& out) const;

    void compute(int s, int r, int c, Cell& x);
    // Computes the formulas reachable from the roots, each after what it depends on; returns how many.
    std::size_t computeFrom(const std::vector<Key>& roots);
    std::vector<Key> allFormulas() const;

    // Context
    formula::Value cell(int s, int r, int c) override;
    void forEachCell(const formula::Area& a, const std::function<void(int, int, const formula::Value&)>& fn) override;
    const formula::SheetNames& sheets() const override { return names; }
    const formula::Formula* definedName(const QString& name) override { return definedName(name, sheet); }
    const formula::Formula* definedName(const QString& name, int scope) const;
    double nowSerial() const override;
    formula::Area dataArea(int s) const override;
};

}  // namespace spreadsheet
