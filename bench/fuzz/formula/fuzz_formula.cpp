// libFuzzer target for the formula engine: the input is the text of a formula (without "="), set in a
// small sheet of numbers, texts, dates and errors as an ordinary formula, as a Spanish user's typing, as
// an array formula over three cells and in a chain of cells that use one another. Every input must either
// be refused with spreadsheet::Error or be computed, printed and read back, within the recalculation's
// budget, without a crash, a sanitizer report, a hang or memory past the run's limit.

#include "platform/spreadsheet/formula_engine.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

using namespace spreadsheet;

namespace {

void fill(Engine& e)
{
    e.appendSheet(QStringLiteral("Hoja1"));
    e.appendSheet(QStringLiteral("Datos"));
    const char* texts[] = {"430001", "Caja", "2024-03-15", "12:30", "", "1,234.5", "texto largo con ñ", "TRUE"};
    for (int s = 0; s < 2; ++s)
        for (int r = 0; r < 10; ++r) {
            e.setNumber(s, {r, 0}, r * 1.5 - 3);
            e.setText(s, {r, 1}, QString::fromUtf8(texts[r % 8]));
            e.setNumber(s, {r, 2}, 45000 + r * 31);
            e.setBoolean(s, {r, 3}, r % 2);
        }
    e.setError(0, {4, 4}, QStringLiteral("#N/A"));
    e.setDefinedName(QStringLiteral("Tasa"), QStringLiteral("Datos!$A$2"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return -1;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    Engine e;
    e.setRecalcBudget(3, std::size_t(64) << 20, std::size_t(64) << 20);
    fill(e);
    auto attempt = [&](auto&& set) {
        try {
            set();
        } catch (const Error&) {
        }
    };
    attempt([&] { e.setFormula(0, {0, 5}, text); });
    attempt([&] { e.setFormula(0, {1, 5}, text, formula::Dialect::Spanish); });
    attempt([&] { e.setArrayFormula(0, CellRange(CellRef{0, 6}, CellRef{2, 6}), text); });
    // A chain: each cell the formula with its own neighbours, and one that reads the others.
    for (int r = 3; r < 6; ++r)
        attempt([&] { e.setFormula(0, {r, 5}, text); });
    attempt([&] { e.setFormula(0, {6, 5}, QStringLiteral("SUM(F1:F6)&COUNTA(G1:G3)")); });
    e.recalcAll();
    for (int r = 0; r < 7; ++r) {
        const CellValue v = e.value(0, {r, 5});
        if (v.kind == CellKind::Text && v.text.size() > 32767)
            std::abort();
        // What the engine prints of a formula it read, it reads again.
        if (e.hasFormula(0, {r, 5})) {
            const QString printed = e.formula(0, {r, 5});
            Engine again;
            fill(again);
            try {
                again.setFormula(0, {r, 5}, printed);
            } catch (const Error& err) {
                if (!e.uncomputableCells().empty())
                    continue;  // kept as the file wrote it: not this engine's own text
                std::abort();
            }
        }
    }
    return 0;
}
