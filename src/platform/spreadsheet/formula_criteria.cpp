#include "platform/spreadsheet/formula_eval.h"

namespace spreadsheet::formula {

bool wildcardMatch(const QString& pattern, const QString& text)
{
    // Iterative match with one backtracking point per '*'.
    qsizetype p = 0, t = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const QChar pc = pattern[p];
            if (pc == u'*') {
                starP = ++p;
                starT = t;
                continue;
            }
            if (pc == u'~' && p + 1 < pattern.size() &&
                (pattern[p + 1] == u'*' || pattern[p + 1] == u'?' || pattern[p + 1] == u'~')) {
                if (pattern[p + 1].toCaseFolded() == text[t].toCaseFolded()) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (pc == u'?' || pc.toCaseFolded() == text[t].toCaseFolded()) {
                ++p;
                ++t;
                continue;
            }
        }
        if (starP < 0)
            return false;
        p = starP;
        t = ++starT;
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

Criterion criterionOf(const Value& v)
{
    Criterion c;
    if (!v.isText()) {
        c.v = v.isEmpty() ? Value::string({}) : v;
        return c;
    }
    QString t = v.text;
    static const std::pair<const char*, char> ops[] = {{"<=", 'l'}, {">=", 'g'}, {"<>", '!'},
                                                       {"<", '<'},  {">", '>'},  {"=", '='}};
    for (const auto& [text, op] : ops)
        if (t.startsWith(QLatin1String(text))) {
            c.op = op;
            t = t.mid(int(qstrlen(text)));
            break;
        }
    if (const auto n = numberFromText(t))
        c.v = Value::number(*n);
    else if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        c.v = Value::boolean(true);
    else if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        c.v = Value::boolean(false);
    else if (const auto e = errorFromText(t))
        c.v = Value::error(*e);
    else {
        c.v = Value::string(t);
        c.wildcard = (c.op == '=' || c.op == '!') && (t.contains(u'*') || t.contains(u'?') || t.contains(u'~'));
    }
    return c;
}

bool Criterion::matches(const Value& cell) const
{
    if (op == '=' || op == '!') {
        bool eq = false;
        if (v.isText() && v.text.isEmpty())
            eq = cell.isEmpty() || (cell.isText() && cell.text.isEmpty());
        else if (v.isText())
            eq = cell.isText() && (wildcard ? wildcardMatch(v.text, cell.text)
                                            : QString::compare(v.text, cell.text, Qt::CaseInsensitive) == 0);
        else if (v.isNumber())
            // A numeric criterion also matches text that reads as the same number.
            eq = (cell.isNumber() && cell.num == v.num) ||
                 (cell.isText() && numberFromText(cell.text) == std::optional<double>(v.num));
        else if (v.isBool())
            eq = cell.isBool() && cell.num == v.num;
        else if (v.isError())
            eq = cell.isError() && cell.err == v.err;
        return op == '=' ? eq : !eq;
    }
    // Ordering criteria compare only cells of the criterion's own kind.
    if (cell.type != v.type || cell.isError())
        return false;
    const int c = compareValues(cell, v);
    switch (op) {
        case '<':
            return c < 0;
        case '>':
            return c > 0;
        case 'l':
            return c <= 0;
        case 'g':
            return c >= 0;
    }
    return false;
}

}  // namespace spreadsheet::formula
