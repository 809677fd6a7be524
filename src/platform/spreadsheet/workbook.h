#pragma once

#include "platform/spreadsheet/cell_address.h"
#include "platform/spreadsheet/cell_format.h"
#include "platform/spreadsheet/number_format.h"

#include <QLocale>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace spreadsheet {

// Raised by the component where an operation cannot be done (bad sheet name, unreadable file, invalid formula).
// The text is meant for the user.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit Error(const QString& text)
        : std::runtime_error(text.toStdString())
    {
    }
    QString text() const { return QString::fromStdString(what()); }
};

enum class CellKind { Empty, Number, Text, Boolean, Error };

struct CellValue {
    CellKind kind = CellKind::Empty;
    double number = 0;
    QString text;  // the text of a Text cell, or the error code ("#DIV/0!") of an Error cell
    bool boolean = false;
};

// What a printout of the sheet needs. Margins in inches; header and footer texts use the usual &-codes,
// "&G" marking where the picture of that part goes.
struct PageSetup {
    double leftMargin = 0.7, rightMargin = 0.7, topMargin = 0.75, bottomMargin = 0.75;
    double headerMargin = 0.3, footerMargin = 0.3;
    bool landscape = false;
    QString leftHeader, centerHeader, rightHeader, leftFooter, centerFooter, rightFooter;
    QString leftHeaderPicture, centerHeaderPicture, rightHeaderPicture;  // picture files
    QString leftFooterPicture, centerFooterPicture, rightFooterPicture;
    friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

struct SheetCell {
    CellRef ref;
    CellValue value;  // for a formula, its last computed result
    QString formula;  // without the leading "="; empty when the cell holds no formula
    // The range of the array formula whose first cell this is; its other cells come with values only.
    std::optional<CellRange> array;
};

// Column widths are in characters of the default font (the xlsx unit); row heights in points.
inline constexpr double kDefaultColumnWidth = 8.43;
inline constexpr double kDefaultRowHeight = 15.0;

class Engine;

// A workbook of named sheets: cell contents and formulas (kept and computed by the formula engine), cell
// formats, column widths, row heights, merged ranges, print area and page set-up. Sheets are numbered from 0.
// Every change is announced to the listeners, which is how views stay current.
class Workbook {
public:
    struct Change {
        enum Kind { Cells, Layout, Sheets } kind;
        int sheet = -1;  // -1: every sheet
        CellRange range;
    };
    using Listener = std::function<void(const Change&)>;

    Workbook();  // one empty sheet
    ~Workbook();
    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;

    int sheetCount() const;
    QString sheetName(int sheet) const;
    int sheetIndex(const QString& name) const;  // -1 when there is none
    void setSheetName(int sheet, const QString& name);
    int addSheet(const QString& name = {});
    void removeSheet(int sheet);
    void setSheetCount(int count);  // adds sheets at the end or removes the last ones

    CellValue value(int sheet, CellRef c) const;
    bool hasFormula(int sheet, CellRef c) const;
    QString formula(int sheet, CellRef c) const;                                   // without "="
    QString entry(int sheet, CellRef c, const QLocale& locale = QLocale()) const;  // as a user would type it
    FormattedText displayed(int sheet, CellRef c, const QLocale& locale = QLocale()) const;
    QString displayText(int sheet, CellRef c, const QLocale& locale = QLocale()) const
    {
        return displayed(sheet, c, locale).text;
    }

    void setNumber(int sheet, CellRef c, double v);
    void setText(int sheet, CellRef c, const QString& text);
    void setBoolean(int sheet, CellRef c, bool b);
    // The formula text is read with "." as decimal point and "," between arguments whatever the locale,
    // as formulas are stored. Raises Error when the text is not a formula.
    void setFormula(int sheet, CellRef c, const QString& formula);
    // A formula read from a file with the result the file stored for it. The formula engine lacks some
    // functions; a formula using one keeps showing this result.
    // A formula the engine cannot read (a syntax it lacks, nesting past its bound) is kept as written, with
    // the stored result, and saved again as it was.
    void setFormula(int sheet, CellRef c, const QString& formula, const CellValue& stored);
    // An array formula over `range` ({=...} in a spreadsheet program): each cell shows its element of the
    // result. Raises Error when the text is not a formula.
    void setArrayFormula(int sheet, const CellRange& range, const QString& formula);
    // The range of the array formula holding `c`, if any.
    std::optional<CellRange> arrayRange(int sheet, CellRef c) const;
    // A leading "=" makes a formula, a leading "'" forces text, a number in the locale's notation is a number.
    // With a Spanish locale a formula may use Spanish function names and ";" between arguments; it is
    // stored in the file form, and entry() gives it back in the Spanish form.
    void setEntry(int sheet, CellRef c, const QString& typed, const QLocale& locale = QLocale());
    void clearContents(int sheet, const CellRange& r);
    void clearFormats(int sheet, const CellRange& r);

    // Inserts or deletes whole rows or columns: cells, formats, sizes, merges and the print area move, and
    // every formula's references follow them; a reference to a deleted cell becomes #REF!.
    void insertRows(int sheet, int row, int count);
    void deleteRows(int sheet, int row, int count);
    void insertColumns(int sheet, int col, int count);
    void deleteColumns(int sheet, int col, int count);

    // Every non-empty cell of the sheet, column by column.
    void forEachCell(int sheet, const std::function<void(const SheetCell&)>& fn) const;
    // Smallest range that holds every value, formula and format of the sheet; nullopt for an empty sheet.
    std::optional<CellRange> usedRange(int sheet) const;

    const CellFormat& format(int sheet, CellRef c) const;
    // Lays `layer` over every cell of the range; its inner edges become the borders between the cells.
    void applyFormat(int sheet, const CellRange& r, const CellFormat& layer);
    void forEachFormat(int sheet, const std::function<void(CellRef, const CellFormat&)>& fn) const;

    double columnWidth(int sheet, int col) const;
    void setColumnWidth(int sheet, int col, double chars);
    const std::map<int, double>& columnWidths(int sheet) const;
    double rowHeight(int sheet, int row) const;
    void setRowHeight(int sheet, int row, double points);
    const std::map<int, double>& rowHeights(int sheet) const;

    const std::vector<CellRange>& merges(int sheet) const;
    void merge(int sheet, const CellRange& r);  // an overlapping merge is replaced
    void unmerge(int sheet, const CellRange& r);
    std::optional<CellRange> mergeAt(int sheet, CellRef c) const;

    std::optional<CellRange> printArea(int sheet) const;
    void setPrintArea(int sheet, std::optional<CellRange> area);
    const PageSetup& pageSetup(int sheet) const;
    void setPageSetup(int sheet, const PageSetup& setup);

    bool autoRecalc() const;
    // With automatic recalculation off, changes only mark their dependants; recalc() computes them.
    void setAutoRecalc(bool on);
    void recalc();
    void recalcAll();
    // Formula cells in a reference cycle; their value is an error, never an endless computation.
    std::vector<std::pair<int, CellRef>> circularCells() const;
    // Formula cells the engine could not compute at the last full computation (a function it lacks); they
    // show the result stored in the file they came from, or #NAME?.
    std::vector<std::pair<int, CellRef>> uncomputableCells() const;
    // Why the last recalculation stopped before its end (it ran out of time or memory), in the user's words;
    // empty when it finished. The formulas it did not reach keep their values.
    QString recalcStopped() const;
    // Limits of one recalculation: seconds, bytes of the arrays one formula builds, bytes of result texts.
    void setRecalcBudget(double seconds, std::size_t arrayBytes, std::size_t textBytes);

    int addListener(Listener fn);
    void removeListener(int id);

    // An error constant, as files store them ("#N/A").
    void setError(int sheet, CellRef c, const QString& code);
    // Workbook-level defined names, usable in formulas; the expression is a formula without "=".
    void setDefinedName(const QString& name, const QString& expression);
    std::vector<std::pair<QString, QString>> definedNames() const;

private:
    struct SheetData;
    SheetData& data(int sheet);
    const SheetData& data(int sheet) const;
    void checkSheet(int sheet) const;
    void checkName(const QString& name, int except) const;
    void contentChanged(int sheet, const CellRange& r);
    void shiftLines(bool rows, bool insert, int sheet, int at, int count);
    void notify(const Change& ch) const;

    std::unique_ptr<Engine> engine_;
    std::vector<std::unique_ptr<SheetData>> sheets_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
};

}  // namespace spreadsheet
