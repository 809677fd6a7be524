#include "platform/spreadsheet/formula_engine_impl.h"

namespace spreadsheet {

using namespace formula;
using namespace engine_detail;

namespace engine_detail {

namespace {
void forEachRef(Node& n, const std::function<void(WrittenRef&)>& fn)
{
    if (n.kind == Node::Ref)
        fn(n.ref);
    for (Node& a : n.args)
        forEachRef(a, fn);
}
}  // namespace

std::shared_ptr<const Formula> rewritten(const Formula& f, const std::function<void(WrittenRef&)>& fn)
{
    auto copy = std::make_shared<Formula>(f);
    forEachRef(copy->root, fn);
    return copy;
}

}  // namespace engine_detail

int LineShift::move(int i) const
{
    const int limit = rows ? kMaxRows : kMaxCols;
    if (insert)
        return i < at ? i : (i + count < limit ? i + count : -1);
    return i < at ? i : (i >= at + count ? i - count : -1);
}

bool LineShift::moveSpan(int& a, int& b) const
{
    const int limit = rows ? kMaxRows : kMaxCols;
    if (insert) {
        a = a >= at ? a + count : a;
        b = b >= at ? std::min(b + count, limit - 1) : b;
        return a < limit;
    }
    const int na = a < at ? a : (a >= at + count ? a - count : at);
    const int nb = b < at ? b : (b >= at + count ? b - count : at - 1);
    a = na;
    b = nb;
    return a <= b;
}

namespace {

void moveReference(WrittenRef& r, int formulaSheet, CellRef from, CellRef to, bool shiftsHere, const LineShift& sh)
{
    if (r.broken)
        return;
    int rows[2], cols[2];
    for (int k = 0; k < 2; ++k) {
        rows[k] = r.absRow[k] ? r.row[k] : from.row + r.row[k];
        cols[k] = r.absCol[k] ? r.col[k] : from.col + r.col[k];
    }
    const int target = r.sheet >= 0 ? r.sheet : formulaSheet;
    // A reference through several sheets keeps its cells when one of its sheets gains or loses lines.
    const bool affected =
        shiftsHere && target == sh.sheet && r.lastSheet < 0 && (sh.rows ? !r.wholeCols : !r.wholeRows);
    if (affected) {
        int* v = sh.rows ? rows : cols;
        bool* abs = sh.rows ? r.absRow : r.absCol;
        if (!r.range) {
            v[0] = v[1] = sh.move(v[0]);
            if (v[0] < 0) {
                r.broken = true;
                return;
            }
        } else {
            if (v[0] > v[1]) {
                std::swap(v[0], v[1]);
                std::swap(abs[0], abs[1]);
            }
            if (!sh.moveSpan(v[0], v[1])) {
                r.broken = true;
                return;
            }
        }
    }
    for (int k = 0; k < 2; ++k) {
        r.row[k] = r.absRow[k] ? rows[k] : rows[k] - to.row;
        r.col[k] = r.absCol[k] ? cols[k] : cols[k] - to.col;
    }
}

}  // namespace

void Engine::shift(const LineShift& sh)
{
    d->lastFormula.clear();
    auto& book = d->book;
    // References first, while every formula still knows where it stood.
    for (int s = 0; s < int(book.size()); ++s)
        for (int c = 0; c < int(book[size_t(s)].cols.size()); ++c)
            book[size_t(s)].cols[size_t(c)].forEach([&](int r, Cell& x) {
                if (!x.fc)
                    return;
                // A cell of an array formula keeps its place in the array: the formula moves with the first cell.
                const CellRef from = formulaOrigin(r, c, *x.fc);
                CellRef to{r, c};
                if (s == sh.sheet) {
                    int& moved = sh.rows ? to.row : to.col;
                    moved = sh.move(moved);
                    if (moved < 0)
                        return;  // deleted with its cell
                }
                to = formulaOrigin(to.row, to.col, *x.fc);
                x.fc->f = rewritten(*x.fc->f, [&](WrittenRef& ref) { moveReference(ref, s, from, to, true, sh); });
            });
    for (auto& [key, def] : d->defined)
        def.second = rewritten(
            *def.second, [&](WrittenRef& ref) { moveReference(ref, -1, CellRef{}, CellRef{}, ref.sheet >= 0, sh); });

    auto& cols = book[size_t(sh.sheet)].cols;
    if (sh.rows) {
        for (auto& col : cols) {
            Column moved;
            col.forEach([&](int r, Cell& x) {
                if (const int m = sh.move(r); m >= 0)
                    moved.make(m) = std::move(x);
            });
            col = std::move(moved);
        }
    } else if (sh.at < int(cols.size())) {
        if (sh.insert) {
            std::vector<Column> added(size_t(std::min(sh.count, kMaxCols)));
            cols.insert(cols.begin() + sh.at, std::make_move_iterator(added.begin()),
                        std::make_move_iterator(added.end()));
            if (int(cols.size()) > kMaxCols)
                cols.resize(size_t(kMaxCols));
        } else {
            cols.erase(cols.begin() + sh.at, cols.begin() + std::min<int>(sh.at + sh.count, int(cols.size())));
        }
    }
    d->rebuildIndex();
    recalcAll();
}

}  // namespace spreadsheet
