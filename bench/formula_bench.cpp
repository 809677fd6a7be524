// Formula engine at working-paper scale: workbooks of 100,000 and 1,000,000 formula cells (rounding, sums
// over ranges, exact lookups, conditional sums, a running balance that chains every line to the one above,
// and on one line in a hundred a SUMPRODUCT over 1,000-row ranges) loaded from xlsx and computed, each run
// a whole process as a user meets it, and one edit with 10,000 dependants. Where LibreOffice is installed,
// its headless conversion of the same file, with recalculation on load forced and a warm profile, is timed
// in the same run, interleaved with ours, and its values checked.
//
// Prints key=value lines: formulas_100k and formulas_1m (seconds of the whole process, median of the
// runs), their minimum, the child's peak memory (peak_rss_100k_mb, peak_rss_1m_mb: its own high-water
// mark), growth (time per cell at 1M over time per cell at 100k), edit_10k_ms, and lo_100k / lo_ratio_100k
// when LibreOffice is there.
// Every formula value is checked against the same arithmetic done here.
#include "medidas.h"
#include "platform/spreadsheet/workbook_io.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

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

// The lines whose H is a SUMPRODUCT over the first 1,000 lines instead of the conditional sum.
bool sumProductLine(int r)
{
    return r % 100 == 50;
}

// Lines of: A account, B and C amounts; D =ROUND(B*1.21,2), E =SUM(B:C), F running balance =F(r-1)+E,
// G =VLOOKUP(A,account table,2,FALSE), H =SUMIF(account table,A,rates)*B, or on one line in a hundred
// =SUMPRODUCT(($A$1:$A$1000=A)*$B$1:$B$1000). The account table sits in J:K.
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
        if (sumProductLine(r))
            b.setFormula(0, {r, 7}, QStringLiteral("SUMPRODUCT(($A$1:$A$1000=A%1)*$B$1:$B$1000)").arg(n));
        else
            b.setFormula(0, {r, 7}, QStringLiteral("SUMIF($J$1:$J$%2,A%1,$K$1:$K$%2)*B%1").arg(n).arg(kAccounts));
    }
    return b;
}

// Every formula value against the same arithmetic; the edited line's first amount is `edited` when >= 0.
bool check(const Workbook& b, int lines, int editedLine = -1, double edited = 0)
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

// A whole process: its wall time in seconds and peak memory in MB; false when it did not end well.
struct Run {
    double seconds = 0, peakMb = 0;
    bool ok = false;
};

Run runProcess(const QStringList& args)
{
    std::vector<QByteArray> owned;
    for (const QString& a : args)
        owned.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& a : owned)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer t;
    t.start();
    pid_t child = 0;
    Run run;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage use{};
        if (wait4(child, &status, 0, &use) == child) {
            run.seconds = t.nsecsElapsed() / 1e9;
            run.peakMb = use.ru_maxrss / 1024.0;
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// A LibreOffice profile that recalculates every formula of an xlsx file on loading, warmed by one start.
void prepareOffice(const QString& office, const QString& profile, const QString& warmFile, const QString& outDir)
{
    QDir().mkpath(profile + QStringLiteral("/user"));
    QFile f(profile + QStringLiteral("/user/registrymodifications.xcu"));
    if (f.open(QIODevice::WriteOnly))
        f.write(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
            "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
            "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
            "oor:op=\"fuse\"><value>0</value></prop></item>\n</oor:items>\n");
    f.close();
    runProcess({office, QStringLiteral("-env:UserInstallation=file://") + profile, QStringLiteral("--headless"),
                QStringLiteral("--convert-to"), QStringLiteral("csv"), QStringLiteral("--outdir"), outDir, warmFile});
}

// LibreOffice's recalculated values: the csv it wrote must hold every line with the right running balance
// (column F) on the last one.
bool officeValuesRight(const QString& csv, int lines)
{
    QFile f(csv);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    QString last;
    int n = 0;
    while (!in.atEnd()) {
        const QString l = in.readLine();
        if (!l.isEmpty()) {
            last = l;
            ++n;
        }
    }
    double balance = 0;
    for (int r = 0; r < lines; ++r)
        balance += amount(r) + amount(r + 1);
    const QStringList fields = last.split(u',');
    return n == lines && fields.size() > 5 && std::fabs(fields[5].toDouble() - balance) <= 0.01;
}

// The peak memory of this process's own image, as /proc gives it. The rusage a parent gets from wait4 also
// counts the memory the child shared with the parent between its start and its exec, which is the bench's.
double peakOfSelfMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void writePeak(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(QByteArray::number(peakOfSelfMb(), 'f', 1));
}

double readPeak(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toDouble() : 0;
}

struct Size {
    const char* key;
    int lines;
    int runs;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The child: loads one workbook, checks every value and ends; its exit status says whether they held.
    if (argc == 5 && QByteArray(argv[1]) == "--load") {
        const Workbook b = loadWorkbook(QString::fromLocal8Bit(argv[2])).workbook;
        const bool right = check(b, QByteArray(argv[3]).toInt());
        writePeak(QString::fromLocal8Bit(argv[4]));
        return right ? 0 : 1;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QString self = QCoreApplication::applicationFilePath();
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("perfil"));
    bool ok = true;
    double perCell100k = 0;
    for (const Size& size : {Size{"100k", 100000 / kFormulasPerLine, 7}, Size{"1m", 1000000 / kFormulasPerLine, 3}}) {
        const QString path = dir.filePath(QStringLiteral("papel_%1.xlsx").arg(QLatin1String(size.key)));
        saveWorkbook(paper(size.lines), path);
        const bool withOffice = !office.isEmpty() && std::string(size.key) == "100k";
        if (withOffice)
            prepareOffice(office, profile, path, dir.path());
        std::vector<double> ours, theirs;
        double peak = 0;
        for (int run = 0; run < size.runs; ++run) {
            const QString peakFile = dir.filePath(QStringLiteral("pico"));
            QFile::remove(peakFile);
            const Run r = runProcess({self, QStringLiteral("--load"), path, QString::number(size.lines), peakFile});
            ok = r.ok && ok;
            ours.push_back(r.seconds);
            peak = std::max(peak, readPeak(peakFile));
            if (withOffice) {
                const QString csv = dir.filePath(QStringLiteral("papel_100k.csv"));
                QFile::remove(csv);
                const Run lo = runProcess({office, QStringLiteral("-env:UserInstallation=file://") + profile,
                                           QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                           QStringLiteral("csv"), QStringLiteral("--outdir"), dir.path(), path});
                ok = lo.ok && officeValuesRight(csv, size.lines) && ok;
                theirs.push_back(lo.seconds);
            }
        }
        const double med = medidas::mediana(ours);
        std::printf("formulas_%s=%.3f\nformulas_%s_min=%.3f\npeak_rss_%s_mb=%.0f\n", size.key, med, size.key,
                    medidas::minimo(ours), size.key, peak);
        if (!theirs.empty())
            std::printf("lo_%s=%.3f\nlo_%s_min=%.3f\nlo_ratio_%s=%.3f\n", size.key, medidas::mediana(theirs), size.key,
                        medidas::minimo(theirs), size.key, med / medidas::mediana(theirs));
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
