#include "platform/spreadsheet/formula_ast.h"

namespace spreadsheet::formula {

namespace {

}  // namespace

QString quotedSheetName(const QString& name)
{
    bool plain = !name.isEmpty() && (name[0].isLetter() || name[0] == u'_');
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'.'))
            plain = false;
    // A name that reads as a cell or TRUE/FALSE would be taken for one.
    if (plain && readsAsReference(name))
        plain = false;
    if (plain)
        return name;
    QString q = name;
    q.replace(u'\'', QLatin1String("''"));
    return u'\'' + q + u'\'';
}

namespace {

// First and last sheets of a 3-D reference: quoted together when either needs it ('Hoja 1:Hoja 3').
QString quoteSheets(const QString& first, const QString& last)
{
    const QString a = quotedSheetName(first), b = quotedSheetName(last);
    if (a == first && b == last)
        return first + u':' + last;
    return quotedSheetName(first + u':' + last);
}

class Printer {
public:
    Printer(CellRef pos, const SheetNames& sheets, Dialect d)
        : pos_(pos),
          sheets_(sheets),
          dialect_(d)
    {
    }

    void node(const Node& n)
    {
        switch (n.kind) {
            case Node::Num:
                out_ += n.text.isEmpty() ? numberText(n.num) : n.text;
                break;
            case Node::Str: {
                QString t = n.text;
                t.replace(u'"', QLatin1String("\"\""));
                out_ += u'"' + t + u'"';
                break;
            }
            case Node::Bool:
                out_ += dialect_ == Dialect::Spanish
                            ? (n.num != 0 ? QStringLiteral("VERDADERO") : QStringLiteral("FALSO"))
                            : (n.num != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                break;
            case Node::Error:
                out_ += errorText(n.err);
                break;
            case Node::Ref:
                ref(n.ref);
                break;
            case Node::Name:
                out_ += n.text;
                break;
            case Node::Func: {
                out_ += dialect_ == Dialect::Spanish ? spanishName(n.text) : n.text;
                out_ += u'(';
                for (size_t k = 0; k < n.args.size(); ++k) {
                    if (k)
                        out_ += dialect_ == Dialect::Spanish ? u';' : u',';
                    node(n.args[k]);
                }
                out_ += u')';
                break;
            }
            case Node::Unary:
                out_ += QChar(char16_t(n.op));
                node(n.args[0]);
                break;
            case Node::Binary:
                node(n.args[0]);
                switch (n.op) {
                    case 'l':
                        out_ += QLatin1String("<=");
                        break;
                    case 'g':
                        out_ += QLatin1String(">=");
                        break;
                    case 'n':
                        out_ += QLatin1String("<>");
                        break;
                    default:
                        out_ += QChar(char16_t(n.op));
                        break;
                }
                node(n.args[1]);
                break;
            case Node::Percent:
                node(n.args[0]);
                out_ += u'%';
                break;
            case Node::Paren:
                out_ += u'(';
                node(n.args[0]);
                out_ += u')';
                break;
            case Node::Array: {
                out_ += u'{';
                for (int r = 0; r < n.rows; ++r) {
                    if (r)
                        out_ += u';';
                    for (int c = 0; c < n.cols; ++c) {
                        if (c)
                            out_ += dialect_ == Dialect::Spanish ? u'\\' : u',';
                        node(n.args[size_t(r) * n.cols + c]);
                    }
                }
                out_ += u'}';
                break;
            }
            case Node::Missing:
                break;
        }
    }

    QString text() const { return out_; }

private:
    void ref(const WrittenRef& r)
    {
        if (!r.lostSheet.isEmpty())
            out_ += quotedSheetName(r.lostSheet) + u'!';
        else if (r.lastSheet >= 0 && sheets_.nameOf)
            out_ += quoteSheets(sheets_.nameOf(r.sheet), sheets_.nameOf(r.lastSheet)) + u'!';
        else if (r.sheet >= 0 && sheets_.nameOf)
            out_ += quotedSheetName(sheets_.nameOf(r.sheet)) + u'!';
        if (r.broken && r.lostSheet.isEmpty()) {
            out_ += QLatin1String("#REF!");
            return;
        }
        for (int k = 0; k < (r.range ? 2 : 1); ++k) {
            if (k)
                out_ += u':';
            const int row = r.absRow[k] ? r.row[k] : pos_.row + r.row[k];
            const int col = r.absCol[k] ? r.col[k] : pos_.col + r.col[k];
            if (row < 0 || col < 0 || row >= kMaxRows || col >= kMaxCols) {
                out_ += QLatin1String("#REF!");
                return;
            }
            if (!r.wholeRows) {
                if (r.absCol[k])
                    out_ += u'$';
                out_ += columnLetters(col);
            }
            if (!r.wholeCols) {
                if (r.absRow[k])
                    out_ += u'$';
                out_ += QString::number(row + 1);
            }
        }
    }

    CellRef pos_;
    const SheetNames& sheets_;
    Dialect dialect_;
    QString out_;
};

}  // namespace

QString print(const Formula& f, CellRef pos, const SheetNames& sheets, Dialect dialect)
{
    if (!f.unreadable.isEmpty())
        return f.unreadable;
    Printer p(pos, sheets, dialect);
    p.node(f.root);
    return p.text();
}

bool sameFormula(const Node& a, const Node& b)
{
    if (a.kind != b.kind || a.op != b.op || a.fn != b.fn || a.err != b.err || a.rows != b.rows || a.cols != b.cols ||
        a.args.size() != b.args.size() || a.text != b.text || !(a.num == b.num || (a.num != a.num && b.num != b.num)))
        return false;
    if (a.kind == Node::Ref) {
        const WrittenRef& x = a.ref;
        const WrittenRef& y = b.ref;
        if (x.sheet != y.sheet || x.lastSheet != y.lastSheet || x.range != y.range || x.wholeCols != y.wholeCols ||
            x.wholeRows != y.wholeRows || x.broken != y.broken || x.lostSheet != y.lostSheet)
            return false;
        for (int k = 0; k < 2; ++k)
            if (x.row[k] != y.row[k] || x.col[k] != y.col[k] || x.absRow[k] != y.absRow[k] ||
                x.absCol[k] != y.absCol[k])
                return false;
    }
    for (size_t i = 0; i < a.args.size(); ++i)
        if (!sameFormula(a.args[i], b.args[i]))
            return false;
    return true;
}

}  // namespace spreadsheet::formula
