#include "platform/spreadsheet/formula_eval.h"

namespace spreadsheet::formula {

namespace {

bool sameKind(const Value& a, const Value& b)
{
    return (a.isText() && b.isText()) || (a.isBool() && b.isBool()) || (a.isNumber() && b.isNumber());
}

bool hasWildcard(const Value& x)
{
    return x.isText() && (x.text.contains(u'*') || x.text.contains(u'?') || x.text.contains(u'~'));
}

// Position of `x` among n values: exact (text with wildcards), or the last not above it in an ascending list
// (`mode` 1), or the last not below it in a descending one (-1). -1 when there is none.
int find(const std::function<Value(int)>& at, int n, const Value& x, int mode)
{
    if (mode == 0) {
        const bool wild = hasWildcard(x);
        for (int i = 0; i < n; ++i) {
            const Value v = at(i);
            if (!sameKind(v, x))
                continue;
            if (wild ? wildcardMatch(x.text, v.text) : compareValues(v, x) == 0)
                return i;
        }
        return -1;
    }
    // Binary search as spreadsheets do it over a sorted list, stepping over cells of another kind.
    int lo = 0, hi = n - 1, found = -1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        int m = mid;
        Value v = at(m);
        while (m <= hi && !sameKind(v, x))
            if (++m <= hi)
                v = at(m);
        if (m > hi) {
            hi = mid - 1;
            continue;
        }
        const int c = compareValues(v, x);
        if (mode > 0 ? c <= 0 : c >= 0) {
            found = m;
            lo = m + 1;
        } else {
            hi = mid - 1;
        }
    }
    return found;
}

// A searched range ends where its sheet's data ends: a whole column is searched as far as it holds cells.
void trimToData(Context& cx, const Operand& o, Grid& g)
{
    if (o.kind != Operand::Ref || o.areas.size() != 1)
        return;
    const Area& ar = o.areas[0];
    const Area used = usedPart(cx, ar);
    g.rows = std::max(0, std::min(g.rows, used.r1 - ar.r0 + 1));
    g.cols = std::max(0, std::min(g.cols, used.c1 - ar.c0 + 1));
}

Operand lookupIn(Context& cx, Args& a, bool vertical)
{
    const Value x = scalar(a[0], cx);
    if (x.isError())
        return x;
    if (a[1].isError())
        return a[1];
    const Grid g = gridOf(a[1], cx);
    double k = 0;
    Err e{};
    if (!numberArg(cx, a[2], k, e))
        return err(e);
    bool approx = true;
    if (given(a, 3) && !toBool(scalar(a[3], cx), approx, e))
        return err(e);
    const int idx = int(k);
    if (idx < 1)
        return err(Err::Value);
    if (idx > (vertical ? g.cols : g.rows))
        return err(Err::Ref);
    Grid searched = g;
    trimToData(cx, a[1], searched);
    const int n = vertical ? searched.rows : searched.cols;
    int i = -1;
    if (!approx && a[1].kind == Operand::Ref && !hasWildcard(x)) {
        // An exact search walks the cells the key row or column holds, in order, instead of asking for each.
        const Area& t = a[1].areas[0];
        Area keys = t;
        (vertical ? keys.c1 : keys.r1) = vertical ? t.c0 : t.r0;
        cx.forEachCell(keys, [&](int r, int c, const Value& v) {
            const int at = vertical ? r - t.r0 : c - t.c0;
            if (sameKind(v, x) && compareValues(v, x) == 0 && (i < 0 || at < i))
                i = at;
        });
    } else {
        i = find([&](int k) { return vertical ? g.at(k, 0) : g.at(0, k); }, n, x, approx ? 1 : 0);
    }
    if (i < 0)
        return err(Err::NA);
    const Value v = vertical ? g.at(i, idx - 1) : g.at(idx - 1, i);
    return v.isEmpty() ? Value::number(0) : v;
}

Operand fVLookup(Context& cx, Args& a)
{
    return lookupIn(cx, a, true);
}
Operand fHLookup(Context& cx, Args& a)
{
    return lookupIn(cx, a, false);
}

Operand fLookup(Context& cx, Args& a)
{
    const Value x = scalar(a[0], cx);
    if (x.isError())
        return x;
    if (a[1].isError())
        return a[1];
    Grid g = gridOf(a[1], cx);
    // Array form: search the first row or column of the longer side, return from the last.
    const bool down = g.rows >= g.cols;
    trimToData(cx, a[1], g);
    const int n = down ? g.rows : g.cols;
    const int i = find([&](int k) { return down ? g.at(k, 0) : g.at(0, k); }, n, x, 1);
    if (i < 0)
        return err(Err::NA);
    if (!given(a, 2))
        return down ? g.at(i, g.cols - 1) : g.at(g.rows - 1, i);
    const Grid r = gridOf(a[2], cx);
    if (r.rows == 1)
        return i < r.cols ? r.at(0, i) : err(Err::NA);
    return i < r.rows ? r.at(i, 0) : err(Err::NA);
}

Operand fMatch(Context& cx, Args& a)
{
    const Value x = scalar(a[0], cx);
    if (x.isError())
        return x;
    if (a[1].isError())
        return a[1];
    double type = 1;
    Err e{};
    if (given(a, 2) && !numberArg(cx, a[2], type, e))
        return err(e);
    Grid g = gridOf(a[1], cx);
    if (g.rows > 1 && g.cols > 1)
        return err(Err::NA);
    const bool down = g.cols == 1;
    trimToData(cx, a[1], g);
    const int n = down ? g.rows : g.cols;
    const int i = find([&](int k) { return down ? g.at(k, 0) : g.at(0, k); }, n, x, type > 0 ? 1 : type < 0 ? -1 : 0);
    return i < 0 ? err(Err::NA) : num(i + 1);
}

Operand fIndex(Context& cx, Args& a)
{
    double row = 0, col = 0, area = 1;
    Err e{};
    if ((given(a, 1) && !numberArg(cx, a[1], row, e)) || (given(a, 2) && !numberArg(cx, a[2], col, e)) ||
        (given(a, 3) && !numberArg(cx, a[3], area, e)))
        return err(e);
    const int r = int(row), c = int(col);
    if (r < 0 || c < 0)
        return err(Err::Value);
    if (a[0].isError())
        return a[0];
    if (a[0].kind == Operand::Ref) {
        const int k = int(area) - 1;
        if (k < 0 || k >= int(a[0].areas.size()))
            return err(Err::Ref);
        Area ar = a[0].areas[size_t(k)];
        // A one-row or one-column range takes a single index as the position along it.
        int rr = r, cc = c;
        if (!given(a, 2) && ar.rows() == 1 && ar.cols() > 1) {
            cc = r;
            rr = 0;
        }
        if (rr > ar.rows() || cc > ar.cols())
            return err(Err::Ref);
        if (rr > 0)
            ar.r0 = ar.r1 = ar.r0 + rr - 1;
        if (cc > 0)
            ar.c0 = ar.c1 = ar.c0 + cc - 1;
        return Operand::ref(ar);
    }
    const Grid g = gridOf(a[0], cx);
    int rr = r, cc = c;
    if (!given(a, 2) && g.rows == 1) {
        cc = r;
        rr = 1;
    }
    if (rr == 0 && g.rows == 1)
        rr = 1;
    if (cc == 0 && g.cols == 1)
        cc = 1;
    if (rr < 1 || cc < 1 || rr > g.rows || cc > g.cols)
        return err(Err::Ref);
    return g.at(rr - 1, cc - 1);
}

Operand fOffset(Context& cx, Args& a)
{
    if (a[0].isError())
        return a[0];
    if (a[0].kind != Operand::Ref || a[0].areas.size() != 1)
        return err(Err::Value);
    const Area base = a[0].areas[0];
    double dr = 0, dc = 0, h = base.rows(), w = base.cols();
    Err e{};
    if (!numberArg(cx, a[1], dr, e) || !numberArg(cx, a[2], dc, e) || (given(a, 3) && !numberArg(cx, a[3], h, e)) ||
        (given(a, 4) && !numberArg(cx, a[4], w, e)))
        return err(e);
    if (int(h) == 0 || int(w) == 0)
        return err(Err::Ref);
    Area r = base;
    r.r0 = base.r0 + int(dr);
    r.c0 = base.c0 + int(dc);
    r.r1 = r.r0 + int(h) + (h > 0 ? -1 : 1);
    r.c1 = r.c0 + int(w) + (w > 0 ? -1 : 1);
    if (r.r0 > r.r1)
        std::swap(r.r0, r.r1);
    if (r.c0 > r.c1)
        std::swap(r.c0, r.c1);
    if (r.r0 < 0 || r.c0 < 0 || r.r1 >= kMaxRows || r.c1 >= kMaxCols)
        return err(Err::Ref);
    return Operand::ref(r);
}

// One part of an R1C1 corner: "R2" (row 2), "R[-1]" (one above the formula's cell), "R" (its own row).
bool r1c1Part(QStringView text, qsizetype& i, QChar letter, int base, int limit, int& out)
{
    if (i >= text.size() || text[i].toUpper() != letter)
        return false;
    ++i;
    bool ok = true;
    if (i < text.size() && text[i] == u'[') {
        const qsizetype close = text.indexOf(u']', i);
        if (close < 0)
            return false;
        out = base + text.mid(i + 1, close - i - 1).toInt(&ok);
        i = close + 1;
    } else {
        qsizetype j = i;
        while (j < text.size() && text[j].isDigit())
            ++j;
        out = j == i ? base : text.mid(i, j - i).toInt(&ok) - 1;
        i = j;
    }
    return ok && out >= 0 && out < limit;
}

// A reference written in R1C1 notation ("R2C3", "R[-1]C", "Hoja1!R1C1:R2C2"), relative parts counted from
// the formula's cell; nullopt when the text is not one.
std::optional<Area> r1c1Area(QStringView text, Context& cx)
{
    Area out{cx.sheet, 0, 0, 0, 0};
    const qsizetype bang = text.lastIndexOf(u'!');
    if (bang >= 0) {
        QString name = text.left(bang).toString();
        if (name.size() >= 2 && name.startsWith(u'\'') && name.endsWith(u'\''))
            name = name.mid(1, name.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        out.sheet = cx.sheets().indexOf(name);
        if (out.sheet < 0)
            return std::nullopt;
        text = text.mid(bang + 1);
    }
    qsizetype i = 0;
    int rows[2], cols[2];
    for (int k = 0; k < 2; ++k) {
        if (!r1c1Part(text, i, u'R', cx.pos.row, kMaxRows, rows[k]) ||
            !r1c1Part(text, i, u'C', cx.pos.col, kMaxCols, cols[k]))
            return std::nullopt;
        if (k == 0 && (i == text.size() || text[i] != u':')) {
            rows[1] = rows[0];
            cols[1] = cols[0];
            break;
        }
        if (k == 0)
            ++i;
    }
    if (i != text.size())
        return std::nullopt;
    out.r0 = std::min(rows[0], rows[1]);
    out.r1 = std::max(rows[0], rows[1]);
    out.c0 = std::min(cols[0], cols[1]);
    out.c1 = std::max(cols[0], cols[1]);
    return out;
}

Operand fIndirect(Context& cx, Args& a)
{
    QString text;
    Err e{};
    if (!textArg(cx, a[0], text, e))
        return err(e);
    bool a1 = true;
    if (given(a, 1) && !toBool(scalar(a[1], cx), a1, e))
        return err(e);
    if (!a1) {
        const auto ar = r1c1Area(QStringView(text).trimmed(), cx);
        return ar ? Operand::ref(*ar) : err(Err::Ref);
    }
    try {
        const auto f = parse(text.trimmed(), cx.pos, cx.sheets());
        const Node& n = f->root;
        if (n.kind == Node::Ref)
            return evaluate(n, cx);
        if (n.kind == Node::Name && cx.definedName(n.text)) {
            const Operand o = evaluate(f->root, cx);
            return o.kind == Operand::Ref ? o : err(Err::Ref);
        }
    } catch (const std::exception&) {
    }
    return err(Err::Ref);
}

Operand position(Context& cx, Args& a, bool row)
{
    if (a.empty() || !given(a, 0))
        return num((row ? cx.pos.row : cx.pos.col) + 1);
    if (a[0].isError())
        return a[0];
    if (a[0].kind != Operand::Ref)
        return err(Err::Value);
    const Area& ar = a[0].areas[0];
    // In array mode a range gives the number of each of its rows (a column) or columns (a row).
    const int n = row ? ar.rows() : ar.cols();
    if (!cx.arrayMode || n == 1)
        return num((row ? ar.r0 : ar.c0) + 1);
    if (!cx.chargeArray(std::size_t(n)))
        return err(Err::Value);
    auto m = std::make_shared<Matrix>();
    m->rows = row ? n : 1;
    m->cols = row ? 1 : n;
    m->cells.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        m->cells.push_back(Value::number((row ? ar.r0 : ar.c0) + i + 1));
    return Operand::array(std::move(m));
}

Operand fRow(Context& cx, Args& a)
{
    return position(cx, a, true);
}
Operand fColumn(Context& cx, Args& a)
{
    return position(cx, a, false);
}

Operand extent(Context& cx, Args& a, bool rows)
{
    if (a[0].isError())
        return a[0];
    if (a[0].kind == Operand::Ref && a[0].areas.size() != 1)
        return err(Err::Ref);
    const Grid g = gridOf(a[0], cx);
    return num(rows ? g.rows : g.cols);
}

Operand fRows(Context& cx, Args& a)
{
    return extent(cx, a, true);
}
Operand fColumns(Context& cx, Args& a)
{
    return extent(cx, a, false);
}

}  // namespace

std::vector<FnDef> lookupFunctions()
{
    return {
        {"VLOOKUP", "BUSCARV", 3, 4, fVLookup, false, whole(1)},
        {"HLOOKUP", "BUSCARH", 3, 4, fHLookup, false, whole(1)},
        {"LOOKUP", "BUSCAR", 2, 3, fLookup, false, whole(1) | whole(2)},
        {"MATCH", "COINCIDIR", 2, 3, fMatch, false, whole(1)},
        {"INDEX", "INDICE", 2, 4, fIndex, false, whole(0)},
        {"OFFSET", "DESREF", 3, 5, fOffset, true, whole(0)},
        {"INDIRECT", "INDIRECTO", 1, 2, fIndirect, true},
        {"ROW", "FILA", 0, 1, fRow, false, whole(0)},
        {"COLUMN", "COLUMNA", 0, 1, fColumn, false, whole(0)},
        {"ROWS", "FILAS", 1, 1, fRows, false, whole(0)},
        {"COLUMNS", "COLUMNAS", 1, 1, fColumns, false, whole(0)},
    };
}

}  // namespace spreadsheet::formula
