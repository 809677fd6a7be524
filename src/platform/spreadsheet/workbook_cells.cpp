#include "platform/spreadsheet/workbook_cells.h"

#include "platform/spreadsheet/formula_ast.h"
#include "platform/spreadsheet/number_format.h"
#include "platform/spreadsheet/xml_scanner.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <array>
#include <map>

namespace spreadsheet::cells {

namespace {

class Zip {
public:
    explicit Zip(const QString& path) : path_(path)
    {
        try {
            stream_ = std::make_unique<orcus::zip_archive_stream_fd>(QFile::encodeName(path).constData());
            archive_ = std::make_unique<orcus::zip_archive>(stream_.get());
            archive_->load();
        } catch (const std::exception& e) {
            throw Error(QStringLiteral("No se puede leer el fichero %1: %2").arg(path, QString::fromUtf8(e.what())));
        }
    }

    std::optional<QByteArray> entry(const QString& name) const
    {
        std::vector<unsigned char> buf;
        try {
            if (!archive_->read_file_entry(name.toStdString(), buf))
                return std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
        // orcus ends the buffer with a NUL for its own parsers; an XML reader takes it as content.
        while (!buf.empty() && buf.back() == 0)
            buf.pop_back();
        return QByteArray(reinterpret_cast<const char*>(buf.data()), qsizetype(buf.size()));
    }

    std::vector<QString> names() const
    {
        std::vector<QString> out;
        for (size_t i = 0; i < archive_->get_file_entry_count(); ++i) {
            const std::string_view n = archive_->get_file_entry_name(i);
            out.push_back(QString::fromUtf8(n.data(), qsizetype(n.size())));
        }
        return out;
    }

    QByteArray required(const QString& name) const
    {
        auto e = entry(name);
        if (!e)
            throw Error(QStringLiteral("No se puede leer el fichero %1: falta la parte %2").arg(path_, name));
        return *e;
    }

private:
    QString path_;
    std::unique_ptr<orcus::zip_archive_stream_fd> stream_;
    std::unique_ptr<orcus::zip_archive> archive_;
};

QString attr(const QXmlStreamReader& x, QLatin1String local)
{
    for (const auto& a : x.attributes())
        if (a.name() == local)
            return a.value().toString();
    return {};
}

bool hasAttr(const QXmlStreamReader& x, QLatin1String local)
{
    for (const auto& a : x.attributes())
        if (a.name() == local)
            return true;
    return false;
}

void checkXml(const QXmlStreamReader& x, const QString& part)
{
    if (x.hasError())
        throw Error(QStringLiteral("Parte %1 del libro no válida: %2").arg(part, x.errorString()));
}

// ---- xlsx -----------------------------------------------------------------------------------------------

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
            out[attr(x, QLatin1String("Id"))] = {resolveTarget(dir, attr(x, QLatin1String("Target"))), attr(x, QLatin1String("Type"))};
    }
    checkXml(x, relsOf(part));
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
                out += x.readElementText(QXmlStreamReader::IncludeChildElements);   // reads up to its end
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

CellValue errorValue(const QString& code)
{
    return CellValue{CellKind::Error, 0, code, false};
}

struct SharedFormula {
    std::shared_ptr<formula::Formula> parsed;   // null when the master's text could not be read
};

// The text of an inline string (<is>), leaving out phonetic runs; the scanner is past the <is> tag.
QString inlineText(XmlScanner& x)
{
    QString out;
    XmlScanner::Tag t;
    while (x.next(t)) {
        if (t.closing && t.name == "is")
            return out;
        if (!t.closing && t.name == "rPh")
            x.skip(t);
        else if (!t.closing && !t.empty && t.name == "t")
            out += x.text();
    }
    return out;
}

void readSheet(const QByteArray& data, const QString& part, const std::vector<QString>& strings,
               const formula::SheetNames& names, FileSheet& out)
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
            const std::string_view r = XmlScanner::rawAttr(t, "r");
            row = r.empty() ? row + 1 : QByteArray(r.data(), qsizetype(r.size())).toInt() - 1;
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
        const QString ref = XmlScanner::attr(t, "r");
        if (const auto at = parseAddress(ref)) {
            cell.ref = *at;
            row = at->row;
            col = at->col;
        } else {
            cell.ref = CellRef{std::max(row, 0), ++col};
        }
        if (const std::string_view st = XmlScanner::rawAttr(t, "s"); !st.empty())
            out.styles.emplace_back(cell.ref.row, cell.ref.col, QByteArray(st.data(), qsizetype(st.size())).toInt());
        const std::string_view type = XmlScanner::rawAttr(t, "t");
        QString v, f, fType, fShared, inlineStr;
        bool hasV = false, hasF = false, hasInline = false;
        XmlScanner::Tag child;
        while (!t.empty) {
            if (!x.next(child))
                throw Error(QStringLiteral("Parte %1 del libro no válida: la celda %2 no termina").arg(part, ref));
            if (child.closing && child.name == "c")
                break;
            if (child.closing)
                continue;
            if (child.name == "v") {
                v = child.empty ? QString() : x.text();
                hasV = true;
            } else if (child.name == "f") {
                fType = XmlScanner::attr(child, "t");
                fShared = XmlScanner::attr(child, "si");
                f = child.empty ? QString() : x.text();
                hasF = true;
            } else if (child.name == "is" && !child.empty) {
                inlineStr = inlineText(x);
                hasInline = true;
            }
        }
        if (type == "s") {
            bool ok = false;
            const int i = v.trimmed().toInt(&ok);
            if (hasV && ok && i >= 0 && i < int(strings.size()))
                cell.value = CellValue{CellKind::Text, 0, strings[size_t(i)], false};
        } else if (type == "inlineStr") {
            if (hasInline)
                cell.value = CellValue{CellKind::Text, 0, inlineStr, false};
        } else if (type == "str") {
            cell.value = CellValue{CellKind::Text, 0, v, false};
        } else if (type == "b") {
            if (hasV)
                cell.value = CellValue{CellKind::Boolean, 0, {}, v.trimmed() == QLatin1String("1")};
        } else if (type == "e") {
            if (hasV)
                cell.value = errorValue(v.trimmed());
        } else if (type == "d") {
            const QDateTime dt = QDateTime::fromString(v.trimmed(), Qt::ISODate);
            if (dt.isValid())
                cell.value = CellValue{CellKind::Number, serialFromDateTime(dt), {}, false};
        } else if (hasV && !v.trimmed().isEmpty()) {
            bool ok = false;
            const double n = v.trimmed().toDouble(&ok);
            if (!ok)
                throw Error(QStringLiteral("Valor no numérico en %1 de %2: %3").arg(addressText(cell.ref), part, v));
            cell.value = CellValue{CellKind::Number, n, {}, false};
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
            }
        }
        if (cell.value.kind != CellKind::Empty || !cell.formula.isEmpty())
            out.cells.push_back(std::move(cell));
    }
    if (!ended)
        throw Error(QStringLiteral("Parte %1 del libro no válida: termina antes de tiempo").arg(part));
}

// The sheet with an empty <sheetData/>: its cells are read here; formats and layout stay.
QByteArray withoutSheetData(const QByteArray& xml)
{
    qsizetype at = 0;
    while ((at = xml.indexOf("sheetData", at)) >= 0) {
        qsizetype open = at;
        while (open > 0 && xml[open - 1] != '<' && xml[open - 1] != '/' && xml[open - 1] != ' ')
            --open;   // a namespace prefix
        if (open == 0 || xml[open - 1] != '<') {
            at += 9;
            continue;
        }
        const QByteArray tag = xml.mid(open, at + 9 - open);   // "sheetData" or "x:sheetData"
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

quint32 crc32Of(const QByteArray& data)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char b : data)
        c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// A zip of stored (uncompressed) entries, in memory.
QByteArray storedZip(const std::vector<std::pair<QString, QByteArray>>& parts)
{
    QByteArray out, directory;
    auto put16 = [](QByteArray& b, quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto put32 = [&](QByteArray& b, quint32 v) { put16(b, v & 0xFFFF); put16(b, v >> 16); };
    for (const auto& [name, data] : parts) {
        const QByteArray n = name.toUtf8();
        const quint32 crc = crc32Of(data);
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0x0800);   // names in UTF-8
        put16(out, 0);        // stored
        put32(out, 0);        // time and date
        put32(out, crc);
        put32(out, quint32(data.size()));
        put32(out, quint32(data.size()));
        put16(out, quint32(n.size()));
        put16(out, 0);
        out += n;
        out += data;
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0x0800);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, quint32(data.size()));
        put32(directory, quint32(data.size()));
        put16(directory, quint32(n.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += n;
    }
    const quint32 start = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(parts.size()));
    put16(out, quint32(parts.size()));
    put32(out, quint32(directory.size()));
    put32(out, start);
    put16(out, 0);
    return out;
}

} // namespace

FileBook readXlsx(const QString& path)
{
    Zip zip(path);
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    for (const auto& [id, rel] : readRels(zip, QString()))
        if (rel.type.endsWith(QLatin1String("/officeDocument")))
            workbookPart = rel.target;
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
            QString rid;
            for (const auto& a : x.attributes())
                if (a.name() == QLatin1String("id"))
                    rid = a.value().toString();
            const auto rel = rels.find(rid);
            if (rel == rels.end())
                throw Error(QStringLiteral("No se puede leer el fichero %1: la hoja %2 no tiene parte").arg(path, attr(x, QLatin1String("name"))));
            book.sheets.push_back(FileSheet{attr(x, QLatin1String("name")), {}, {}, {}});
            sheetParts.push_back(rel->second.target);
        } else if (x.name() == QLatin1String("definedName")) {
            const QString name = attr(x, QLatin1String("name"));
            const bool local = hasAttr(x, QLatin1String("localSheetId"));
            const QString expr = x.readElementText();
            if (!local && !name.startsWith(QLatin1String("_xlnm."), Qt::CaseInsensitive))
                book.names.emplace_back(name, expr);
        }
    }
    checkXml(x, workbookPart);
    if (book.sheets.empty())
        throw Error(QStringLiteral("No se puede leer el fichero %1: el libro no tiene hojas").arg(path));

    std::vector<QString> strings;
    for (const auto& [id, rel] : rels)
        if (rel.type.endsWith(QLatin1String("/sharedStrings")))
            strings = readSharedStrings(zip, rel.target);
    const formula::SheetNames names = namesOf(book.sheets);
    std::map<QString, QByteArray> stripped;
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        const QByteArray data = zip.required(sheetParts[i]);
        readSheet(data, sheetParts[i], strings, names, book.sheets[i]);
        stripped[sheetParts[i]] = withoutSheetData(data);
    }
    std::vector<std::pair<QString, QByteArray>> parts;
    for (const QString& name : zip.names()) {
        const auto s = stripped.find(name);
        if (s != stripped.end())
            parts.emplace_back(name, s->second);
        else if (auto data = zip.entry(name))
            parts.emplace_back(name, std::move(*data));
    }
    book.layoutPackage = storedZip(parts);
    return book;
}

// ---- ods ------------------------------------------------------------------------------------------------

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
    const double secs = m.captured(2).toDouble() * 86400 + m.captured(3).toDouble() * 3600 + m.captured(4).toDouble() * 60 +
                        m.captured(5).toDouble();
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
        return CellValue{CellKind::Boolean, 0, {}, officeAttr(x, QLatin1String("boolean-value")) == QLatin1String("true")};
    if (type == QLatin1String("string")) {
        return CellValue{CellKind::Text, 0, officeAttr(x, QLatin1String("string-value")), false};
    }
    return {};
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
            } else if (x.name().endsWith(QLatin1String("-style")) && x.namespaceUri().contains(QLatin1String(":datastyle:"))) {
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
                                           ? 1 : attr(x, QLatin1String("min-integer-digits")).toInt());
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

    std::map<QString, QString> cellStyles_;   // cell style -> data style
    std::map<QString, QString> dataStyles_;   // data style -> format code
};

void readOdsTable(QXmlStreamReader& x, const OdfStyles& styles, FileSheet& sheet)
{
    int row = 0;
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
        const int rowRepeat = std::max(1, attr(x, QLatin1String("number-rows-repeated")).toInt());
        rowCells.clear();
        int col = 0;
        while (!(x.isEndElement() && x.name() == QLatin1String("table-row")) && !x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            const bool covered = x.name() == QLatin1String("covered-table-cell");
            if (x.name() != QLatin1String("table-cell") && !covered) {
                x.skipCurrentElement();
                continue;
            }
            const int colRepeat = std::max(1, attr(x, QLatin1String("number-columns-repeated")).toInt());
            const QString type = officeAttr(x, QLatin1String("value-type"));
            const QString f = attr(x, QLatin1String("formula"));
            QString dflt;
            CellValue v = odfValue(x, type, dflt);
            QString styleName = attr(x, QLatin1String("style-name"));
            if (styleName.isEmpty() && col < int(columnStyles.size()))
                styleName = columnStyles[size_t(col)];
            const QString format = styles.formatOf(styleName);
            const bool hasStringValue = hasAttr(x, QLatin1String("string-value"));
            QString text;
            bool firstParagraph = true;
            for (int depth = 1; depth > 0 && !x.atEnd();) {
                x.readNext();
                if (x.isEndElement()) {
                    --depth;
                } else if (x.isStartElement() && x.name() == QLatin1String("p")) {
                    if (!firstParagraph)
                        text += u'\n';
                    text += paragraphText(x);   // reads up to the paragraph's end
                    firstParagraph = false;
                } else if (x.isStartElement()) {
                    x.skipCurrentElement();
                }
            }
            if (type == QLatin1String("string") && !hasStringValue)
                v = CellValue{CellKind::Text, 0, text, false};
            else if ((type.isEmpty() || type == QLatin1String("error")) && text.startsWith(u'#'))
                v = errorValue(text);
            if (v.kind != CellKind::Empty || !f.isEmpty()) {
                FileCell cell;
                cell.value = v;
                cell.numberFormat = format.isEmpty() ? dflt : format;
                if (!f.isEmpty())
                    cell.formula = fromOpenFormula(f);
                for (int k = 0; k < colRepeat && col + k < kMaxCols; ++k) {
                    cell.ref = CellRef{0, col + k};
                    rowCells.push_back(cell);
                }
            }
            col += colRepeat;
        }
        if (!rowCells.empty())
            for (int k = 0; k < rowRepeat && row + k < kMaxRows; ++k)
                for (FileCell c : rowCells) {
                    c.ref.row = row + k;
                    sheet.cells.push_back(std::move(c));
                }
        row += rowRepeat;
    }
}

} // namespace

FileBook readOds(const QString& path)
{
    Zip zip(path);
    const QByteArray content = zip.required(QStringLiteral("content.xml"));
    OdfStyles styles;
    if (const auto common = zip.entry(QStringLiteral("styles.xml")))
        styles.read(*common);
    styles.read(content);
    FileBook book;
    QXmlStreamReader x(content);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("table") && x.namespaceUri().contains(QLatin1String(":table:"))) {
            book.sheets.push_back(FileSheet{attr(x, QLatin1String("name")), {}, {}, {}});
            readOdsTable(x, styles, book.sheets.back());
        } else if (x.name() == QLatin1String("named-range")) {
            book.names.emplace_back(attr(x, QLatin1String("name")), fromOdfAddress(attr(x, QLatin1String("cell-range-address"))));
        } else if (x.name() == QLatin1String("named-expression")) {
            book.names.emplace_back(attr(x, QLatin1String("name")), fromOpenFormula(attr(x, QLatin1String("expression"))));
        }
    }
    checkXml(x, QStringLiteral("content.xml"));
    if (book.sheets.empty())
        throw Error(QStringLiteral("No se puede leer el fichero %1: el libro no tiene hojas").arg(path));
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

} // namespace

QString fromOpenFormula(const QString& f)
{
    QString s = f;
    const qsizetype colon = s.indexOf(u':');
    if (colon > 0 && colon < 8 && !s.left(colon).contains(u'[') && !s.left(colon).contains(u'"'))
        s = s.mid(colon + 1);   // namespace prefix "of:"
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
    static const QRegularExpression vendor(QStringLiteral("\\bCOM\\.MICROSOFT\\."), QRegularExpression::CaseInsensitiveOption);
    out.replace(vendor, QString());
    return out;
}

} // namespace spreadsheet::cells
