#include "platform/spreadsheet/formula_eval.h"

namespace spreadsheet::formula {

namespace {

// Numeric arguments from `from` on, absent optional ones taking their defaults.
bool numbers(Context& cx, Args& a, std::initializer_list<double> defaults, double* out, Err& e)
{
    size_t i = 0;
    for (double d : defaults) {
        out[i] = d;
        if (given(a, i) && !numberArg(cx, a[i], out[i], e))
            return false;
        ++i;
    }
    return true;
}

// Value at the end of the term of a loan or saving: the identity PMT, PV, FV and RATE all solve.
double balance(double rate, double nper, double pmt, double pv, double type)
{
    if (rate == 0)
        return pv + pmt * nper;
    const double g = std::pow(1 + rate, nper);
    return pv * g + pmt * (1 + rate * type) * (g - 1) / rate;
}

// rate, nper, a payment or present value, fv and type, as PMT, PV and FV take them.
struct Annuity {
    double rate, nper, amount, fv, type;
};

bool annuityArgs(Context& cx, Args& a, Annuity& out, Err& e)
{
    double v[5];
    if (!numbers(cx, a, {0, 0, 0, 0, 0}, v, e))
        return false;
    out = Annuity{v[0], v[1], v[2], v[3], v[4] != 0 ? 1.0 : 0.0};
    return true;
}

Operand fPmt(Context& cx, Args& a)
{
    Annuity x{};
    Err e{};
    if (!annuityArgs(cx, a, x, e))
        return err(e);
    if (x.nper == 0)
        return err(Err::Num);
    if (x.rate == 0)
        return num(-(x.amount + x.fv) / x.nper);
    const double g = std::pow(1 + x.rate, x.nper);
    return num(-(x.amount * g + x.fv) * x.rate / ((1 + x.rate * x.type) * (g - 1)));
}

Operand fPv(Context& cx, Args& a)
{
    Annuity x{};
    Err e{};
    if (!annuityArgs(cx, a, x, e))
        return err(e);
    if (x.rate == 0)
        return num(-(x.fv + x.amount * x.nper));
    const double g = std::pow(1 + x.rate, x.nper);
    return num(-(x.fv + x.amount * (1 + x.rate * x.type) * (g - 1) / x.rate) / g);
}

Operand fFv(Context& cx, Args& a)
{
    Annuity x{};
    Err e{};
    if (!annuityArgs(cx, a, x, e))
        return err(e);
    return num(-balance(x.rate, x.nper, x.amount, x.fv, x.type));
}

Operand fNpv(Context& cx, Args& a)
{
    double rate = 0;
    Err e{};
    if (!numberArg(cx, a[0], rate, e))
        return err(e);
    if (rate == -1)
        return err(Err::Div0);
    Args flows(a.begin() + 1, a.end());
    double npv = 0, k = 1;
    if (const auto bad = forEachNumber(cx, flows, [&](double x) { npv += x / std::pow(1 + rate, k++); }))
        return err(*bad);
    return num(npv);
}

// Newton's method from `guess`; nullopt when it does not settle within the usual 20 to 50 steps.
std::optional<double> solve(const std::function<double(double)>& f, double guess)
{
    double x = guess;
    for (int i = 0; i < 100; ++i) {
        const double y = f(x);
        if (!std::isfinite(y))
            return std::nullopt;
        const double h = std::max(1e-7, std::fabs(x) * 1e-7);
        const double d = (f(x + h) - f(x - h)) / (2 * h);
        if (d == 0 || !std::isfinite(d))
            return std::nullopt;
        const double next = x - y / d;
        if (std::fabs(next - x) < 1e-10)
            return next;
        x = next;
        if (x <= -1)
            x = -0.999999;
    }
    return std::nullopt;
}

Operand fIrr(Context& cx, Args& a)
{
    std::vector<double> flows;
    Args values{a[0]};
    if (const auto bad = forEachNumber(cx, values, [&](double x) { flows.push_back(x); }))
        return err(*bad);
    double guess = 0.1;
    Err e{};
    if (given(a, 1) && !numberArg(cx, a[1], guess, e))
        return err(e);
    const bool pos = std::any_of(flows.begin(), flows.end(), [](double x) { return x > 0; });
    const bool neg = std::any_of(flows.begin(), flows.end(), [](double x) { return x < 0; });
    if (!pos || !neg)
        return err(Err::Num);
    auto npv = [&flows](double r) {
        double s = 0;
        for (size_t i = 0; i < flows.size(); ++i)
            s += flows[i] / std::pow(1 + r, double(i));
        return s;
    };
    const auto r = solve(npv, guess);
    return r ? num(*r) : err(Err::Num);
}

Operand fRate(Context& cx, Args& a)
{
    double v[6];
    Err e{};
    if (!numbers(cx, a, {0, 0, 0, 0, 0, 0.1}, v, e))
        return err(e);
    const double nper = v[0], pmt = v[1], pv = v[2], fv = v[3], type = v[4] != 0 ? 1 : 0;
    if (nper <= 0)
        return err(Err::Num);
    const auto r = solve([&](double rate) { return balance(rate, nper, pmt, pv, type) + fv; }, v[5]);
    return r ? num(*r) : err(Err::Num);
}

} // namespace

std::vector<FnDef> financialFunctions()
{
    return {
        {"PMT", "PAGO", 3, 5, fPmt},
        {"PV", "VA", 3, 5, fPv},
        {"FV", "VF", 3, 5, fFv},
        {"NPV", "VNA", 2, 255, fNpv},
        {"IRR", "TIR", 1, 2, fIrr},
        {"RATE", "TASA", 3, 6, fRate},
    };
}

} // namespace spreadsheet::formula
