// Formula engine at working-paper scale: workbooks of 100,000 and 1,000,000 formula cells (rounding, sums
// over ranges, exact lookups, conditional sums and a running balance that chains every line to the one
// above) loaded from xlsx and computed, and one edit with 10,000 dependants. Where LibreOffice is installed,
// its headless conversion of the same file is timed in the same run, interleaved with ours.
//
// Prints key=value lines: formulas_100k (seconds, median of the runs), formulas_1m, growth (time per cell
// at 1M over time per cell at 100k), edit_10k_ms, peak memory, and lo_100k / lo_ratio_100k when
// LibreOffice is there. Every formula value is checked against the same arithmetic done here.
#include "medidas.h"
#include "platform/spreadsheet/workbook_io.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace spreadsheet;

namespace {

constexpr int kFormulasPerLine = 5;
constexpr int kAccounts = 100;

double amount(int r)
{
    return double((r * 7919) % 100000) / 100.0;
}

int account(int r)
{
    return 4300000 + (r * 31) % kAccounts;
}

// Half away from zero on the decimal value of x as printed to 15 digits, as spreadsheets round.
double round2(double x)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", x * 100.0);
    return std::round(std::strtod(buf, nullptr)) / 100.0;
}

// Lines of: A account, B and C amounts; D =ROUND(B*1.21,2), E =SUM(B:C), F running balance =F(r-1)+E,
// G =VLOOKUP(A,account table,2,FALSE), H =SUMIF(account table,A,rates)*B. The account table sits in J:K.
Workbook paper(int lines)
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
        b.setFormula(0, {r, 7}, QStringLiteral("SUMIF($J$1:$J$%2,A%1,$K$1:$K$%2)*B%1").arg(n).arg(kAccounts));
    }
    return b;
}

// Every formula value against the same arithmetic; the edited line's first amount is `edited` when >= 0.
bool check(const Workbook& b, int lines, int editedLine = -1, double edited = 0)
{
    double balance = 0;
    for (int r = 0; r < lines; ++r) {
        const double x = r == editedLine ? edited : amount(r);
        const double rate = 0.01 * ((account(r) - 4300000) % 7 + 1);
        balance += x + amount(r + 1);
        const double want[kFormulasPerLine] = {round2(x * 1.21), x + amount(r + 1), balance, rate, rate * x};
        for (int k = 0; k < kFormulasPerLine; ++k) {
            const CellValue v = b.value(0, {r, 3 + k});
            if (v.kind != CellKind::Number || std::fabs(v.number - want[k]) > 1e-6 * std::max(1.0, std::fabs(want[k]))) {
                std::fprintf(stderr, "wrong value at row %d column %d: %g, expected %g\n", r + 1, 4 + k, v.number, want[k]);
                return false;
            }
        }
    }
    return true;
}

void resetPeakRss()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// LibreOffice's headless conversion of the file to csv: it reads the workbook and writes the values.
double officeSeconds(const QString& office, const QString& path, const QString& outDir)
{
    QTemporaryDir profile;
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(office, {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                     QStringLiteral("--convert-to"), QStringLiteral("csv"), QStringLiteral("--outdir"), outDir, path});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return -1;
    return t.nsecsElapsed() / 1e9;
}

struct Size {
    const char* key;
    int lines;
    int runs;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QTemporaryDir dir;
    bool ok = true;
    double perCell100k = 0;
    for (const Size& size : {Size{"100k", 100000 / kFormulasPerLine, 7}, Size{"1m", 1000000 / kFormulasPerLine, 3}}) {
        const QString path = dir.filePath(QStringLiteral("papel_%1.xlsx").arg(QLatin1String(size.key)));
        saveWorkbook(paper(size.lines), path);
        std::vector<double> ours, theirs;
        resetPeakRss();
        for (int run = 0; run < size.runs; ++run) {
            QElapsedTimer t;
            t.start();
            const Workbook b = loadWorkbook(path).workbook;
            ours.push_back(t.nsecsElapsed() / 1e9);
            ok = check(b, size.lines) && ok;
            if (!office.isEmpty() && std::string(size.key) == "100k") {
                const double s = officeSeconds(office, path, dir.path());
                ok = s > 0 && QFile::exists(dir.filePath(QStringLiteral("papel_100k.csv"))) && ok;
                theirs.push_back(s);
            }
        }
        const double med = medidas::mediana(ours);
        std::printf("formulas_%s=%.3f\nformulas_%s_min=%.3f\npeak_rss_%s_mb=%.0f\n", size.key, med, size.key,
                    *std::min_element(ours.begin(), ours.end()), size.key, medidas::picoMemoriaKb() / 1024.0);
        if (!theirs.empty())
            std::printf("lo_%s=%.3f\nlo_%s_min=%.3f\nlo_ratio_%s=%.3f\n", size.key, medidas::mediana(theirs), size.key,
                        *std::min_element(theirs.begin(), theirs.end()), size.key, med / medidas::mediana(theirs));
        const double perCell = med / (size.lines * kFormulasPerLine);
        if (perCell100k == 0)
            perCell100k = perCell;
        else
            std::printf("growth=%.2f\n", perCell / perCell100k);
    }

    // One edit with 10,000 dependants: an amount 9,999 lines from the end feeds its line and every running
    // balance below it.
    const int lines = 100000 / kFormulasPerLine;
    Workbook b = loadWorkbook(dir.filePath(QStringLiteral("papel_100k.xlsx"))).workbook;
    const int line = lines - 9999;
    std::vector<double> edits;
    double edited = 0;
    for (int run = 0; run < 15; ++run) {
        edited = 1000.0 + run;
        QElapsedTimer t;
        t.start();
        b.setNumber(0, {line, 1}, edited);
        edits.push_back(t.nsecsElapsed() / 1e6);
    }
    ok = check(b, lines, line, edited) && ok;
    std::printf("edit_10k_ms=%.2f\nedit_10k_min_ms=%.2f\nvalues_checked=%s\n", medidas::mediana(edits),
                *std::min_element(edits.begin(), edits.end()), ok ? "yes" : "NO");
    return ok ? 0 : 1;
}
