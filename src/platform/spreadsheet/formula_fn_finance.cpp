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

Operand fSln(Context& cx, Args& a)
{
    double v[3];
    Err e{};
    if (!numbers(cx, a, {0, 0, 0}, v, e))
        return err(e);
    if (v[2] == 0)
        return err(Err::Div0);
    return num((v[0] - v[1]) / v[2]);
}

// Sum of the years' digits: the share of period `per` of a life of `life` periods.
Operand fSyd(Context& cx, Args& a)
{
    double v[4];
    Err e{};
    if (!numbers(cx, a, {0, 0, 0, 0}, v, e))
        return err(e);
    const double cost = v[0], salvage = v[1], life = v[2], per = v[3];
    if (life <= 0 || per <= 0 || per > life)
        return err(Err::Num);
    return num((cost - salvage) * (life - per + 1) * 2 / (life * (life + 1)));
}

// Declining balance at `factor` times the straight-line rate, never below the salvage value.
Operand fDdb(Context& cx, Args& a)
{
    double v[5];
    Err e{};
    if (!numbers(cx, a, {0, 0, 0, 0, 2}, v, e))
        return err(e);
    const double cost = v[0], salvage = v[1], life = v[2], per = v[3], factor = v[4];
    if (cost < 0 || salvage < 0 || life <= 0 || per <= 0 || factor <= 0 || per > life)
        return err(Err::Num);
    const double rate = std::min(1.0, factor / life);
    // Book value before and after the period; with a rate of 1 everything goes in the first period.
    const double before = rate >= 1 ? (per == 1 ? cost : 0) : cost * std::pow(1 - rate, per - 1);
    const double after = rate >= 1 ? 0 : cost * std::pow(1 - rate, per);
    return num(std::max(0.0, before - std::max(after, salvage)));
}

// Number of periods for a loan or saving: rate, payment, present value, future value, type.
Operand fNper(Context& cx, Args& a)
{
    double v[5];
    Err e{};
    if (!numbers(cx, a, {0, 0, 0, 0, 0}, v, e))
        return err(e);
    const double rate = v[0], pmt = v[1], pv = v[2], fv = v[3], type = v[4] != 0 ? 1 : 0;
    if (rate == 0) {
        if (pmt == 0)
            return err(Err::Div0);
        return num(-(pv + fv) / pmt);
    }
    const double p = pmt * (1 + rate * type);
    const double ratio = (p - fv * rate) / (p + pv * rate);
    if (ratio <= 0 || rate <= -1)
        return err(Err::Num);
    return num(std::log(ratio) / std::log(1 + rate));
}

// The interest part of payment `per` of a loan: the balance owed before it, at the rate; with payments at
// the start of the period, the first holds no interest.
bool interestPart(Context& cx, Args& a, double& interest, double& payment, Err& e)
{
    double v[6];
    if (!numbers(cx, a, {0, 0, 0, 0, 0, 0}, v, e))
        return false;
    const double rate = v[0], per = v[1], nper = v[2], pv = v[3], fv = v[4], type = v[5] != 0 ? 1 : 0;
    if (per < 1 || per > nper || nper <= 0) {
        e = Err::Num;
        return false;
    }
    if (rate == 0) {
        payment = -(pv + fv) / nper;
        interest = 0;
        return true;
    }
    const double g = std::pow(1 + rate, nper);
    payment = -(pv * g + fv) * rate / ((1 + rate * type) * (g - 1));
    if (type == 1 && per == 1)
        interest = 0;
    else if (type == 1)
        interest = (-balance(rate, per - 2, payment, pv, 1) - payment) * rate;
    else
        interest = -balance(rate, per - 1, payment, pv, 0) * rate;
    return std::isfinite(interest) && std::isfinite(payment);
}

Operand fIpmt(Context& cx, Args& a)
{
    double interest = 0, payment = 0;
    Err e{};
    if (!interestPart(cx, a, interest, payment, e))
        return err(e);
    return num(interest);
}

Operand fPpmt(Context& cx, Args& a)
{
    double interest = 0, payment = 0;
    Err e{};
    if (!interestPart(cx, a, interest, payment, e))
        return err(e);
    return num(payment - interest);
}

// Effective and nominal annual rates for `npery` compounding periods a year.
Operand annualRate(Context& cx, Args& a, bool effective)
{
    double v[2];
    Err e{};
    if (!numbers(cx, a, {0, 0}, v, e))
        return err(e);
    const double r = v[0], n = std::trunc(v[1]);
    if (r <= 0 || n < 1)
        return err(Err::Num);
    return num(effective ? std::pow(1 + r / n, n) - 1 : n * (std::pow(1 + r, 1 / n) - 1));
}

Operand fEffect(Context& cx, Args& a)
{
    return annualRate(cx, a, true);
}
Operand fNominal(Context& cx, Args& a)
{
    return annualRate(cx, a, false);
}

}  // namespace

std::vector<FnDef> financialFunctions()
{
    return {
        {"PMT", "PAGO", 3, 5, fPmt},
        {"PV", "VA", 3, 5, fPv},
        {"FV", "VF", 3, 5, fFv},
        {"NPV", "VNA", 2, 255, fNpv, false, ~whole(0)},
        {"IRR", "TIR", 1, 2, fIrr, false, whole(0)},
        {"RATE", "TASA", 3, 6, fRate},
        {"SLN", nullptr, 3, 3, fSln},
        {"SYD", nullptr, 4, 4, fSyd},
        {"DDB", nullptr, 4, 5, fDdb},
        {"NPER", nullptr, 3, 5, fNper},
        {"IPMT", "PAGOINT", 4, 6, fIpmt},
        {"PPMT", "PAGOPRIN", 4, 6, fPpmt},
        {"EFFECT", "INT.EFECTIVO", 2, 2, fEffect},
        {"NOMINAL", "TASA.NOMINAL", 2, 2, fNominal},
    };
}

}  // namespace spreadsheet::formula
