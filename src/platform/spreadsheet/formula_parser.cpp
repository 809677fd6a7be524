#include "platform/spreadsheet/formula_ast.h"
#include "platform/spreadsheet/formula_eval.h"
#include "platform/spreadsheet/workbook.h"

namespace spreadsheet::formula {

namespace {

bool identChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'\\';
}

struct Corner {
    int row = -1, col = -1;  // -1: not written (whole rows or columns)
    bool absRow = false, absCol = false;
};

// Reads column letters and/or row digits at `i`, each part optional per `wantCol`/`wantRow`.
bool readCorner(const QString& s, qsizetype& i, bool wantCol, bool wantRow, Corner& out)
{
    qsizetype j = i;
    if (wantCol) {
        if (j < s.size() && s[j] == u'$') {
            out.absCol = true;
            ++j;
        }
        const qsizetype start = j;
        while (j < s.size() && j - start < 4 && s[j].isLetter() && s[j].unicode() < 128)
            ++j;
        if (j == start || j - start > 3)
            return false;
        const auto col = columnFromLetters(QStringView(s).mid(start, j - start));
        if (!col)
            return false;
        out.col = *col;
    }
    if (wantRow) {
        if (j < s.size() && s[j] == u'$') {
            out.absRow = true;
            ++j;
        }
        const qsizetype start = j;
        while (j < s.size() && s[j].isDigit())
            ++j;
        if (j == start || j - start > 7)
            return false;
        int row = 0;
        for (qsizetype k = start; k < j; ++k)
            row = row * 10 + s[k].digitValue();
        if (row < 1 || row > kMaxRows)
            return false;
        out.row = row - 1;
    }
    i = j;
    return true;
}

class Parser {
public:
    Parser(const QString& text, CellRef pos, const SheetNames& sheets, Dialect d, Formula& f)
        : s_(text),
          pos_(pos),
          sheets_(sheets),
          dialect_(d),
          f_(f)
    {
    }

    Node run()
    {
        Node n = expr();
        skipSpaces();
        if (i_ != s_.size())
            fail();
        return n;
    }

private:
    [[noreturn]] void fail() const { throw Error(QStringLiteral("Fórmula no válida: =%1").arg(s_)); }

    QChar peek(qsizetype k = 0) const { return i_ + k < s_.size() ? s_[i_ + k] : QChar(); }
    void skipSpaces()
    {
        while (i_ < s_.size() && (s_[i_] == u' ' || s_[i_] == u'\n' || s_[i_] == u'\r' || s_[i_] == u'\t'))
            ++i_;
    }
    bool eat(QChar c)
    {
        skipSpaces();
        if (peek() == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool argSeparator()
    {
        skipSpaces();
        if (peek() == u',' || (dialect_ == Dialect::Spanish && peek() == u';')) {
            ++i_;
            return true;
        }
        return false;
    }

    static Node binary(char32_t op, Node a, Node b)
    {
        Node n;
        n.kind = Node::Binary;
        n.op = op;
        n.args.push_back(std::move(a));
        n.args.push_back(std::move(b));
        return n;
    }

    // Counts one level of nesting for as long as it lives.
    struct Nesting {
        explicit Nesting(Parser& p)
            : p_(p)
        {
            if (++p_.depth_ > kMaxNesting || stackBeyondBudget(p_.stackStart_))
                throw Error(QStringLiteral("Fórmula demasiado anidada (más de %1 niveles)").arg(kMaxNesting));
        }
        ~Nesting() { --p_.depth_; }
        Parser& p_;
    };

    Node expr()
    {
        const Nesting level(*this);
        return comparison();
    }

    Node comparison()
    {
        Node left = concat();
        for (;;) {
            skipSpaces();
            char32_t op = 0;
            if (peek() == u'<' && peek(1) == u'=')
                op = 'l';
            else if (peek() == u'>' && peek(1) == u'=')
                op = 'g';
            else if (peek() == u'<' && peek(1) == u'>')
                op = 'n';
            else if (peek() == u'<' || peek() == u'>' || peek() == u'=')
                op = peek().unicode();
            if (!op)
                return left;
            i_ += (op == 'l' || op == 'g' || op == 'n') ? 2 : 1;
            left = binary(op, std::move(left), concat());
        }
    }

    Node concat()
    {
        Node left = additive();
        while (eat(u'&'))
            left = binary('&', std::move(left), additive());
        return left;
    }

    Node additive()
    {
        Node left = multiplicative();
        for (;;) {
            skipSpaces();
            if (peek() != u'+' && peek() != u'-')
                return left;
            const char32_t op = s_[i_++].unicode();
            left = binary(op, std::move(left), multiplicative());
        }
    }

    Node multiplicative()
    {
        Node left = power();
        for (;;) {
            skipSpaces();
            if (peek() != u'*' && peek() != u'/')
                return left;
            const char32_t op = s_[i_++].unicode();
            left = binary(op, std::move(left), power());
        }
    }

    Node power()
    {
        Node left = unary();
        while (eat(u'^'))
            left = binary('^', std::move(left), unary());
        return left;
    }

    Node unary()
    {
        skipSpaces();
        if (peek() == u'-' || peek() == u'+') {
            const Nesting level(*this);
            Node n;
            n.kind = Node::Unary;
            n.op = s_[i_++].unicode();
            n.args.push_back(unary());
            return n;
        }
        Node p = referenceOps();
        while (eat(u'%')) {
            Node n;
            n.kind = Node::Percent;
            n.args.push_back(std::move(p));
            p = std::move(n);
        }
        return p;
    }

    bool startsOperand() const
    {
        const QChar c = peek();
        return c.isLetter() || c == u'$' || c == u'\'' || c == u'(' || c == u'_';
    }

    // ':' between references and the space that intersects two of them bind tighter than any other operator.
    Node referenceOps()
    {
        Node left = primary();
        for (;;) {
            const qsizetype before = i_;
            skipSpaces();
            if (peek() == u':') {
                ++i_;
                left = binary(':', std::move(left), primary());
            } else if (i_ > before && startsOperand()) {
                left = binary(' ', std::move(left), primary());
            } else {
                i_ = before;
                return left;
            }
        }
    }

    Node primary()
    {
        skipSpaces();
        const QChar c = peek();
        if (c.isNull())
            fail();
        if (c == u'(') {
            ++i_;
            Node inner = expr();
            // A union of references: (A1:B2,D4); LibreOffice writes its own "~" for it into xlsx files.
            while (eat(u',') || eat(u'~'))
                inner = binary(',', std::move(inner), expr());
            if (!eat(u')'))
                fail();
            Node n;
            n.kind = Node::Paren;
            n.args.push_back(std::move(inner));
            return n;
        }
        if (c == u'"')
            return stringLiteral();
        if (c == u'{')
            return arrayConstant();
        if (c == u'#')
            return errorLiteral();
        if (c == u'\'')
            return quotedSheetReference();
        if (c.isDigit() || c == u'.') {
            Node r;
            if (tryReference(-1, r))
                return r;
            return number();
        }
        if (c == u'$') {
            Node r;
            if (tryReference(-1, r))
                return r;
            fail();
        }
        if (c.isLetter() || c == u'_' || c == u'\\')
            return word();
        fail();
    }

    // Text between quotes `q`, a doubled quote standing for one.
    QString quoted(QChar q)
    {
        ++i_;
        QString out;
        for (;;) {
            if (i_ >= s_.size())
                fail();
            const QChar ch = s_[i_++];
            if (ch == q) {
                if (peek() != q)
                    break;
                ++i_;
            }
            out += ch;
        }
        return out;
    }

    Node stringLiteral()
    {
        Node n;
        n.kind = Node::Str;
        n.text = quoted(u'"');
        return n;
    }

    Node errorLiteral()
    {
        static const char* const names[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
        for (const char* name : names) {
            const QLatin1String l(name);
            if (QStringView(s_).mid(i_).startsWith(l, Qt::CaseInsensitive)) {
                i_ += l.size();
                Node n;
                n.kind = Node::Error;
                n.err = *errorFromText(QString(l));
                return n;
            }
        }
        fail();
    }

    Node number()
    {
        const qsizetype start = i_;
        while (peek().isDigit())
            ++i_;
        // A Spanish user writes 2,5 for two and a half: between digits, with ";" between arguments, a comma
        // is the decimal point.
        bool decimalComma = false;
        if (peek() == u'.' || (dialect_ == Dialect::Spanish && peek() == u',' && peek(1).isDigit() && i_ > start)) {
            decimalComma = peek() == u',';
            ++i_;
            while (peek().isDigit())
                ++i_;
        }
        if ((peek() == u'e' || peek() == u'E') &&
            (peek(1).isDigit() || ((peek(1) == u'+' || peek(1) == u'-') && peek(2).isDigit()))) {
            i_ += 2;
            while (peek().isDigit())
                ++i_;
        }
        Node n;
        n.kind = Node::Num;
        n.text = s_.mid(start, i_ - start);
        if (decimalComma)
            n.text.replace(u',', u'.');
        const auto v = plainNumber(n.text);
        if (!v)
            fail();
        n.num = *v;
        return n;
    }

    Node arrayConstant()
    {
        ++i_;
        Node n;
        n.kind = Node::Array;
        int cols = 0, col = 0;
        n.rows = 1;
        for (;;) {
            skipSpaces();
            Node item;
            bool negative = false;
            if (peek() == u'-' || peek() == u'+') {
                negative = peek() == u'-';
                ++i_;
            }
            const QChar c = peek();
            if (c == u'"')
                item = stringLiteral();
            else if (c == u'#')
                item = errorLiteral();
            else if (c.isDigit() || c == u'.')
                item = number();
            else {
                Node w = word();
                if (w.kind != Node::Bool)
                    fail();
                item = w;
            }
            if (negative) {
                if (item.kind != Node::Num)
                    fail();
                item.num = -item.num;
                item.text.prepend(u'-');
            }
            n.args.push_back(std::move(item));
            ++col;
            skipSpaces();
            const QChar sep = peek();
            ++i_;
            const bool colSep = sep == u',' || (dialect_ == Dialect::Spanish && sep == u'\\');
            if (colSep)
                continue;
            if (cols && col != cols)
                fail();
            cols = col;
            if (sep == u';') {
                col = 0;
                ++n.rows;
                continue;
            }
            if (sep == u'}')
                break;
            fail();
        }
        n.cols = cols;
        return n;
    }

    Node quotedSheetReference()
    {
        const QString name = quoted(u'\'');
        if (peek() != u'!')
            fail();
        ++i_;
        // A sheet name cannot hold ':', so one here separates the first and last sheets of a 3-D reference.
        const qsizetype colon = name.indexOf(u':');
        if (colon > 0 && colon < name.size() - 1)
            return sheetReference(name.left(colon), name.mid(colon + 1));
        return sheetReference(name);
    }

    // Hoja1:Hoja3!A1, a reference to the same cells of every sheet from the first to the last.
    Node sheetReference(const QString& first, const QString& last)
    {
        const int a = sheets_.indexOf ? sheets_.indexOf(first) : -1;
        const int b = sheets_.indexOf ? sheets_.indexOf(last) : -1;
        if (a < 0 || b < 0) {
            Node r = sheetReference(first + u':' + last);
            r.ref.lostSheet = first + u':' + last;
            return r;
        }
        Node r = sheetReference(first);
        r.ref.sheet = std::min(a, b);
        r.ref.lastSheet = std::max(a, b);
        return r;
    }

    Node sheetReference(const QString& name)
    {
        const int sheet = sheets_.indexOf ? sheets_.indexOf(name) : -1;
        Node r;
        if (QStringView(s_).mid(i_).startsWith(QLatin1String("#REF!"), Qt::CaseInsensitive)) {
            i_ += 5;
            r.kind = Node::Ref;
            r.ref.broken = true;
            r.ref.sheet = std::max(sheet, 0);
            if (sheet < 0)
                r.ref.lostSheet = name;
            return r;
        }
        if (!tryReference(sheet, r))
            fail();
        if (sheet < 0) {
            // A sheet the workbook does not have: the reference is kept as written and gives #REF!.
            r.ref.lostSheet = name;
            r.ref.broken = true;
        }
        return r;
    }

    void store(WrittenRef& written, int k, const Corner& c)
    {
        written.absRow[k] = c.absRow;
        written.absCol[k] = c.absCol;
        written.row[k] = c.row < 0 ? 0 : (c.absRow ? c.row : c.row - pos_.row);
        written.col[k] = c.col < 0 ? 0 : (c.absCol ? c.col : c.col - pos_.col);
    }

    // A1, A1:B2, A:C or 3:5 at the current position; nothing is consumed when there is none.
    bool tryReference(int sheet, Node& out)
    {
        const qsizetype start = i_;
        WrittenRef written;
        written.sheet = sheet;
        Corner a, b;
        auto endsHere = [this] {
            const QChar c = peek();
            return !(identChar(c) || c == u'(' || c == u'!' || c == u'$');
        };
        if (readCorner(s_, i_, true, true, a)) {
            if (peek() == u':') {
                const qsizetype colon = i_;
                ++i_;
                if (readCorner(s_, i_, true, true, b) && endsHere()) {
                    written.range = true;
                    store(written, 0, a);
                    store(written, 1, b);
                    out.kind = Node::Ref;
                    out.ref = written;
                    return true;
                }
                i_ = colon;
            }
            if (endsHere()) {
                store(written, 0, a);
                store(written, 1, a);
                out.kind = Node::Ref;
                out.ref = written;
                return true;
            }
        }
        i_ = start;
        a = b = Corner{};
        for (const bool columns : {true, false}) {
            i_ = start;
            a = b = Corner{};
            if (readCorner(s_, i_, columns, !columns, a) && peek() == u':') {
                ++i_;
                if (readCorner(s_, i_, columns, !columns, b) && endsHere()) {
                    written.range = true;
                    (columns ? written.wholeCols : written.wholeRows) = true;
                    store(written, 0, a);
                    store(written, 1, b);
                    out.kind = Node::Ref;
                    out.ref = written;
                    return true;
                }
            }
        }
        i_ = start;
        return false;
    }

    Node word()
    {
        const qsizetype start = i_;
        Node r;
        if (tryReference(-1, r))
            return r;
        while (i_ < s_.size() && identChar(s_[i_]))
            ++i_;
        const QString w = s_.mid(start, i_ - start);
        if (peek() == u'!') {
            ++i_;
            return sheetReference(w);
        }
        if (peek() == u':') {
            const qsizetype lastStart = i_ + 1;
            qsizetype j = lastStart;
            while (j < s_.size() && identChar(s_[j]))
                ++j;
            if (j > lastStart && j < s_.size() && s_[j] == u'!') {
                i_ = j + 1;
                return sheetReference(w, s_.mid(lastStart, j - lastStart));
            }
        }
        const qsizetype afterWord = i_;
        skipSpaces();
        if (peek() == u'(') {
            ++i_;
            return function(w);
        }
        i_ = afterWord;
        const QString upper = w.toUpper();
        Node n;
        if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE") ||
            (dialect_ == Dialect::Spanish &&
             (upper == QLatin1String("VERDADERO") || upper == QLatin1String("FALSO")))) {
            n.kind = Node::Bool;
            n.num = (upper == QLatin1String("TRUE") || upper == QLatin1String("VERDADERO")) ? 1 : 0;
            return n;
        }
        n.kind = Node::Name;
        n.text = w;
        return n;
    }

    Node function(const QString& written)
    {
        QString name = written.toUpper();
        for (const char* prefix : {"_XLFN.", "_XLWS."})
            if (name.startsWith(QLatin1String(prefix)))
                name = name.mid(int(qstrlen(prefix)));
        if (dialect_ == Dialect::Spanish) {
            const QString en = englishName(name);
            if (!en.isEmpty())
                name = en;
        }
        Node n;
        n.kind = Node::Func;
        n.text = name;
        n.fn = functionIndex(name);
        if (n.fn < 0)
            f_.unknownFunction = true;
        else if (functionIsVolatile(n.fn))
            f_.isVolatile = true;
        skipSpaces();
        if (peek() == u')') {
            ++i_;
            if (n.fn >= 0 && functionDef(n.fn).minArgs > 0)
                fail();
            return n;
        }
        for (;;) {
            skipSpaces();
            const QChar c = peek();
            if (c == u')' || c == u',' || (dialect_ == Dialect::Spanish && c == u';'))
                n.args.push_back(Node{});
            else
                n.args.push_back(expr());
            if (argSeparator())
                continue;
            if (eat(u')'))
                break;
            fail();
        }
        if (n.fn >= 0) {
            const FnDef& def = functionDef(n.fn);
            if (int(n.args.size()) < def.minArgs || int(n.args.size()) > def.maxArgs)
                fail();
        } else if (n.args.size() > 255) {
            fail();
        }
        return n;
    }

    const QString& s_;
    qsizetype i_ = 0;
    int depth_ = 0;
    const char stackBase_ = 0;
    const char* stackStart_ = &stackBase_;
    CellRef pos_;
    const SheetNames& sheets_;
    Dialect dialect_;
    Formula& f_;
};

}  // namespace

namespace {

// A run of digits that is the row of a relative cell reference: one to three column letters before it
// (after a `$` or a character that cannot be part of a name) and nothing after it that would make the
// whole a name, a function or a sheet.
// The value of a run of at most seven digits, read without the locale machinery of toInt; -1 when one of
// them is not an ASCII digit.
int digitsValue(QStringView digits)
{
    int n = 0;
    for (const QChar d : digits) {
        if (d.unicode() < u'0' || d.unicode() > u'9')
            return -1;
        n = n * 10 + (d.unicode() - u'0');
    }
    return n;
}

bool isRelativeRow(QStringView s, qsizetype start, qsizetype end)
{
    if (start == 0 || !s[start - 1].isLetter())
        return false;
    qsizetype k = start;
    while (k > 0 && start - k < 4 && s[k - 1].isLetter() && s[k - 1].unicode() < 128)
        --k;
    // Up to two letters are always a column; three may go past the last (XFD).
    if (k == start || start - k > 3 || (start - k == 3 && !columnFromLetters(s.mid(k, 3))))
        return false;
    if (k > 0 && s[k - 1] != u'$' && identChar(s[k - 1]))
        return false;
    return end == s.size() || !(identChar(s[end]) || s[end] == u'(' || s[end] == u'!' || s[end] == u'$');
}

}  // namespace

bool movedDown(QStringView above, QStringView text, int delta)
{
    qsizetype i = 0, j = 0;
    QChar quote;  // inside "text" or a 'sheet name': compared as it stands
    while (i < above.size() && j < text.size()) {
        const QChar a = above[i], b = text[j];
        if (quote.isNull() && a.isDigit() && b.isDigit()) {
            qsizetype ie = i, je = j;
            while (ie < above.size() && above[ie].isDigit())
                ++ie;
            while (je < text.size() && text[je].isDigit())
                ++je;
            const QStringView x = above.mid(i, ie - i), y = text.mid(j, je - j);
            if (isRelativeRow(text, j, je)) {
                const int xRow = x.size() > 7 ? -1 : digitsValue(x), yRow = y.size() > 7 ? -1 : digitsValue(y);
                if (xRow < 0 || yRow < 0 || !isRelativeRow(above, i, ie) || yRow - xRow != delta || yRow > kMaxRows)
                    return false;
            } else if (x != y) {
                return false;
            }
            i = ie;
            j = je;
            continue;
        }
        if (a != b)
            return false;
        if (quote.isNull() && (a == u'"' || a == u'\''))
            quote = a;
        else if (a == quote)
            quote = QChar();  // a doubled quote closes and reopens: the same on both sides
        ++i;
        ++j;
    }
    return i == above.size() && j == text.size();
}

bool readsAsReference(const QString& name)
{
    qsizetype i = 0;
    Corner corner;
    return (readCorner(name, i, true, true, corner) && i == name.size()) ||
           name.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0;
}

std::shared_ptr<Formula> parse(const QString& text, CellRef pos, const SheetNames& sheets, Dialect dialect)
{
    auto f = std::make_shared<Formula>();
    Parser p(text, pos, sheets, dialect, *f);
    f->root = p.run();
    return f;
}

bool resolve(const WrittenRef& r, int sheet, CellRef pos, Area& out)
{
    if (r.broken)
        return false;
    out.sheet = r.sheet >= 0 ? r.sheet : sheet;
    int rows[2], cols[2];
    for (int k = 0; k < 2; ++k) {
        rows[k] = r.absRow[k] ? r.row[k] : pos.row + r.row[k];
        cols[k] = r.absCol[k] ? r.col[k] : pos.col + r.col[k];
    }
    if (r.wholeCols) {
        rows[0] = 0;
        rows[1] = kMaxRows - 1;
    }
    if (r.wholeRows) {
        cols[0] = 0;
        cols[1] = kMaxCols - 1;
    }
    out.r0 = std::min(rows[0], rows[1]);
    out.r1 = std::max(rows[0], rows[1]);
    out.c0 = std::min(cols[0], cols[1]);
    out.c1 = std::max(cols[0], cols[1]);
    return out.r0 >= 0 && out.c0 >= 0 && out.r1 < kMaxRows && out.c1 < kMaxCols;
}

}  // namespace spreadsheet::formula
