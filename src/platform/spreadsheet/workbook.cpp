#include "platform/spreadsheet/workbook.h"

#include "platform/spreadsheet/formula_engine.h"

#include <algorithm>

namespace spreadsheet {

struct Workbook::SheetData {
    std::unordered_map<quint64, std::shared_ptr<const CellFormat>> formats;
    std::map<int, double> columnWidths;
    std::map<int, double> rowHeights;
    std::vector<CellRange> merges;
    std::optional<CellRange> printArea;
    PageSetup page;
};

namespace {

quint64 key(CellRef c)
{
    return quint64(c.row) * kMaxCols + quint64(c.col);
}

CellRef fromKey(quint64 k)
{
    return CellRef{int(k / kMaxCols), int(k % kMaxCols)};
}

bool overlaps(const CellRange& a, const CellRange& b)
{
    return a.first.row <= b.last.row && b.first.row <= a.last.row && a.first.col <= b.last.col &&
           b.first.col <= a.last.col;
}

void checkRange(const CellRange& r)
{
    if (r.first.row < 0 || r.first.col < 0 || r.last.row >= kMaxRows || r.last.col >= kMaxCols)
        throw Error(QStringLiteral("Rango fuera de la hoja: %1").arg(rangeText(r)));
}

// The layer a cell of `r` receives: the range's outer edges on its sides, the inner edges between cells.
CellFormat layerFor(const CellFormat& layer, const CellRange& r, CellRef c)
{
    CellFormat out = layer;
    const auto inV = layer.border(Edge::InsideVertical);
    const auto inH = layer.border(Edge::InsideHorizontal);
    out.borders[int(Edge::Top)] = c.row == r.first.row ? layer.border(Edge::Top) : inH;
    out.borders[int(Edge::Bottom)] = c.row == r.last.row ? layer.border(Edge::Bottom) : inH;
    out.borders[int(Edge::Left)] = c.col == r.first.col ? layer.border(Edge::Left) : inV;
    out.borders[int(Edge::Right)] = c.col == r.last.col ? layer.border(Edge::Right) : inV;
    out.borders[int(Edge::InsideVertical)].reset();
    out.borders[int(Edge::InsideHorizontal)].reset();
    return out;
}

}  // namespace

Workbook::Workbook()
    : engine_(std::make_unique<Engine>())
{
    addSheet();
}

Workbook::~Workbook() = default;
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;

void Workbook::checkSheet(int sheet) const
{
    if (sheet < 0 || sheet >= int(sheets_.size()))
        throw Error(QStringLiteral("No existe la hoja %1 del libro.").arg(sheet + 1));
}

Workbook::SheetData& Workbook::data(int sheet)
{
    checkSheet(sheet);
    return *sheets_[sheet];
}

const Workbook::SheetData& Workbook::data(int sheet) const
{
    checkSheet(sheet);
    return *sheets_[sheet];
}

void Workbook::notify(const Change& ch) const
{
    const auto copy = listeners_;  // a listener may remove itself
    for (const auto& [id, fn] : copy)
        fn(ch);
}

int Workbook::addListener(Listener fn)
{
    listeners_.emplace_back(nextListener_, std::move(fn));
    return nextListener_++;
}

void Workbook::removeListener(int id)
{
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

int Workbook::sheetCount() const
{
    return int(sheets_.size());
}

QString Workbook::sheetName(int sheet) const
{
    checkSheet(sheet);
    return engine_->sheetName(sheet);
}

int Workbook::sheetIndex(const QString& name) const
{
    for (int i = 0; i < sheetCount(); ++i)
        if (engine_->sheetName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The names the xlsx format accepts: 1 to 31 characters, none of : \ / ? * [ ], no quote at either end,
// unique regardless of case.
void Workbook::checkName(const QString& name, int except) const
{
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    const bool badChar = std::any_of(name.begin(), name.end(), [](QChar c) { return forbidden.contains(c); });
    if (name.trimmed().isEmpty() || name.size() > 31 || badChar || name.startsWith(u'\'') || name.endsWith(u'\''))
        throw Error(QStringLiteral("Nombre de hoja no válido: \"%1\"").arg(name));
    const int other = sheetIndex(name);
    if (other >= 0 && other != except)
        throw Error(QStringLiteral("Ya existe una hoja llamada \"%1\"").arg(name));
}

void Workbook::setSheetName(int sheet, const QString& name)
{
    checkSheet(sheet);
    if (engine_->sheetName(sheet) == name)
        return;
    checkName(name, sheet);
    engine_->renameSheet(sheet, name);
    notify({Change::Sheets, -1, {}});
}

int Workbook::addSheet(const QString& name)
{
    QString n = name;
    if (n.isEmpty())
        for (int i = sheetCount() + 1; n.isEmpty() || sheetIndex(n) >= 0; ++i)
            n = QStringLiteral("Hoja%1").arg(i);
    checkName(n, -1);
    engine_->appendSheet(n);
    sheets_.push_back(std::make_unique<SheetData>());
    notify({Change::Sheets, -1, {}});
    return sheetCount() - 1;
}

void Workbook::removeSheet(int sheet)
{
    checkSheet(sheet);
    if (sheetCount() == 1)
        throw Error(QStringLiteral("Un libro debe tener al menos una hoja."));
    engine_->removeSheet(sheet);
    sheets_.erase(sheets_.begin() + sheet);
    notify({Change::Sheets, -1, {}});
}

void Workbook::setSheetCount(int count)
{
    if (count < 1)
        throw Error(QStringLiteral("Un libro debe tener al menos una hoja."));
    while (sheetCount() < count)
        addSheet();
    while (sheetCount() > count)
        removeSheet(sheetCount() - 1);
}

CellValue Workbook::value(int sheet, CellRef c) const
{
    checkSheet(sheet);
    return engine_->value(sheet, c);
}

bool Workbook::hasFormula(int sheet, CellRef c) const
{
    checkSheet(sheet);
    return engine_->hasFormula(sheet, c);
}

QString Workbook::formula(int sheet, CellRef c) const
{
    checkSheet(sheet);
    return engine_->formula(sheet, c);
}

namespace {
formula::Dialect dialectOf(const QLocale& locale)
{
    return locale.language() == QLocale::Spanish ? formula::Dialect::Spanish : formula::Dialect::File;
}

QString booleanText(bool b, const QLocale& locale)
{
    if (locale.language() == QLocale::Spanish)
        return b ? QStringLiteral("VERDADERO") : QStringLiteral("FALSO");
    return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}
}  // namespace

QString Workbook::entry(int sheet, CellRef c, const QLocale& locale) const
{
    if (hasFormula(sheet, c)) {
        checkSheet(sheet);
        return u'=' + engine_->formula(sheet, c, dialectOf(locale));
    }
    const CellValue v = value(sheet, c);
    switch (v.kind) {
        case CellKind::Number: {
            QLocale l = locale;
            l.setNumberOptions(QLocale::OmitGroupSeparator);
            return l.toString(v.number, 'g', 15);
        }
        case CellKind::Text:
            return v.text;
        case CellKind::Boolean:
            return booleanText(v.boolean, locale);
        default:
            return {};
    }
}

FormattedText Workbook::displayed(int sheet, CellRef c, const QLocale& locale) const
{
    const CellValue v = value(sheet, c);
    const CellFormat& f = format(sheet, c);
    const QString code = f.numberFormat.value_or(QString());
    switch (v.kind) {
        case CellKind::Number:
            return formatNumber(v.number, code, locale);
        case CellKind::Text:
            return {code.isEmpty() ? v.text : formatText(v.text, code), std::nullopt};
        case CellKind::Boolean:
            return {booleanText(v.boolean, locale), std::nullopt};
        case CellKind::Error:
            return {v.text, std::nullopt};
        case CellKind::Empty:
            break;
    }
    return {};
}

void Workbook::contentChanged(int sheet, const CellRange& r)
{
    // With automatic recalculation on, dependants anywhere in the book may have changed too.
    notify({Change::Cells, engine_->autoRecalc() ? -1 : sheet, r});
}

void Workbook::setNumber(int sheet, CellRef c, double v)
{
    checkSheet(sheet);
    checkRange(c);
    engine_->setNumber(sheet, c, v);
    contentChanged(sheet, c);
}

void Workbook::setText(int sheet, CellRef c, const QString& text)
{
    checkSheet(sheet);
    checkRange(c);
    if (text.isEmpty()) {
        clearContents(sheet, c);
        return;
    }
    engine_->setText(sheet, c, text);
    contentChanged(sheet, c);
}

void Workbook::setBoolean(int sheet, CellRef c, bool b)
{
    checkSheet(sheet);
    checkRange(c);
    engine_->setBoolean(sheet, c, b);
    contentChanged(sheet, c);
}

void Workbook::setFormula(int sheet, CellRef c, const QString& formula)
{
    checkSheet(sheet);
    checkRange(c);
    QString f = formula.trimmed();
    if (f.startsWith(u'='))
        f.remove(0, 1);
    if (f.isEmpty())
        throw Error(QStringLiteral("Fórmula vacía en %1").arg(addressText(c)));
    engine_->setFormula(sheet, c, f);
    contentChanged(sheet, c);
}

void Workbook::setFormula(int sheet, CellRef c, const QString& formula, const CellValue& stored)
{
    checkSheet(sheet);
    checkRange(c);
    try {
        setFormula(sheet, c, formula);
    } catch (const Error&) {
        engine_->setUnreadableFormula(sheet, c, formula.trimmed(), stored);
        contentChanged(sheet, c);
        return;
    }
    engine_->setStoredResult(sheet, c, stored);
}

void Workbook::setArrayFormula(int sheet, const CellRange& range, const QString& formula)
{
    checkSheet(sheet);
    checkRange(range.first);
    checkRange(range.last);
    QString f = formula.trimmed();
    if (f.startsWith(u'='))
        f.remove(0, 1);
    engine_->setArrayFormula(sheet, range, f);
    contentChanged(sheet, range);
}

std::optional<CellRange> Workbook::arrayRange(int sheet, CellRef c) const
{
    checkSheet(sheet);
    return engine_->arrayRange(sheet, c);
}

void Workbook::setEntry(int sheet, CellRef c, const QString& typed, const QLocale& locale)
{
    if (typed.isEmpty()) {
        clearContents(sheet, c);
        return;
    }
    if (typed.startsWith(u'=') && typed.size() > 1) {
        checkSheet(sheet);
        checkRange(c);
        engine_->setFormula(sheet, c, typed.mid(1).trimmed(), dialectOf(locale));
        contentChanged(sheet, c);
        return;
    }
    if (typed.startsWith(u'\'')) {
        setText(sheet, c, typed.mid(1));
        return;
    }
    const QString t = typed.trimmed();
    bool ok = false;
    double v = locale.toDouble(t, &ok);
    if (!ok && t.endsWith(u'%')) {
        v = locale.toDouble(t.chopped(1).trimmed(), &ok) / 100.0;
    }
    if (ok)
        setNumber(sheet, c, v);
    else
        setText(sheet, c, typed);
}

void Workbook::setError(int sheet, CellRef c, const QString& code)
{
    checkSheet(sheet);
    checkRange(c);
    engine_->setError(sheet, c, code);
    contentChanged(sheet, c);
}

void Workbook::setDefinedName(const QString& name, const QString& expression)
{
    engine_->setDefinedName(name, expression);
    notify({Change::Cells, -1, {}});
}

std::vector<std::pair<QString, QString>> Workbook::definedNames() const
{
    return engine_->definedNames();
}

void Workbook::clearContents(int sheet, const CellRange& r)
{
    checkSheet(sheet);
    engine_->clear(sheet, r);
    contentChanged(sheet, r);
}

void Workbook::shiftLines(bool rows, bool insert, int sheet, int at, int count)
{
    SheetData& s = data(sheet);
    const int limit = rows ? kMaxRows : kMaxCols;
    if (at < 0 || count < 1 || at >= limit)
        throw Error(QStringLiteral("Posición no válida para insertar o eliminar: %1").arg(at + 1));
    const LineShift sh{sheet, rows, insert, at, std::min(count, limit - at)};
    engine_->shift(sh);
    std::unordered_map<quint64, std::shared_ptr<const CellFormat>> formats;
    for (auto& [k, f] : s.formats) {
        CellRef c = fromKey(k);
        int& moved = rows ? c.row : c.col;
        moved = sh.move(moved);
        if (moved >= 0)
            formats.emplace(key(c), std::move(f));
    }
    s.formats = std::move(formats);
    std::map<int, double>& sizes = rows ? s.rowHeights : s.columnWidths;
    std::map<int, double> movedSizes;
    for (const auto& [i, v] : sizes)
        if (const int m = sh.move(i); m >= 0)
            movedSizes[m] = v;
    sizes = std::move(movedSizes);
    auto moveRange = [&](CellRange& r) {
        return rows ? sh.moveSpan(r.first.row, r.last.row) : sh.moveSpan(r.first.col, r.last.col);
    };
    std::erase_if(s.merges, [&](CellRange& m) { return !moveRange(m) || m.first == m.last; });
    if (s.printArea && !moveRange(*s.printArea))
        s.printArea.reset();
    notify({Change::Cells, -1, {}});
    notify({Change::Layout, sheet, {}});
}

void Workbook::insertRows(int sheet, int row, int count)
{
    shiftLines(true, true, sheet, row, count);
}

void Workbook::deleteRows(int sheet, int row, int count)
{
    shiftLines(true, false, sheet, row, count);
}

void Workbook::insertColumns(int sheet, int col, int count)
{
    shiftLines(false, true, sheet, col, count);
}

void Workbook::deleteColumns(int sheet, int col, int count)
{
    shiftLines(false, false, sheet, col, count);
}

void Workbook::clearFormats(int sheet, const CellRange& r)
{
    auto& formats = data(sheet).formats;
    std::erase_if(formats, [&](const auto& kv) { return r.contains(fromKey(kv.first)); });
    notify({Change::Cells, sheet, r});
}

void Workbook::forEachCell(int sheet, const std::function<void(const SheetCell&)>& fn) const
{
    checkSheet(sheet);
    engine_->forEachCell(sheet, fn);
}

std::optional<CellRange> Workbook::usedRange(int sheet) const
{
    const SheetData& s = data(sheet);
    std::optional<CellRange> r = engine_->dataRange(sheet);
    auto extend = [&r](const CellRange& x) {
        r = r ? CellRange(CellRef{std::min(r->first.row, x.first.row), std::min(r->first.col, x.first.col)},
                          CellRef{std::max(r->last.row, x.last.row), std::max(r->last.col, x.last.col)})
              : x;
    };
    for (const auto& kv : s.formats)
        extend(CellRange(fromKey(kv.first)));
    for (const auto& m : s.merges)
        extend(m);
    return r;
}

const CellFormat& Workbook::format(int sheet, CellRef c) const
{
    static const CellFormat none;
    const auto& formats = data(sheet).formats;
    const auto it = formats.find(key(c));
    return it == formats.end() ? none : *it->second;
}

void Workbook::applyFormat(int sheet, const CellRange& r, const CellFormat& layer)
{
    checkRange(r);
    auto& formats = data(sheet).formats;
    // Cells that had the same format and sit in the same place of the range end with the same format,
    // so each result is built once and shared.
    std::map<std::pair<const CellFormat*, int>, std::shared_ptr<const CellFormat>> done;
    for (int row = r.first.row; row <= r.last.row; ++row)
        for (int col = r.first.col; col <= r.last.col; ++col) {
            const CellRef c{row, col};
            const int place = (row == r.first.row  ? 0
                               : row == r.last.row ? 1
                                                   : 2) *
                                  3 +
                              (col == r.first.col  ? 0
                               : col == r.last.col ? 1
                                                   : 2);
            auto it = formats.find(key(c));
            const CellFormat* old = it == formats.end() ? nullptr : it->second.get();
            auto& result = done[{old, place}];
            if (!result) {
                CellFormat f = old ? *old : CellFormat{};
                f.applyLayer(layerFor(layer, r, c));
                result = std::make_shared<const CellFormat>(std::move(f));
            }
            if (it == formats.end())
                formats.emplace(key(c), result);
            else
                it->second = result;
        }
    notify({Change::Cells, sheet, r});
}

void Workbook::forEachFormat(int sheet, const std::function<void(CellRef, const CellFormat&)>& fn) const
{
    for (const auto& kv : data(sheet).formats)
        fn(fromKey(kv.first), *kv.second);
}

double Workbook::columnWidth(int sheet, int col) const
{
    const auto& w = data(sheet).columnWidths;
    const auto it = w.find(col);
    return it == w.end() ? kDefaultColumnWidth : it->second;
}

void Workbook::setColumnWidth(int sheet, int col, double chars)
{
    if (col < 0 || col >= kMaxCols || chars < 0 || chars > 255)
        throw Error(QStringLiteral("Ancho de columna no válido: %1").arg(chars));
    data(sheet).columnWidths[col] = chars;
    notify({Change::Layout, sheet, {}});
}

const std::map<int, double>& Workbook::columnWidths(int sheet) const
{
    return data(sheet).columnWidths;
}

double Workbook::rowHeight(int sheet, int row) const
{
    const auto& h = data(sheet).rowHeights;
    const auto it = h.find(row);
    return it == h.end() ? kDefaultRowHeight : it->second;
}

void Workbook::setRowHeight(int sheet, int row, double points)
{
    if (row < 0 || row >= kMaxRows || points < 0 || points > 409)
        throw Error(QStringLiteral("Alto de fila no válido: %1").arg(points));
    data(sheet).rowHeights[row] = points;
    notify({Change::Layout, sheet, {}});
}

const std::map<int, double>& Workbook::rowHeights(int sheet) const
{
    return data(sheet).rowHeights;
}

const std::vector<CellRange>& Workbook::merges(int sheet) const
{
    return data(sheet).merges;
}

void Workbook::merge(int sheet, const CellRange& r)
{
    checkRange(r);
    auto& m = data(sheet).merges;
    std::erase_if(m, [&](const CellRange& x) { return overlaps(x, r); });
    if (r.first != r.last)
        m.push_back(r);
    notify({Change::Layout, sheet, {}});
}

void Workbook::unmerge(int sheet, const CellRange& r)
{
    std::erase_if(data(sheet).merges, [&](const CellRange& x) { return overlaps(x, r); });
    notify({Change::Layout, sheet, {}});
}

std::optional<CellRange> Workbook::mergeAt(int sheet, CellRef c) const
{
    for (const auto& m : data(sheet).merges)
        if (m.contains(c))
            return m;
    return std::nullopt;
}

std::optional<CellRange> Workbook::printArea(int sheet) const
{
    return data(sheet).printArea;
}

void Workbook::setPrintArea(int sheet, std::optional<CellRange> area)
{
    if (area)
        checkRange(*area);
    data(sheet).printArea = area;
}

const PageSetup& Workbook::pageSetup(int sheet) const
{
    return data(sheet).page;
}

void Workbook::setPageSetup(int sheet, const PageSetup& setup)
{
    data(sheet).page = setup;
}

bool Workbook::autoRecalc() const
{
    return engine_->autoRecalc();
}

void Workbook::setAutoRecalc(bool on)
{
    engine_->setAutoRecalc(on);
    if (on && engine_->recalc())
        notify({Change::Cells, -1, {}});
}

void Workbook::recalc()
{
    if (engine_->recalc())
        notify({Change::Cells, -1, {}});
}

void Workbook::recalcAll()
{
    if (engine_->recalcAll())
        notify({Change::Cells, -1, {}});
}

std::vector<std::pair<int, CellRef>> Workbook::circularCells() const
{
    return engine_->circularCells();
}

std::vector<std::pair<int, CellRef>> Workbook::uncomputableCells() const
{
    return engine_->uncomputableCells();
}

QString Workbook::recalcStopped() const
{
    return engine_->recalcStopped();
}

void Workbook::setRecalcBudget(double seconds, std::size_t arrayBytes, std::size_t textBytes)
{
    engine_->setRecalcBudget(seconds, arrayBytes, textBytes);
}

}  // namespace spreadsheet
