#pragma once

#include "platform/spreadsheet/workbook.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The cells of xlsx and ods files as the files hold them, read by the component itself: constants of every
// type, formulas as written with the result the file stored, shared formulas spread to their cells.
// Formats and layout are read elsewhere.
namespace spreadsheet::cells {

struct FileCell {
    CellRef ref;
    CellValue value;                 // the constant, or the stored result of a formula
    QString formula;                 // without "=", in the file form; empty for a constant
    std::optional<CellRange> array;  // an array formula's range, at its first cell
    QString numberFormat;            // the number format an ods file gives the cell; empty for none and in xlsx
};

struct FileSheet {
    QString name;
    std::vector<FileCell> cells;
    // xlsx only: the style (xf) of every cell that names one, and row heights in points, as the sheet's
    // cell data holds them.
    std::vector<std::tuple<int, int, int>> styles;  // row, column, xf
    std::vector<std::pair<int, double>> heights;
};

struct FileBook {
    std::vector<FileSheet> sheets;
    std::vector<std::pair<QString, QString>> names;  // defined names and their expressions
    // The package for the reader of formats and layout: its XML parts checked and written plainly, and in
    // xlsx without the sheets' cell data, which that reader would otherwise read a second time.
    QByteArray layoutPackage;
};

// Cells with content a workbook may bring, all its sheets together: an OpenDocument row or cell repeated
// a million times costs a few bytes in the file, and every repetition is a cell in memory.
inline constexpr size_t kMaxFileCells = 10'000'000;
// Sheets a file may hold: far beyond any working paper; a file with more is refused before they are made.
inline constexpr size_t kMaxSheets = 1024;
// Raises Error when a book already holds `sheets` = kMaxSheets sheets and the file names one more.
void checkSheetCount(size_t sheets, const QString& path);

// Raises Error once `cells` exceeds kMaxFileCells.
void checkCellCount(size_t cells, const QString& path);

// Where readXlsx hands the cells instead of keeping them in FileSheet::cells, so that a large sheet's
// cells are never all held twice: `ready` once the book's sheets, names and layout package are known,
// before the first cell; `cell` for each cell as it is read (it may move from it).
struct CellSink {
    std::function<void(const FileBook&)> ready;
    std::function<void(int sheet, FileCell&)> cell;
};

// Raise spreadsheet::Error when the file is not a readable workbook of the kind, when a cell lies beyond
// the last row or column of a sheet, or when the cells exceed kMaxFileCells.
FileBook readXlsx(const QString& path, const CellSink* sink = nullptr);
FileBook readOds(const QString& path);

// A formula cell whose file stored no result: only a computation of the workbook gives its value.
class MissingResult : public Error {
public:
    using Error::Error;
};

// One sheet of an xlsx file read row by row while its part is inflated: only the shared strings (packed
// into one buffer) and the styles' number formats are held, never the sheet whole, so a sheet of a
// million rows costs little more than its distinct texts. A formula gives the result the file stored
// with it, the value a spreadsheet program shows for it.
class SheetRows {
public:
    struct Cell {
        int col = 0;
        CellValue value;
        int style = 0;  // the cell's xf
    };
    // Raises Error when the file is not a readable xlsx workbook.
    explicit SheetRows(const QString& path);
    ~SheetRows();
    SheetRows(const SheetRows&) = delete;
    SheetRows& operator=(const SheetRows&) = delete;

    const std::vector<QString>& sheetNames() const;
    // The number format code of xf `style`; empty for General and for a style the file does not have.
    QString numberFormat(int style) const;
    // Every row of sheet `sheet` that holds a cell with a value, in the file's order, its cells in theirs:
    // `row` gets the row (from 0) and the cells (it may move from them). Raises Error on malformed data,
    // and MissingResult at a formula the file stored no result for.
    void read(int sheet, const std::function<void(int row, std::vector<Cell>& cells)>& row) const;

private:
    struct Data;
    std::unique_ptr<Data> d_;
};

// Number formats every xlsx reader knows by number without the file spelling them out; empty for others.
QString builtinNumberFormat(size_t id);

// An OpenFormula expression ("of:=SUM([.A1:.B2];['Hoja 1'.C3])") in the form xlsx files use
// ("SUM(A1:B2,'Hoja 1'!C3)").
QString fromOpenFormula(const QString& f);

}  // namespace spreadsheet::cells
