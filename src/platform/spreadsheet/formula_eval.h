#pragma once

#include "platform/spreadsheet/formula_ast.h"

#include <cmath>
#include <functional>

namespace spreadsheet::formula {

// What a formula sees of its workbook while it is computed.
class Context {
public:
    virtual ~Context() = default;
    // The value of a cell; a formula cell not yet computed in this recalculation is computed first.
    virtual Value cell(int sheet, int row, int col) = 0;
    // Every non-empty cell of the area, column by column.
    virtual void forEachCell(const Area& a, const std::function<void(int row, int col, const Value&)>& fn) = 0;
    virtual const SheetNames& sheets() const = 0;
    // The parsed expression of a defined name, or null.
    virtual const Formula* definedName(const QString& name) = 0;
    virtual double nowSerial() const = 0;
    // The smallest area holding every non-empty cell of a sheet; r0 > r1 for an empty sheet.
    virtual Area dataArea(int sheet) const = 0;

    int sheet = 0;
    CellRef pos;
    // Computing an array formula, or the arguments of a function that takes arrays (SUMPRODUCT): a range
    // given where one value is expected is taken element by element, as an array is everywhere; outside,
    // it gives the cell in the formula's own row or column.
    bool arrayMode = false;

    // What one recalculation may spend before it stops: its time, the elements of the arrays one formula
    // builds, and the text its results hold. Past any of them the recalculation stops, every formula not yet
    // computed keeps the value it had (a file's stored result), and `stopReason` says why.
    struct Budget {
        double seconds = 60;
        std::size_t arrayBytes = std::size_t(160) << 20;
        std::size_t textBytes = std::size_t(256) << 20;
    };
    Budget budget;
    QString stopReason;
    bool stopped() const { return !stopReason.isEmpty(); }
    // Counts an array of `cells` elements against the budget of the formula being computed; false (and the
    // recalculation stopped) past it.
    bool chargeArray(std::size_t cells);
    // Checks the clock now and then (every few thousand calls); false once the time is spent.
    bool inTime();
    void stop(const QString& reason);
    // Work fields of the budget, set by the recalculation.
    std::int64_t startedNs = 0;
    std::size_t arrayBytesUsed = 0, textBytesUsed = 0;
    unsigned ticks = 0;
    // Where the outermost computation began on this thread's stack, and whether the evaluator has gone so
    // deep below it (nested formulas and cells computed on demand inside one another) that it must stop
    // with an error rather than overflow the stack.
    const char* stackStart = nullptr;
    bool stackExhausted() const;
    // Names being evaluated inside one another: a name defined through itself stops at the bound.
    int nameDepth = 0;
    static constexpr int kMaxNameDepth = 64;
};

Operand evaluate(const Node& n, Context& cx);
// The value a cell shows for an operand: a reference gives the cell it crosses in the formula's row or column.
Value cellResult(const Operand& o, Context& cx);

// The element (row, col) of an array formula's result for the cell that shows it: a single row or column
// repeats along the other side, a cell beyond the result gets #N/A.
Value arrayElement(const Operand& o, Context& cx, int row, int col);

// Whether this thread's stack has grown so far below `start` (an address on it) that deeper recursion
// could overflow it: the thread's stack size less a margin.
bool stackBeyondBudget(const char* start);

// Conversions as Excel makes them for an argument that wants one value.
Value scalar(const Operand& o, Context& cx);
// Number from a value: empty 0, TRUE 1, text read as a number, otherwise #VALUE!.
bool toNumber(const Value& v, double& out, Err& err);
QString toText(const Value& v);
bool toBool(const Value& v, bool& out, Err& err);
// Compares two values as the comparison operators do: numbers < text < booleans, text without case.
int compareValues(const Value& a, const Value& b);

// The longest text a value may hold; a formula whose result would be longer gives #VALUE!.
constexpr qsizetype kMaxTextLength = 32767;

// A number from text as arithmetic reads it: a number ("1,234.5", "10%"), a date ("2024-03-15",
// "15/03/2024", "2024/3/15"), a time ("12:30", "8:05:30 PM") or both; nullopt for other text.
std::optional<double> serialOrNumberFromText(const QString& text);
// The date and time parts of a text that reads as a date or time: has the date part (or the time part).
struct DateTimeText {
    double serial = 0;
    bool hasDate = false, hasTime = false;
};
std::optional<DateTimeText> dateTimeFromText(const QString& text);

// Whether an operand is taken element by element where a function or operator expects one value: an array
// of several elements always, a range of several cells only in array mode.
bool spreads(const Operand& o, const Context& cx);

// The values of an operand as a grid (a single value is a 1x1 grid), for lookups and array arithmetic.
struct Grid {
    int rows = 1, cols = 1;
    std::function<Value(int, int)> at;
};
Grid gridOf(const Operand& o, Context& cx);

// A function's arguments, kept inline for the usual few: no allocation per call.
using Args = QVarLengthArray<Operand, 4>;
using Fn = Operand (*)(Context& cx, Args& args);
// Arguments that take a range or an array whole, by position: bit i for argument i; past 31 arguments the
// last two bits repeat (the pairs of SUMIFS, the lists of SUM). Every other argument takes one value: given
// an array there (or a range while computing arrays), the function is computed for each element and gives
// an array of the results.
constexpr std::uint32_t kWholeAll = 0xFFFFFFFFu;
constexpr std::uint32_t whole(int i)
{
    return std::uint32_t(1) << i;
}
struct FnDef {
    const char* name;
    const char* spanish;  // null when the name is the same
    int minArgs, maxArgs;
    Fn fn;
    bool isVolatile = false;
    std::uint32_t wholeArgs = 0;
    // Its arguments are computed as arrays even outside an array formula (SUMPRODUCT).
    bool forceArray = false;
    bool takesWhole(qsizetype i) const { return (wholeArgs >> (i < 32 ? i : 30 + i % 2)) & 1; }
};
const FnDef& functionDef(int index);

// Groups of the function library, one file each.
std::vector<FnDef> mathFunctions();
std::vector<FnDef> statisticalFunctions();
std::vector<FnDef> logicalFunctions();
std::vector<FnDef> lookupFunctions();
std::vector<FnDef> textFunctions();
std::vector<FnDef> dateFunctions();
std::vector<FnDef> financialFunctions();

// Helpers shared by the groups.
inline Operand err(Err e)
{
    return Operand(Value::error(e));
}
inline Operand num(double v)
{
    return std::isfinite(v) ? Operand(Value::number(v)) : err(Err::Num);
}
// Calls fn for every number the arguments hold as SUM counts them: numbers, booleans and numeric text given
// directly; only numbers from references and arrays. Returns the first error met, if any.
std::optional<Err> forEachNumber(Context& cx, Args& args, const std::function<void(double)>& fn);
// Half away from zero on the number's 15 significant decimal digits, as ROUND does.
double roundHalfAway(double x, int digits);
// One numeric argument; false with `e` set when it is not a number.
bool numberArg(Context& cx, const Operand& o, double& out, Err& e);
bool textArg(Context& cx, const Operand& o, QString& out, Err& e);
// An optional argument: absent or written empty.
inline bool given(const Args& args, size_t i)
{
    return qsizetype(i) < args.size() && !(args[qsizetype(i)].kind == Operand::Val && args[qsizetype(i)].v.isEmpty());
}
// The part of an area that holds cells, so that whole columns are walked only as far as data goes.
Area usedPart(Context& cx, const Area& a);
// Criteria of SUMIF/COUNTIF: ">=100", "<>", "a*", "~*", a number or a cell.
struct Criterion {
    char op = '=';  // = ! < > l(<=) g(>=)
    Value v;
    bool wildcard = false;
    bool matches(const Value& cell) const;
};
Criterion criterionOf(const Value& v);
bool wildcardMatch(const QString& pattern, const QString& text);  // * ? and ~ escapes, without case

}  // namespace spreadsheet::formula
