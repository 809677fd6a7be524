#pragma once

#include "platform/spreadsheet/formula_ast.h"
#include "platform/spreadsheet/workbook.h"

#include <memory>

namespace spreadsheet {

// Rows (or columns) [at, at+count) inserted or deleted on one sheet, and where that puts what stood there.
struct LineShift {
    int sheet;
    bool rows;
    bool insert;
    int at;
    int count;

    // Where index i goes; -1 when it is deleted or pushed off the sheet.
    int move(int i) const;
    // A span a..b: it grows with an insertion inside it and loses a deleted part; false when nothing is left.
    bool moveSpan(int& a, int& b) const;
};

// Cell contents and formulas of a workbook, and their computation. Formulas are parsed once; an edit
// recomputes only the formulas that depend on it, in dependency order; a reference cycle gives an error on
// its cells instead of an endless computation; volatile formulas (TODAY, NOW, OFFSET, INDIRECT) are
// recomputed on every recalculation.
class Engine {
public:
    Engine();
    ~Engine();

    int sheetCount() const;
    QString sheetName(int sheet) const;
    void appendSheet(const QString& name);
    // Formulas follow the sheet by its position, so they show the new name.
    void renameSheet(int sheet, const QString& name);
    // A reference to the removed sheet keeps its text and gives #REF!.
    void removeSheet(int sheet);

    CellValue value(int sheet, CellRef c) const;
    bool hasFormula(int sheet, CellRef c) const;
    QString formula(int sheet, CellRef c, formula::Dialect dialect = formula::Dialect::File) const;
    void setNumber(int sheet, CellRef c, double v);
    void setText(int sheet, CellRef c, const QString& text);
    void setBoolean(int sheet, CellRef c, bool b);
    // An error value typed or stored as a cell's constant (#N/A).
    void setError(int sheet, CellRef c, const QString& code);
    // Raises Error when the text is not a formula; the cell is then left as it was.
    void setFormula(int sheet, CellRef c, const QString& formula, formula::Dialect dialect = formula::Dialect::File);
    void clear(int sheet, const CellRange& r);
    // The result a file stored for the formula at `c`: shown while the formula is not computed, and kept
    // when it names a function the engine lacks.
    void setStoredResult(int sheet, CellRef c, const CellValue& v);
    // A formula a file holds that the parser cannot read: kept as written (and so saved again as it was),
    // showing the result the file stored, or #N/A without one; it is listed among the uncomputable cells.
    void setUnreadableFormula(int sheet, CellRef c, const QString& formula, const CellValue& stored);
    // An array formula over `range`: computed once at its first cell, each cell shows its element of the
    // result (a single row or column repeats along the other side; #N/A beyond the result). Raises Error
    // when the text is not a formula or the range holds more than kMaxArrayCells.
    void setArrayFormula(int sheet, const CellRange& range, const QString& formula);
    static constexpr std::int64_t kMaxArrayCells = 1'000'000;
    // The whole range of the array formula holding `c`, if any.
    std::optional<CellRange> arrayRange(int sheet, CellRef c) const;
    std::vector<std::pair<int, CellRef>> uncomputableCells() const;

    // A defined name; `expression` as a formula without "=". "Hoja1!Tipo" names Tipo scoped to sheet Hoja1,
    // which its formulas see instead of the workbook's Tipo. Raises Error for a sheet the book lacks.
    void setDefinedName(const QString& name, const QString& expression);
    // Names scoped to a sheet come as "Hoja1!Tipo".
    std::vector<std::pair<QString, QString>> definedNames() const;

    // Moves the cells of the sheet and rewrites every reference to them, on every sheet and in defined
    // names: a reference to a deleted cell becomes #REF!, a range loses the deleted part and grows with
    // rows or columns inserted inside it.
    void shift(const LineShift& s);

    void forEachCell(int sheet, const std::function<void(const SheetCell&)>& fn) const;
    std::optional<CellRange> dataRange(int sheet) const;

    bool autoRecalc() const { return autoRecalc_; }
    void setAutoRecalc(bool on) { autoRecalc_ = on; }
    // Computes what the changes since the last computation made dirty; true when a formula was computed.
    bool recalc();
    bool recalcAll();
    std::vector<std::pair<int, CellRef>> circularCells() const;
    // What one recalculation may spend: its time, the array elements one formula builds (in bytes), and the
    // text its results hold (in bytes). Past any of them it stops; the formulas it had not computed keep
    // their values (a file's stored results), and recalcStopped() says where and why, in the user's words.
    void setRecalcBudget(double seconds, std::size_t arrayBytes, std::size_t textBytes);
    QString recalcStopped() const;
    // Formula cells computed by the last recalculation, in the order they were computed.
    std::size_t lastRecalcCount() const;

    struct Impl;  // storage and dependency graph, shared by the engine's files

private:
    void changed(int sheet, CellRef c);
    std::unique_ptr<Impl> d;
    bool autoRecalc_ = true;
};

}  // namespace spreadsheet
