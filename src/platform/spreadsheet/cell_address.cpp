#include "platform/spreadsheet/cell_address.h"

#include <algorithm>

namespace spreadsheet {

CellRange::CellRange(CellRef a, CellRef b)
    : first{std::min(a.row, b.row), std::min(a.col, b.col)},
      last{std::max(a.row, b.row), std::max(a.col, b.col)}
{
}

bool CellRange::contains(CellRef c) const
{
    return c.row >= first.row && c.row <= last.row && c.col >= first.col && c.col <= last.col;
}

QString columnLetters(int col)
{
    QString s;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        s.prepend(QChar('A' + (n - 1) % 26));
    return s;
}

std::optional<int> columnFromLetters(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return std::nullopt;
    int n = 0;
    for (QChar ch : letters) {
        const char16_t u = ch.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            return std::nullopt;
        n = n * 26 + (u - 'A' + 1);
    }
    if (n > kMaxCols)
        return std::nullopt;
    return n - 1;
}

QString addressText(CellRef c)
{
    return columnLetters(c.col) + QString::number(c.row + 1);
}

QString rangeText(const CellRange& r)
{
    if (r.first == r.last)
        return addressText(r.first);
    return addressText(r.first) + u':' + addressText(r.last);
}

std::optional<CellRef> parseAddress(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$')
        ++i;
    const qsizetype letters = i;
    while (i < text.size() && text[i].isLetter())
        ++i;
    const auto col = columnFromLetters(text.mid(letters, i - letters));
    if (i < text.size() && text[i] == u'$')
        ++i;
    const QStringView digits = text.mid(i);
    if (!col || digits.isEmpty() || digits.size() > 7)
        return std::nullopt;
    for (QChar ch : digits)
        if (!ch.isDigit())
            return std::nullopt;
    const int row = digits.toInt();
    if (row < 1 || row > kMaxRows)
        return std::nullopt;
    return CellRef{row - 1, *col};
}

std::optional<CellRange> parseRange(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0) {
        const auto a = parseAddress(text);
        return a ? std::optional<CellRange>(CellRange(*a)) : std::nullopt;
    }
    const auto a = parseAddress(text.left(colon));
    const auto b = parseAddress(text.mid(colon + 1));
    if (!a || !b)
        return std::nullopt;
    return CellRange(*a, *b);
}

}  // namespace spreadsheet
