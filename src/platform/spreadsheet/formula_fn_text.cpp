#include "platform/spreadsheet/formula_eval.h"
#include "platform/spreadsheet/number_format.h"

#include <QLocale>

namespace spreadsheet::formula {

namespace {

// Text arguments, then an optional count; e is set on the first bad one.
bool texts(Context& cx, Args& a, size_t n, QString* out, Err& e)
{
    for (size_t i = 0; i < n; ++i)
        if (!textArg(cx, a[i], out[i], e))
            return false;
    return true;
}

bool countArg(Context& cx, Args& a, size_t i, double dflt, double& out, Err& e)
{
    out = dflt;
    if (!given(a, i))
        return true;
    if (!numberArg(cx, a[i], out, e))
        return false;
    out = std::trunc(out);
    return true;
}

Operand fConcatenate(Context& cx, Args& a)
{
    QString out;
    for (const Operand& o : a) {
        QString t;
        Err e{};
        if (!textArg(cx, o, t, e))
            return err(e);
        if (out.size() + t.size() > kMaxTextLength)
            return err(Err::Value);
        out += t;
    }
    return Value::string(out);
}

Operand leftOrRight(Context& cx, Args& a, bool left)
{
    QString t;
    double n = 1;
    Err e{};
    if (!textArg(cx, a[0], t, e) || !countArg(cx, a, 1, 1, n, e))
        return err(e);
    if (n < 0)
        return err(Err::Value);
    const qsizetype k = qsizetype(std::min<double>(n, double(t.size())));
    return Value::string(left ? t.left(k) : t.right(k));
}

Operand fLeft(Context& cx, Args& a)
{
    return leftOrRight(cx, a, true);
}
Operand fRight(Context& cx, Args& a)
{
    return leftOrRight(cx, a, false);
}

Operand fMid(Context& cx, Args& a)
{
    QString t;
    double start = 0, n = 0;
    Err e{};
    if (!textArg(cx, a[0], t, e) || !countArg(cx, a, 1, 1, start, e) || !countArg(cx, a, 2, 0, n, e))
        return err(e);
    if (start < 1 || n < 0)
        return err(Err::Value);
    if (start > double(t.size()))
        return Value::string({});
    return Value::string(t.mid(qsizetype(start) - 1, qsizetype(std::min<double>(n, double(t.size())))));
}

Operand fLen(Context& cx, Args& a)
{
    QString t;
    Err e{};
    if (!textArg(cx, a[0], t, e))
        return err(e);
    // Characters, not bytes: LEN("ñ") is 1.
    return num(double(t.toUcs4().size()));
}

Operand fTrim(Context& cx, Args& a)
{
    QString t;
    Err e{};
    if (!textArg(cx, a[0], t, e))
        return err(e);
    QString out;
    bool space = false;
    for (QChar c : t) {
        if (c == u' ') {
            space = !out.isEmpty();
            continue;
        }
        if (space)
            out += u' ';
        space = false;
        out += c;
    }
    return Value::string(out);
}

Operand changeCase(Context& cx, Args& a, int kind)
{
    QString t;
    Err e{};
    if (!textArg(cx, a[0], t, e))
        return err(e);
    if (kind == 0)
        return Value::string(t.toUpper());
    if (kind == 1)
        return Value::string(t.toLower());
    bool startOfWord = true;
    for (QChar& c : t) {
        c = startOfWord ? c.toUpper() : c.toLower();
        startOfWord = !c.isLetter();
    }
    return Value::string(t);
}

Operand fUpper(Context& cx, Args& a)
{
    return changeCase(cx, a, 0);
}
Operand fLower(Context& cx, Args& a)
{
    return changeCase(cx, a, 1);
}
Operand fProper(Context& cx, Args& a)
{
    return changeCase(cx, a, 2);
}

Operand fText(Context& cx, Args& a)
{
    const Value v = scalar(a[0], cx);
    QString code;
    Err e{};
    if (v.isError())
        return v;
    if (!textArg(cx, a[1], code, e))
        return err(e);
    double x = 0;
    if (v.isText() && !numberFromText(v.text))
        return Value::string(formatText(v.text, code));
    if (!toNumber(v, x, e))
        return err(e);
    // Formulas are written with "." and ",": the result is rendered the same way.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return Value::string(formatNumber(x, code, c).text);
}

// A number rounded to `decimals` places (left of the point when negative) and written with "." and, unless
// asked not to, "," between thousands.
Operand fFixed(Context& cx, Args& a)
{
    double x = 0, decimals = 2;
    bool plain = false;
    Err e{};
    if (!numberArg(cx, a[0], x, e) || (given(a, 1) && !numberArg(cx, a[1], decimals, e)) ||
        (given(a, 2) && !toBool(scalar(a[2], cx), plain, e)))
        return err(e);
    const int d = int(std::trunc(decimals));
    if (d > 127)
        return err(Err::Value);
    const double r = roundHalfAway(x, d);
    if (!std::isfinite(r))
        return err(Err::Num);
    QString digits = QString::number(std::fabs(r), 'f', std::max(d, 0));
    if (!plain) {
        const qsizetype point = digits.indexOf(u'.');
        for (qsizetype i = (point < 0 ? digits.size() : point) - 3; i > 0; i -= 3)
            digits.insert(i, u',');
    }
    return Value::string(r < 0 ? u'-' + digits : digits);
}

Operand fValue(Context& cx, Args& a)
{
    const Value v = scalar(a[0], cx);
    if (v.isError())
        return v;
    if (v.isNumber())
        return v;
    if (v.isEmpty())
        return num(0);
    if (v.isText())
        if (const auto n = serialOrNumberFromText(v.text))
            return num(*n);
    return err(Err::Value);
}

Operand findText(Context& cx, Args& a, bool search)
{
    QString t[2];
    double start = 1;
    Err e{};
    if (!texts(cx, a, 2, t, e) || !countArg(cx, a, 2, 1, start, e))
        return err(e);
    const QString& what = t[0];
    const QString& in = t[1];
    if (start < 1 || start > double(in.size()) + (what.isEmpty() ? 1 : 0))
        return err(Err::Value);
    if (!search) {
        const qsizetype i = in.indexOf(what, qsizetype(start) - 1, Qt::CaseSensitive);
        return i < 0 ? err(Err::Value) : num(double(i + 1));
    }
    const bool wild = what.contains(u'*') || what.contains(u'?') || what.contains(u'~');
    if (!wild) {
        const qsizetype i = in.indexOf(what, qsizetype(start) - 1, Qt::CaseInsensitive);
        return i < 0 ? err(Err::Value) : num(double(i + 1));
    }
    // The first position where the pattern matches a prefix of the rest.
    for (qsizetype i = qsizetype(start) - 1; i < in.size(); ++i)
        for (qsizetype len = 0; i + len <= in.size(); ++len)
            if (wildcardMatch(what, in.mid(i, len)))
                return num(double(i + 1));
    return err(Err::Value);
}

Operand fFind(Context& cx, Args& a)
{
    return findText(cx, a, false);
}
Operand fSearch(Context& cx, Args& a)
{
    return findText(cx, a, true);
}

Operand fSubstitute(Context& cx, Args& a)
{
    QString t[3];
    double which = 0;
    Err e{};
    if (!texts(cx, a, 3, t, e) || !countArg(cx, a, 3, 0, which, e))
        return err(e);
    if (given(a, 3) && which < 1)
        return err(Err::Value);
    if (t[1].isEmpty())
        return Value::string(t[0]);
    if (!given(a, 3)) {
        // The result's length is known before it is built: a text past the limit is never made.
        if (t[2].size() > t[1].size() && t[0].size() + t[0].count(t[1]) * (t[2].size() - t[1].size()) > kMaxTextLength)
            return err(Err::Value);
        return Value::string(QString(t[0]).replace(t[1], t[2]));
    }
    qsizetype from = 0;
    for (int k = 1;; ++k) {
        const qsizetype i = t[0].indexOf(t[1], from);
        if (i < 0)
            return Value::string(t[0]);
        if (k == int(which))
            return Value::string(t[0].left(i) + t[2] + t[0].mid(i + t[1].size()));
        from = i + t[1].size();
    }
}

Operand fReplace(Context& cx, Args& a)
{
    QString t, with;
    double start = 0, n = 0;
    Err e{};
    if (!textArg(cx, a[0], t, e) || !countArg(cx, a, 1, 1, start, e) || !countArg(cx, a, 2, 0, n, e) ||
        !textArg(cx, a[3], with, e))
        return err(e);
    if (start < 1 || n < 0)
        return err(Err::Value);
    const qsizetype s = std::min<qsizetype>(qsizetype(start) - 1, t.size());
    return Value::string(t.left(s) + with + t.mid(s + qsizetype(std::min<double>(n, double(t.size())))));
}

Operand fRept(Context& cx, Args& a)
{
    QString t;
    double n = 0;
    Err e{};
    if (!textArg(cx, a[0], t, e) || !countArg(cx, a, 1, 0, n, e))
        return err(e);
    if (n < 0 || double(t.size()) * n > double(kMaxTextLength))
        return err(Err::Value);
    return Value::string(t.repeated(qsizetype(n)));
}

Operand fExact(Context& cx, Args& a)
{
    QString t[2];
    Err e{};
    if (!texts(cx, a, 2, t, e))
        return err(e);
    return Value::boolean(t[0] == t[1]);
}

Operand fChar(Context& cx, Args& a)
{
    double n = 0;
    Err e{};
    if (!numberArg(cx, a[0], n, e))
        return err(e);
    const int c = int(n);
    if (c < 1 || c > 255)
        return err(Err::Value);
    return Value::string(QString(QChar(char16_t(c))));
}

Operand fCode(Context& cx, Args& a)
{
    QString t;
    Err e{};
    if (!textArg(cx, a[0], t, e))
        return err(e);
    if (t.isEmpty())
        return err(Err::Value);
    return num(t.toUcs4().front());
}

}  // namespace

std::vector<FnDef> textFunctions()
{
    return {
        {"CONCATENATE", "CONCATENAR", 1, 255, fConcatenate},
        {"LEFT", "IZQUIERDA", 1, 2, fLeft},
        {"RIGHT", "DERECHA", 1, 2, fRight},
        {"MID", "EXTRAE", 3, 3, fMid},
        {"LEN", "LARGO", 1, 1, fLen},
        {"TRIM", "ESPACIOS", 1, 1, fTrim},
        {"UPPER", "MAYUSC", 1, 1, fUpper},
        {"LOWER", "MINUSC", 1, 1, fLower},
        {"PROPER", "NOMPROPIO", 1, 1, fProper},
        {"TEXT", "TEXTO", 2, 2, fText},
        {"VALUE", "VALOR", 1, 1, fValue},
        {"FIXED", "DECIMAL", 1, 3, fFixed},
        {"FIND", "ENCONTRAR", 2, 3, fFind},
        {"SEARCH", "HALLAR", 2, 3, fSearch},
        {"SUBSTITUTE", "SUSTITUIR", 3, 4, fSubstitute},
        {"REPLACE", "REEMPLAZAR", 4, 4, fReplace},
        {"REPT", "REPETIR", 2, 2, fRept},
        {"EXACT", "IGUAL", 2, 2, fExact},
        {"CHAR", "CARACTER", 1, 1, fChar},
        {"CODE", "CODIGO", 1, 1, fCode},
    };
}

}  // namespace spreadsheet::formula
