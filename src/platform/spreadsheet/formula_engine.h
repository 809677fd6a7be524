#pragma once

#include "platform/spreadsheet/workbook.h"

#include <memory>

namespace ixion {
class model_context;
}

namespace spreadsheet {

// Cell contents and formulas of a workbook, kept in an ixion model and computed by it.
// ixion cannot rename or remove sheets, so those rebuild the model.
class Engine {
public:
    Engine();
    ~Engine();

    int sheetCount() const;
    QString sheetName(int sheet) const;
    void appendSheet(const QString& name);
    // Replaces everything with the cells of `src`, whose sheets are named `names`, and computes them. The
    // results `src` holds for its formulas are kept for those the engine cannot compute.
    void copyFrom(const ixion::model_context& src, const std::vector<std::string>& names);
    void renameSheet(int sheet, const QString& name);
    void removeSheet(int sheet);

    CellValue value(int sheet, CellRef c) const;
    bool hasFormula(int sheet, CellRef c) const;
    QString formula(int sheet, CellRef c) const;
    void setNumber(int sheet, CellRef c, double v);
    void setText(int sheet, CellRef c, const QString& text);
    void setBoolean(int sheet, CellRef c, bool b);
    void setFormula(int sheet, CellRef c, const QString& formula);
    void clear(int sheet, const CellRange& r);
    // The result a file stored for the formula at `c`, shown when ixion cannot compute that formula.
    void setStoredResult(int sheet, CellRef c, const CellValue& v);
    std::vector<std::pair<int, CellRef>> uncomputableCells() const;

    void forEachCell(int sheet, const std::function<void(const SheetCell&)>& fn) const;
    std::optional<CellRange> dataRange(int sheet) const;

    bool autoRecalc() const { return autoRecalc_; }
    void setAutoRecalc(bool on) { autoRecalc_ = on; }
    // Computes what the changes since the last computation made dirty; true when a formula was computed.
    bool recalc();
    bool recalcAll();
    std::vector<std::pair<int, CellRef>> circularCells() const;

private:
    struct Impl;
    void changed(int sheet, CellRef c);
    std::unique_ptr<Impl> d;
    bool autoRecalc_ = true;
};

} // namespace spreadsheet
