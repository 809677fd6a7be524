#include "platform/spreadsheet/formula_engine_impl.h"

#include "platform/spreadsheet/number_format.h"

#include <QDateTime>
#include <QScopeGuard>

#include <chrono>
#include <cstdlib>
#include <mutex>

#include <sys/mman.h>

namespace spreadsheet {

using namespace formula;
using namespace engine_detail;

namespace {

constexpr int kBlockShift = 6;  // 64 rows per block of the range index
constexpr int kMaxBlocksPerRange = 1024;

void collectAreas(Engine::Impl& e, const Node& n, int sheet, CellRef pos, std::vector<Area>& out, int depth = 0)
{
    if (n.kind == Node::Ref) {
        forEachArea(n.ref, sheet, pos, [&out](const Area& a) { out.push_back(a); });
    } else if (n.kind == Node::Name && depth < 8) {
        if (const Formula* f = e.definedName(n.text, sheet))
            collectAreas(e, f->root, sheet, CellRef{0, 0}, out, depth + 1);
    }
    for (const Node& a : n.args)
        collectAreas(e, a, sheet, pos, out, depth);
}

template <typename Fn>
void forEachBlock(const Area& a, Fn fn)
{
    for (int c = a.c0; c <= a.c1; ++c)
        for (int b = a.r0 >> kBlockShift; b <= a.r1 >> kBlockShift; ++b)
            fn(keyOf(a.sheet, b, c));
}

// A range this small is watched cell by cell, as single cells are (SUM(B7:C7) on every line), rather than
// indexed as a range of its own.
constexpr std::int64_t kCellByCell = 8;

bool cellByCell(const Area& a)
{
    return std::int64_t(a.rows()) * a.cols() <= kCellByCell;
}

template <typename Fn>
void forEachCellKey(const Area& a, Fn fn)
{
    for (int r = a.r0; r <= a.r1; ++r)
        for (int c = a.c0; c <= a.c1; ++c)
            fn(keyOf(a.sheet, r, c));
}

// Unsorted pairs a lookup scans before they are merged into the sorted ones.
constexpr std::size_t kUnsortedPairs = 256;

bool blockable(const Area& a)
{
    const std::int64_t n = std::int64_t(a.cols()) * ((a.r1 >> kBlockShift) - (a.r0 >> kBlockShift) + 1);
    return n <= kMaxBlocksPerRange;
}

}  // namespace

Engine::Impl::Impl()
{
    names.indexOf = [this](const QString& n) {
        for (int i = 0; i < int(book.size()); ++i)
            if (book[size_t(i)].name.compare(n, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    names.nameOf = [this](int i) { return i >= 0 && i < int(book.size()) ? book[size_t(i)].name : QString(); };
}

Cell& Column::make(int row)
{
    const auto b = std::size_t(row >> kShift);
    if (b >= blocks_.size())
        blocks_.resize(b + 1);
    if (!blocks_[b])
        blocks_[b] = std::make_unique<Block>();
    Block& block = *blocks_[b];
    const int i = row & kMask;
    if (!block.has(i)) {
        block.used[i >> 6] |= std::uint64_t(1) << (i & 63);
        ++block.count;
        ++count_;
    }
    return block.cells[std::size_t(i)];
}

void Column::erase(int row)
{
    const auto b = std::size_t(row >> kShift);
    if (row < 0 || b >= blocks_.size() || !blocks_[b] || !blocks_[b]->has(row & kMask))
        return;
    Block& block = *blocks_[b];
    const int i = row & kMask;
    block.cells[std::size_t(i)] = Cell{};
    block.used[i >> 6] &= ~(std::uint64_t(1) << (i & 63));
    --count_;
    if (--block.count == 0)
        blocks_[b].reset();
}

int Column::firstRow() const
{
    for (std::size_t b = 0; b < blocks_.size(); ++b)
        if (blocks_[b])
            for (int w = 0; w < kWords; ++w)
                if (blocks_[b]->used[w])
                    return int(b << kShift) + w * 64 + std::countr_zero(blocks_[b]->used[w]);
    return -1;
}

int Column::lastRow() const
{
    for (std::size_t b = blocks_.size(); b-- > 0;)
        if (blocks_[b])
            for (int w = kWords; w-- > 0;)
                if (blocks_[b]->used[w])
                    return int(b << kShift) + w * 64 + 63 - std::countl_zero(blocks_[b]->used[w]);
    return -1;
}

Engine::Impl::Cell* Engine::Impl::find(int s, int r, int c)
{
    if (s < 0 || s >= int(book.size()) || c < 0 || c >= int(book[size_t(s)].cols.size()))
        return nullptr;
    return book[size_t(s)].cols[size_t(c)].find(r);
}

const Engine::Impl::Cell* Engine::Impl::find(int s, int r, int c) const
{
    return const_cast<Impl*>(this)->find(s, r, c);
}

Column& Engine::Impl::column(int s, int c)
{
    auto& cols = book[size_t(s)].cols;
    if (c >= int(cols.size()))
        cols.resize(size_t(c) + 1);
    return cols[size_t(c)];
}

Engine::Impl::Cell& Engine::Impl::make(int s, int r, int c)
{
    return column(s, c).make(r);
}

void* engine_detail::largeRegion(std::size_t bytes)
{
    void* p = std::aligned_alloc(std::size_t(2) << 20, bytes);
    if (!p)
        throw std::bad_alloc();
    madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}

namespace {

// Formula cells and column blocks come by the hundred thousand as a large workbook loads. They are carved
// from regions of 2 MB, which the kernel may back with huge pages (a million formulas then take a few
// hundred page faults and address translations instead of hundreds of thousands), and a freed piece is kept
// for the next of its size. The pools are shared by every engine of the process and keep their regions.
constexpr std::size_t kRegionBytes = std::size_t(2) << 20;

std::byte* newRegion()
{
    return static_cast<std::byte*>(largeRegion(kRegionBytes));
}

template <std::size_t Size>
class PiecePool {
public:
    static PiecePool& instance()
    {
        // Never destroyed: pieces of engines that outlive static destruction still return here.
        static auto* pool = new PiecePool;
        return *pool;
    }
    void* take()
    {
        const std::lock_guard<std::mutex> guard(lock_);
        if (void* p = freed_) {
            freed_ = *static_cast<void**>(p);
            return p;
        }
        if (std::size_t(end_ - next_) < kPiece) {
            next_ = newRegion();
            end_ = next_ + kRegionBytes;
        }
        void* p = next_;
        next_ += kPiece;
        return p;
    }
    void give(void* p)
    {
        const std::lock_guard<std::mutex> guard(lock_);
        *static_cast<void**>(p) = freed_;
        freed_ = p;
    }

private:
    static constexpr std::size_t kPiece =
        (Size + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
    static_assert(kPiece >= sizeof(void*) && kPiece <= kRegionBytes);
    std::mutex lock_;
    void* freed_ = nullptr;  // freed pieces, linked through their first bytes
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
};

template <typename T>
void* takePiece(std::size_t size)
{
    static_assert(alignof(T) <= alignof(std::max_align_t));
    return size == sizeof(T) ? PiecePool<sizeof(T)>::instance().take() : ::operator new(size);
}

template <typename T>
void givePiece(void* p, std::size_t size)
{
    if (!p)
        return;
    if (size == sizeof(T))
        PiecePool<sizeof(T)>::instance().give(p);
    else
        ::operator delete(p);
}

}  // namespace

void* FormulaCell::operator new(std::size_t size)
{
    return takePiece<FormulaCell>(size);
}

void FormulaCell::operator delete(void* p, std::size_t size) noexcept
{
    givePiece<FormulaCell>(p, size);
}

void* Column::Block::operator new(std::size_t size)
{
    return takePiece<Block>(size);
}

void Column::Block::operator delete(void* p, std::size_t size) noexcept
{
    givePiece<Block>(p, size);
}

CellRef engine_detail::formulaOrigin(int row, int col, const FormulaCell& fc)
{
    return CellRef{row - fc.arrayRow, col - fc.arrayCol};
}

const std::vector<Area>& Engine::Impl::areasOf(Key k, const FormulaCell& fc)
{
    areas.clear();
    const CellRef origin = formulaOrigin(rowOf(k), colOf(k), fc);
    // The other cells of an array formula depend on its first cell only, which computes the array: a
    // million cells of one array do not each watch the ranges it reads.
    if (fc.arrayRows && (fc.arrayRow || fc.arrayCol))
        areas.push_back(Area{sheetOf(k), origin.row, origin.col, origin.row, origin.col});
    else
        collectAreas(*this, fc.f->root, sheetOf(k), origin, areas);
    return areas;
}

void Engine::Impl::registerFormula(Key k, FormulaCell& fc)
{
    for (const Area& a : areasOf(k, fc)) {
        if (cellByCell(a))
            forEachCellKey(a, [&](Key cell) { addCellReader(cell, k); });
        else if (blockable(a)) {
            const auto emplaced = rangeIndex.try_emplace(a, std::uint32_t(ranges.size()));
            const std::uint32_t index = emplaced.first->second;
            if (emplaced.second) {
                ranges.push_back(RangeReaders{a, {}});
                forEachBlock(a, [&](Key b) { blocks[b].push_back(index); });
            }
            ranges[index].formulas.push_back(k);
        } else
            wide.emplace_back(a, k);
    }
    if (fc.f->isVolatile)
        volatiles.insert(k);
}

void Engine::Impl::unregisterFormula(Key k, FormulaCell& fc)
{
    auto eraseOne = [k](auto& list, const Area& a) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->second == k && it->first == a) {
                list.erase(it);
                return;
            }
    };
    for (const Area& a : areasOf(k, fc)) {
        if (cellByCell(a)) {
            forEachCellKey(a, [&](Key cell) { removeCellReader(cell, k); });
        } else if (blockable(a)) {
            // The range stays indexed with no formulas, as it may well be read again.
            if (const auto it = rangeIndex.find(a); it != rangeIndex.end()) {
                auto& v = ranges[it->second].formulas;
                if (const auto at = std::find(v.rbegin(), v.rend(), k); at != v.rend())
                    v.erase(std::next(at).base());
            }
        } else {
            eraseOne(wide, a);
        }
    }
    volatiles.erase(k);
}

void Engine::Impl::addCellReader(Key cell, Key formula)
{
    // Grown four times over rather than doubled: a load of a million formulas copies the pairs fewer times,
    // and the room reserved but not yet written takes no memory.
    if (cellReaders.size() == cellReaders.capacity())
        cellReaders.reserve(std::max<std::size_t>(1024, cellReaders.capacity() * 4));
    cellReaders.push_back({cell, formula});
}

void Engine::Impl::removeCellReader(Key cell, Key formula)
{
    if (cellReaders.size() - sortedPairs > kUnsortedPairs)
        settleCellReaders();
    const auto sortedEnd = cellReaders.begin() + std::ptrdiff_t(sortedPairs);
    // A formula that names the cell twice has two pairs, some perhaps removed already.
    for (auto at = std::lower_bound(cellReaders.begin(), sortedEnd, CellReader{cell, formula});
         at != sortedEnd && at->cell == cell && (at->formula & ~kRemoved) == formula; ++at)
        if (at->formula == formula) {
            at->formula |= kRemoved;
            ++removedPairs;
            return;
        }
    // Not merged yet: the last pair takes its place.
    for (auto it = sortedEnd; it != cellReaders.end(); ++it)
        if (it->cell == cell && it->formula == formula) {
            *it = cellReaders.back();
            cellReaders.pop_back();
            return;
        }
}

// The unsorted pairs merged into the sorted ones, and the removed ones dropped when they are many.
void Engine::Impl::settleCellReaders() const
{
    const auto sortedEnd = cellReaders.begin() + std::ptrdiff_t(sortedPairs);
    std::sort(sortedEnd, cellReaders.end());
    std::inplace_merge(cellReaders.begin(), sortedEnd, cellReaders.end());
    if (removedPairs > cellReaders.size() / 4) {
        std::erase_if(cellReaders, [](const CellReader& p) { return p.formula & kRemoved; });
        removedPairs = 0;
    }
    sortedPairs = cellReaders.size();
}

void Engine::Impl::dropFormula(int s, int r, int c)
{
    Cell* x = find(s, r, c);
    if (x && x->fc) {
        unregisterFormula(keyOf(s, r, c), *x->fc);
        x->fc.reset();
    }
}

void Engine::Impl::rebuildIndex()
{
    cellReaders.clear();
    sortedPairs = removedPairs = 0;
    blocks.clear();
    ranges.clear();
    rangeIndex.clear();
    wide.clear();
    volatiles.clear();
    for (int s = 0; s < int(book.size()); ++s)
        for (int c = 0; c < int(book[size_t(s)].cols.size()); ++c)
            book[size_t(s)].cols[size_t(c)].forEach([&](int r, Cell& x) {
                if (x.fc)
                    registerFormula(keyOf(s, r, c), *x.fc);
            });
}

void Engine::Impl::dependantsOf(Key k, std::vector<Key>& out) const
{
    const int s = sheetOf(k), r = rowOf(k), c = colOf(k);
    if (cellReaders.size() - sortedPairs > kUnsortedPairs)
        settleCellReaders();
    const auto sortedEnd = cellReaders.begin() + std::ptrdiff_t(sortedPairs);
    for (auto it = std::lower_bound(cellReaders.begin(), sortedEnd, CellReader{k, 0}); it != sortedEnd && it->cell == k;
         ++it)
        if (!(it->formula & kRemoved))
            out.push_back(it->formula);
    for (auto it = sortedEnd; it != cellReaders.end(); ++it)
        if (it->cell == k)
            out.push_back(it->formula);
    if (const auto it = blocks.constFind(keyOf(s, r >> kBlockShift, c)); it != blocks.cend())
        for (const std::uint32_t i : it.value())
            if (ranges[i].area.contains(s, r, c))
                out.insert(out.end(), ranges[i].formulas.begin(), ranges[i].formulas.end());
    for (const auto& [a, f] : wide)
        if (a.contains(s, r, c))
            out.push_back(f);
}

std::vector<Engine::Impl::Key> Engine::Impl::allFormulas() const
{
    std::vector<Key> out;
    for (int s = 0; s < int(book.size()); ++s)
        for (int c = 0; c < int(book[size_t(s)].cols.size()); ++c)
            book[size_t(s)].cols[size_t(c)].forEach([&](int r, const Cell& x) {
                if (x.fc)
                    out.push_back(keyOf(s, r, c));
            });
    return out;
}

void Engine::Impl::compute(int s, int r, int c, Cell& x)
{
    FormulaCell& fc = *x.fc;
    fc.computing = true;
    const int savedSheet = sheet;
    const CellRef savedPos = pos;
    const bool savedArrayMode = arrayMode;
    sheet = s;
    pos = formulaOrigin(r, c, fc);
    Value v;
    if (!fc.f->unreadable.isEmpty()) {
        v = fc.stored ? *fc.stored : Value::error(Err::NA);
    } else if (fc.arrayRows) {
        arrayMode = true;
        auto result = arrayResults.find({s, pos.row, pos.col});
        if (result == arrayResults.end())
            result = arrayResults.emplace(std::tuple{s, pos.row, pos.col}, evaluate(fc.f->root, *this)).first;
        v = arrayElement(result->second, *this, fc.arrayRow, fc.arrayCol);
    } else {
        arrayMode = false;
        v = cellResult(evaluate(fc.f->root, *this), *this);
    }
    if (v.isText() && !stopped()) {
        textBytesUsed += std::size_t(v.text.size()) * sizeof(QChar);
        if (textBytesUsed > budget.textBytes)
            stop(QStringLiteral("los textos de sus resultados ocupan más de %1 MB").arg(budget.textBytes >> 20));
    }
    sheet = savedSheet;
    pos = savedPos;
    arrayMode = savedArrayMode;
    if (stopped()) {
        // Past the budget: the cell keeps the value it had.
        fc.computing = false;
        fc.dirty = false;
        return;
    }
    if (fc.f->unknownFunction && fc.stored && v.isError() && v.err == Err::Name)
        v = *fc.stored;
    x.v = std::move(v);
    fc.computing = false;
    fc.dirty = false;
}

// Tarjan's strongly connected components over the "is used by" edges: each component comes out after every
// component that depends on it, so the reversed output is an order of computation, and a component of more
// than one cell (or a cell using itself) is a reference cycle. Iterative, as chains of running totals are
// longer than any call stack.
std::size_t Engine::Impl::computeFrom(const std::vector<Key>& roots)
{
    const char base = 0;
    const char* const savedStart = stackStart;
    if (!stackStart) {
        stackStart = &base;
        stopReason.clear();
        textBytesUsed = 0;
        ticks = 0;
        startedNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
    }
    arrayResults.clear();
    const auto restore = qScopeGuard([&] {
        if (!savedStart)
            lastStop = stopReason;
        stackStart = savedStart;
        arrayResults.clear();
    });
    struct Node {
        Key k;
        Cell* x;
    };
    // A frame's dependants lie in `next` from `begin` to `end`, `at` the next to visit; frames end in the
    // reverse order they start, so the lists share one buffer used as a stack.
    struct Frame {
        Node n;
        std::size_t begin, at, end;
    };
    LargeVector<Frame> frames;
    std::vector<Key> next;
    LargeVector<Node> stack;
    LargeVector<FormulaCell*> visited;
    // The components one after another, each ending where `ends` says.
    LargeVector<Node> components;
    LargeVector<std::size_t> ends;
    int counter = 0;
    auto start = [&](Key k, Cell* x) {
        x->fc->index = x->fc->low = counter++;
        x->fc->onStack = true;
        stack.push_back({k, x});
        visited.push_back(x->fc.get());
        const std::size_t at = next.size();
        dependantsOf(k, next);
        frames.push_back(Frame{{k, x}, at, at, next.size()});
    };
    // Roots taken last to first: cells that do not depend on each other are then computed top to bottom,
    // the order in which OFFSET and INDIRECT usually reach them (a running total looks upwards), so that
    // few are computed early on demand.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        const Key root = *it;
        Cell* x = find(root);
        if (!x || !x->fc || x->fc->index >= 0)
            continue;
        start(root, x);
        while (!frames.empty()) {
            Frame& f = frames.back();
            FormulaCell* fc = f.n.x->fc.get();
            if (f.at < f.end) {
                const Key w = next[f.at++];
                Cell* y = w == f.n.k ? f.n.x : find(w);
                if (!y || !y->fc)
                    continue;
                if (w == f.n.k)
                    fc->selfLoop = true;
                if (y->fc->index < 0)
                    start(w, y);
                else if (y->fc->onStack)
                    fc->low = std::min(fc->low, y->fc->index);
                continue;
            }
            if (fc->low == fc->index) {
                for (;;) {
                    const Node m = stack.back();
                    stack.pop_back();
                    m.x->fc->onStack = false;
                    components.push_back(m);
                    if (m.k == f.n.k)
                        break;
                }
                ends.push_back(components.size());
            }
            next.resize(f.begin);
            frames.pop_back();
            if (!frames.empty()) {
                FormulaCell* parent = frames.back().n.x->fc.get();
                parent->low = std::min(parent->low, fc->low);
            }
        }
    }
    std::vector<bool> cyclic(ends.size());
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const std::size_t begin = i ? ends[i - 1] : 0;
        cyclic[i] = ends[i] - begin > 1 || components[begin].x->fc->selfLoop;
    }
    for (FormulaCell* fc : visited) {
        fc->index = -1;
        fc->onStack = false;
        fc->selfLoop = false;
        fc->dirty = true;
        fc->circular = false;
    }
    std::size_t count = 0;
    for (std::size_t i = ends.size(); i-- > 0;) {
        for (std::size_t j = i ? ends[i - 1] : 0; j < ends[i]; ++j) {
            const Node& n = components[j];
            arrayBytesUsed = 0;
            if (stopped() || !inTime()) {
                n.x->fc->dirty = false;
            } else if (cyclic[i]) {
                n.x->v = Value::error(Err::Ref);
                n.x->fc->circular = true;
                n.x->fc->dirty = false;
            } else if (n.x->fc->dirty) {
                compute(sheetOf(n.k), rowOf(n.k), colOf(n.k), *n.x);
            }
            ++count;
        }
    }
    return count;
}

Value Engine::Impl::cell(int s, int r, int c)
{
    if (s < 0 || s >= int(book.size()))
        return Value::error(Err::Ref);
    Cell* x = find(s, r, c);
    if (!x)
        return {};
    if (x->fc && x->fc->dirty) {
        // Reached through OFFSET or INDIRECT before its turn: computed now, or a cycle if it is running.
        if (x->fc->computing)
            return Value::error(Err::Ref);
        // Each cell computed on demand nests a computation; a chain deeper than the stack allows is refused.
        if (onDemandDepth >= kMaxOnDemandDepth)
            return Value::error(Err::Ref);
        ++onDemandDepth;
        compute(s, r, c, *x);
        --onDemandDepth;
    }
    return x->v;
}

void Engine::Impl::forEachCell(const Area& a, const std::function<void(int, int, const Value&)>& fn)
{
    if (a.sheet < 0 || a.sheet >= int(book.size()))
        return;
    auto& cols = book[size_t(a.sheet)].cols;
    for (int c = a.c0; c <= a.c1 && c < int(cols.size()); ++c) {
        cols[size_t(c)].forEach(a.r0, a.r1, [&](int r, Cell& x) {
            if (x.fc && x.fc->dirty && !x.fc->computing && onDemandDepth < kMaxOnDemandDepth) {
                ++onDemandDepth;
                compute(a.sheet, r, c, x);
                --onDemandDepth;
            }
            if (!x.v.isEmpty())
                fn(r, c, x.v);
        });
    }
}

const Formula* Engine::Impl::definedName(const QString& name, int scope) const
{
    const QString upper = name.toUpper();
    auto it = defined.find({scope, upper});
    if (it == defined.end())
        it = defined.find({-1, upper});
    return it == defined.end() ? nullptr : it->second.second.get();
}

double Engine::Impl::nowSerial() const
{
    return serialFromDateTime(QDateTime::currentDateTime());
}

Area Engine::Impl::dataArea(int s) const
{
    Area out{s, kMaxRows, kMaxCols, -1, -1};
    if (s < 0 || s >= int(book.size()))
        return out;
    const auto& cols = book[size_t(s)].cols;
    for (int c = 0; c < int(cols.size()); ++c) {
        if (cols[size_t(c)].empty())
            continue;
        out.c0 = std::min(out.c0, c);
        out.c1 = c;
        out.r0 = std::min(out.r0, cols[size_t(c)].firstRow());
        out.r1 = std::max(out.r1, cols[size_t(c)].lastRow());
    }
    return out;
}

}  // namespace spreadsheet
