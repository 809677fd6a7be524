#include "platform/spreadsheet/formula_engine.h"

#include "platform/spreadsheet/formula_engine_impl.h"

#include <algorithm>

namespace spreadsheet {

using namespace formula;
using namespace engine_detail;

namespace {

CellValue toCellValue(const Value& v)
{
    switch (v.type) {
        case Value::Number:
            return CellValue{CellKind::Number, v.num, {}, false};
        case Value::Text:
            return CellValue{CellKind::Text, 0, v.text, false};
        case Value::Bool:
            return CellValue{CellKind::Boolean, 0, {}, v.num != 0};
        case Value::Error:
            return CellValue{CellKind::Error, 0, errorText(v.err), false};
        case Value::Empty:
            break;
    }
    return {};
}

Value fromCellValue(const CellValue& v)
{
    switch (v.kind) {
        case CellKind::Number:
            return Value::number(v.number);
        case CellKind::Text:
            return Value::string(v.text);
        case CellKind::Boolean:
            return Value::boolean(v.boolean);
        case CellKind::Error:
            return Value::error(errorFromText(v.text).value_or(Err::Value));
        case CellKind::Empty:
            break;
    }
    return {};
}

std::vector<std::pair<int, CellRef>> sorted(std::vector<std::pair<int, CellRef>> v)
{
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second.row, a.second.col) < std::tie(b.first, b.second.row, b.second.col);
    });
    return v;
}

}  // namespace

Engine::Engine()
    : d(std::make_unique<Impl>())
{
}

Engine::~Engine() = default;

int Engine::sheetCount() const
{
    return int(d->book.size());
}

QString Engine::sheetName(int sheet) const
{
    return d->names.nameOf(sheet);
}

void Engine::appendSheet(const QString& name)
{
    d->book.push_back(Sheet{name, {}});
    d->lastFormula.clear();
}

void Engine::renameSheet(int sheet, const QString& name)
{
    d->book[size_t(sheet)].name = name;
    d->lastFormula.clear();
}

void Engine::removeSheet(int sheet)
{
    const QString lost = d->book[size_t(sheet)].name;
    auto fix = [sheet, &lost](WrittenRef& r) {
        if (r.lastSheet >= 0) {
            // A reference through several sheets loses the removed one and keeps at least one sheet.
            if (sheet < r.sheet)
                --r.sheet;
            if (sheet <= r.lastSheet)
                --r.lastSheet;
            if (r.lastSheet == r.sheet)
                r.lastSheet = -1;
            return;
        }
        if (r.sheet == sheet) {
            r.lostSheet = lost;
            r.broken = true;
        } else if (r.sheet > sheet) {
            --r.sheet;
        }
    };
    d->book.erase(d->book.begin() + sheet);
    d->lastFormula.clear();
    for (auto& s : d->book)
        for (auto& col : s.cols)
            col.forEach([&](int, Cell& x) {
                if (x.fc)
                    x.fc->f = rewritten(*x.fc->f, fix);
            });
    std::map<std::pair<int, QString>, std::pair<QString, std::shared_ptr<const Formula>>> names;
    for (auto& [key, def] : d->defined)
        if (key.first != sheet)
            names[{key.first > sheet ? key.first - 1 : key.first, key.second}] = {def.first,
                                                                                  rewritten(*def.second, fix)};
    d->defined = std::move(names);
    d->rebuildIndex();
    recalcAll();
}

CellValue Engine::value(int sheet, CellRef c) const
{
    const auto* x = d->find(sheet, c.row, c.col);
    return x ? toCellValue(x->v) : CellValue{};
}

bool Engine::hasFormula(int sheet, CellRef c) const
{
    const auto* x = d->find(sheet, c.row, c.col);
    return x && x->fc;
}

QString Engine::formula(int sheet, CellRef c, Dialect dialect) const
{
    const auto* x = d->find(sheet, c.row, c.col);
    return x && x->fc ? print(*x->fc->f, formulaOrigin(c.row, c.col, *x->fc), d->names, dialect) : QString();
}

void Engine::changed(int sheet, CellRef c)
{
    d->changedCells.push_back(keyOf(sheet, c.row, c.col));
    // Past this many changes waiting (a workbook being read), the next recalculation computes every formula
    // instead of tracing each change to its dependants, and the lists stop growing.
    if (d->changedCells.size() + d->newFormulas.size() > Impl::kMaxPendingChanges) {
        d->everythingChanged = true;
        d->changedCells.clear();
        d->newFormulas.clear();
    }
    if (autoRecalc_)
        recalc();
}

void Engine::setNumber(int sheet, CellRef c, double v)
{
    d->dropFormula(sheet, c.row, c.col);
    d->make(sheet, c.row, c.col).v = Value::number(v);
    changed(sheet, c);
}

void Engine::setText(int sheet, CellRef c, const QString& text)
{
    d->dropFormula(sheet, c.row, c.col);
    d->make(sheet, c.row, c.col).v = Value::string(text);
    changed(sheet, c);
}

void Engine::setBoolean(int sheet, CellRef c, bool b)
{
    d->dropFormula(sheet, c.row, c.col);
    d->make(sheet, c.row, c.col).v = Value::boolean(b);
    changed(sheet, c);
}

void Engine::setError(int sheet, CellRef c, const QString& code)
{
    d->dropFormula(sheet, c.row, c.col);
    d->make(sheet, c.row, c.col).v = Value::error(errorFromText(code).value_or(Err::Value));
    changed(sheet, c);
}

void Engine::setFormula(int sheet, CellRef c, const QString& text, Dialect dialect)
{
    auto& last = d->lastFormula[keyOf(sheet, 0, c.col)];
    std::shared_ptr<const Formula> f;
    const bool filledDown =
        dialect == Dialect::File && last.f && last.row < c.row && movedDown(last.text, text, c.row - last.row);
    if (filledDown)
        f = last.f;
    else
        f = parse(text, c, d->names, dialect);
    if (dialect == Dialect::File)
        last = {c.row, text, f};
    auto& column = d->column(sheet, c.col);
    Cell& x = column.make(c.row);
    const Key k = keyOf(sheet, c.row, c.col);
    if (x.fc)
        d->unregisterFormula(k, *x.fc);
    // A formula filled down a column is the same formula in every cell: the cell above's parsed form is
    // shared, which keeps a long working paper's formulas to a few parsed ones.
    if (!filledDown) {
        const Cell* above = column.find(c.row - 1);
        if (above && above->fc && sameFormula(above->fc->f->root, f->root))
            f = above->fc->f;
    }
    x.v = Value{};
    x.fc = std::make_unique<FormulaCell>();
    x.fc->f = std::move(f);
    d->registerFormula(k, *x.fc);
    d->newFormulas.push_back(k);
    changed(sheet, c);
}

void Engine::setStoredResult(int sheet, CellRef c, const CellValue& v)
{
    Cell* x = d->find(sheet, c.row, c.col);
    if (!x || !x->fc)
        return;
    const Value stored = fromCellValue(v);
    if (stored.isEmpty()) {
        x->fc->stored.reset();
        return;
    }
    if (x->fc->f->unknownFunction)
        x->fc->stored = std::make_unique<Value>(stored);
    // Shown until the formula is computed, as a file's reader would show it.
    if (x->fc->f->unknownFunction || !autoRecalc_)
        x->v = stored;
    if (x->fc->f->unknownFunction && autoRecalc_)
        changed(sheet, c);
}

void Engine::setUnreadableFormula(int sheet, CellRef c, const QString& text, const CellValue& stored)
{
    auto f = std::make_shared<Formula>();
    f->root.kind = Node::Error;
    f->root.err = Err::NA;
    f->unreadable = text;
    f->unknownFunction = true;
    d->dropFormula(sheet, c.row, c.col);
    Cell& x = d->make(sheet, c.row, c.col);
    x.v = Value{};
    x.fc = std::make_unique<FormulaCell>();
    x.fc->f = std::move(f);
    d->newFormulas.push_back(keyOf(sheet, c.row, c.col));
    setStoredResult(sheet, c, stored);
    changed(sheet, c);
}

void Engine::setArrayFormula(int sheet, const CellRange& range, const QString& text)
{
    const int rows = range.last.row - range.first.row + 1, cols = range.last.col - range.first.col + 1;
    if (std::int64_t(rows) * cols > kMaxArrayCells)
        throw Error(QStringLiteral("Fórmula matricial demasiado grande: %1 celdas").arg(std::int64_t(rows) * cols));
    const std::shared_ptr<const Formula> f = parse(text, range.first, d->names);
    for (int r = range.first.row; r <= range.last.row; ++r)
        for (int c = range.first.col; c <= range.last.col; ++c) {
            d->dropFormula(sheet, r, c);
            Cell& x = d->make(sheet, r, c);
            x.v = Value{};
            x.fc = std::make_unique<FormulaCell>();
            x.fc->f = f;
            x.fc->arrayRows = rows;
            x.fc->arrayCols = cols;
            x.fc->arrayRow = r - range.first.row;
            x.fc->arrayCol = c - range.first.col;
            const Key k = keyOf(sheet, r, c);
            d->registerFormula(k, *x.fc);
            d->newFormulas.push_back(k);
            d->changedCells.push_back(k);
        }
    if (autoRecalc_)
        recalc();
}

std::optional<CellRange> Engine::arrayRange(int sheet, CellRef c) const
{
    const auto* x = d->find(sheet, c.row, c.col);
    if (!x || !x->fc || x->fc->arrayRows == 0)
        return std::nullopt;
    const CellRef first = formulaOrigin(c.row, c.col, *x->fc);
    return CellRange(first, CellRef{first.row + x->fc->arrayRows - 1, first.col + x->fc->arrayCols - 1});
}

std::vector<std::pair<int, CellRef>> Engine::uncomputableCells() const
{
    std::vector<std::pair<int, CellRef>> out;
    for (const Key k : d->allFormulas())
        if (d->find(k)->fc->f->unknownFunction)
            out.emplace_back(sheetOf(k), CellRef{rowOf(k), colOf(k)});
    return sorted(std::move(out));
}

void Engine::setDefinedName(const QString& name, const QString& expression)
{
    QString e = expression.trimmed();
    if (e.startsWith(u'='))
        e.remove(0, 1);
    // "Hoja1!Tipo" or "'Hoja 1'!Tipo" is a name scoped to that sheet, as files write it.
    int scope = -1;
    QString plain = name;
    if (const qsizetype bang = name.lastIndexOf(u'!'); bang > 0) {
        QString sheetName = name.left(bang);
        if (sheetName.size() >= 2 && sheetName.startsWith(u'\'') && sheetName.endsWith(u'\''))
            sheetName = sheetName.mid(1, sheetName.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        scope = d->names.indexOf(sheetName);
        if (scope < 0)
            throw Error(QStringLiteral("El nombre %1 es de una hoja que el libro no tiene").arg(name));
        plain = name.mid(bang + 1);
    }
    d->defined[{scope, plain.toUpper()}] = {plain, parse(e, CellRef{0, 0}, d->names)};
    d->rebuildIndex();
    const auto all = d->allFormulas();
    d->newFormulas.insert(d->newFormulas.end(), all.begin(), all.end());
    if (autoRecalc_)
        recalc();
}

std::vector<std::pair<QString, QString>> Engine::definedNames() const
{
    std::vector<std::pair<QString, QString>> out;
    for (const auto& [key, def] : d->defined)
        out.emplace_back(key.first < 0 ? def.first : quotedSheetName(d->names.nameOf(key.first)) + u'!' + def.first,
                         print(*def.second, CellRef{0, 0}, d->names));
    return out;
}

void Engine::clear(int sheet, const CellRange& r)
{
    if (sheet < 0 || sheet >= sheetCount())
        return;
    auto& cols = d->book[size_t(sheet)].cols;
    for (int col = r.first.col; col <= r.last.col && col < int(cols.size()); ++col) {
        auto& column = cols[size_t(col)];
        std::vector<int> rows;
        column.forEach(r.first.row, r.last.row, [&](int row, Cell& x) {
            if (x.fc)
                d->unregisterFormula(keyOf(sheet, row, col), *x.fc);
            d->changedCells.push_back(keyOf(sheet, row, col));
            rows.push_back(row);
        });
        for (const int row : rows)
            column.erase(row);
    }
    if (autoRecalc_)
        recalc();
}

void Engine::forEachCell(int sheet, const std::function<void(const SheetCell&)>& fn) const
{
    auto& cols = d->book[size_t(sheet)].cols;
    SheetCell cell;
    for (int c = 0; c < int(cols.size()); ++c)
        cols[size_t(c)].forEach([&](int r, const Cell& x) {
            if (x.v.isEmpty() && !x.fc)
                return;
            cell.ref = CellRef{r, c};
            cell.value = toCellValue(x.v);
            // An array formula is written once, at its first cell, with its range; its other cells hold values.
            const bool arrayPart = x.fc && (x.fc->arrayRow || x.fc->arrayCol);
            cell.formula = x.fc && !arrayPart ? print(*x.fc->f, cell.ref, d->names) : QString();
            cell.array = x.fc && x.fc->arrayRows && !arrayPart
                             ? std::optional<CellRange>(
                                   CellRange(cell.ref, CellRef{r + x.fc->arrayRows - 1, c + x.fc->arrayCols - 1}))
                             : std::nullopt;
            fn(cell);
        });
}

std::optional<CellRange> Engine::dataRange(int sheet) const
{
    const Area a = d->dataArea(sheet);
    if (a.r0 > a.r1)
        return std::nullopt;
    return CellRange(CellRef{a.r0, a.c0}, CellRef{a.r1, a.c1});
}

bool Engine::recalc()
{
    if (d->everythingChanged)
        return recalcAll();
    if (d->changedCells.empty() && d->newFormulas.empty() && d->volatiles.empty())
        return false;
    std::vector<Key> roots = std::move(d->newFormulas);
    d->newFormulas.clear();
    for (const Key k : d->changedCells)
        d->dependantsOf(k, roots);
    d->changedCells.clear();
    roots.insert(roots.end(), d->volatiles.begin(), d->volatiles.end());
    // Many changed cells share dependants (a lookup table used by every line): each root once, in order.
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    d->lastCount = d->computeFrom(roots);
    return d->lastCount > 0;
}

bool Engine::recalcAll()
{
    d->everythingChanged = false;
    d->changedCells.clear();
    d->newFormulas.clear();
    d->lastCount = d->computeFrom(d->allFormulas());
    return d->lastCount > 0;
}

std::vector<std::pair<int, CellRef>> Engine::circularCells() const
{
    std::vector<std::pair<int, CellRef>> out;
    for (const Key k : d->allFormulas())
        if (d->find(k)->fc->circular)
            out.emplace_back(sheetOf(k), CellRef{rowOf(k), colOf(k)});
    return sorted(std::move(out));
}

void Engine::setRecalcBudget(double seconds, std::size_t arrayBytes, std::size_t textBytes)
{
    d->budget = Context::Budget{seconds, arrayBytes, textBytes};
}

QString Engine::recalcStopped() const
{
    return d->lastStop;
}

std::size_t Engine::lastRecalcCount() const
{
    return d->lastCount;
}

}  // namespace spreadsheet
