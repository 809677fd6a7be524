#pragma once

#include <QString>
#include <QVarLengthArray>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace spreadsheet::formula {

// The seven error values of spreadsheet formulas.
enum class Err : std::uint8_t { Null, Div0, Value, Ref, Name, Num, NA };

QString errorText(Err e);
std::optional<Err> errorFromText(QStringView text);

// One value a cell holds or a formula computes. A boolean keeps 0 or 1 in `num`.
struct Value {
    enum Type : std::uint8_t { Empty, Number, Text, Bool, Error };
    Type type = Empty;
    Err err = Err::Value;
    double num = 0;
    QString text;

    static Value number(double v) { return Value{Number, Err::Value, v, {}}; }
    static Value string(QString s) { return Value{Text, Err::Value, 0, std::move(s)}; }
    static Value boolean(bool b) { return Value{Bool, Err::Value, b ? 1.0 : 0.0, {}}; }
    static Value error(Err e) { return Value{Error, e, 0, {}}; }
    bool isError() const { return type == Error; }
    bool isNumber() const { return type == Number; }
    bool isText() const { return type == Text; }
    bool isBool() const { return type == Bool; }
    bool isEmpty() const { return type == Empty; }
    friend bool operator==(const Value&, const Value&) = default;
};

// A rectangle of one sheet, resolved to absolute rows and columns.
struct Area {
    int sheet = 0;
    int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    int rows() const { return r1 - r0 + 1; }
    int cols() const { return c1 - c0 + 1; }
    bool contains(int s, int r, int c) const { return s == sheet && r >= r0 && r <= r1 && c >= c0 && c <= c1; }
    friend bool operator==(const Area&, const Area&) = default;
};

struct Matrix {
    int rows = 0, cols = 0;
    std::vector<Value> cells;  // row by row
    const Value& at(int r, int c) const { return cells[std::size_t(r) * cols + c]; }
};

// What an expression evaluates to: a value, a reference (one or more areas, kept as a reference so that
// functions such as SUM, ROW or OFFSET see cells rather than values) or an array.
struct Operand {
    enum Kind : std::uint8_t { Val, Ref, Arr };
    Kind kind = Val;
    Value v;
    QVarLengthArray<Area, 1> areas;  // almost always one: kept inline, no allocation per reference
    std::shared_ptr<const Matrix> arr;

    Operand() = default;
    Operand(Value x)
        : v(std::move(x))
    {
    }
    static Operand ref(Area a)
    {
        Operand o;
        o.kind = Ref;
        o.areas.push_back(a);
        return o;
    }
    static Operand array(std::shared_ptr<const Matrix> m)
    {
        Operand o;
        o.kind = Arr;
        o.arr = std::move(m);
        return o;
    }
    bool isError() const { return kind == Val && v.isError(); }
};

// Excel's text form of a number in a General cell: up to 15 significant digits, exponent beyond them.
QString numberText(double v);
// A number in the plain form files and formulas store ("12", "-1.5E+3"), read without the locale
// machinery of QString::toDouble, which dominates loading large sheets; nullopt for anything else.
std::optional<double> plainNumber(QStringView text);
// A number written in text ("12", " 1.5e3 ", "-4", "10%", "1,234.5"); nullopt when the text is not one.
std::optional<double> numberFromText(const QString& text);

}  // namespace spreadsheet::formula
