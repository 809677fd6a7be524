#pragma once
// The formula bench's working paper, shared by the bench and the child process that loads it: how it is
// built, the values its formulas must give, and the child's own peak memory.
#include "platform/spreadsheet/workbook_io.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace formula_papel {

using namespace spreadsheet;

constexpr int kFormulasPerLine = 5;
constexpr int kAccounts = 100;

inline double amount(int r)
{
    return double((r * 7919) % 100000) / 100.0;
}

inline int account(int r)
{
    return 4300000 + (r * 31) % kAccounts;
}

// Half away from zero on the decimal value of x as printed to 15 digits, as spreadsheets round.
inline double round2(double x)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", x * 100.0);
    return std::round(std::strtod(buf, nullptr)) / 100.0;
}

// The lines whose H is a SUMPRODUCT over the first 1,000 lines instead of the conditional sum.
inline bool sumProductLine(int r)
{
    return r % 100 == 50;
}

// Lines of: A account, B and C amounts; D =ROUND(B*1.21,2), E =SUM(B:C), F running balance =F(r-1)+E,
// G =VLOOKUP(A,account table,2,FALSE), H =SUMIF(account table,A,rates)*B, or on one line in a hundred
// =SUMPRODUCT(($A$1:$A$1000=A)*$B$1:$B$1000). The account table sits in J:K.
inline Workbook paper(int lines)
{
    Workbook b;
    b.setAutoRecalc(false);
    for (int k = 0; k < kAccounts; ++k) {
        b.setNumber(0, {k, 9}, 4300000 + k);
        b.setNumber(0, {k, 10}, 0.01 * (k % 7 + 1));
    }
    for (int r = 0; r < lines; ++r) {
        const QString n = QString::number(r + 1);
        b.setNumber(0, {r, 0}, account(r));
        b.setNumber(0, {r, 1}, amount(r));
        b.setNumber(0, {r, 2}, amount(r + 1));
        b.setFormula(0, {r, 3}, QStringLiteral("ROUND(B%1*1.21,2)").arg(n));
        b.setFormula(0, {r, 4}, QStringLiteral("SUM(B%1:C%1)").arg(n));
        b.setFormula(0, {r, 5}, r == 0 ? QStringLiteral("E1") : QStringLiteral("F%1+E%2").arg(r).arg(n));
        b.setFormula(0, {r, 6}, QStringLiteral("VLOOKUP(A%1,$J$1:$K$%2,2,FALSE)").arg(n).arg(kAccounts));
        if (sumProductLine(r))
            b.setFormula(0, {r, 7}, QStringLiteral("SUMPRODUCT(($A$1:$A$1000=A%1)*$B$1:$B$1000)").arg(n));
        else
            b.setFormula(0, {r, 7}, QStringLiteral("SUMIF($J$1:$J$%2,A%1,$K$1:$K$%2)*B%1").arg(n).arg(kAccounts));
    }
    return b;
}

// Every formula value against the same arithmetic; the edited line's first amount is `edited` when >= 0.
inline bool check(const Workbook& b, int lines, int editedLine = -1, double edited = 0)
{
    // Sums of the first 1,000 amounts by account, for the SUMPRODUCT lines.
    std::vector<double> byAccount(kAccounts, 0);
    for (int r = 0; r < std::min(lines, 1000); ++r)
        byAccount[size_t(account(r) - 4300000)] += r == editedLine ? edited : amount(r);
    double balance = 0;
    for (int r = 0; r < lines; ++r) {
        const double x = r == editedLine ? edited : amount(r);
        const double rate = 0.01 * ((account(r) - 4300000) % 7 + 1);
        balance += x + amount(r + 1);
        const double last = sumProductLine(r) ? byAccount[size_t(account(r) - 4300000)] : rate * x;
        const double want[kFormulasPerLine] = {round2(x * 1.21), x + amount(r + 1), balance, rate, last};
        for (int k = 0; k < kFormulasPerLine; ++k) {
            const CellValue v = b.value(0, {r, 3 + k});
            if (v.kind != CellKind::Number ||
                std::fabs(v.number - want[k]) > 1e-6 * std::max(1.0, std::fabs(want[k]))) {
                std::fprintf(stderr, "wrong value at row %d column %d: %g, expected %g\n", r + 1, 4 + k, v.number,
                             want[k]);
                return false;
            }
        }
    }
    return true;
}

// The peak memory of this process's own image, as /proc gives it. The rusage a parent gets from wait4 also
// counts the memory the child shared with the parent between its start and its exec, which is the bench's.
inline double peakOfSelfMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

inline void writePeak(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(QByteArray::number(peakOfSelfMb(), 'f', 1));
}

}  // namespace formula_papel
