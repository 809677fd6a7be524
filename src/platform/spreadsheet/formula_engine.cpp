#include "platform/spreadsheet/formula_engine.h"

#include <ixion/address.hpp>
#include <ixion/cell.hpp>
#include <ixion/exceptions.hpp>
#include <ixion/formula.hpp>
#include <ixion/formula_name_resolver.hpp>
#include <ixion/formula_result.hpp>
#include <ixion/model_context.hpp>
#include <ixion/model_iterator.hpp>

#include <algorithm>
#include <unordered_map>

namespace spreadsheet {

namespace {

ixion::abs_address_t at(int sheet, CellRef c)
{
    return ixion::abs_address_t(sheet, c.row, c.col);
}

std::string utf8(const QString& s)
{
    return s.toStdString();
}

QString qs(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace

struct Engine::Impl {
    std::unique_ptr<ixion::model_context> cxt;
    std::unique_ptr<ixion::formula_name_resolver> resolver;
    ixion::abs_range_set_t formulas;      // every formula cell, for a full computation
    ixion::abs_range_set_t modified;      // changed since the last computation
    ixion::abs_range_set_t newFormulas;   // formulas set since the last computation
    // Results a file stored for its formulas. ixion 0.17 lacks many functions (ROUND, VLOOKUP, COUNT, ...);
    // such a formula keeps the stored result instead of failing the whole computation.
    std::unordered_map<ixion::abs_address_t, ixion::formula_result, ixion::abs_address_t::hash> stored;
    std::vector<std::pair<int, CellRef>> uncomputable;
    // Formulas that named a removed sheet: their text as written, shown as #REF!.
    std::unordered_map<ixion::abs_address_t, std::string, ixion::abs_address_t::hash> broken;
    // ixion 0.17 also returns its internal error (#ERR!) from some functions it lists (MAX, MIN, IFERROR).
    bool failed(const ixion::abs_address_t& pos) const
    {
        const ixion::formula_cell* fc = cxt->get_formula_cell(pos);
        if (!fc)
            return false;
        try {
            const auto& r = fc->get_raw_result_cache(ixion::formula_result_wait_policy_t::throw_exception);
            return r.get_type() == ixion::formula_result::result_type::error &&
                   std::uint8_t(r.get_error()) >= std::uint8_t(ixion::formula_error_t::no_result_error);
        } catch (const ixion::formula_error&) {
            return true;
        }
    }

    void substitute(const ixion::abs_address_t& pos)
    {
        const ixion::formula_cell* fc = cxt->get_formula_cell(pos);
        if (!fc)
            return;
        const auto it = stored.find(pos);
        ixion::formula_result result =
            it != stored.end() ? it->second : ixion::formula_result(ixion::formula_error_t::name_not_found);
        const ixion::formula_tokens_store_ptr_t tokens = fc->get_tokens();
        // ixion treats a formula cell whose references were never checked as part of a cycle, which would
        // fail every dependant; the replacement cell is checked as a computed one would be.
        cxt->set_formula_cell(pos, tokens, std::move(result))->check_circular(*cxt, pos);
        uncomputable.emplace_back(pos.sheet, CellRef{pos.row, pos.column});
    }

    void calculate(const std::vector<ixion::abs_range_t>& sorted)
    {
        bool clean = true;
        try {
            ixion::calculate_sorted_cells(*cxt, sorted, 0);
            clean = std::none_of(sorted.begin(), sorted.end(), [this](const auto& r) { return failed(r.first); });
        } catch (const ixion::general_error&) {
            clean = false;
        }
        if (clean)
            return;
        // One cell at a time in dependency order, so that a cell ixion cannot compute gets its stored result
        // (or #NAME?) before its dependants are computed from it.
        for (const auto& r : sorted) {
            bool thrown = false;
            try {
                ixion::calculate_sorted_cells(*cxt, {r}, 0);
            } catch (const ixion::general_error&) {
                thrown = true;
            }
            if (thrown || failed(r.first))
                substitute(r.first);
        }
    }

    void reset()
    {
        cxt = std::make_unique<ixion::model_context>(ixion::rc_size_t{kMaxRows, kMaxCols});
        resolver = ixion::formula_name_resolver::get(ixion::formula_name_resolver_t::excel_a1, cxt.get());
        formulas.clear();
        modified.clear();
        newFormulas.clear();
        broken.clear();
    }

    void dropFormula(const ixion::abs_address_t& pos)
    {
        if (cxt->get_celltype(pos) == ixion::celltype_t::formula) {
            ixion::unregister_formula_cell(*cxt, pos);
            formulas.erase(ixion::abs_range_t(pos));
            newFormulas.erase(ixion::abs_range_t(pos));
            stored.erase(pos);
            broken.erase(pos);
        }
    }

    void putFormula(const ixion::abs_address_t& pos, ixion::formula_tokens_t tokens)
    {
        cxt->set_formula_cell(pos, std::move(tokens));
        ixion::register_formula_cell(*cxt, pos);
        formulas.insert(ixion::abs_range_t(pos));
        newFormulas.insert(ixion::abs_range_t(pos));
    }

    QString print(const ixion::abs_address_t& pos) const
    {
        if (const auto it = broken.find(pos); it != broken.end())
            return QString::fromStdString(it->second);
        const ixion::formula_cell* fc = cxt->get_formula_cell(pos);
        return fc ? qs(ixion::print_formula_tokens(*cxt, pos, *resolver, fc->get_tokens()->get())) : QString();
    }
};

Engine::Engine() : d(std::make_unique<Impl>())
{
    d->reset();
}

Engine::~Engine() = default;

int Engine::sheetCount() const
{
    return int(d->cxt->get_sheet_count());
}

QString Engine::sheetName(int sheet) const
{
    return qs(d->cxt->get_sheet_name(sheet));
}

void Engine::appendSheet(const QString& name)
{
    d->cxt->append_sheet(utf8(name));
}

void Engine::copyFrom(const ixion::model_context& src, const std::vector<std::string>& names)
{
    // Formulas keep their tokens (which name sheets by position and strings by pool id) and string cells their
    // string ids, so the new model gets the same string pool in the same order before anything else.
    d->reset();
    for (const auto& n : names)
        d->cxt->append_sheet(n);
    const size_t strings = src.get_string_count();
    for (size_t i = 0; i < strings; ++i) {
        const std::string* s = src.get_string(ixion::string_id_t(i));
        // ixion gives no pool position to an empty string; a pool never holds one, and a gap would shift
        // every later string, so it is refused rather than copied wrong.
        if (!s || d->cxt->append_string(*s) != ixion::string_id_t(i))
            throw Error(QStringLiteral("No se pueden copiar los textos del libro."));
    }
    for (size_t s = 0; s < names.size() && s < src.get_sheet_count(); ++s) {
        const ixion::abs_range_t range = src.get_data_range(ixion::sheet_t(s));
        if (!range.valid())
            continue;
        auto it = src.get_model_iterator(ixion::sheet_t(s), ixion::rc_direction_t::vertical, range);
        for (; it.has(); it.next()) {
            const auto& c = it.get();
            const ixion::abs_address_t pos(ixion::sheet_t(s), c.row, c.col);
            switch (c.type) {
            case ixion::celltype_t::numeric: d->cxt->set_numeric_cell(pos, std::get<double>(c.value)); break;
            case ixion::celltype_t::boolean: d->cxt->set_boolean_cell(pos, std::get<bool>(c.value)); break;
            case ixion::celltype_t::string:
                d->cxt->set_string_cell(pos, std::get<ixion::string_id_t>(c.value));
                break;
            case ixion::celltype_t::formula: {
                const ixion::formula_cell* fc = std::get<const ixion::formula_cell*>(c.value);
                try {
                    ixion::formula_result r = fc->get_result_cache(ixion::formula_result_wait_policy_t::throw_exception);
                    if (r.get_type() == ixion::formula_result::result_type::value ||
                        r.get_type() == ixion::formula_result::result_type::string)
                        d->stored[pos] = r;
                } catch (const ixion::formula_error&) {
                    // no result stored for it
                }
                // Registration with ixion's dependency tracker is also what orders a full computation.
                d->cxt->set_formula_cell(pos, fc->get_tokens());
                ixion::register_formula_cell(*d->cxt, pos);
                d->formulas.insert(ixion::abs_range_t(pos));
                break;
            }
            default: break;
            }
        }
    }
    recalcAll();
}

void Engine::renameSheet(int sheet, const QString& name)
{
    // The copy takes each formula's current result as its stored one, so a formula the engine cannot
    // compute keeps what it showed.
    auto old = std::move(d->cxt);
    auto broken = std::move(d->broken);
    std::vector<std::string> names;
    for (size_t s = 0; s < old->get_sheet_count(); ++s)
        names.push_back(int(s) == sheet ? utf8(name) : old->get_sheet_name(ixion::sheet_t(s)));
    copyFrom(*old, names);
    d->broken = std::move(broken);
}

void Engine::removeSheet(int sheet)
{
    // Positions of the later sheets move, so formulas are written out as text and read again; a reference to
    // the removed sheet no longer resolves and shows as an error.
    auto old = std::move(d->cxt);
    auto oldResolver = std::move(d->resolver);
    const auto oldBroken = std::move(d->broken);
    d->reset();
    for (size_t s = 0; s < old->get_sheet_count(); ++s)
        if (int(s) != sheet)
            d->cxt->append_sheet(old->get_sheet_name(ixion::sheet_t(s)));
    std::vector<std::pair<ixion::abs_address_t, std::string>> formulas;
    for (size_t s = 0; s < old->get_sheet_count(); ++s) {
        if (int(s) == sheet)
            continue;
        const ixion::sheet_t target = ixion::sheet_t(int(s) < sheet ? s : s - 1);
        const ixion::abs_range_t range = old->get_data_range(ixion::sheet_t(s));
        if (!range.valid())
            continue;
        auto it = old->get_model_iterator(ixion::sheet_t(s), ixion::rc_direction_t::vertical, range);
        for (; it.has(); it.next()) {
            const auto& c = it.get();
            const ixion::abs_address_t pos(target, c.row, c.col);
            switch (c.type) {
            case ixion::celltype_t::numeric: d->cxt->set_numeric_cell(pos, std::get<double>(c.value)); break;
            case ixion::celltype_t::boolean: d->cxt->set_boolean_cell(pos, std::get<bool>(c.value)); break;
            case ixion::celltype_t::string: {
                const std::string* str = old->get_string(std::get<ixion::string_id_t>(c.value));
                d->cxt->set_string_cell(pos, str ? *str : std::string());
                break;
            }
            case ixion::celltype_t::formula: {
                const ixion::formula_cell* fc = std::get<const ixion::formula_cell*>(c.value);
                const ixion::abs_address_t oldPos(ixion::sheet_t(s), c.row, c.col);
                const auto b = oldBroken.find(oldPos);
                formulas.emplace_back(pos, b != oldBroken.end() ? b->second
                                                                : ixion::print_formula_tokens(*old, oldPos, *oldResolver,
                                                                                              fc->get_tokens()->get()));
                break;
            }
            default: break;
            }
        }
    }
    for (auto& [pos, text] : formulas) {
        ixion::formula_tokens_t tokens;
        bool named = true;
        try {
            tokens = ixion::parse_formula_string(*d->cxt, pos, *d->resolver, text);
        } catch (const std::exception&) {
            // It named the removed sheet: the formula is kept as written and shows #REF!.
            tokens = ixion::create_formula_error_tokens(*d->cxt, text, "#REF!");
            named = false;
        }
        d->putFormula(pos, std::move(tokens));
        if (!named)
            d->broken[pos] = text;
    }
    recalcAll();
}

CellValue Engine::value(int sheet, CellRef c) const
{
    const auto pos = at(sheet, c);
    CellValue v;
    if (d->broken.count(pos))
        return CellValue{CellKind::Error, 0, QStringLiteral("#REF!"), false};
    switch (d->cxt->get_celltype(pos)) {
    case ixion::celltype_t::numeric:
        v.kind = CellKind::Number;
        v.number = d->cxt->get_numeric_value(pos);
        break;
    case ixion::celltype_t::boolean:
        v.kind = CellKind::Boolean;
        v.boolean = d->cxt->get_boolean_value(pos);
        break;
    case ixion::celltype_t::string:
        v.kind = CellKind::Text;
        v.text = qs(d->cxt->get_string_value(pos));
        break;
    case ixion::celltype_t::formula: {
        const ixion::formula_cell* fc = d->cxt->get_formula_cell(pos);
        try {
            const ixion::formula_result& r = fc->get_raw_result_cache(ixion::formula_result_wait_policy_t::throw_exception);
            switch (r.get_type()) {
            case ixion::formula_result::result_type::value:
                v.kind = CellKind::Number;
                v.number = r.get_value();
                break;
            case ixion::formula_result::result_type::string:
                v.kind = CellKind::Text;
                v.text = QString::fromStdString(r.get_string());
                break;
            case ixion::formula_result::result_type::error:
                v.kind = CellKind::Error;
                v.text = qs(ixion::get_formula_error_name(r.get_error()));
                break;
            case ixion::formula_result::result_type::matrix:
                v.kind = CellKind::Error;
                v.text = QStringLiteral("#VALUE!");
                break;
            }
        } catch (const ixion::formula_error&) {
            // Not computed yet (automatic recalculation is off): no value to show.
        }
        break;
    }
    default: break;
    }
    return v;
}

bool Engine::hasFormula(int sheet, CellRef c) const
{
    return d->cxt->get_celltype(at(sheet, c)) == ixion::celltype_t::formula;
}

QString Engine::formula(int sheet, CellRef c) const
{
    return d->print(at(sheet, c));
}

void Engine::changed(int sheet, CellRef c)
{
    d->modified.insert(ixion::abs_range_t(at(sheet, c)));
    if (autoRecalc_)
        recalc();
}

void Engine::setNumber(int sheet, CellRef c, double v)
{
    d->dropFormula(at(sheet, c));
    d->cxt->set_numeric_cell(at(sheet, c), v);
    changed(sheet, c);
}

void Engine::setText(int sheet, CellRef c, const QString& text)
{
    d->dropFormula(at(sheet, c));
    d->cxt->set_string_cell(at(sheet, c), utf8(text));
    changed(sheet, c);
}

void Engine::setBoolean(int sheet, CellRef c, bool b)
{
    d->dropFormula(at(sheet, c));
    d->cxt->set_boolean_cell(at(sheet, c), b);
    changed(sheet, c);
}

void Engine::setFormula(int sheet, CellRef c, const QString& formula)
{
    const auto pos = at(sheet, c);
    ixion::formula_tokens_t tokens;
    try {
        tokens = ixion::parse_formula_string(*d->cxt, pos, *d->resolver, utf8(formula));
    } catch (const std::exception& e) {
        throw Error(QStringLiteral("Fórmula no válida: =%1").arg(formula));
    }
    d->dropFormula(pos);
    d->putFormula(pos, std::move(tokens));
    changed(sheet, c);
}

void Engine::setStoredResult(int sheet, CellRef c, const CellValue& v)
{
    const auto pos = at(sheet, c);
    switch (v.kind) {
    case CellKind::Number: d->stored[pos] = ixion::formula_result(v.number); break;
    case CellKind::Boolean: d->stored[pos] = ixion::formula_result(v.boolean ? 1.0 : 0.0); break;
    case CellKind::Text: d->stored[pos] = ixion::formula_result(utf8(v.text)); break;
    default: d->stored.erase(pos); break;
    }
    if (hasFormula(sheet, c)) {
        d->newFormulas.insert(ixion::abs_range_t(pos));
        if (autoRecalc_)
            recalc();
    }
}

std::vector<std::pair<int, CellRef>> Engine::uncomputableCells() const
{
    auto out = d->uncomputable;
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second.row, a.second.col) < std::tie(b.first, b.second.row, b.second.col);
    });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    std::erase_if(out, [this](const auto& p) { return !hasFormula(p.first, p.second); });
    return out;
}

void Engine::clear(int sheet, const CellRange& r)
{
    const auto used = dataRange(sheet);
    if (!used)
        return;
    const int r0 = std::max(r.first.row, used->first.row), r1 = std::min(r.last.row, used->last.row);
    const int c0 = std::max(r.first.col, used->first.col), c1 = std::min(r.last.col, used->last.col);
    for (int col = c0; col <= c1; ++col)
        for (int row = r0; row <= r1; ++row) {
            const auto pos = at(sheet, {row, col});
            if (d->cxt->is_empty(pos))
                continue;
            d->dropFormula(pos);
            d->cxt->empty_cell(pos);
            d->modified.insert(ixion::abs_range_t(pos));
        }
    if (autoRecalc_)
        recalc();
}

void Engine::forEachCell(int sheet, const std::function<void(const SheetCell&)>& fn) const
{
    const ixion::abs_range_t range = d->cxt->get_data_range(sheet);
    if (!range.valid())
        return;
    auto it = d->cxt->get_model_iterator(sheet, ixion::rc_direction_t::vertical, range);
    SheetCell cell;
    for (; it.has(); it.next()) {
        const auto& c = it.get();
        if (c.type == ixion::celltype_t::empty || c.type == ixion::celltype_t::unknown)
            continue;
        cell.ref = CellRef{c.row, c.col};
        cell.value = value(sheet, cell.ref);
        cell.formula = c.type == ixion::celltype_t::formula ? d->print(at(sheet, cell.ref)) : QString();
        fn(cell);
    }
}

std::optional<CellRange> Engine::dataRange(int sheet) const
{
    const ixion::abs_range_t range = d->cxt->get_data_range(sheet);
    if (!range.valid())
        return std::nullopt;
    return CellRange(CellRef{range.first.row, range.first.column}, CellRef{range.last.row, range.last.column});
}

bool Engine::recalc()
{
    if (d->modified.empty() && d->newFormulas.empty())
        return false;
    const auto sorted = ixion::query_and_sort_dirty_cells(*d->cxt, d->modified, &d->newFormulas);
    d->modified.clear();
    d->newFormulas.clear();
    d->calculate(sorted);
    return !sorted.empty();
}

bool Engine::recalcAll()
{
    d->modified.clear();
    d->newFormulas.clear();
    if (d->formulas.empty())
        return false;
    d->uncomputable.clear();
    const auto sorted = ixion::query_and_sort_dirty_cells(*d->cxt, ixion::abs_range_set_t{}, &d->formulas);
    d->calculate(sorted);
    return true;
}

std::vector<std::pair<int, CellRef>> Engine::circularCells() const
{
    // ixion gives a formula caught in a reference cycle the "result not available" error instead of
    // following the cycle.
    std::vector<std::pair<int, CellRef>> out;
    for (const auto& r : d->formulas) {
        const ixion::formula_cell* fc = d->cxt->get_formula_cell(r.first);
        if (!fc)
            continue;
        try {
            const auto& res = fc->get_raw_result_cache(ixion::formula_result_wait_policy_t::throw_exception);
            if (res.get_type() == ixion::formula_result::result_type::error &&
                res.get_error() == ixion::formula_error_t::ref_result_not_available)
                out.emplace_back(r.first.sheet, CellRef{r.first.row, r.first.column});
        } catch (const ixion::formula_error&) {
        }
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second.row, a.second.col) < std::tie(b.first, b.second.row, b.second.col);
    });
    return out;
}

} // namespace spreadsheet
