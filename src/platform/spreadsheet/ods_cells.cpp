#include "platform/spreadsheet/workbook_cells.h"

#include "platform/spreadsheet/formula_value.h"
#include "platform/spreadsheet/number_format.h"
#include "platform/spreadsheet/package.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <map>

namespace spreadsheet::cells {

namespace {

// Text of a <text:p> and what it holds: runs of spaces (<text:s text:c="3"/>), tabs, line breaks, spans, links.
QString paragraphText(QXmlStreamReader& x)
{
    QString out;
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isCharacters()) {
            out += x.text();
        } else if (x.isStartElement()) {
            ++depth;
            if (x.name() == QLatin1String("s")) {
                const QString c = attr(x, QLatin1String("c"));
                out += QString(c.isEmpty() ? 1 : std::clamp(c.toInt(), 1, 32767), u' ');
            } else if (x.name() == QLatin1String("tab")) {
                out += u'\t';
            } else if (x.name() == QLatin1String("line-break")) {
                out += u'\n';
            } else if (x.name() == QLatin1String("annotation")) {
                x.skipCurrentElement();
                --depth;
            }
        } else if (x.isEndElement()) {
            --depth;
        }
    }
    return out;
}

// Office attributes (value-type, value...) also appear in LibreOffice's own namespace; the office one counts.
QString officeAttr(const QXmlStreamReader& x, QLatin1String local)
{
    QString fallback;
    for (const auto& a : x.attributes())
        if (a.name() == local) {
            if (a.namespaceUri().contains(QLatin1String(":office:")))
                return a.value().toString();
            fallback = a.value().toString();
        }
    return fallback;
}

std::optional<double> odfDate(const QString& s)
{
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
    if (!dt.isValid())
        return std::nullopt;
    return serialFromDateTime(dt);
}

// PT12H30M15.5S (hours may exceed 24) as a fraction of a day.
std::optional<double> odfDuration(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^(-)?P(?:(\\d+)D)?T?(?:(\\d+)H)?(?:(\\d+)M)?(?:([\\d.]+)S)?$"));
    const auto m = re.match(s.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const double secs = m.captured(2).toDouble() * 86400 + m.captured(3).toDouble() * 3600 +
                        m.captured(4).toDouble() * 60 + m.captured(5).toDouble();
    return (m.captured(1).isEmpty() ? 1 : -1) * secs / 86400;
}

// The value of a cell by its office:value-type; `defaultFormat` gets a format that shows the type when the
// cell's style names none.
CellValue odfValue(const QXmlStreamReader& x, const QString& type, QString& defaultFormat)
{
    if (type == QLatin1String("float") || type == QLatin1String("percentage") || type == QLatin1String("currency")) {
        bool ok = false;
        const double v = officeAttr(x, QLatin1String("value")).toDouble(&ok);
        if (type == QLatin1String("percentage"))
            defaultFormat = QStringLiteral("0.00%");
        else if (type == QLatin1String("currency"))
            defaultFormat = QStringLiteral("#,##0.00");
        return ok ? CellValue{CellKind::Number, v, {}, false} : CellValue{};
    }
    if (type == QLatin1String("date")) {
        defaultFormat = QStringLiteral("dd/mm/yyyy");
        const auto v = odfDate(officeAttr(x, QLatin1String("date-value")));
        return v ? CellValue{CellKind::Number, *v, {}, false} : CellValue{};
    }
    if (type == QLatin1String("time")) {
        defaultFormat = QStringLiteral("hh:mm:ss");
        const auto v = odfDuration(officeAttr(x, QLatin1String("time-value")));
        return v ? CellValue{CellKind::Number, *v, {}, false} : CellValue{};
    }
    if (type == QLatin1String("boolean"))
        return CellValue{
            CellKind::Boolean, 0, {}, officeAttr(x, QLatin1String("boolean-value")) == QLatin1String("true")};
    if (type == QLatin1String("string")) {
        return CellValue{CellKind::Text, 0, officeAttr(x, QLatin1String("string-value")), false};
    }
    return {};
}

// LibreOffice's own mark of a formula whose result is an error (calcext:value-type="error").
bool markedError(const QXmlStreamReader& x)
{
    for (const auto& a : x.attributes())
        if (a.name() == QLatin1String("value-type") && a.namespaceUri().contains(QLatin1String("calcext")))
            return a.value() == QLatin1String("error");
    return false;
}

// An error as a file shows it: a standard code as it is; LibreOffice's own codes (Err:502) as the code
// Excel gives for the same fault: #NUM! for invalid arguments and results, #VALUE! for the rest.
QString errorCode(const QString& shown)
{
    if (formula::errorFromText(shown))
        return shown;
    if (shown == QLatin1String("Err:502") || shown == QLatin1String("Err:503"))
        return QStringLiteral("#NUM!");
    return QStringLiteral("#VALUE!");
}

// "$Hoja1.$A$1:.$B$2" (a range address of a named range) as "Hoja1!$A$1:$B$2".
QString fromOdfAddress(const QString& a)
{
    return fromOpenFormula(QStringLiteral("[") + a + u']');
}

// Number formats of an OpenDocument file: data styles (number:*-style) written as format codes, and the
// cell styles that name them.
class OdfStyles {
public:
    void read(const QByteArray& xml)
    {
        QXmlStreamReader x(xml);
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("style") && x.namespaceUri().contains(QLatin1String(":style:"))) {
                const QString data = attr(x, QLatin1String("data-style-name"));
                if (!data.isEmpty())
                    cellStyles_[attr(x, QLatin1String("name"))] = data;
            } else if (x.name().endsWith(QLatin1String("-style")) &&
                       x.namespaceUri().contains(QLatin1String(":datastyle:"))) {
                const QString name = attr(x, QLatin1String("name"));
                dataStyles_[name] = dataStyle(x);
            }
        }
    }

    QString formatOf(const QString& cellStyle) const
    {
        const auto data = cellStyles_.find(cellStyle);
        if (data == cellStyles_.end())
            return {};
        const auto code = dataStyles_.find(data->second);
        return code == dataStyles_.end() ? QString() : code->second;
    }

private:
    static QString literal(const QString& text, bool percentStyle)
    {
        if (text.isEmpty())
            return {};
        if (text == QLatin1String("%") && percentStyle)
            return text;
        static const QString plain = QStringLiteral("/:-. ,");
        if (text.size() == 1 && plain.contains(text[0]))
            return text;
        return u'"' + QString(text).remove(u'"') + u'"';
    }

    static QString digits(const QXmlStreamReader& x)
    {
        const int decimals = attr(x, QLatin1String("decimal-places")).toInt();
        const int minInt = std::max(1, attr(x, QLatin1String("min-integer-digits")).isEmpty()
                                           ? 1
                                           : attr(x, QLatin1String("min-integer-digits")).toInt());
        QString code = attr(x, QLatin1String("grouping")) == QLatin1String("true")
                           ? QStringLiteral("#,") + QString(std::max(0, 3 - minInt), u'#') + QString(minInt, u'0')
                           : QString(minInt, u'0');
        if (decimals > 0)
            code += u'.' + QString(decimals, u'0');
        return code;
    }

    // Reads one data style element (the reader is on its start) to its end.
    static QString dataStyle(QXmlStreamReader& x)
    {
        const bool percent = x.name() == QLatin1String("percentage-style");
        const bool text = x.name() == QLatin1String("text-style");
        QString code;
        for (int depth = 1; depth > 0 && !x.atEnd();) {
            x.readNext();
            if (x.isEndElement()) {
                --depth;
                continue;
            }
            if (!x.isStartElement())
                continue;
            const auto n = x.name();
            const bool longForm = attr(x, QLatin1String("style")) == QLatin1String("long");
            if (n == QLatin1String("map")) {
                x.skipCurrentElement();
                continue;
            }
            ++depth;
            if (n == QLatin1String("number"))
                code += digits(x);
            else if (n == QLatin1String("scientific-number"))
                code += digits(x) + QStringLiteral("E+00");
            else if (n == QLatin1String("day"))
                code += longForm ? QStringLiteral("dd") : QStringLiteral("d");
            else if (n == QLatin1String("month"))
                code += attr(x, QLatin1String("textual")) == QLatin1String("true")
                            ? (longForm ? QStringLiteral("mmmm") : QStringLiteral("mmm"))
                            : (longForm ? QStringLiteral("mm") : QStringLiteral("m"));
            else if (n == QLatin1String("year"))
                code += longForm ? QStringLiteral("yyyy") : QStringLiteral("yy");
            else if (n == QLatin1String("day-of-week"))
                code += longForm ? QStringLiteral("dddd") : QStringLiteral("ddd");
            else if (n == QLatin1String("hours"))
                code += longForm ? QStringLiteral("hh") : QStringLiteral("h");
            else if (n == QLatin1String("minutes"))
                code += longForm ? QStringLiteral("mm") : QStringLiteral("m");
            else if (n == QLatin1String("seconds"))
                code += longForm ? QStringLiteral("ss") : QStringLiteral("s");
            else if (n == QLatin1String("am-pm"))
                code += QStringLiteral("AM/PM");
            else if (n == QLatin1String("text-content"))
                code += u'@';
            else if (n == QLatin1String("text") || n == QLatin1String("currency-symbol")) {
                code += literal(x.readElementText(), percent);
                --depth;
            }
        }
        if (text && code.isEmpty())
            code = QStringLiteral("@");
        return code;
    }

    std::map<QString, QString> cellStyles_;  // cell style -> data style
    std::map<QString, QString> dataStyles_;  // data style -> format code
};

[[noreturn]] void beyondGrid(const FileSheet& sheet, qint64 row, qint64 col)
{
    throw Error(QStringLiteral("La hoja %1 tiene celdas más allá de la última fila (%2) o columna (%3) de una hoja "
                               "(fila %4, columna %5)")
                    .arg(sheet.name)
                    .arg(kMaxRows)
                    .arg(columnLetters(kMaxCols - 1))
                    .arg(row + 1)
                    .arg(col + 1));
}

// Cells of the file so far, every sheet together.
struct CellBudget {
    size_t cells = 0;          // against kMaxFileCells
    size_t copies = 0;         // those made by repeating a row or cell, against kMaxRepeatedCells
    size_t formulaCopies = 0;  // the copies that hold a formula, against kMaxRepeatedFormulas
};

// A million copies of a repeated row or cell cost a few bytes in the file and a cell each in memory: a
// file that is written cell by cell pays for its size, one that repeats has this smaller allowance.
constexpr size_t kMaxRepeatedCells = 1'000'000;
// Every copy of a formula is a formula to compute: a tenth of the allowance. Programs write a formula row
// repeated only where its text is the same in every row, which working papers rarely have in bulk.
constexpr size_t kMaxRepeatedFormulas = 100'000;

void addCells(CellBudget& budget, size_t cells, size_t copies, const QString& path, size_t formulaCopies = 0)
{
    budget.cells += cells;
    budget.copies += copies;
    budget.formulaCopies += formulaCopies;
    if (budget.copies > kMaxRepeatedCells)
        throw Error(QStringLiteral("No se puede leer %1: repite filas o celdas con contenido hasta más de %2 copias, "
                                   "más de las que se pueden abrir")
                        .arg(path)
                        .arg(kMaxRepeatedCells));
    if (budget.formulaCopies > kMaxRepeatedFormulas)
        throw Error(QStringLiteral("No se puede leer %1: repite filas o celdas con fórmulas hasta más de %2 copias, "
                                   "más de las que se pueden calcular")
                        .arg(path)
                        .arg(kMaxRepeatedFormulas));
    checkCellCount(budget.cells, path);
}

// Repeated rows and cells are spread to one cell each, every one counted against the budget before it is
// made.
void readOdsTable(QXmlStreamReader& x, const OdfStyles& styles, FileSheet& sheet, const QString& path,
                  CellBudget& budget)
{
    qint64 row = 0;
    std::vector<FileCell> rowCells;
    std::vector<QString> columnStyles;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement() && x.name() == QLatin1String("table"))
            return;
        if (x.isStartElement() && x.name() == QLatin1String("table-column")) {
            const int repeat = std::clamp(attr(x, QLatin1String("number-columns-repeated")).toInt(), 1, kMaxCols);
            const QString style = attr(x, QLatin1String("default-cell-style-name"));
            if (int(columnStyles.size()) + repeat <= kMaxCols)
                columnStyles.insert(columnStyles.end(), size_t(repeat), style);
            continue;
        }
        if (!x.isStartElement() || x.name() != QLatin1String("table-row"))
            continue;
        const qint64 rowRepeat = std::max(1, attr(x, QLatin1String("number-rows-repeated")).toInt());
        rowCells.clear();
        qint64 col = 0;
        while (!(x.isEndElement() && x.name() == QLatin1String("table-row")) && !x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            const bool covered = x.name() == QLatin1String("covered-table-cell");
            if (x.name() != QLatin1String("table-cell") && !covered) {
                x.skipCurrentElement();
                continue;
            }
            const qint64 colRepeat = std::max(1, attr(x, QLatin1String("number-columns-repeated")).toInt());
            const QString type = officeAttr(x, QLatin1String("value-type"));
            const QString f = attr(x, QLatin1String("formula"));
            QString dflt;
            CellValue v = odfValue(x, type, dflt);
            QString styleName = attr(x, QLatin1String("style-name"));
            if (styleName.isEmpty() && col < int(columnStyles.size()))
                styleName = columnStyles[size_t(col)];
            const QString format = styles.formatOf(styleName);
            const bool hasStringValue = hasAttr(x, QLatin1String("string-value"));
            const bool marked = markedError(x);
            QString text;
            bool firstParagraph = true;
            for (int depth = 1; depth > 0 && !x.atEnd();) {
                x.readNext();
                if (x.isEndElement()) {
                    --depth;
                } else if (x.isStartElement() && x.name() == QLatin1String("p")) {
                    if (!firstParagraph)
                        text += u'\n';
                    text += paragraphText(x);  // reads up to the paragraph's end
                    firstParagraph = false;
                } else if (x.isStartElement()) {
                    x.skipCurrentElement();
                }
            }
            // A formula whose result is an error is written as a string cell with an empty string-value, its
            // paragraph the error's code, and LibreOffice marks it with its own value-type "error".
            const bool storedError = !f.isEmpty() && type == QLatin1String("string") && v.text.isEmpty() &&
                                     (formula::errorFromText(text.trimmed()) || marked);
            if (type == QLatin1String("string") && !hasStringValue)
                v = CellValue{CellKind::Text, 0, text, false};
            if (storedError || ((type.isEmpty() || type == QLatin1String("error")) && text.startsWith(u'#')))
                v = errorValue(errorCode(text.trimmed()));
            if (v.kind != CellKind::Empty || !f.isEmpty()) {
                FileCell cell;
                cell.value = v;
                cell.numberFormat = format.isEmpty() ? dflt : format;
                if (!f.isEmpty())
                    cell.formula = fromOpenFormula(f);
                if (col + colRepeat > kMaxCols)
                    beyondGrid(sheet, row, std::max<qint64>(col, kMaxCols));
                addCells(budget, size_t(colRepeat), size_t(colRepeat - 1), path,
                         f.isEmpty() ? 0 : size_t(colRepeat - 1));
                for (int k = 0; k < colRepeat; ++k) {
                    cell.ref = CellRef{0, int(col) + k};
                    rowCells.push_back(cell);
                }
            }
            col += colRepeat;
        }
        if (!rowCells.empty()) {
            if (row + rowRepeat > kMaxRows)
                beyondGrid(sheet, std::max<qint64>(row, kMaxRows), rowCells.front().ref.col);
            const auto formulas = size_t(std::count_if(rowCells.begin(), rowCells.end(),
                                                       [](const FileCell& c) { return !c.formula.isEmpty(); }));
            addCells(budget, size_t(rowRepeat - 1) * rowCells.size(), size_t(rowRepeat - 1) * rowCells.size(), path,
                     size_t(rowRepeat - 1) * formulas);
            for (int k = 0; k < rowRepeat; ++k)
                for (FileCell c : rowCells) {
                    c.ref.row = int(row) + k;
                    sheet.cells.push_back(std::move(c));
                }
        }
        row += rowRepeat;
    }
}

// orcus reads formats and layout only: the cells' values and texts, read here, stay out of what it parses
// (keeping their styles), and as it walks repeated rows and cells one by one, also empty ones, no
// repetition goes past the grid.
bool forLayout(QStringView element, QXmlStreamAttributes& attributes)
{
    if (element == QLatin1String("p") || element == QLatin1String("annotation"))
        return false;
    if (element == QLatin1String("table-cell") || element == QLatin1String("covered-table-cell")) {
        static const QLatin1String values[] = {QLatin1String("value-type"),    QLatin1String("value"),
                                               QLatin1String("date-value"),    QLatin1String("time-value"),
                                               QLatin1String("boolean-value"), QLatin1String("string-value"),
                                               QLatin1String("currency"),      QLatin1String("formula")};
        for (qsizetype i = attributes.size() - 1; i >= 0; --i)
            if (std::find(std::begin(values), std::end(values), attributes[i].name()) != std::end(values))
                attributes.remove(i);
    }
    for (auto& a : attributes) {
        const bool rows = a.name() == QLatin1String("number-rows-repeated");
        if (rows || a.name() == QLatin1String("number-columns-repeated")) {
            const qint64 n = std::clamp(a.value().toLongLong(), 1LL, qint64(rows ? kMaxRows : kMaxCols));
            a = QXmlStreamAttribute(a.namespaceUri().toString(), a.name().toString(), QString::number(n));
        }
    }
    return true;
}

}  // namespace

FileBook readOds(const QString& path)
{
    Zip zip(path);
    const QByteArray content = zip.required(QStringLiteral("content.xml"));
    OdfStyles styles;
    if (const auto common = zip.entry(QStringLiteral("styles.xml")))
        styles.read(*common);
    styles.read(content);
    FileBook book;
    CellBudget budget;
    QXmlStreamReader x(content);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("table") && x.namespaceUri().contains(QLatin1String(":table:"))) {
            checkSheetCount(book.sheets.size(), path);
            book.sheets.push_back(FileSheet{attr(x, QLatin1String("name")), {}, {}, {}});
            readOdsTable(x, styles, book.sheets.back(), path, budget);
        } else if (x.name() == QLatin1String("named-range")) {
            book.names.emplace_back(attr(x, QLatin1String("name")),
                                    fromOdfAddress(attr(x, QLatin1String("cell-range-address"))));
        } else if (x.name() == QLatin1String("named-expression")) {
            book.names.emplace_back(attr(x, QLatin1String("name")),
                                    fromOpenFormula(attr(x, QLatin1String("expression"))));
        }
    }
    checkXml(x, QStringLiteral("content.xml"));
    if (book.sheets.empty())
        throw Error(QStringLiteral("No se puede leer el fichero %1: el libro no tiene hojas").arg(path));
    // orcus reads formats and layout from the XML parts only, each checked and written plainly here.
    std::vector<std::pair<QString, QByteArray>> parts;
    for (const QString& name : zip.names()) {
        if (name == QLatin1String("mimetype"))
            parts.emplace_back(name, zip.required(name));
        else if (name.endsWith(QLatin1String(".xml")))
            parts.emplace_back(
                name, plainXml(name == QLatin1String("content.xml") ? content : zip.required(name), name, forLayout));
    }
    book.layoutPackage = storedZip(parts);
    return book;
}

namespace {

// One side of a reference inside [...]: "$'Hoja 1'.$A$1", ".A1", ".A", "#REF!".
QString odfCorner(const QString& part, QString& sheet)
{
    QString p = part.trimmed();
    if (p.startsWith(u'$'))
        p.remove(0, 1);
    qsizetype dot = -1;
    if (p.startsWith(u'\'')) {
        qsizetype i = 1;
        QString name;
        for (; i < p.size(); ++i) {
            if (p[i] == u'\'') {
                if (i + 1 < p.size() && p[i + 1] == u'\'') {
                    name += u'\'';
                    ++i;
                    continue;
                }
                break;
            }
            name += p[i];
        }
        if (sheet.isEmpty())
            sheet = u'\'' + QString(name).replace(u'\'', QLatin1String("''")) + u'\'';
        dot = i + 1;
    } else {
        dot = p.lastIndexOf(u'.');
        if (dot > 0 && sheet.isEmpty())
            sheet = p.left(dot);
    }
    return dot >= 0 ? p.mid(dot + 1) : p;
}

QString odfReference(const QString& inner)
{
    // Split at ':' outside quotes.
    QStringList parts;
    QString cur;
    bool quoted = false;
    for (QChar c : inner) {
        if (c == u'\'')
            quoted = !quoted;
        if (c == u':' && !quoted) {
            parts << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    parts << cur;
    QString sheet;
    QStringList corners;
    for (const QString& p : parts)
        corners << odfCorner(p, sheet);
    if (!sheet.isEmpty() && !sheet.startsWith(u'\'')) {
        // A bare sheet name that a reader would not take as a name gets quotes.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
        if (!plain.match(sheet).hasMatch())
            sheet = u'\'' + sheet + u'\'';
    }
    return (sheet.isEmpty() ? QString() : sheet + u'!') + corners.join(u':');
}

}  // namespace

QString fromOpenFormula(const QString& f)
{
    QString s = f;
    const qsizetype colon = s.indexOf(u':');
    if (colon > 0 && colon < 8 && !s.left(colon).contains(u'[') && !s.left(colon).contains(u'"'))
        s = s.mid(colon + 1);  // namespace prefix "of:"
    if (s.startsWith(u'='))
        s.remove(0, 1);
    QString out;
    int braces = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"') {
            const qsizetype start = i++;
            while (i < s.size() && !(s[i] == u'"' && (i + 1 >= s.size() || s[i + 1] != u'"')))
                i += s[i] == u'"' ? 2 : 1;
            out += s.mid(start, i - start + 1);
            continue;
        }
        if (c == u'[') {
            const qsizetype end = s.indexOf(u']', i);
            if (end < 0)
                return out + s.mid(i);
            out += odfReference(s.mid(i + 1, end - i - 1));
            i = end;
            continue;
        }
        if (c == u'{')
            ++braces;
        else if (c == u'}')
            --braces;
        if (c == u';')
            out += u',';
        else if (c == u'|' && braces > 0)
            out += u';';
        else if (c == u'~')
            out += u',';
        else
            out += c;
    }
    // Excel functions that OpenFormula keeps under a vendor prefix.
    static const QRegularExpression vendor(QStringLiteral("\\bCOM\\.MICROSOFT\\."),
                                           QRegularExpression::CaseInsensitiveOption);
    out.replace(vendor, QString());
    return out;
}

}  // namespace spreadsheet::cells
