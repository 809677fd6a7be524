#include "platform/spreadsheet/formula_eval.h"

namespace spreadsheet::formula {

namespace {

// AND, OR and XOR over their arguments: booleans and numbers from references and arrays (text there is
// skipped), anything convertible when given directly; #VALUE! when nothing was logical.
Operand logical(Context& cx, Args& a, int kind)
{
    int trues = 0, seen = 0;
    std::optional<Err> bad;
    auto take = [&](const Value& v, bool direct) {
        if (v.isError()) {
            if (!bad)
                bad = v.err;
            return;
        }
        if (v.isNumber() || v.isBool()) {
            ++seen;
            trues += v.num != 0;
            return;
        }
        if (direct && v.isText()) {
            bool b = false;
            Err e{};
            if (!toBool(v, b, e)) {
                if (!bad)
                    bad = Err::Value;
                return;
            }
            ++seen;
            trues += b;
        }
    };
    for (const Operand& o : a) {
        if (o.kind == Operand::Val)
            take(o.v, true);
        else if (o.kind == Operand::Arr)
            for (const Value& v : o.arr->cells)
                take(v, false);
        else
            for (const Area& ar : o.areas)
                cx.forEachCell(ar, [&](int, int, const Value& v) { take(v, false); });
    }
    if (bad)
        return err(*bad);
    if (!seen)
        return err(Err::Value);
    switch (kind) {
        case 0:
            return Value::boolean(trues == seen);
        case 1:
            return Value::boolean(trues > 0);
        default:
            return Value::boolean(trues % 2 == 1);
    }
}

Operand fAnd(Context& cx, Args& a)
{
    return logical(cx, a, 0);
}
Operand fOr(Context& cx, Args& a)
{
    return logical(cx, a, 1);
}
Operand fXor(Context& cx, Args& a)
{
    return logical(cx, a, 2);
}

Operand fNot(Context& cx, Args& a)
{
    bool b = false;
    Err e{};
    if (!toBool(scalar(a[0], cx), b, e))
        return err(e);
    return Value::boolean(!b);
}

Operand fTrue(Context&, Args&)
{
    return Value::boolean(true);
}
Operand fFalse(Context&, Args&)
{
    return Value::boolean(false);
}
// IF, IFERROR, IFNA and CHOOSE evaluate only the branch they take; the evaluator handles them by name.
Operand fLazy(Context&, Args&)
{
    return err(Err::Value);
}

template <bool (*Test)(const Value&)>
Operand isFunction(Context& cx, Args& a)
{
    return Value::boolean(Test(scalar(a[0], cx)));
}

bool isNumber(const Value& v)
{
    return v.isNumber();
}
bool isText(const Value& v)
{
    return v.isText();
}
bool isLogical(const Value& v)
{
    return v.isBool();
}
bool isError(const Value& v)
{
    return v.isError();
}
bool isErr(const Value& v)
{
    return v.isError() && v.err != Err::NA;
}
bool isNA(const Value& v)
{
    return v.isError() && v.err == Err::NA;
}

Operand fIsBlank(Context& cx, Args& a)
{
    // Only a reference to an empty cell is blank; an empty text is not.
    return Value::boolean(a[0].kind == Operand::Ref && scalar(a[0], cx).isEmpty());
}

// The number of an error value, #NULL! 1 to #N/A 7; #N/A for anything that is not an error.
Operand fErrorType(Context& cx, Args& a)
{
    const Value v = scalar(a[0], cx);
    return v.isError() ? num(int(v.err) + 1) : err(Err::NA);
}

Operand fNA(Context&, Args&)
{
    return err(Err::NA);
}

}  // namespace

std::vector<FnDef> logicalFunctions()
{
    return {
        {"IF", "SI", 1, 3, fLazy},
        {"IFERROR", "SI.ERROR", 2, 2, fLazy},
        {"IFNA", "SI.ND", 2, 2, fLazy},
        {"CHOOSE", "ELEGIR", 2, 255, fLazy},
        {"AND", "Y", 1, 255, fAnd, false, kWholeAll},
        {"OR", "O", 1, 255, fOr, false, kWholeAll},
        {"XOR", "XO", 1, 255, fXor, false, kWholeAll},
        {"NOT", "NO", 1, 1, fNot},
        {"TRUE", "VERDADERO", 0, 0, fTrue},
        {"FALSE", "FALSO", 0, 0, fFalse},
        {"ISBLANK", "ESBLANCO", 1, 1, fIsBlank},
        {"ISNUMBER", "ESNUMERO", 1, 1, isFunction<isNumber>},
        {"ISTEXT", "ESTEXTO", 1, 1, isFunction<isText>},
        {"ISLOGICAL", "ESLOGICO", 1, 1, isFunction<isLogical>},
        {"ISERROR", "ESERROR", 1, 1, isFunction<isError>},
        {"ISERR", "ESERR", 1, 1, isFunction<isErr>},
        {"ISNA", "ESNOD", 1, 1, isFunction<isNA>},
        {"NA", "NOD", 0, 0, fNA},
        {"ERROR.TYPE", "TIPO.DE.ERROR", 1, 1, fErrorType},
    };
}

}  // namespace spreadsheet::formula
