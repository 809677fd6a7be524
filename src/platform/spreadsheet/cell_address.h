#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace spreadsheet {

// Zero-based row and column of a cell; the text forms ("C12", "E1:K25") are one-based as users write them.
struct CellRef {
    int row = 0;
    int col = 0;
    friend bool operator==(const CellRef&, const CellRef&) = default;
};

struct CellRange {
    CellRef first;
    CellRef last;
    CellRange() = default;
    CellRange(CellRef a)
        : first(a),
          last(a)
    {
    }
    CellRange(CellRef a, CellRef b);
    bool contains(CellRef c) const;
    int rowCount() const { return last.row - first.row + 1; }
    int colCount() const { return last.col - first.col + 1; }
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

// Spreadsheet limits, the same as the xlsx format's.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxCols = 16384;

QString columnLetters(int col);
std::optional<int> columnFromLetters(QStringView letters);
QString addressText(CellRef c);
QString rangeText(const CellRange& r);

// Reads "C12", "$C$12", "E1:K25" (either order of the corners); nullopt for anything else or out of limits.
std::optional<CellRef> parseAddress(QStringView text);
std::optional<CellRange> parseRange(QStringView text);

}  // namespace spreadsheet
