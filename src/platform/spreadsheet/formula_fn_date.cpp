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
    if (!toNumber(scalar(o, cx), out, e))
        return false;
    if (out < 0) {
        e = Err::Num;
        return false;
    }
    return true;
}

// Digits of `t` from `i` on as a number; false when there are none or more than `most`.
bool digitsAt(QStringView t, qsizetype& i, int most, int& out)
{
    const qsizetype from = i;
    out = 0;
    while (i < t.size() && t[i].isDigit() && i - from < most)
        out = out * 10 + t[i++].digitValue();
    return i > from && (i == t.size() || !t[i].isDigit());
}

// "2024-03-15", "2024/3/15", "15/3/2024", "15-3-24": year first when it has four digits, otherwise day,
// month, year (a two-digit year below 30 is in this century, as Excel reads it).
std::optional<QDate> datePart(QStringView t)
{
    int n[3] = {0, 0, 0}, width[3] = {0, 0, 0};
    qsizetype i = 0;
    QChar sep;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (i >= t.size() || (t[i] != u'-' && t[i] != u'/') || (k == 2 && t[i] != sep))
                return std::nullopt;
            sep = t[i++];
        }
        const qsizetype from = i;
        if (!digitsAt(t, i, 4, n[k]))
            return std::nullopt;
        width[k] = int(i - from);
    }
    if (i != t.size())
        return std::nullopt;
    int y = 0, m = 0, d = 0;
    if (width[0] == 4) {
        y = n[0], m = n[1], d = n[2];
    } else if (width[0] <= 2 && width[1] <= 2 && (width[2] == 4 || width[2] <= 2)) {
        d = n[0], m = n[1], y = n[2];
        if (width[2] <= 2)
            y += y < 30 ? 2000 : 1900;
    } else {
        return std::nullopt;
    }
    const QDate date(y, m, d);
    if (!date.isValid() || y < 1900)
        return std::nullopt;
    return date;
}

// "12:30", "8:05:30.5", "8:05 PM": hours (past 24 without AM/PM), minutes and seconds below 60.
std::optional<double> timePart(QStringView t)
{
    qsizetype i = 0;
    int h = 0, m = 0, sec = 0;
    double frac = 0;
    if (!digitsAt(t, i, 5, h) || i >= t.size() || t[i] != u':')
        return std::nullopt;
    ++i;
    if (!digitsAt(t, i, 2, m) || m > 59)
        return std::nullopt;
    if (i < t.size() && t[i] == u':') {
        ++i;
        if (!digitsAt(t, i, 2, sec) || sec > 59)
            return std::nullopt;
        if (i < t.size() && t[i] == u'.') {
            double scale = 0.1;
            for (++i; i < t.size() && t[i].isDigit(); ++i, scale /= 10)
                frac += t[i].digitValue() * scale;
        }
    }
    const QStringView rest = t.mid(i).trimmed();
    if (!rest.isEmpty()) {
        const bool pm = rest.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
        if (!pm && rest.compare(QLatin1String("AM"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        if (h < 1 || h > 12)
            return std::nullopt;
        h = h % 12 + (pm ? 12 : 0);
    }
    return (h * 3600.0 + m * 60.0 + sec + frac) / 86400.0;
}

}  // namespace

std::optional<DateTimeText> dateTimeFromText(const QString& text)
{
    const QStringView t = QStringView(text).trimmed();
    if (t.isEmpty() || t.size() > 40 || !t[0].isDigit())
        return std::nullopt;
    DateTimeText out;
    QStringView rest = t;
    const qsizetype space = t.indexOf(u' ');
    const QStringView first = space < 0 ? t : t.left(space);
    if (!first.contains(u':')) {
        const auto d = datePart(first);
        if (!d)
            return std::nullopt;
        out.serial = serialOf(*d);
        out.hasDate = true;
        rest = space < 0 ? QStringView() : t.mid(space + 1).trimmed();
    }
    if (!rest.isEmpty()) {
        const auto time = timePart(rest);
        if (!time)
            return std::nullopt;
        out.serial += *time;
        out.hasTime = true;
    }
    return out;
}

namespace {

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

Operand fYear(Context& cx, Args& a)
{
    return part(cx, a, 0);
}
Operand fMonth(Context& cx, Args& a)
{
    return part(cx, a, 1);
}
Operand fDay(Context& cx, Args& a)
{
    return part(cx, a, 2);
}

Operand fToday(Context& cx, Args&)
{
    return num(std::floor(cx.nowSerial()));
}
Operand fNow(Context& cx, Args&)
{
    return num(cx.nowSerial());
}

Operand monthsAfter(Context& cx, Args& a, bool endOfMonth)
{
    double s = 0, m = 0;
    Err e{};
    if (!dateArg(cx, a[0], s, e) || !numberArg(cx, a[1], m, e))
        return err(e);
    const QDate start = dateOf(s);
    QDate d = start.addMonths(int(std::trunc(m)));  // clamps the day to the month's last
    if (endOfMonth)
        d = QDate(d.year(), d.month(), d.daysInMonth());
    const double r = serialOf(d);
    return r < 0 ? err(Err::Num) : num(r);
}

Operand fEDate(Context& cx, Args& a)
{
    return monthsAfter(cx, a, false);
}
Operand fEOMonth(Context& cx, Args& a)
{
    return monthsAfter(cx, a, true);
}

Operand fWeekday(Context& cx, Args& a)
{
    double s = 0, type = 1;
    Err e{};
    if (!dateArg(cx, a[0], s, e) || (given(a, 1) && !numberArg(cx, a[1], type, e)))
        return err(e);
    const int dow = dateOf(s).dayOfWeek();  // Monday 1 .. Sunday 7
    switch (int(type)) {
        case 1:
            return num(dow % 7 + 1);
        case 2:
            return num(dow);
        case 3:
            return num(dow - 1);
        default:
            return err(Err::Num);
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
            start =
                QDate(d1.year() - 1, d0.month(), std::min(d0.day(), QDate(d1.year() - 1, d0.month(), 1).daysInMonth()));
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

// DATEVALUE and TIMEVALUE take text only: the date part as a whole day, or the time part as a fraction.
Operand fromText(Context& cx, Args& a, bool date)
{
    const Value v = scalar(a[0], cx);
    if (v.isError())
        return v;
    if (!v.isText())
        return err(Err::Value);
    const auto t = dateTimeFromText(v.text);
    if (!t)
        return err(Err::Value);
    return num(date ? std::floor(t->serial) : t->serial - std::floor(t->serial));
}

Operand fDateValue(Context& cx, Args& a)
{
    return fromText(cx, a, true);
}
Operand fTimeValue(Context& cx, Args& a)
{
    return fromText(cx, a, false);
}

// HOUR, MINUTE and SECOND of a time.
Operand clockPart(Context& cx, Args& a, int which)
{
    double s = 0;
    Err e{};
    if (!dateArg(cx, a[0], s, e))
        return err(e);
    // To the millisecond, then whole seconds: 0.99999999 is still 23:59:59.
    const auto ms = std::int64_t(std::round((s - std::floor(s)) * 86400000.0));
    const int n = ms >= 86400000 ? 0 : int(ms / 1000);
    return num(which == 0 ? n / 3600 : which == 1 ? n / 60 % 60 : n % 60);
}

Operand fHour(Context& cx, Args& a)
{
    return clockPart(cx, a, 0);
}
Operand fMinute(Context& cx, Args& a)
{
    return clockPart(cx, a, 1);
}
Operand fSecond(Context& cx, Args& a)
{
    return clockPart(cx, a, 2);
}

bool lastOfFebruary(const QDate& d)
{
    return d.month() == 2 && d.day() == d.daysInMonth();
}

// The share of a year between two dates by the day count `basis`: 0 US 30/360, 1 actual days over the
// years' actual length, 2 actual/360, 3 actual/365, 4 European 30/360.
Operand fYearFrac(Context& cx, Args& a)
{
    double s0 = 0, s1 = 0, basis = 0;
    Err e{};
    if (!dateArg(cx, a[0], s0, e) || !dateArg(cx, a[1], s1, e) || (given(a, 2) && !numberArg(cx, a[2], basis, e)))
        return err(e);
    const int b = int(std::trunc(basis));
    if (b < 0 || b > 4)
        return err(Err::Num);
    s0 = std::floor(s0);
    s1 = std::floor(s1);
    if (s0 > s1)
        std::swap(s0, s1);
    const QDate d0 = dateOf(s0), d1 = dateOf(s1);
    const double days = s1 - s0;
    switch (b) {
        case 0: {
            int day0 = d0.day(), day1 = d1.day();
            if (day0 == 31 && day1 == 31) {
                day0 = day1 = 30;
            } else if (day0 == 31) {
                day0 = 30;
            } else if (day0 == 30 && day1 == 31) {
                day1 = 30;
            } else if (lastOfFebruary(d0) && lastOfFebruary(d1)) {
                day0 = day1 = 30;
            } else if (lastOfFebruary(d0)) {
                day0 = 30;
            }
            return num(((d1.year() - d0.year()) * 360.0 + (d1.month() - d0.month()) * 30.0 + (day1 - day0)) / 360.0);
        }
        case 1: {
            if (days == 0)
                return num(0);
            // Within a year: over 366 when the span holds a 29 February (or ends on one), else 365.
            const bool withinYear = d0.year() == d1.year() ||
                                    (d1.year() == d0.year() + 1 &&
                                     (d0.month() > d1.month() || (d0.month() == d1.month() && d0.day() >= d1.day())));
            if (withinYear) {
                bool leap = false;
                if (d0.year() == d1.year()) {
                    leap = QDate::isLeapYear(d0.year());
                } else {
                    for (const int y : {d0.year(), d1.year()})
                        if (QDate::isLeapYear(y) && QDate(y, 2, 29) >= d0 && QDate(y, 2, 29) <= d1)
                            leap = true;
                }
                return num(days / (leap ? 366.0 : 365.0));
            }
            // Over several years: over the average length of the years it touches.
            const double span = double(QDate(d0.year(), 1, 1).daysTo(QDate(d1.year() + 1, 1, 1)));
            return num(days / (span / double(d1.year() - d0.year() + 1)));
        }
        case 2:
            return num(days / 360.0);
        case 3:
            return num(days / 365.0);
        default: {
            const int day0 = std::min(d0.day(), 30), day1 = std::min(d1.day(), 30);
            return num(((d1.year() - d0.year()) * 360.0 + (d1.month() - d0.month()) * 30.0 + (day1 - day0)) / 360.0);
        }
    }
}

}  // namespace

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
        {"NETWORKDAYS", "DIAS.LAB", 2, 3, fNetworkDays, false, whole(2)},
        {"DATEVALUE", "FECHANUMERO", 1, 1, fDateValue},
        {"TIMEVALUE", "HORANUMERO", 1, 1, fTimeValue},
        {"HOUR", "HORA", 1, 1, fHour},
        {"MINUTE", "MINUTO", 1, 1, fMinute},
        {"SECOND", "SEGUNDO", 1, 1, fSecond},
        {"YEARFRAC", "FRAC.AÑO", 2, 3, fYearFrac},
    };
}

}  // namespace spreadsheet::formula
