#include "platform/spreadsheet/formula_eval.h"

#include <QDate>

namespace spreadsheet::formula {

namespace {

const QDate kEpoch(1899, 12, 30);

// Serial numbers count days from 1899-12-30, as every spreadsheet does from March 1900 on (Excel keeps a
// 29 February 1900 that never was, so its serials below 61 are one day off).
QDate dateOf(double serial)
{
    return kEpoch.addDays(qint64(std::floor(serial)));
}

double serialOf(const QDate& d)
{
    return double(kEpoch.daysTo(d));
}

bool dateArg(Context& cx, const Operand& o, double& out, Err& e)
{
    const Value v = scalar(o, cx);
    if (v.isText()) {
        for (const char* fmt : {"yyyy-MM-dd", "d/M/yyyy", "yyyy/M/d"}) {
            const QDate d = QDate::fromString(v.text.trimmed(), QLatin1String(fmt));
            if (d.isValid()) {
                out = serialOf(d);
                return true;
            }
        }
    }
    if (!toNumber(v, out, e))
        return false;
    if (out < 0) {
        e = Err::Num;
        return false;
    }
    return true;
}

Operand fDate(Context& cx, Args& a)
{
    double y = 0, m = 0, d = 0;
    Err e{};
    if (!numberArg(cx, a[0], y, e) || !numberArg(cx, a[1], m, e) || !numberArg(cx, a[2], d, e))
        return err(e);
    int year = int(std::trunc(y));
    if (year < 0 || year > 9999)
        return err(Err::Num);
    if (year < 1900)
        year += 1900;
    // Months and days past their end carry over: DATE(2024,14,1) is 2025-02-01, DATE(2024,3,0) 2024-02-29.
    const int months = year * 12 + int(std::trunc(m)) - 1;
    const QDate first(months / 12 - (months < 0 && months % 12 ? 1 : 0), ((months % 12) + 12) % 12 + 1, 1);
    if (!first.isValid())
        return err(Err::Num);
    const double s = serialOf(first) + std::trunc(d) - 1;
    return s < 0 ? err(Err::Num) : num(s);
}

Operand part(Context& cx, Args& a, int which)
{
    double s = 0;
    Err e{};
    if (!dateArg(cx, a[0], s, e))
        return err(e);
    const QDate d = dateOf(s);
    return num(which == 0 ? d.year() : which == 1 ? d.month() : d.day());
}

Operand fYear(Context& cx, Args& a) { return part(cx, a, 0); }
Operand fMonth(Context& cx, Args& a) { return part(cx, a, 1); }
Operand fDay(Context& cx, Args& a) { return part(cx, a, 2); }

Operand fToday(Context& cx, Args&) { return num(std::floor(cx.nowSerial())); }
Operand fNow(Context& cx, Args&) { return num(cx.nowSerial()); }

Operand monthsAfter(Context& cx, Args& a, bool endOfMonth)
{
    double s = 0, m = 0;
    Err e{};
    if (!dateArg(cx, a[0], s, e) || !numberArg(cx, a[1], m, e))
        return err(e);
    const QDate start = dateOf(s);
    QDate d = start.addMonths(int(std::trunc(m)));   // clamps the day to the month's last
    if (endOfMonth)
        d = QDate(d.year(), d.month(), d.daysInMonth());
    const double r = serialOf(d);
    return r < 0 ? err(Err::Num) : num(r);
}

Operand fEDate(Context& cx, Args& a) { return monthsAfter(cx, a, false); }
Operand fEOMonth(Context& cx, Args& a) { return monthsAfter(cx, a, true); }

Operand fWeekday(Context& cx, Args& a)
{
    double s = 0, type = 1;
    Err e{};
    if (!dateArg(cx, a[0], s, e) || (given(a, 1) && !numberArg(cx, a[1], type, e)))
        return err(e);
    const int dow = dateOf(s).dayOfWeek();   // Monday 1 .. Sunday 7
    switch (int(type)) {
    case 1: return num(dow % 7 + 1);
    case 2: return num(dow);
    case 3: return num(dow - 1);
    default: return err(Err::Num);
    }
}

Operand fDatedif(Context& cx, Args& a)
{
    double s0 = 0, s1 = 0;
    QString unit;
    Err e{};
    if (!dateArg(cx, a[0], s0, e) || !dateArg(cx, a[1], s1, e) || !textArg(cx, a[2], unit, e))
        return err(e);
    if (s0 > s1)
        return err(Err::Num);
    const QDate d0 = dateOf(s0), d1 = dateOf(s1);
    int months = (d1.year() - d0.year()) * 12 + d1.month() - d0.month();
    if (d1.day() < d0.day())
        --months;
    unit = unit.toUpper();
    if (unit == QLatin1String("Y"))
        return num(months / 12);
    if (unit == QLatin1String("M"))
        return num(months);
    if (unit == QLatin1String("D"))
        return num(std::floor(s1) - std::floor(s0));
    if (unit == QLatin1String("YM"))
        return num(months % 12);
    if (unit == QLatin1String("MD")) {
        const QDate back = d0.addMonths(months);
        return num(back.daysTo(d1));
    }
    if (unit == QLatin1String("YD")) {
        QDate start(d1.year(), d0.month(), 1);
        start = QDate(start.year(), start.month(), std::min(d0.day(), start.daysInMonth()));
        if (start > d1)
            start = QDate(d1.year() - 1, d0.month(), std::min(d0.day(), QDate(d1.year() - 1, d0.month(), 1).daysInMonth()));
        return num(start.daysTo(d1));
    }
    return err(Err::Num);
}

Operand fDays360(Context& cx, Args& a)
{
    double s0 = 0, s1 = 0;
    bool european = false;
    Err e{};
    if (!dateArg(cx, a[0], s0, e) || !dateArg(cx, a[1], s1, e) ||
        (given(a, 2) && !toBool(scalar(a[2], cx), european, e)))
        return err(e);
    const QDate d0 = dateOf(s0), d1 = dateOf(s1);
    int day0 = d0.day(), day1 = d1.day();
    if (european) {
        day0 = std::min(day0, 30);
        day1 = std::min(day1, 30);
    } else {
        // US (NASD) method: the last day of February counts as the 30th at the start.
        if (day0 == 31 || (d0.month() == 2 && day0 == d0.daysInMonth()))
            day0 = 30;
        if (day1 == 31 && day0 == 30)
            day1 = 30;
    }
    return num((d1.year() - d0.year()) * 360.0 + (d1.month() - d0.month()) * 30.0 + (day1 - day0));
}

Operand fNetworkDays(Context& cx, Args& a)
{
    double s0 = 0, s1 = 0;
    Err e{};
    if (!dateArg(cx, a[0], s0, e) || !dateArg(cx, a[1], s1, e))
        return err(e);
    std::vector<double> holidays;
    if (given(a, 2)) {
        Args h{a[2]};
        if (const auto bad = forEachNumber(cx, h, [&](double x) { holidays.push_back(std::floor(x)); }))
            return err(*bad);
    }
    const double lo = std::floor(std::min(s0, s1)), hi = std::floor(std::max(s0, s1));
    double n = 0;
    for (double s = lo; s <= hi; ++s) {
        const int dow = dateOf(s).dayOfWeek();
        if (dow < 6 && std::find(holidays.begin(), holidays.end(), s) == holidays.end())
            ++n;
    }
    return num(s0 <= s1 ? n : -n);
}

} // namespace

std::vector<FnDef> dateFunctions()
{
    return {
        {"DATE", "FECHA", 3, 3, fDate},
        {"YEAR", "AÑO", 1, 1, fYear},
        {"MONTH", "MES", 1, 1, fMonth},
        {"DAY", "DIA", 1, 1, fDay},
        {"TODAY", "HOY", 0, 0, fToday, true},
        {"NOW", "AHORA", 0, 0, fNow, true},
        {"EDATE", "FECHA.MES", 2, 2, fEDate},
        {"EOMONTH", "FIN.MES", 2, 2, fEOMonth},
        {"WEEKDAY", "DIASEM", 1, 2, fWeekday},
        {"DATEDIF", "SIFECHA", 3, 3, fDatedif},
        {"DAYS360", "DIAS360", 2, 3, fDays360},
        {"NETWORKDAYS", "DIAS.LAB", 2, 3, fNetworkDays},
    };
}

} // namespace spreadsheet::formula
