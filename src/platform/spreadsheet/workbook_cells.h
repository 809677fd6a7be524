#pragma once

#include "platform/spreadsheet/workbook.h"

#include <QString>
#include <optional>
#include <vector>

// The cells of xlsx and ods files as the files hold them, read by the component itself: constants of every
// type, formulas as written with the result the file stored, shared formulas spread to their cells.
// Formats and layout are read elsewhere.
namespace spreadsheet::cells {

struct FileCell {
    CellRef ref;
    CellValue value;            // the constant, or the stored result of a formula
    QString formula;            // without "=", in the file form; empty for a constant
    std::optional<CellRange> array;   // an array formula's range, at its first cell
    QString numberFormat;       // the number format an ods file gives the cell; empty for none and in xlsx
};

struct FileSheet {
    QString name;
    std::vector<FileCell> cells;
    // xlsx only: the style (xf) of every cell that names one, and row heights in points, as the sheet's
    // cell data holds them.
    std::vector<std::tuple<int, int, int>> styles;   // row, column, xf
    std::vector<std::pair<int, double>> heights;
};

struct FileBook {
    std::vector<FileSheet> sheets;
    std::vector<std::pair<QString, QString>> names;   // defined names and their expressions
    // xlsx only: the package without its sheets' cell data, for the reader of formats and layout, which
    // would otherwise read every cell a second time.
    QByteArray layoutPackage;
};

// Raise spreadsheet::Error when the file is not a readable workbook of the kind.
FileBook readXlsx(const QString& path);
FileBook readOds(const QString& path);

// An OpenFormula expression ("of:=SUM([.A1:.B2];['Hoja 1'.C3])") in the form xlsx files use
// ("SUM(A1:B2,'Hoja 1'!C3)").
QString fromOpenFormula(const QString& f);

} // namespace spreadsheet::cells
