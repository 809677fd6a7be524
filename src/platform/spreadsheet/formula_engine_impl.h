#pragma once

#include "platform/spreadsheet/formula_engine.h"
#include "platform/spreadsheet/formula_eval.h"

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
inline int sheetOf(Key k) { return int(k >> 34); }
inline int rowOf(Key k) { return int((k >> 14) & 0xFFFFF); }
inline int colOf(Key k) { return int(k & 0x3FFF); }

struct FormulaCell {
    std::shared_ptr<const formula::Formula> f;
    std::vector<formula::Area> deps;         // the areas it was registered for
    std::optional<formula::Value> stored;
    bool dirty = false, computing = false, circular = false;
    // Work fields of the ordering pass.
    bool onStack = false, selfLoop = false;
    int index = -1, low = 0;
};

struct Cell {
    formula::Value v;                        // the constant, or the formula's last result
    std::unique_ptr<FormulaCell> fc;
};

using Column = std::map<int, Cell>;

struct Sheet {
    QString name;
    std::vector<Column> cols;
};

// A copy of the formula with `fn` applied to each of its references; the parsed original may be shared.
std::shared_ptr<const formula::Formula> rewritten(const formula::Formula& f,
                                                  const std::function<void(formula::WrittenRef&)>& fn);

} // namespace engine_detail

struct Engine::Impl : formula::Context {
    using Key = engine_detail::Key;
    using Cell = engine_detail::Cell;
    using FormulaCell = engine_detail::FormulaCell;

    std::vector<engine_detail::Sheet> book;
    formula::SheetNames names;
    std::map<QString, std::pair<QString, std::shared_ptr<const formula::Formula>>> defined;   // by upper-case name

    // Who depends on what: single cells by key; ranges by blocks of 64 rows of one column; ranges too large
    // for blocks (whole columns) in one list that is scanned.
    std::unordered_map<Key, std::vector<Key>> single;
    std::unordered_map<Key, std::vector<std::pair<formula::Area, Key>>> blocks;
    std::vector<std::pair<formula::Area, Key>> wide;
    std::unordered_set<Key> volatiles;

    std::vector<Key> changedCells;   // since the last computation
    std::vector<Key> newFormulas;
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
    const formula::Formula* definedName(const QString& name) override;
    double nowSerial() const override;
    formula::Area dataArea(int s) const override;
};

} // namespace spreadsheet
