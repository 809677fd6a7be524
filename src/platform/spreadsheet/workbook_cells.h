#pragma once

#include "platform/spreadsheet/workbook.h"

#include <QString>
#include <functional>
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
// Raises Error when `book` already holds kMaxSheets sheets and the file names one more.
void checkSheetCount(const FileBook& book, const QString& path);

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

// An OpenFormula expression ("of:=SUM([.A1:.B2];['Hoja 1'.C3])") in the form xlsx files use
// ("SUM(A1:B2,'Hoja 1'!C3)").
QString fromOpenFormula(const QString& f);

}  // namespace spreadsheet::cells
