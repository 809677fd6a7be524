#include "platform/spreadsheet/formula_eval.h"

#include <algorithm>

namespace spreadsheet::formula {

namespace {

Args one(const Operand& o)
{
    return {o};
}

bool numbersOf(Context& cx, Args args, std::vector<double>& out, Err& e)
{
    if (const auto bad = forEachNumber(cx, args, [&out](double x) { out.push_back(x); })) {
        e = *bad;
        return false;
    }
    return true;
}

Operand fCount(Context& cx, Args& a)
{
    double n = 0;
    for (const Operand& o : a) {
        if (o.kind == Operand::Val) {
            double x = 0;
            Err e{};
            if (!o.v.isEmpty() && !o.v.isError() && toNumber(o.v, x, e))
                ++n;
        } else if (o.kind == Operand::Arr) {
            n += double(
                std::count_if(o.arr->cells.begin(), o.arr->cells.end(), [](const Value& v) { return v.isNumber(); }));
        } else {
            for (const Area& ar : o.areas)
                cx.forEachCell(ar, [&n](int, int, const Value& v) { n += v.isNumber() ? 1 : 0; });
        }
    }
    return num(n);
}

Operand fCountA(Context& cx, Args& a)
{
    double n = 0;
    for (const Operand& o : a) {
        if (o.kind == Operand::Val)
            n += o.v.isEmpty() ? 0 : 1;
        else if (o.kind == Operand::Arr)
            n += double(o.arr->cells.size());
        else
            for (const Area& ar : o.areas)
                cx.forEachCell(ar, [&n](int, int, const Value&) { ++n; });
    }
    return num(n);
}

Operand fCountBlank(Context& cx, Args& a)
{
    if (a[0].kind != Operand::Ref)
        return err(Err::Value);
    double n = 0;
    for (const Area& ar : a[0].areas) {
        n += double(ar.rows()) * ar.cols();
        cx.forEachCell(ar, [&n](int, int, const Value& v) { n -= (v.isText() && v.text.isEmpty()) ? 0 : 1; });
    }
    return num(n);
}

Operand aggregate(Context& cx, Args& a, int kind)
{
    std::vector<double> xs;
    Err e{};
    if (!numbersOf(cx, a, xs, e))
        return err(e);
    switch (kind) {
        case 0: {  // AVERAGE
            if (xs.empty())
                return err(Err::Div0);
            double s = 0;
            for (double x : xs)
                s += x;
            return num(s / double(xs.size()));
        }
        case 1:
            return num(xs.empty() ? 0 : *std::max_element(xs.begin(), xs.end()));
        case 2:
            return num(xs.empty() ? 0 : *std::min_element(xs.begin(), xs.end()));
        default: {  // MEDIAN
            if (xs.empty())
                return err(Err::Num);
            std::sort(xs.begin(), xs.end());
            const size_t m = xs.size() / 2;
            return num(xs.size() % 2 ? xs[m] : (xs[m - 1] + xs[m]) / 2);
        }
    }
}

Operand fAverage(Context& cx, Args& a)
{
    return aggregate(cx, a, 0);
}
Operand fMax(Context& cx, Args& a)
{
    return aggregate(cx, a, 1);
}
Operand fMin(Context& cx, Args& a)
{
    return aggregate(cx, a, 2);
}
Operand fMedian(Context& cx, Args& a)
{
    return aggregate(cx, a, 3);
}

// Variance of the numbers (as SUM counts them) about their mean: of a sample (n - 1) or of the whole
// population (n); the standard deviation is its root.
Operand spread(Context& cx, Args& a, bool sample, bool root)
{
    std::vector<double> xs;
    Err e{};
    if (!numbersOf(cx, a, xs, e))
        return err(e);
    const std::size_t n = xs.size();
    if (n < (sample ? 2u : 1u))
        return err(Err::Div0);
    double mean = 0;
    for (const double x : xs)
        mean += x;
    mean /= double(n);
    double squares = 0;
    for (const double x : xs)
        squares += (x - mean) * (x - mean);
    const double v = squares / double(sample ? n - 1 : n);
    return num(root ? std::sqrt(v) : v);
}

Operand fStdevS(Context& cx, Args& a)
{
    return spread(cx, a, true, true);
}
Operand fStdevP(Context& cx, Args& a)
{
    return spread(cx, a, false, true);
}
Operand fVarS(Context& cx, Args& a)
{
    return spread(cx, a, true, false);
}
Operand fVarP(Context& cx, Args& a)
{
    return spread(cx, a, false, false);
}

Operand nth(Context& cx, Args& a, bool largest)
{
    std::vector<double> xs;
    Err e{};
    double k = 0;
    if (!numbersOf(cx, one(a[0]), xs, e) || !numberArg(cx, a[1], k, e))
        return err(e);
    const auto i = std::int64_t(std::ceil(k));
    if (i < 1 || i > std::int64_t(xs.size()))
        return err(Err::Num);
    std::sort(xs.begin(), xs.end());
    return num(largest ? xs[xs.size() - size_t(i)] : xs[size_t(i - 1)]);
}

Operand fLarge(Context& cx, Args& a)
{
    return nth(cx, a, true);
}
Operand fSmall(Context& cx, Args& a)
{
    return nth(cx, a, false);
}

Operand fRank(Context& cx, Args& a)
{
    double x = 0, order = 0;
    Err e{};
    if (!numberArg(cx, a[0], x, e) || (given(a, 2) && !numberArg(cx, a[2], order, e)))
        return err(e);
    if (a[1].kind != Operand::Ref)
        return err(Err::Value);
    std::vector<double> xs;
    if (!numbersOf(cx, one(a[1]), xs, e))
        return err(e);
    if (std::find(xs.begin(), xs.end(), x) == xs.end())
        return err(Err::NA);
    const auto before = std::count_if(xs.begin(), xs.end(), [&](double y) { return order == 0 ? y > x : y < x; });
    return num(double(before + 1));
}

// Conditions of the *IF and *IFS functions: an area and its criterion, all areas of one shape.
struct Condition {
    Area area;
    Criterion crit;
};

// Calls fn(rowOffset, colOffset) for every position where all conditions hold. Positions where every area
// is empty are not visited (a whole column has a million of them); their number is returned when the
// criteria accept empty cells, so that counts stay right.
double forEachMatch(Context& cx, const std::vector<Condition>& conds, const Area* extra,
                    const std::function<void(int, int)>& fn)
{
    const int rows = conds[0].area.rows(), cols = conds[0].area.cols();
    const bool emptyMatches =
        std::all_of(conds.begin(), conds.end(), [](const Condition& c) { return c.crit.matches(Value{}); });
    auto holds = [&](int dr, int dc) {
        for (size_t k = 1; k < conds.size(); ++k) {
            const Area& ar = conds[k].area;
            if (!conds[k].crit.matches(cx.cell(ar.sheet, ar.r0 + dr, ar.c0 + dc)))
                return false;
        }
        return true;
    };
    if (!conds[0].crit.matches(Value{})) {
        cx.forEachCell(conds[0].area, [&](int r, int c, const Value& v) {
            const int dr = r - conds[0].area.r0, dc = c - conds[0].area.c0;
            if (conds[0].crit.matches(v) && holds(dr, dc))
                fn(dr, dc);
        });
        return 0;
    }
    // Offsets that hold data in any of the areas.
    int r0 = rows, c0 = cols, r1 = -1, c1 = -1;
    auto widen = [&](const Area& ar) {
        const Area u = usedPart(cx, ar);
        if (u.r0 > u.r1 || u.c0 > u.c1)
            return;
        r0 = std::min(r0, u.r0 - ar.r0);
        c0 = std::min(c0, u.c0 - ar.c0);
        r1 = std::max(r1, std::min(rows - 1, u.r1 - ar.r0));
        c1 = std::max(c1, std::min(cols - 1, u.c1 - ar.c0));
    };
    for (const Condition& c : conds)
        widen(c.area);
    if (extra)
        widen(*extra);
    double visited = 0;
    for (int dr = std::max(r0, 0); dr <= r1; ++dr)
        for (int dc = std::max(c0, 0); dc <= c1; ++dc) {
            ++visited;
            const Area& ar = conds[0].area;
            if (conds[0].crit.matches(cx.cell(ar.sheet, ar.r0 + dr, ar.c0 + dc)) && holds(dr, dc))
                fn(dr, dc);
        }
    return emptyMatches ? double(rows) * cols - visited : 0;
}

bool areaArg(const Operand& o, Area& out)
{
    if (o.kind != Operand::Ref || o.areas.size() != 1)
        return false;
    out = o.areas[0];
    return true;
}

// The range the values come from: its top-left cell with the criteria range's shape.
Area shapedLike(const Area& from, const Area& shape)
{
    Area r = from;
    r.r1 = std::min(kMaxRows - 1, r.r0 + shape.rows() - 1);
    r.c1 = std::min(kMaxCols - 1, r.c0 + shape.cols() - 1);
    return r;
}

// SUMIF, COUNTIF, AVERAGEIF and their IFS forms. `valuesAt` is the index of the values argument (-1 for none),
// `firstCond` the index of the first criteria range.
Operand conditional(Context& cx, Args& a, int valuesAt, qsizetype firstCond, bool pairs, int kind)
{
    std::vector<Condition> conds;
    if (pairs && (a.size() - firstCond) % 2)
        return err(Err::Value);
    for (qsizetype i = firstCond; i + 1 < a.size(); i += 2) {
        Condition c;
        if (!areaArg(a[i], c.area))
            return err(Err::Value);
        const Value crit = scalar(a[i + 1], cx);
        if (crit.isError())
            return err(crit.err);
        c.crit = criterionOf(crit);
        if (!conds.empty() && (c.area.rows() != conds[0].area.rows() || c.area.cols() != conds[0].area.cols()))
            return err(Err::Value);
        conds.push_back(c);
        if (!pairs)
            break;
    }
    Area values{};
    const bool hasValues = valuesAt >= 0 && given(a, size_t(valuesAt));
    if (hasValues) {
        if (!areaArg(a[size_t(valuesAt)], values))
            return err(Err::Value);
        if (pairs && (values.rows() != conds[0].area.rows() || values.cols() != conds[0].area.cols()))
            return err(Err::Value);
        values = shapedLike(values, conds[0].area);
    } else {
        values = conds[0].area;
    }
    double sum = 0, count = 0;
    std::optional<Err> bad;
    const double emptyMatches = forEachMatch(cx, conds, hasValues ? &values : nullptr, [&](int dr, int dc) {
        if (kind == 1) {
            ++count;
            return;
        }
        const Value v = cx.cell(values.sheet, values.r0 + dr, values.c0 + dc);
        if (v.isError() && !bad)
            bad = v.err;
        else if (v.isNumber()) {
            sum += v.num;
            ++count;
        }
    });
    if (kind == 1)
        return num(count + emptyMatches);
    if (bad)
        return err(*bad);
    if (kind == 2)
        return count ? num(sum / count) : err(Err::Div0);
    return num(sum);
}

Operand fSumIf(Context& cx, Args& a)
{
    return conditional(cx, a, 2, 0, false, 0);
}
Operand fSumIfs(Context& cx, Args& a)
{
    return conditional(cx, a, 0, 1, true, 0);
}
Operand fCountIf(Context& cx, Args& a)
{
    return conditional(cx, a, -1, 0, false, 1);
}
Operand fCountIfs(Context& cx, Args& a)
{
    return conditional(cx, a, -1, 0, true, 1);
}
Operand fAverageIf(Context& cx, Args& a)
{
    return conditional(cx, a, 2, 0, false, 2);
}
Operand fAverageIfs(Context& cx, Args& a)
{
    return conditional(cx, a, 0, 1, true, 2);
}

}  // namespace

std::vector<FnDef> statisticalFunctions()
{
    return {
        {"COUNT", "CONTAR", 1, 255, fCount, false, kWholeAll},
        {"COUNTA", "CONTARA", 1, 255, fCountA, false, kWholeAll},
        {"COUNTBLANK", "CONTAR.BLANCO", 1, 1, fCountBlank, false, kWholeAll},
        {"COUNTIF", "CONTAR.SI", 2, 2, fCountIf, false, whole(0)},
        {"COUNTIFS", "CONTAR.SI.CONJUNTO", 2, 254, fCountIfs, false, 0x55555555u},
        {"SUMIF", "SUMAR.SI", 2, 3, fSumIf, false, whole(0) | whole(2)},
        {"SUMIFS", "SUMAR.SI.CONJUNTO", 3, 255, fSumIfs, false, 0xAAAAAAABu},
        {"AVERAGE", "PROMEDIO", 1, 255, fAverage, false, kWholeAll},
        {"AVERAGEIF", "PROMEDIO.SI", 2, 3, fAverageIf, false, whole(0) | whole(2)},
        {"AVERAGEIFS", "PROMEDIO.SI.CONJUNTO", 3, 255, fAverageIfs, false, 0xAAAAAAABu},
        {"MAX", nullptr, 1, 255, fMax, false, kWholeAll},
        {"MIN", nullptr, 1, 255, fMin, false, kWholeAll},
        {"MEDIAN", "MEDIANA", 1, 255, fMedian, false, kWholeAll},
        {"LARGE", "K.ESIMO.MAYOR", 2, 2, fLarge, false, whole(0)},
        {"SMALL", "K.ESIMO.MENOR", 2, 2, fSmall, false, whole(0)},
        {"RANK", "JERARQUIA", 2, 3, fRank, false, whole(1)},
        {"STDEV", "DESVEST", 1, 255, fStdevS, false, kWholeAll},
        {"STDEV.S", "DESVEST.M", 1, 255, fStdevS, false, kWholeAll},
        {"STDEVP", "DESVESTP", 1, 255, fStdevP, false, kWholeAll},
        {"STDEV.P", "DESVEST.P", 1, 255, fStdevP, false, kWholeAll},
        {"VAR", nullptr, 1, 255, fVarS, false, kWholeAll},
        {"VAR.S", nullptr, 1, 255, fVarS, false, kWholeAll},
        {"VARP", nullptr, 1, 255, fVarP, false, kWholeAll},
        {"VAR.P", nullptr, 1, 255, fVarP, false, kWholeAll},
    };
}

}  // namespace spreadsheet::formula
