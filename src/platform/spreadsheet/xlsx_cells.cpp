#include "platform/spreadsheet/workbook_cells.h"

#include "platform/spreadsheet/formula_ast.h"
#include "platform/spreadsheet/number_format.h"
#include "platform/spreadsheet/package.h"
#include "platform/spreadsheet/xml_scanner.h"

#include <QDateTime>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <map>

namespace spreadsheet::cells {

namespace {

// A relationship target is relative to the folder of the part that names it, or absolute from the package
// root when it starts with "/" (as some writers put it).
QString resolveTarget(const QString& sourceDir, const QString& target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    const QString joined = sourceDir.isEmpty() ? target : sourceDir + u'/' + target;
    const QStringList parts = joined.split(u'/', Qt::SkipEmptyParts);
    QStringList out;
    for (const QString& p : parts) {
        if (p == QLatin1String(".."))
            out.removeLast();
        else if (p != QLatin1String("."))
            out << p;
    }
    return out.join(u'/');
}

QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

QString relsOf(const QString& part)
{
    const QString dir = folderOf(part);
    const QString file = part.mid(dir.isEmpty() ? 0 : dir.size() + 1);
    return (dir.isEmpty() ? QString() : dir + u'/') + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

struct Relationship {
    QString target, type;
};

std::map<QString, Relationship> readRels(const Zip& zip, const QString& part)
{
    std::map<QString, Relationship> out;
    const auto data = zip.entry(relsOf(part));
    if (!data)
        return out;
    QXmlStreamReader x(*data);
    const QString dir = folderOf(part);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("Relationship"))
            out[attr(x, QLatin1String("Id"))] = {resolveTarget(dir, attr(x, QLatin1String("Target"))),
                                                 attr(x, QLatin1String("Type"))};
    }
    checkXml(x, relsOf(part));
    return out;
}

// Cell text as Excel stores it: a character XML cannot hold (a carriage return, say) is written as
// _xHHHH_, and an underscore that would start such a sequence as _x005F_.
QString unescapeXstring(QString s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && s[i + 6] == u'_') {
            bool ok = false;
            const ushort code = s.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Text of the current element's <t> children, leaving out phonetic runs.
QString richText(QXmlStreamReader& x)
{
    QString out;
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("t") && !phonetic) {
                out +=
                    unescapeXstring(x.readElementText(QXmlStreamReader::IncludeChildElements));  // reads up to its end
                continue;
            }
            ++depth;
            if (x.name() == QLatin1String("rPh"))
                phonetic = true;
        } else if (x.isEndElement()) {
            --depth;
            if (x.name() == QLatin1String("rPh"))
                phonetic = false;
        }
    }
    return out;
}

std::vector<QString> readSharedStrings(const Zip& zip, const QString& part)
{
    std::vector<QString> out;
    const auto data = zip.entry(part);
    if (!data)
        return out;
    QXmlStreamReader x(*data);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("si"))
            out.push_back(richText(x));
    }
    checkXml(x, part);
    return out;
}

formula::SheetNames namesOf(const std::vector<FileSheet>& sheets)
{
    formula::SheetNames n;
    n.indexOf = [&sheets](const QString& name) {
        for (int i = 0; i < int(sheets.size()); ++i)
            if (sheets[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    n.nameOf = [&sheets](int i) { return i >= 0 && i < int(sheets.size()) ? sheets[size_t(i)].name : QString(); };
    return n;
}

// The address a cell's "r" names, read from the data without a text made for it when it is plain ASCII.
std::optional<CellRef> cellAddress(const XmlScanner::Tag& t)
{
    const std::string_view raw = XmlScanner::rawAttr(t, "r");
    char16_t buf[32];
    if (raw.size() >= std::size(buf))
        return parseAddress(XmlScanner::attr(t, "r"));
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '&' || static_cast<unsigned char>(raw[i]) > 127)
            return parseAddress(XmlScanner::attr(t, "r"));
        buf[i] = char16_t(raw[i]);
    }
    return parseAddress(QStringView(buf, qsizetype(raw.size())));
}

// A cell's number as the data writes it ("12", " -1.5E+3 "), read into `out`; false for anything else,
// empty text included.
bool readNumber(std::string_view raw, CellValue& out)
{
    while (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t' || raw.front() == '\n' || raw.front() == '\r'))
        raw.remove_prefix(1);
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '\n' || raw.back() == '\r'))
        raw.remove_suffix(1);
    if (raw.starts_with('+'))
        raw.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), v);
    if (raw.empty() || ec != std::errc() || end != raw.data() + raw.size() || !std::isfinite(v))
        return false;
    out = CellValue{CellKind::Number, v, {}, false};
    return true;
}

struct SharedFormula {
    std::shared_ptr<formula::Formula> parsed;  // null when the master's text could not be read
};

// The text of the element the scanner is in (a shared string's <si>, an inline <is>), up to its closing
// tag `name`, leaving out phonetic runs.
QString textUntil(XmlScanner& x, std::string_view name)
{
    QString out;
    XmlScanner::Tag t;
    while (x.next(t)) {
        if (t.closing && t.name == name)
            return out;
        if (!t.closing && t.name == "rPh")
            x.skip(t);
        else if (!t.closing && !t.empty && t.name == "t")
            out += unescapeXstring(x.text());
    }
    return out;
}

[[noreturn]] void beyondGrid(const QString& part, const QString& cell)
{
    throw Error(QStringLiteral("Parte %1 del libro no válida: la celda %2 está más allá de la última fila (%3) o "
                               "columna (%4) de una hoja")
                    .arg(part, cell)
                    .arg(kMaxRows)
                    .arg(columnLetters(kMaxCols - 1)));
}

// The row a <row> tag names by its "r", or the one after `previous` when it names none.
int rowOf(const XmlScanner::Tag& t, int previous, const QString& part)
{
    const std::string_view r = XmlScanner::rawAttr(t, "r");
    bool valid = true;
    const int row = r.empty() ? previous + 1 : QByteArray(r.data(), qsizetype(r.size())).toInt(&valid) - 1;
    if (!valid || row < 0)
        throw Error(QStringLiteral("Parte %1 del libro no válida: fila \"%2\"")
                        .arg(part, QString::fromUtf8(r.data(), qsizetype(r.size()))));
    if (row >= kMaxRows)
        beyondGrid(part, QStringLiteral("A%1").arg(qint64(row) + 1));
    return row;
}

// The value of a cell of type `type` (any but an inline string) whose <v> held `v`, when `hasV`: a shared
// string (`shared` gives string i, or nothing for an index beyond the table), a truth value, an error
// code, an ISO date or a number. Raises Error at a number that is none.
template <class Shared>
void typedValue(std::string_view type, const QString& v, bool hasV, const Shared& shared, CellValue& out, CellRef ref,
                const QString& part)
{
    if (type == "s") {
        bool ok = false;
        const qint64 i = v.trimmed().toLongLong(&ok);
        if (hasV && ok)
            if (std::optional<QString> text = shared(i))
                out = CellValue{CellKind::Text, 0, std::move(*text), false};
    } else if (type == "str") {
        out = CellValue{CellKind::Text, 0, v, false};
    } else if (type == "b") {
        if (hasV)
            out = CellValue{CellKind::Boolean, 0, {}, v.trimmed() == QLatin1String("1")};
    } else if (type == "e") {
        if (hasV)
            out = errorValue(v.trimmed());
    } else if (type == "d") {
        const QDateTime dt = QDateTime::fromString(v.trimmed(), Qt::ISODate);
        if (dt.isValid())
            out = CellValue{CellKind::Number, serialFromDateTime(dt), {}, false};
    } else if (hasV && !v.trimmed().isEmpty()) {
        const auto n = formula::plainNumber(QStringView(v).trimmed());
        if (!n)
            throw Error(QStringLiteral("Valor no numérico en %1 de %2: %3").arg(addressText(ref), part, v));
        out = CellValue{CellKind::Number, *n, {}, false};
    }
}

void readSheet(const QByteArray& data, const QString& part, const std::vector<QString>& strings,
               const formula::SheetNames& names, FileSheet& out, size_t& cellCount, int sheet, const CellSink* sink)
{
    XmlScanner x(data, part);
    std::map<QString, SharedFormula> shared;
    int row = -1, col = -1;
    bool ended = false;
    XmlScanner::Tag t;
    while (x.next(t)) {
        if (t.closing) {
            ended = ended || t.name == "worksheet";
            continue;
        }
        if (t.name == "row") {
            row = rowOf(t, row, part);
            col = -1;
            const std::string_view ht = XmlScanner::rawAttr(t, "ht");
            bool ok = false;
            const double height = QByteArray(ht.data(), qsizetype(ht.size())).toDouble(&ok);
            if (ok && row >= 0 && row < kMaxRows)
                out.heights.emplace_back(row, height);
            continue;
        }
        if (t.name != "c")
            continue;
        FileCell cell;
        if (const auto at = cellAddress(t)) {
            cell.ref = *at;
            row = at->row;
            col = at->col;
        } else if (const QString ref = XmlScanner::attr(t, "r"); !ref.isEmpty()) {
            static const QRegularExpression shape(QStringLiteral("^[A-Za-z]{1,10}[0-9]{1,12}$"));
            if (shape.match(ref).hasMatch())
                beyondGrid(part, ref);
            throw Error(QStringLiteral("Parte %1 del libro no válida: celda \"%2\"").arg(part, ref));
        } else {
            cell.ref = CellRef{std::max(row, 0), ++col};
            if (col >= kMaxCols)
                beyondGrid(part, QStringLiteral("de la columna %1, fila %2").arg(col + 1).arg(cell.ref.row + 1));
        }
        if (const std::string_view st = XmlScanner::rawAttr(t, "s"); !st.empty())
            out.styles.emplace_back(cell.ref.row, cell.ref.col, QByteArray(st.data(), qsizetype(st.size())).toInt());
        const std::string_view type = XmlScanner::rawAttr(t, "t");
        QString v, f, fType, fShared, fRef, inlineStr;
        bool hasV = false, hasF = false, hasInline = false;
        XmlScanner::Tag child;
        while (!t.empty) {
            if (!x.next(child))
                throw Error(QStringLiteral("Parte %1 del libro no válida: la celda %2 no termina")
                                .arg(part, XmlScanner::attr(t, "r")));
            if (child.closing && child.name == "c")
                break;
            if (child.closing)
                continue;
            if (child.name == "v") {
                // A number, as almost every value is, is read from the data without a text made for it.
                const auto raw = child.empty ? std::optional<std::string_view>(std::string_view()) : x.plainText();
                if (raw && (type.empty() || type == "n") && readNumber(*raw, cell.value)) {
                    hasV = false;
                    continue;
                }
                v = raw ? QString::fromUtf8(raw->data(), qsizetype(raw->size())) : x.text();
                hasV = true;
            } else if (child.name == "f") {
                fType = XmlScanner::attr(child, "t");
                fShared = XmlScanner::attr(child, "si");
                fRef = XmlScanner::attr(child, "ref");
                f = child.empty ? QString() : x.text();
                hasF = true;
            } else if (child.name == "is" && !child.empty) {
                inlineStr = textUntil(x, "is");
                hasInline = true;
            }
        }
        if (type == "inlineStr") {
            if (hasInline)
                cell.value = CellValue{CellKind::Text, 0, inlineStr, false};
        } else {
            const auto sharedString = [&](qint64 i) {
                return i >= 0 && i < qint64(strings.size()) ? std::optional<QString>(strings[size_t(i)]) : std::nullopt;
            };
            typedValue(type, v, hasV, sharedString, cell.value, cell.ref, part);
        }
        if (hasF) {
            if (fType == QLatin1String("shared") && !fShared.isEmpty()) {
                auto& sf = shared[fShared];
                if (!f.trimmed().isEmpty()) {
                    cell.formula = f.trimmed();
                    try {
                        sf.parsed = formula::parse(cell.formula, cell.ref, names);
                    } catch (const Error&) {
                        sf.parsed.reset();
                    }
                } else if (sf.parsed) {
                    // The master's formula, its relative references moved to this cell.
                    cell.formula = formula::print(*sf.parsed, cell.ref, names);
                }
            } else {
                cell.formula = f.trimmed();
                if (fType == QLatin1String("array"))
                    cell.array = parseRange(fRef);
            }
        }
        if (cell.value.kind != CellKind::Empty || !cell.formula.isEmpty()) {
            checkCellCount(++cellCount, x.part());
            if (sink)
                sink->cell(sheet, cell);
            else
                out.cells.push_back(std::move(cell));
        }
    }
    if (!ended)
        throw Error(QStringLiteral("Parte %1 del libro no válida: termina antes de tiempo").arg(part));
}

// What orcus would take at its word in the parts it reads: a "count" is only a hint that it reserves
// memory for (two thousand million fonts), and a column range it walks column by column (to column two
// thousand million). Counts go; column ranges end at the last column of a sheet.
bool forLayout(QStringView element, QXmlStreamAttributes& attributes)
{
    for (qsizetype i = attributes.size() - 1; i >= 0; --i)
        if (attributes[i].name() == QLatin1String("count"))
            attributes.remove(i);
    if (element != QLatin1String("col"))
        return true;
    for (auto& a : attributes)
        if (a.name() == QLatin1String("min") || a.name() == QLatin1String("max")) {
            const QString n = QString::number(std::clamp(a.value().toLongLong(), 1LL, qint64(kMaxCols)));
            a = QXmlStreamAttribute(a.namespaceUri().toString(), a.name().toString(), n);
        }
    return true;
}

// The sheet with an empty <sheetData/>: its cells are read here; formats and layout stay.
QByteArray withoutSheetData(const QByteArray& xml)
{
    qsizetype at = 0;
    while ((at = xml.indexOf("sheetData", at)) >= 0) {
        qsizetype open = at;
        while (open > 0 && xml[open - 1] != '<' && xml[open - 1] != '/' && xml[open - 1] != ' ')
            --open;  // a namespace prefix
        if (open == 0 || xml[open - 1] != '<') {
            at += 9;
            continue;
        }
        const QByteArray tag = xml.mid(open, at + 9 - open);  // "sheetData" or "x:sheetData"
        const qsizetype gt = xml.indexOf('>', at);
        if (gt < 0 || xml[gt - 1] == '/')
            return xml;
        const QByteArray closing = "</" + tag + ">";
        const qsizetype end = xml.indexOf(closing, gt);
        if (end < 0)
            return xml;
        return xml.left(open - 1) + "<" + tag + "/>" + xml.mid(end + closing.size());
    }
    return xml;
}

// The workbook part the package's root relationships name.
QString workbookPartOf(const Zip& zip)
{
    QString part = QStringLiteral("xl/workbook.xml");
    for (const auto& [id, rel] : readRels(zip, QString()))
        if (rel.type.endsWith(QLatin1String("/officeDocument")))
            part = rel.target;
    return part;
}

// The part of the <sheet> element `x` stands on, by its relationship; raises Error when it has none.
QString sheetPartOf(const QXmlStreamReader& x, const std::map<QString, Relationship>& rels, const QString& path)
{
    QString rid;
    for (const auto& a : x.attributes())
        if (a.name() == QLatin1String("id"))
            rid = a.value().toString();
    const auto rel = rels.find(rid);
    if (rel == rels.end())
        throw Error(QStringLiteral("No se puede leer el fichero %1: la hoja %2 no tiene parte")
                        .arg(path, attr(x, QLatin1String("name"))));
    return rel->second.target;
}

// Hands `part` to `scan` in slices that each end just after a closing tag </name> (with or without a
// namespace prefix), so that no element of that name is cut between two slices; the last slice holds
// the rest of the part.
void slicesOf(const Zip& zip, const QString& part, const QByteArray& name,
              const std::function<void(const QByteArray&)>& scan)
{
    constexpr qsizetype kPiece = qsizetype(1) << 20;
    const QByteArray close = name + '>';
    QByteArray pending;
    const auto isNameChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    };
    // Where the last complete closing tag ends, or 0.
    const auto lastEnd = [&] {
        for (qsizetype at = pending.lastIndexOf(close); at > 0; at = pending.lastIndexOf(close, at - 1)) {
            qsizetype j = at - 1;
            if (pending[j] == ':') {
                --j;
                while (j >= 0 && isNameChar(pending[j]))
                    --j;
            }
            if (j >= 1 && pending[j] == '/' && pending[j - 1] == '<')
                return at + close.size();
        }
        return qsizetype(0);
    };
    zip.stream(part, kPiece, [&](const char* p, qsizetype n) {
        pending.append(p, n);
        if (pending.size() < kPiece)
            return;
        const qsizetype end = lastEnd();
        if (end == 0)
            return;
        scan(QByteArray::fromRawData(pending.constData(), end));
        pending.remove(0, end);
    });
    scan(pending);
}

}  // namespace

struct SheetRows::Data {
    QString path;
    std::unique_ptr<Zip> zip;
    std::vector<QString> names;
    std::vector<QString> parts;
    // The shared strings, UTF-8, one after another: string i runs from starts[i] to starts[i + 1].
    QByteArray strings;
    std::vector<qint64> starts{0};
    std::vector<QString> formats;  // per xf

    std::optional<QString> shared(qint64 i) const
    {
        if (i < 0 || i + 1 >= qint64(starts.size()))
            return std::nullopt;
        return QString::fromUtf8(strings.constData() + starts[size_t(i)],
                                 qsizetype(starts[size_t(i) + 1] - starts[size_t(i)]));
    }
};

SheetRows::SheetRows(const QString& path)
    : d_(std::make_unique<Data>())
{
    d_->path = path;
    d_->zip = std::make_unique<Zip>(path);
    const Zip& zip = *d_->zip;
    const QString workbookPart = workbookPartOf(zip);
    const auto rels = readRels(zip, workbookPart);
    QXmlStreamReader x(zip.required(workbookPart));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("sheet"))
            continue;
        const QString sheetPart = sheetPartOf(x, rels, path);
        checkSheetCount(d_->names.size(), path);
        d_->names.push_back(attr(x, QLatin1String("name")));
        d_->parts.push_back(sheetPart);
    }
    checkXml(x, workbookPart);
    if (d_->names.empty())
        throw Error(QStringLiteral("No se puede leer el fichero %1: el libro no tiene hojas").arg(path));
    for (const auto& [id, rel] : rels) {
        if (rel.type.endsWith(QLatin1String("/sharedStrings")) && zip.contains(rel.target)) {
            slicesOf(zip, rel.target, "si", [&](const QByteArray& slice) {
                XmlScanner s(slice, rel.target);
                XmlScanner::Tag t;
                while (s.next(t)) {
                    if (t.closing || t.name != "si")
                        continue;
                    if (!t.empty)
                        d_->strings += textUntil(s, "si").toUtf8();
                    d_->starts.push_back(d_->strings.size());
                }
            });
        } else if (rel.type.endsWith(QLatin1String("/styles")) && zip.contains(rel.target)) {
            QXmlStreamReader st(zip.required(rel.target));
            std::map<int, QString> own;
            bool inXfs = false;
            while (!st.atEnd()) {
                st.readNext();
                if (st.isEndElement() && st.name() == QLatin1String("cellXfs"))
                    inXfs = false;
                if (!st.isStartElement())
                    continue;
                if (st.name() == QLatin1String("numFmt"))
                    own[attr(st, QLatin1String("numFmtId")).toInt()] = attr(st, QLatin1String("formatCode"));
                else if (st.name() == QLatin1String("cellXfs"))
                    inXfs = true;
                else if (inXfs && st.name() == QLatin1String("xf")) {
                    const int id = attr(st, QLatin1String("numFmtId")).toInt();
                    const auto o = own.find(id);
                    QString code = o != own.end() ? o->second : builtinNumberFormat(size_t(id));
                    if (code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
                        code.clear();
                    d_->formats.push_back(code);
                }
            }
            checkXml(st, rel.target);
        }
    }
    d_->strings.squeeze();
}

SheetRows::~SheetRows() = default;

const std::vector<QString>& SheetRows::sheetNames() const
{
    return d_->names;
}

QString SheetRows::numberFormat(int style) const
{
    return style >= 0 && style < int(d_->formats.size()) ? d_->formats[size_t(style)] : QString();
}

void SheetRows::read(int sheet, const std::function<void(int row, std::vector<Cell>& cells)>& take) const
{
    if (sheet < 0 || sheet >= int(d_->parts.size()))
        throw Error(QStringLiteral("No se puede leer el fichero %1: no tiene la hoja %2").arg(d_->path).arg(sheet + 1));
    const QString& part = d_->parts[size_t(sheet)];
    std::vector<Cell> cells;
    int row = -1, col = -1;
    bool ended = false;
    const auto flush = [&] {
        if (!cells.empty())
            take(row, cells);
        cells.clear();
    };
    slicesOf(*d_->zip, part, "row", [&](const QByteArray& slice) {
        XmlScanner x(slice, part);
        XmlScanner::Tag t;
        while (x.next(t)) {
            if (t.closing) {
                if (t.name == "row")
                    flush();
                ended = ended || t.name == "worksheet";
                continue;
            }
            if (t.name == "row") {
                flush();
                row = rowOf(t, row, part);
                col = -1;
                continue;
            }
            if (t.name != "c")
                continue;
            Cell cell;
            if (const auto at = cellAddress(t)) {
                if (at->row != row) {
                    flush();
                    row = at->row;
                }
                col = at->col;
            } else if (const QString ref = XmlScanner::attr(t, "r"); !ref.isEmpty()) {
                beyondGrid(part, ref);
            } else if (++col >= kMaxCols) {
                beyondGrid(part, QStringLiteral("de la columna %1, fila %2").arg(col + 1).arg(std::max(row, 0) + 1));
            }
            row = std::max(row, 0);
            cell.col = col;
            if (const std::string_view st = XmlScanner::rawAttr(t, "s"); !st.empty())
                cell.style = QByteArray(st.data(), qsizetype(st.size())).toInt();
            const std::string_view type = XmlScanner::rawAttr(t, "t");
            QString v;
            bool hasV = false, hasF = false;
            XmlScanner::Tag child;
            while (!t.empty) {
                if (!x.next(child))
                    throw Error(QStringLiteral("Parte %1 del libro no válida: la celda %2 no termina")
                                    .arg(part, addressText({row, col})));
                if (child.closing && child.name == "c")
                    break;
                if (child.closing)
                    continue;
                if (child.name == "v") {
                    const auto raw = child.empty ? std::optional<std::string_view>(std::string_view()) : x.plainText();
                    hasV = true;
                    if (raw && (type.empty() || type == "n") && readNumber(*raw, cell.value))
                        continue;
                    v = raw ? QString::fromUtf8(raw->data(), qsizetype(raw->size())) : x.text();
                } else if (child.name == "f") {
                    hasF = true;
                    x.skip(child);
                } else if (child.name == "is" && !child.empty) {
                    cell.value = CellValue{CellKind::Text, 0, textUntil(x, "is"), false};
                    hasV = true;
                }
            }
            if (cell.value.kind == CellKind::Empty && hasV && type != "inlineStr")
                typedValue(
                    type, v, hasV, [&](qint64 i) { return d_->shared(i); }, cell.value, {row, col}, part);
            // A formula saved without its result: no <v>, or an empty one ("<v></v>", "<v/>", as Python's
            // openpyxl writes every formula). Only a text result can be empty; anything else is no result.
            if (hasF && (!hasV || (cell.value.kind == CellKind::Empty && type != "str" && type != "inlineStr")))
                throw MissingResult(QStringLiteral("La celda %1 de %2 tiene una fórmula sin resultado guardado")
                                        .arg(addressText({row, col}), part));
            if (cell.value.kind != CellKind::Empty)
                cells.push_back(std::move(cell));
        }
    });
    flush();
    if (!ended)
        throw Error(QStringLiteral("Parte %1 del libro no válida: termina antes de tiempo").arg(part));
}

void checkSheetCount(size_t sheets, const QString& path)
{
    if (sheets >= kMaxSheets)
        throw Error(
            QStringLiteral("No se puede leer el fichero %1: tiene más de %2 hojas, más de las que se pueden abrir")
                .arg(path)
                .arg(kMaxSheets));
}

void checkCellCount(size_t cells, const QString& path)
{
    if (cells > kMaxFileCells)
        throw Error(QStringLiteral("No se puede leer %1: tiene más de %2 celdas con contenido, más de las que se "
                                   "pueden abrir")
                        .arg(path)
                        .arg(kMaxFileCells));
}

FileBook readXlsx(const QString& path, const CellSink* sink)
{
    Zip zip(path);
    const QString workbookPart = workbookPartOf(zip);
    const QByteArray wbData = zip.required(workbookPart);
    const auto rels = readRels(zip, workbookPart);

    FileBook book;
    std::vector<QString> sheetParts;
    QXmlStreamReader x(wbData);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("sheet")) {
            const QString sheetPart = sheetPartOf(x, rels, path);
            checkSheetCount(book.sheets.size(), path);
            book.sheets.push_back(FileSheet{attr(x, QLatin1String("name")), {}, {}, {}});
            sheetParts.push_back(sheetPart);
        } else if (x.name() == QLatin1String("definedName")) {
            const QString name = attr(x, QLatin1String("name"));
            const bool local = hasAttr(x, QLatin1String("localSheetId"));
            const int scope = attr(x, QLatin1String("localSheetId")).toInt();
            const QString expr = x.readElementText();
            // A name scoped to a sheet goes as "Hoja1!Tipo".
            if (!name.startsWith(QLatin1String("_xlnm."), Qt::CaseInsensitive)) {
                if (!local)
                    book.names.emplace_back(name, expr);
                else if (scope >= 0 && scope < int(book.sheets.size()))
                    book.names.emplace_back(formula::quotedSheetName(book.sheets[size_t(scope)].name) + u'!' + name,
                                            expr);
            }
        }
    }
    checkXml(x, workbookPart);
    if (book.sheets.empty())
        throw Error(QStringLiteral("No se puede leer el fichero %1: el libro no tiene hojas").arg(path));

    std::vector<QString> strings;
    QStringList sharedStrings;
    for (const auto& [id, rel] : rels)
        if (rel.type.endsWith(QLatin1String("/sharedStrings"))) {
            strings = readSharedStrings(zip, rel.target);
            sharedStrings << rel.target;
        }
    const formula::SheetNames names = namesOf(book.sheets);
    std::map<QString, QByteArray> stripped;
    std::vector<QByteArray> sheetData;
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        sheetData.push_back(zip.required(sheetParts[i]));
        stripped[sheetParts[i]] = plainXml(withoutSheetData(sheetData.back()), sheetParts[i], forLayout);
    }
    // The package orcus reads for formats and layout holds only its XML parts, each checked and written
    // plainly here, so that no malformed XML reaches orcus's parser. The shared strings belong to the cells.
    std::vector<std::pair<QString, QByteArray>> parts;
    for (const QString& name : zip.names()) {
        if (const auto s = stripped.find(name); s != stripped.end())
            parts.emplace_back(name, s->second);
        else if ((name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"))) &&
                 !sharedStrings.contains(name))
            parts.emplace_back(name, plainXml(zip.required(name), name, forLayout));
    }
    book.layoutPackage = storedZip(parts);
    if (sink)
        sink->ready(book);
    size_t cellCount = 0;
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        readSheet(sheetData[i], sheetParts[i], strings, names, book.sheets[i], cellCount, int(i), sink);
        sheetData[i] = QByteArray();
    }
    return book;
}

}  // namespace spreadsheet::cells
