#include "platform/spreadsheet/formula_eval.h"

#include <pthread.h>
#include <QHash>
#include <algorithm>
#include <chrono>

namespace spreadsheet::formula {

namespace {

int typeRank(Value::Type t)
{
    switch (t) {
        case Value::Text:
            return 1;
        case Value::Bool:
            return 2;
        default:
            return 0;
    }
}

Value arithmetic(char32_t op, const Value& a, const Value& b)
{
    double x = 0, y = 0;
    Err e{};
    if (!toNumber(a, x, e) || !toNumber(b, y, e))
        return Value::error(e);
    double r = 0;
    switch (op) {
        case '+':
            r = x + y;
            break;
        case '-':
            r = x - y;
            break;
        case '*':
            r = x * y;
            break;
        case '/':
            if (y == 0)
                return Value::error(Err::Div0);
            r = x / y;
            break;
        case '^':
            if (x == 0 && y == 0)
                return Value::error(Err::Num);
            if (x == 0 && y < 0)
                return Value::error(Err::Div0);
            r = std::pow(x, y);
            break;
    }
    if (!std::isfinite(r))
        return Value::error(Err::Num);
    // Sums of decimals such as 0.1+0.2 land one unit of the last place away from the decimal result; like
    // Excel, a difference below 15 significant digits of the operands is taken as zero.
    if ((op == '+' || op == '-') && r != 0 && std::fabs(r) < std::max(std::fabs(x), std::fabs(y)) * 1e-15)
        r = 0;
    return Value::number(r);
}

Value compare(char32_t op, const Value& a, const Value& b)
{
    if (a.isError())
        return a;
    if (b.isError())
        return b;
    const int c = compareValues(a, b);
    bool r = false;
    switch (op) {
        case '=':
            r = c == 0;
            break;
        case 'n':
            r = c != 0;
            break;
        case '<':
            r = c < 0;
            break;
        case '>':
            r = c > 0;
            break;
        case 'l':
            r = c <= 0;
            break;
        case 'g':
            r = c >= 0;
            break;
    }
    return Value::boolean(r);
}

Value applyBinary(char32_t op, const Value& a, const Value& b)
{
    switch (op) {
        case '&':
            if (a.isError())
                return a;
            if (b.isError())
                return b;
            return Value::string(toText(a) + toText(b));
        case '+':
        case '-':
        case '*':
        case '/':
        case '^':
            return arithmetic(op, a, b);
        default:
            return compare(op, a, b);
    }
}

// Element (r, c) of a grid met with a larger one: a single row or column repeats, beyond it #N/A.
Value element(const Grid& g, int r, int c)
{
    const int rr = g.rows == 1 ? 0 : r, cc = g.cols == 1 ? 0 : c;
    if (rr >= g.rows || cc >= g.cols)
        return Value::error(Err::NA);
    return g.at(rr, cc);
}

int rowsOf(const Operand& o)
{
    return o.kind == Operand::Arr ? o.arr->rows : o.kind == Operand::Ref ? o.areas[0].rows() : 1;
}

int colsOf(const Operand& o)
{
    return o.kind == Operand::Arr ? o.arr->cols : o.kind == Operand::Ref ? o.areas[0].cols() : 1;
}

// Element by element over arrays and ranges; a single value meets every element, a single row or column
// repeats along the other side, and past the end of the smaller side the element is #N/A.
Operand elementwise(Context& cx, const Operand& a, const Operand& b,
                    const std::function<Value(const Value&, const Value&)>& f)
{
    const Grid ga = gridOf(a, cx), gb = gridOf(b, cx);
    auto m = std::make_shared<Matrix>();
    m->rows = std::max(ga.rows, gb.rows);
    m->cols = std::max(ga.cols, gb.cols);
    if (!cx.chargeArray(std::size_t(m->rows) * std::size_t(m->cols)))
        return err(Err::Value);
    m->cells.reserve(std::size_t(m->rows) * m->cols);
    for (int r = 0; r < m->rows; ++r)
        for (int c = 0; c < m->cols; ++c) {
            if (!cx.inTime())
                return err(Err::Value);
            m->cells.push_back(f(element(ga, r, c), element(gb, r, c)));
        }
    return Operand::array(std::move(m));
}

Value cappedText(Value v)
{
    return v.isText() && v.text.size() > kMaxTextLength ? Value::error(Err::Value) : v;
}

// A function given arrays where it takes single values: computed for each element, with the shape of the
// largest of them. A range gives its cells as references, so that ISBLANK still sees a cell.
Operand liftedCall(const FnDef& def, Args& args, const QVarLengthArray<qsizetype, 4>& spread, Context& cx)
{
    int rows = 1, cols = 1;
    for (const qsizetype i : spread) {
        rows = std::max(rows, rowsOf(args[i]));
        cols = std::max(cols, colsOf(args[i]));
    }
    if (!cx.chargeArray(std::size_t(rows) * std::size_t(cols)))
        return err(Err::Value);
    auto m = std::make_shared<Matrix>();
    m->rows = rows;
    m->cols = cols;
    m->cells.reserve(std::size_t(rows) * cols);
    Args one = args;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (!cx.inTime())
                return err(Err::Value);
            bool beyond = false;
            for (const qsizetype i : spread) {
                const Operand& o = args[i];
                const int er = rowsOf(o) == 1 ? 0 : r, ec = colsOf(o) == 1 ? 0 : c;
                if (er >= rowsOf(o) || ec >= colsOf(o)) {
                    beyond = true;
                    break;
                }
                if (o.kind == Operand::Ref) {
                    const Area& a = o.areas[0];
                    one[i] = Operand::ref(Area{a.sheet, a.r0 + er, a.c0 + ec, a.r0 + er, a.c0 + ec});
                } else {
                    one[i] = Operand(o.arr->at(er, ec));
                }
            }
            m->cells.push_back(beyond ? Value::error(Err::NA) : cappedText(scalar(def.fn(cx, one), cx)));
        }
    return Operand::array(std::move(m));
}

Operand referenceOp(char32_t op, const Operand& a, const Operand& b)
{
    if (a.isError())
        return a;
    if (b.isError())
        return b;
    if (a.kind != Operand::Ref || b.kind != Operand::Ref)
        return err(Err::Value);
    if (op == ',') {
        Operand o = a;
        for (const Area& x : b.areas)
            o.areas.push_back(x);
        return o;
    }
    if (a.areas.size() != 1 || b.areas.size() != 1 || a.areas[0].sheet != b.areas[0].sheet)
        return err(op == ':' ? Err::Value : Err::Null);
    const Area& x = a.areas[0];
    const Area& y = b.areas[0];
    Area r{x.sheet, 0, 0, 0, 0};
    if (op == ':') {
        r.r0 = std::min(x.r0, y.r0);
        r.c0 = std::min(x.c0, y.c0);
        r.r1 = std::max(x.r1, y.r1);
        r.c1 = std::max(x.c1, y.c1);
        return Operand::ref(r);
    }
    r.r0 = std::max(x.r0, y.r0);
    r.c0 = std::max(x.c0, y.c0);
    r.r1 = std::min(x.r1, y.r1);
    r.c1 = std::min(x.c1, y.c1);
    if (r.r0 > r.r1 || r.c0 > r.c1)
        return err(Err::Null);
    return Operand::ref(r);
}

Operand branch(const Node& n, size_t i, Context& cx, Value absent)
{
    if (i >= n.args.size())
        return absent;
    return n.args[i].kind == Node::Missing ? Operand(Value::number(0)) : evaluate(n.args[i], cx);
}

// IF over a range or array condition inside an array formula: each element picks from its branch.
Operand arrayIf(const Node& n, const Operand& condition, Context& cx)
{
    const Operand yes = branch(n, 1, cx, Value::number(0)), no = branch(n, 2, cx, Value::boolean(false));
    const Grid gc = gridOf(condition, cx), gy = gridOf(yes, cx), gn = gridOf(no, cx);
    auto m = std::make_shared<Matrix>();
    m->rows = gc.rows;
    m->cols = gc.cols;
    if (!cx.chargeArray(std::size_t(m->rows) * std::size_t(m->cols)))
        return err(Err::Value);
    for (int r = 0; r < gc.rows; ++r)
        for (int c = 0; c < gc.cols; ++c) {
            if (!cx.inTime())
                return err(Err::Value);
            const Value v = gc.at(r, c);
            bool b = false;
            Err e = Err::Value;
            if (v.isError() || !toBool(v, b, e))
                m->cells.push_back(v.isError() ? v : Value::error(e));
            else
                m->cells.push_back(element(b ? gy : gn, r, c));
        }
    return Operand::array(std::move(m));
}

Operand evaluateIf(const Node& n, Context& cx)
{
    const Operand condition = evaluate(n.args[0], cx);
    if (spreads(condition, cx))
        return arrayIf(n, condition, cx);
    const Value c = scalar(condition, cx);
    if (c.isError())
        return c;
    bool b = false;
    Err e{};
    if (!toBool(c, b, e))
        return err(e);
    return b ? branch(n, 1, cx, Value::number(0)) : branch(n, 2, cx, Value::boolean(false));
}

Operand evaluateIfError(const Node& n, Context& cx, bool onlyNA)
{
    Operand first = evaluate(n.args[0], cx);
    if (spreads(first, cx)) {
        const Operand second = n.args[1].kind == Node::Missing ? Operand(Value::number(0)) : evaluate(n.args[1], cx);
        return elementwise(cx, first, second, [onlyNA](const Value& x, const Value& y) {
            return x.isError() && (!onlyNA || x.err == Err::NA) ? y : x;
        });
    }
    const Value v = scalar(first, cx);
    if (v.isError() && (!onlyNA || v.err == Err::NA))
        return n.args[1].kind == Node::Missing ? Operand(Value::number(0)) : evaluate(n.args[1], cx);
    return first;
}

Operand evaluateChoose(const Node& n, Context& cx)
{
    double k = 0;
    Err e{};
    if (!numberArg(cx, evaluate(n.args[0], cx), k, e))
        return err(e);
    const int i = int(k);
    if (i < 1 || i >= int(n.args.size()))
        return err(Err::Value);
    return evaluate(n.args[size_t(i)], cx);
}

}  // namespace

bool toNumber(const Value& v, double& out, Err& e)
{
    switch (v.type) {
        case Value::Empty:
            out = 0;
            return true;
        case Value::Number:
        case Value::Bool:
            out = v.num;
            return true;
        case Value::Text:
            if (const auto n = serialOrNumberFromText(v.text)) {
                out = *n;
                return true;
            }
            e = Err::Value;
            return false;
        case Value::Error:
            e = v.err;
            return false;
    }
    return false;
}

std::optional<double> serialOrNumberFromText(const QString& text)
{
    if (const auto n = numberFromText(text))
        return n;
    if (const auto d = dateTimeFromText(text))
        return d->serial;
    return std::nullopt;
}

bool spreads(const Operand& o, const Context& cx)
{
    if (o.kind == Operand::Arr)
        return std::size_t(o.arr->rows) * std::size_t(o.arr->cols) > 1;
    return o.kind == Operand::Ref && cx.arrayMode && o.areas.size() == 1 &&
           (o.areas[0].rows() > 1 || o.areas[0].cols() > 1);
}

bool Context::chargeArray(std::size_t cells)
{
    arrayBytesUsed += cells * sizeof(Value);
    if (arrayBytesUsed <= budget.arrayBytes)
        return true;
    stop(QStringLiteral("una fórmula forma matrices de más de %1 MB").arg(budget.arrayBytes >> 20));
    return false;
}

bool Context::inTime()
{
    if (stopped())
        return false;
    if ((++ticks & 4095) != 0 || startedNs == 0)
        return true;
    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    if (double(now - startedNs) / 1e9 <= budget.seconds)
        return true;
    stop(QStringLiteral("lleva más de %1 segundos").arg(budget.seconds));
    return false;
}

void Context::stop(const QString& reason)
{
    if (stopReason.isEmpty())
        stopReason = QStringLiteral(
                         "El cálculo de las fórmulas se ha detenido en la celda %1!%2: %3. Las celdas que "
                         "quedaban por calcular conservan el valor que tenían.")
                         .arg(sheets().nameOf(sheet), addressText(pos), reason);
}

QString toText(const Value& v)
{
    switch (v.type) {
        case Value::Number:
            return numberText(v.num);
        case Value::Text:
            return v.text;
        case Value::Bool:
            return v.num != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case Value::Error:
            return errorText(v.err);
        case Value::Empty:
            break;
    }
    return {};
}

bool toBool(const Value& v, bool& out, Err& e)
{
    switch (v.type) {
        case Value::Empty:
            out = false;
            return true;
        case Value::Number:
        case Value::Bool:
            out = v.num != 0;
            return true;
        case Value::Text:
            if (v.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
                out = true;
                return true;
            }
            if (v.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
                out = false;
                return true;
            }
            e = Err::Value;
            return false;
        case Value::Error:
            e = v.err;
            return false;
    }
    return false;
}

int compareValues(const Value& a, const Value& b)
{
    // An empty cell compares as the other side's kind of nothing: 0, "" or FALSE.
    if (a.isEmpty() || b.isEmpty()) {
        if (a.isEmpty() && b.isEmpty())
            return 0;
        const Value& other = a.isEmpty() ? b : a;
        int c = 0;
        switch (other.type) {
            case Value::Text:
                c = other.text.isEmpty() ? 0 : 1;
                break;
            case Value::Bool:
            case Value::Number:
                c = other.num > 0 ? 1 : other.num < 0 ? -1 : 0;
                break;
            default:
                break;
        }
        return a.isEmpty() ? -c : c;
    }
    const int ra = typeRank(a.type), rb = typeRank(b.type);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (a.isText()) {
        const int c = QString::compare(a.text, b.text, Qt::CaseInsensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // Numbers that agree to the last bits of a double are equal, so that 0.1+0.2=0.3 holds as it does in
    // every spreadsheet.
    if (a.num == b.num || std::fabs(a.num - b.num) <= std::max(std::fabs(a.num), std::fabs(b.num)) * 0x1p-48)
        return 0;
    return a.num < b.num ? -1 : 1;
}

Value scalar(const Operand& o, Context& cx)
{
    switch (o.kind) {
        case Operand::Val:
            return o.v;
        case Operand::Arr:
            return o.arr->rows && o.arr->cols ? o.arr->at(0, 0) : Value::error(Err::Value);
        case Operand::Ref: {
            if (o.areas.size() != 1)
                return Value::error(Err::Value);
            const Area& a = o.areas[0];
            if (a.r0 == a.r1 && a.c0 == a.c1)
                return cx.cell(a.sheet, a.r0, a.c0);
            // Implicit intersection: the cell of the range in the formula's own row or column.
            if (a.c0 == a.c1 && cx.pos.row >= a.r0 && cx.pos.row <= a.r1)
                return cx.cell(a.sheet, cx.pos.row, a.c0);
            if (a.r0 == a.r1 && cx.pos.col >= a.c0 && cx.pos.col <= a.c1)
                return cx.cell(a.sheet, a.r0, cx.pos.col);
            return Value::error(Err::Value);
        }
    }
    return {};
}

Value arrayElement(const Operand& o, Context& cx, int row, int col)
{
    Value v = element(gridOf(o, cx), row, col);
    return v.isEmpty() ? Value::number(0) : v;
}

Value cellResult(const Operand& o, Context& cx)
{
    Value v = scalar(o, cx);
    if (v.isEmpty())
        return Value::number(0);
    return v;
}

Grid gridOf(const Operand& o, Context& cx)
{
    Grid g;
    if (o.kind == Operand::Arr) {
        auto m = o.arr;
        g.rows = m->rows;
        g.cols = m->cols;
        g.at = [m](int r, int c) { return m->at(r, c); };
    } else if (o.kind == Operand::Ref && o.areas.size() == 1) {
        const Area a = o.areas[0];
        g.rows = a.rows();
        g.cols = a.cols();
        g.at = [a, &cx](int r, int c) { return cx.cell(a.sheet, a.r0 + r, a.c0 + c); };
    } else if (o.kind == Operand::Ref) {
        g.at = [](int, int) { return Value::error(Err::Value); };
    } else {
        const Value v = o.v;
        g.at = [v](int, int) { return v; };
    }
    return g;
}

bool stackBeyondBudget(const char* start)
{
    // The thread's own stack size, less a margin for what ran above the computation and for the library
    // calls below the check.
    static thread_local const std::ptrdiff_t budget = [] {
        std::size_t size = 8u << 20;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            pthread_attr_getstacksize(&attr, &size);
            pthread_attr_destroy(&attr);
        }
        return std::ptrdiff_t(size > (2u << 20) ? size - (1u << 20) : size / 2);
    }();
    const char here = 0;
    return start &&
           std::ptrdiff_t(reinterpret_cast<std::uintptr_t>(start) - reinterpret_cast<std::uintptr_t>(&here)) > budget;
}

bool Context::stackExhausted() const
{
    return stackBeyondBudget(stackStart);
}

Operand evaluate(const Node& n, Context& cx)
{
    if (cx.stackExhausted())
        return err(Err::Ref);
    if (cx.stopped())
        return err(Err::Value);
    switch (n.kind) {
        case Node::Num:
            return Value::number(n.num);
        case Node::Str:
            return Value::string(n.text);
        case Node::Bool:
            return Value::boolean(n.num != 0);
        case Node::Error:
            return Value::error(n.err);
        case Node::Missing:
            return Value{};
        case Node::Ref: {
            Operand o;
            o.kind = Operand::Ref;
            if (!forEachArea(n.ref, cx.sheet, cx.pos, [&o](const Area& a) { o.areas.push_back(a); }))
                return err(Err::Ref);
            return o;
        }
        case Node::Name: {
            const Formula* f = cx.definedName(n.text);
            if (!f)
                return err(Err::Name);
            if (cx.nameDepth >= Context::kMaxNameDepth)
                return err(Err::Ref);
            ++cx.nameDepth;
            Operand o = evaluate(f->root, cx);
            --cx.nameDepth;
            return o;
        }
        case Node::Paren:
            return evaluate(n.args[0], cx);
        case Node::Array: {
            auto m = std::make_shared<Matrix>();
            m->rows = n.rows;
            m->cols = n.cols;
            for (const Node& item : n.args)
                m->cells.push_back(scalar(evaluate(item, cx), cx));
            return Operand::array(std::move(m));
        }
        case Node::Unary:
        case Node::Percent: {
            const Operand a = evaluate(n.args[0], cx);
            if (n.kind == Node::Unary && n.op == '+')
                return a;
            auto f = [&n](const Value& v) {
                double x = 0;
                Err e{};
                if (!toNumber(v, x, e))
                    return Value::error(e);
                return Value::number(n.kind == Node::Percent ? x / 100 : -x);
            };
            if (spreads(a, cx))
                return elementwise(cx, a, Value::number(0), [&f](const Value& v, const Value&) { return f(v); });
            return f(scalar(a, cx));
        }
        case Node::Binary: {
            const Operand a = evaluate(n.args[0], cx);
            const Operand b = evaluate(n.args[1], cx);
            if (n.op == ':' || n.op == ' ' || n.op == ',')
                return referenceOp(n.op, a, b);
            if (spreads(a, cx) || spreads(b, cx))
                return elementwise(cx, a, b, [op = n.op](const Value& x, const Value& y) {
                    return cappedText(applyBinary(op, x, y));
                });
            return cappedText(applyBinary(n.op, scalar(a, cx), scalar(b, cx)));
        }
        case Node::Func: {
            if (n.fn < 0)
                return err(Err::Name);
            static const int kIf = functionIndex(QStringLiteral("IF")),
                             kIfError = functionIndex(QStringLiteral("IFERROR")),
                             kIfNa = functionIndex(QStringLiteral("IFNA")),
                             kChoose = functionIndex(QStringLiteral("CHOOSE"));
            const FnDef& def = functionDef(n.fn);
            if (n.fn == kIf)
                return evaluateIf(n, cx);
            if (n.fn == kIfError || n.fn == kIfNa)
                return evaluateIfError(n, cx, n.fn == kIfNa);
            if (n.fn == kChoose)
                return evaluateChoose(n, cx);
            Args args;
            args.reserve(n.args.size());
            const bool savedMode = cx.arrayMode;
            cx.arrayMode = savedMode || def.forceArray;
            for (const Node& a : n.args)
                args.push_back(evaluate(a, cx));
            cx.arrayMode = savedMode;
            if (def.wholeArgs != kWholeAll) {
                QVarLengthArray<qsizetype, 4> spread;
                for (qsizetype i = 0; i < args.size(); ++i)
                    if (!def.takesWhole(i) && spreads(args[i], cx))
                        spread.push_back(i);
                if (!spread.empty())
                    return liftedCall(def, args, spread, cx);
            }
            Operand r = def.fn(cx, args);
            if (r.kind == Operand::Val)
                r.v = cappedText(std::move(r.v));
            return r;
        }
    }
    return {};
}

std::optional<Err> forEachNumber(Context& cx, Args& args, const std::function<void(double)>& fn)
{
    std::optional<Err> first;
    for (const Operand& o : args) {
        if (o.kind == Operand::Val) {
            double x = 0;
            Err e{};
            if (o.v.isEmpty())
                continue;
            if (!toNumber(o.v, x, e))
                return e;
            fn(x);
        } else if (o.kind == Operand::Arr) {
            for (const Value& v : o.arr->cells) {
                if (v.isError() && !first)
                    first = v.err;
                else if (v.isNumber())
                    fn(v.num);
            }
        } else {
            for (const Area& a : o.areas)
                cx.forEachCell(a, [&](int, int, const Value& v) {
                    if (v.isError() && !first)
                        first = v.err;
                    else if (v.isNumber())
                        fn(v.num);
                });
        }
        if (first)
            return first;
    }
    return first;
}

bool numberArg(Context& cx, const Operand& o, double& out, Err& e)
{
    return toNumber(scalar(o, cx), out, e);
}

bool textArg(Context& cx, const Operand& o, QString& out, Err& e)
{
    const Value v = scalar(o, cx);
    if (v.isError()) {
        e = v.err;
        return false;
    }
    out = toText(v);
    return true;
}

Area usedPart(Context& cx, const Area& a)
{
    const Area d = cx.dataArea(a.sheet);
    Area r = a;
    r.r0 = std::max(a.r0, d.r0);
    r.c0 = std::max(a.c0, d.c0);
    r.r1 = std::min(a.r1, d.r1);
    r.c1 = std::min(a.c1, d.c1);
    return r;
}

namespace {

struct Table {
    std::vector<FnDef> defs;
    QHash<QString, int> byName;
    QHash<QString, QString> toEnglish, toSpanish;
    Table()
    {
        for (auto group : {mathFunctions, statisticalFunctions, logicalFunctions, lookupFunctions, textFunctions,
                           dateFunctions, financialFunctions})
            for (const FnDef& d : group())
                defs.push_back(d);
        for (int i = 0; i < int(defs.size()); ++i) {
            const QString en = QLatin1String(defs[i].name);
            byName.insert(en, i);
            if (defs[i].spanish) {
                const QString es = QString::fromUtf8(defs[i].spanish);
                toEnglish.insert(es, en);
                toSpanish.insert(en, es);
            }
        }
    }
};

const Table& table()
{
    static const Table t;
    return t;
}

}  // namespace

const FnDef& functionDef(int index)
{
    return table().defs[size_t(index)];
}

int functionIndex(const QString& englishName)
{
    return table().byName.value(englishName, -1);
}

QString functionName(int index)
{
    return QLatin1String(functionDef(index).name);
}

bool functionIsVolatile(int index)
{
    return functionDef(index).isVolatile;
}

QString spanishName(const QString& english)
{
    return table().toSpanish.value(english, english);
}

QString englishName(const QString& spanish)
{
    return table().toEnglish.value(spanish.toUpper());
}

}  // namespace spreadsheet::formula
