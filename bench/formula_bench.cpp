// Formula engine at working-paper scale: workbooks of 100,000 and 1,000,000 formula cells (rounding, sums
// over ranges, exact lookups, conditional sums, a running balance that chains every line to the one above,
// and on one line in a hundred a SUMPRODUCT over 1,000-row ranges) loaded from xlsx and computed, each run
// a whole process as a user meets it (formula_carga, which links only the spreadsheet library), and one
// edit with 10,000 dependants. Where LibreOffice is installed,
// its headless conversion of the same file, with recalculation on load forced and a warm profile, is timed
// in the same run, interleaved with ours, and its values checked.
//
// Prints key=value lines: formulas_100k and formulas_1m (seconds of the whole process, median of the
// runs), their minimum, the child's peak memory (peak_rss_100k_mb, peak_rss_1m_mb: its own high-water
// mark), growth (time per cell at 1M over time per cell at 100k), edit_10k_ms, and lo_100k / lo_ratio_100k
// when LibreOffice is there.
// Every formula value is checked against the same arithmetic done here.
#include "formula_papel.h"
#include "medidas.h"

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

using namespace formula_papel;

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
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The child that loads each workbook is a program of its own beside this one.
    const QString child = QCoreApplication::applicationDirPath() + QStringLiteral("/formula_carga");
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
            const Run r = runProcess({child, path, QString::number(size.lines), peakFile});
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
