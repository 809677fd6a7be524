#include "platform/spreadsheet/formula_eval.h"

#include <cstdio>
#include <cstdlib>

namespace spreadsheet::formula {

namespace {

enum class Rounding { HalfUp, Up, Down };

// Rounds on the number's 15 significant decimal digits, as Excel does, so that 2.675 (stored as
// 2.67499999...) rounds to 2.68 and 0.1*3 rounds up to 0.3 rather than 0.4.
double decimalRound(double x, int digits, Rounding mode)
{
    if (x == 0 || !std::isfinite(x))
        return x;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));
    // buf: d.dddddddddddddde±XX
    std::string mant;
    mant += buf[0];
    mant.append(buf + 2, 14);
    const int exp10 = std::atoi(std::strchr(buf, 'e') + 1);
    const int kept = exp10 + 1 + digits;  // digits of `mant` that stay
    if (kept >= 15)
        return x;
    bool up = false;
    if (kept < 0) {
        up = mode == Rounding::Up;
        if (!up)
            return 0;
        // Rounding up below the first digit gives one unit of the last kept place.
        return std::copysign(std::pow(10.0, -digits), x);
    }
    const std::string rest = mant.substr(size_t(kept));
    switch (mode) {
        case Rounding::HalfUp:
            up = rest[0] >= '5';
            break;
        case Rounding::Up:
            up = rest.find_first_not_of('0') != std::string::npos;
            break;
        case Rounding::Down:
            up = false;
            break;
    }
    std::string keep = mant.substr(0, size_t(kept));
    int shift = exp10 + 1 - kept;  // power of ten of the last kept digit's place, plus one
    if (up) {
        int i = int(keep.size()) - 1;
        for (; i >= 0; --i) {
            if (keep[size_t(i)] == '9') {
                keep[size_t(i)] = '0';
            } else {
                ++keep[size_t(i)];
                break;
            }
        }
        if (i < 0)
            keep.insert(keep.begin(), '1');
    }
    if (keep.empty())
        return 0;
    const std::string text = keep + "e" + std::to_string(shift);
    return std::copysign(std::strtod(text.c_str(), nullptr), x);
}

bool twoNumbers(Context& cx, Args& a, double& x, double& y, Err& e, double yDefault = 0)
{
    if (!numberArg(cx, a[0], x, e))
        return false;
    y = yDefault;
    return !given(a, 1) || numberArg(cx, a[1], y, e);
}

Operand roundWith(Context& cx, Args& a, Rounding mode)
{
    double x = 0, d = 0;
    Err e{};
    if (!twoNumbers(cx, a, x, d, e))
        return err(e);
    return num(decimalRound(x, int(std::trunc(d)), mode));
}

Operand fSum(Context& cx, Args& a)
{
    double s = 0;
    if (const auto e = forEachNumber(cx, a, [&s](double x) { s += x; }))
        return err(*e);
    return num(s);
}

Operand fProduct(Context& cx, Args& a)
{
    double p = 1;
    bool any = false;
    if (const auto e = forEachNumber(cx, a, [&](double x) {
            p *= x;
            any = true;
        }))
        return err(*e);
    return num(any ? p : 0);
}

Operand fRound(Context& cx, Args& a)
{
    return roundWith(cx, a, Rounding::HalfUp);
}
Operand fRoundUp(Context& cx, Args& a)
{
    return roundWith(cx, a, Rounding::Up);
}
Operand fRoundDown(Context& cx, Args& a)
{
    return roundWith(cx, a, Rounding::Down);
}
Operand fTrunc(Context& cx, Args& a)
{
    return roundWith(cx, a, Rounding::Down);
}

template <double (*F)(double)>
Operand unaryMath(Context& cx, Args& a)
{
    double x = 0;
    Err e{};
    if (!numberArg(cx, a[0], x, e))
        return err(e);
    return num(F(x));
}

double signOf(double x)
{
    return x > 0 ? 1 : x < 0 ? -1 : 0;
}
double absOf(double x)
{
    return std::fabs(x);
}
double floorOf(double x)
{
    return std::floor(x);
}

Operand fSqrt(Context& cx, Args& a)
{
    double x = 0;
    Err e{};
    if (!numberArg(cx, a[0], x, e))
        return err(e);
    return x < 0 ? err(Err::Num) : num(std::sqrt(x));
}

Operand fMod(Context& cx, Args& a)
{
    double x = 0, y = 0;
    Err e{};
    if (!twoNumbers(cx, a, x, y, e))
        return err(e);
    if (y == 0)
        return err(Err::Div0);
    double r = x - y * std::floor(x / y);
    if (std::fabs(r - y) < std::fabs(y) * 1e-15)
        r = 0;
    return num(r);
}

Operand fPower(Context& cx, Args& a)
{
    double x = 0, y = 0;
    Err e{};
    if (!twoNumbers(cx, a, x, y, e))
        return err(e);
    if (x == 0 && y == 0)
        return err(Err::Num);
    if (x == 0 && y < 0)
        return err(Err::Div0);
    return num(std::pow(x, y));
}

// A quotient that is an integer but for the last bits of the double counts as that integer.
double snapped(double q)
{
    const double r = std::round(q);
    return std::fabs(q - r) < 1e-12 * std::max(1.0, std::fabs(q)) ? r : q;
}

Operand ceilingOrFloor(Context& cx, Args& a, bool ceiling)
{
    double x = 0, s = 0;
    Err e{};
    if (!numberArg(cx, a[0], x, e))
        return err(e);
    s = x < 0 ? -1 : 1;
    if (given(a, 1) && !numberArg(cx, a[1], s, e))
        return err(e);
    if (x == 0)
        return num(0);
    if (s == 0)
        return ceiling ? num(0) : err(Err::Div0);
    if (x > 0 && s < 0)
        return err(Err::Num);
    const double q = snapped(x / s);
    // In multiples of the significance: CEILING(-2.5,2) = -2, CEILING(-2.5,-2) = -4, FLOOR the other way.
    return num((ceiling ? std::ceil(q) : std::floor(q)) * s);
}

Operand fCeiling(Context& cx, Args& a)
{
    return ceilingOrFloor(cx, a, true);
}
Operand fFloor(Context& cx, Args& a)
{
    return ceilingOrFloor(cx, a, false);
}

// CEILING.MATH and FLOOR.MATH: to a multiple of the significance's size (1 by default, 0 gives 0); a
// negative number goes toward zero by default for CEILING.MATH and away from it for FLOOR.MATH, the other
// way when `mode` is not zero.
Operand mathRounding(Context& cx, Args& a, bool ceiling)
{
    double x = 0, s = 1, mode = 0;
    Err e{};
    if (!numberArg(cx, a[0], x, e) || (given(a, 1) && !numberArg(cx, a[1], s, e)) ||
        (given(a, 2) && !numberArg(cx, a[2], mode, e)))
        return err(e);
    s = std::fabs(s);
    if (s == 0 || x == 0)
        return num(0);
    const double q = snapped(x / s);
    bool up = ceiling;
    if (x < 0 && mode != 0)
        up = !up;
    return num((up ? std::ceil(q) : std::floor(q)) * s);
}

Operand fCeilingMath(Context& cx, Args& a)
{
    return mathRounding(cx, a, true);
}
Operand fFloorMath(Context& cx, Args& a)
{
    return mathRounding(cx, a, false);
}

Operand fSumProduct(Context& cx, Args& a)
{
    std::vector<Grid> grids;
    for (const Operand& o : a) {
        if (o.isError())
            return o;
        grids.push_back(gridOf(o, cx));
    }
    const int rows = grids[0].rows, cols = grids[0].cols;
    for (const Grid& g : grids)
        if (g.rows != rows || g.cols != cols)
            return err(Err::Value);
    double sum = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            double p = 1;
            for (const Grid& g : grids) {
                const Value v = g.at(r, c);
                if (v.isError())
                    return err(v.err);
                p *= v.isNumber() ? v.num : 0;
            }
            sum += p;
        }
    return num(sum);
}

Operand fPi(Context&, Args&)
{
    return num(M_PI);
}

}  // namespace

double roundHalfAway(double x, int digits)
{
    return decimalRound(x, digits, Rounding::HalfUp);
}

std::vector<FnDef> mathFunctions()
{
    return {
        {"SUM", "SUMA", 1, 255, fSum, false, kWholeAll},
        {"PRODUCT", "PRODUCTO", 1, 255, fProduct, false, kWholeAll},
        {"SUMPRODUCT", "SUMAPRODUCTO", 1, 255, fSumProduct, false, kWholeAll, true},
        {"ROUND", "REDONDEAR", 2, 2, fRound},
        {"ROUNDUP", "REDONDEAR.MAS", 2, 2, fRoundUp},
        {"ROUNDDOWN", "REDONDEAR.MENOS", 2, 2, fRoundDown},
        {"INT", "ENTERO", 1, 1, unaryMath<floorOf>},
        {"TRUNC", "TRUNCAR", 1, 2, fTrunc},
        {"ABS", nullptr, 1, 1, unaryMath<absOf>},
        {"MOD", "RESIDUO", 2, 2, fMod},
        {"POWER", "POTENCIA", 2, 2, fPower},
        {"SQRT", "RAIZ", 1, 1, fSqrt},
        {"SIGN", "SIGNO", 1, 1, unaryMath<signOf>},
        {"CEILING", "MULTIPLO.SUPERIOR", 1, 2, fCeiling},
        {"FLOOR", "MULTIPLO.INFERIOR", 1, 2, fFloor},
        {"CEILING.MATH", "MULTIPLO.SUPERIOR.MAT", 1, 3, fCeilingMath},
        {"FLOOR.MATH", "MULTIPLO.INFERIOR.MAT", 1, 3, fFloorMath},
        {"PI", nullptr, 0, 0, fPi},
    };
}

}  // namespace spreadsheet::formula
