#pragma once

#include "platform/spreadsheet/cell_address.h"
#include "platform/spreadsheet/formula_value.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace spreadsheet::formula {

// A reference as written in a formula. Relative parts are kept as offsets from the formula's own cell, so
// one parsed formula serves every cell it is copied to and moves with it; `$` parts are absolute.
struct WrittenRef {
    int sheet = -1;      // -1: the formula's own sheet
    int lastSheet = -1;  // a reference through several sheets (Hoja1:Hoja3!A1): the last one
    int row[2] = {0, 0}, col[2] = {0, 0};
    bool absRow[2] = {false, false}, absCol[2] = {false, false};
    bool range = false;      // written with two corners
    bool wholeCols = false;  // A:C
    bool wholeRows = false;  // 3:5
    bool broken = false;     // its target was deleted: evaluates to #REF!
    QString lostSheet;       // the name of a removed sheet it named, kept for display
};

struct Node {
    enum Kind : std::uint8_t { Num, Str, Bool, Error, Ref, Name, Func, Unary, Binary, Percent, Paren, Array, Missing };
    Kind kind = Missing;
    char32_t op = 0;  // operator of Unary/Binary: + - * / ^ & = < > (<=: 'l', >=: 'g', <>: 'n') : ' ' ,
    Err err = Err::Value;
    int fn = -1;             // function number; -1 for a function the engine does not know
    int rows = 0, cols = 0;  // array constants
    double num = 0;
    QString text;  // string literal, name, function name, or a number as written
    WrittenRef ref;
    std::vector<Node> args;
};

struct Formula {
    Node root;
    bool isVolatile = false;       // TODAY, NOW, OFFSET, INDIRECT...: computed on every recalculation
    bool unknownFunction = false;  // names a function the engine lacks
    QString unreadable;            // a file's formula this parser cannot read, kept as the file wrote it
};

// How a formula is written: the file form (English names, "," between arguments) or a Spanish user's
// typing (Spanish names, ";" between arguments and inside array rows "\").
enum class Dialect { File, Spanish };

struct SheetNames {
    std::function<int(const QString&)> indexOf;  // -1 when there is no such sheet
    std::function<QString(int)> nameOf;
};

// How deep parentheses, function calls and signs may nest in one formula: four times what Excel allows for
// functions, and far beyond working papers; a hostile file past it gets an error instead of exhausting the
// stack (parsing takes about 3 KB of stack a level, so the bound fits in any thread's stack).
constexpr int kMaxNesting = 255;

// Parses a formula (without "=") at `pos`; raises spreadsheet::Error on a syntax error or nesting deeper
// than kMaxNesting.
std::shared_ptr<Formula> parse(const QString& text, CellRef pos, const SheetNames& sheets,
                               Dialect dialect = Dialect::File);
QString print(const Formula& f, CellRef pos, const SheetNames& sheets, Dialect dialect = Dialect::File);
// A sheet name as a formula writes it: quoted when it is not a plain word.
QString quotedSheetName(const QString& name);
// A sheet name that would read as a cell reference or a boolean, and so needs quotes in a formula.
bool readsAsReference(const QString& name);
// Same structure, functions, constants and (relative) references: one parsed formula can serve both cells.
bool sameFormula(const Node& a, const Node& b);
// True when `text` is the formula `above` filled down `delta` rows: the same text but for the rows of its
// relative references, each `delta` more. The parsed form of `above` then serves `text` as it stands.
bool movedDown(QStringView above, QStringView text, int delta);
// A WrittenRef resolved at `pos` of `sheet`; false when it points outside the sheet or to a deleted target.
// A reference through several sheets resolves to its first sheet's area here.
bool resolve(const WrittenRef& r, int sheet, CellRef pos, Area& out);
// Every area of a resolved reference: one, or one per sheet of a reference through several sheets.
template <typename Fn>
bool forEachArea(const WrittenRef& r, int sheet, CellRef pos, Fn&& fn)
{
    Area a;
    if (!resolve(r, sheet, pos, a))
        return false;
    for (int s = a.sheet; s <= std::max(a.sheet, r.lastSheet); ++s) {
        a.sheet = s;
        fn(a);
    }
    return true;
}

// Function table.
int functionIndex(const QString& englishName);
QString functionName(int index);
bool functionIsVolatile(int index);
QString spanishName(const QString& english);  // the English name when there is no Spanish one
QString englishName(const QString& spanish);  // empty when `spanish` is not a Spanish name

}  // namespace spreadsheet::formula
