#include "platform/spreadsheet/xml_scanner.h"

#include "platform/spreadsheet/workbook.h"

#include <cstring>

namespace spreadsheet::cells {

namespace {

QString decode(std::string_view raw)
{
    if (raw.find('&') == std::string_view::npos)
        return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        const size_t semi = raw.find(';', i);
        if (semi == std::string_view::npos) {
            out += raw[i];
            continue;
        }
        const std::string_view ent = raw.substr(i + 1, semi - i - 1);
        if (ent == "lt")
            out += '<';
        else if (ent == "gt")
            out += '>';
        else if (ent == "amp")
            out += '&';
        else if (ent == "quot")
            out += '"';
        else if (ent == "apos")
            out += '\'';
        else if (!ent.empty() && ent[0] == '#') {
            const bool hex = ent.size() > 1 && (ent[1] == 'x' || ent[1] == 'X');
            const QByteArray digits = QByteArray(ent.data() + (hex ? 2 : 1), qsizetype(ent.size() - (hex ? 2 : 1)));
            bool ok = false;
            const uint code = digits.toUInt(&ok, hex ? 16 : 10);
            if (ok && code > 0 && code <= 0x10FFFF) {
                const char32_t c = char32_t(code);
                out += QString::fromUcs4(&c, 1).toStdString();
            }
        } else {
            out.append(raw.substr(i, semi - i + 1));
        }
        i = semi;
    }
    return QString::fromStdString(out);
}

std::string_view localName(std::string_view n)
{
    const size_t colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

}  // namespace

XmlScanner::XmlScanner(const QByteArray& data, QString part)
    : p_(data.constData()),
      end_(data.constData() + data.size()),
      part_(std::move(part))
{
}

void XmlScanner::fail() const
{
    throw Error(QStringLiteral("Parte %1 del libro no válida").arg(part_));
}

bool XmlScanner::next(Tag& t)
{
    for (;;) {
        p_ = static_cast<const char*>(std::memchr(p_, '<', size_t(end_ - p_)));
        if (!p_) {
            p_ = end_;
            return false;
        }
        const std::string_view rest(p_, size_t(end_ - p_));
        if (rest.starts_with("<?") || rest.starts_with("<!")) {
            // Declarations, comments and the like carry nothing a cell reader needs.
            const size_t at = rest.starts_with("<!--") ? rest.find("-->") : rest.find('>');
            if (at == std::string_view::npos)
                fail();
            p_ += at + 1;
            continue;
        }
        const char* gt = static_cast<const char*>(std::memchr(p_, '>', size_t(end_ - p_)));
        if (!gt)
            fail();
        const char* s = p_ + 1;
        t.closing = *s == '/';
        if (t.closing)
            ++s;
        const char* e = s;
        while (e < gt && *e != ' ' && *e != '/' && *e != '\t' && *e != '\n' && *e != '\r')
            ++e;
        t.name = localName(std::string_view(s, size_t(e - s)));
        t.empty = gt[-1] == '/';
        t.attrs = std::string_view(e, size_t(gt - e - (t.empty ? 1 : 0)));
        p_ = gt + 1;
        if (t.name.empty())
            fail();
        return true;
    }
}

QString XmlScanner::text()
{
    const char* lt = static_cast<const char*>(std::memchr(p_, '<', size_t(end_ - p_)));
    const char* stop = lt ? lt : end_;
    if (lt && std::string_view(lt, size_t(end_ - lt)).starts_with("<![CDATA[")) {
        const std::string_view rest(lt + 9, size_t(end_ - lt - 9));
        const size_t close = rest.find("]]>");
        if (close == std::string_view::npos)
            fail();
        QString out = decode(std::string_view(p_, size_t(lt - p_))) + QString::fromUtf8(rest.data(), qsizetype(close));
        p_ = rest.data() + close + 3;
        return out + text();
    }
    QString out = decode(std::string_view(p_, size_t(stop - p_)));
    p_ = stop;
    return out;
}

std::optional<std::string_view> XmlScanner::plainText()
{
    const char* lt = static_cast<const char*>(std::memchr(p_, '<', size_t(end_ - p_)));
    const char* stop = lt ? lt : end_;
    const std::string_view out(p_, size_t(stop - p_));
    if (out.find('&') != std::string_view::npos ||
        (lt && std::string_view(lt, size_t(end_ - lt)).starts_with("<![CDATA[")))
        return std::nullopt;
    p_ = stop;
    return out;
}

void XmlScanner::skip(const Tag& open)
{
    if (open.empty || open.closing)
        return;
    int depth = 1;
    Tag t;
    while (depth > 0) {
        if (!next(t))
            fail();
        if (t.closing)
            --depth;
        else if (!t.empty)
            ++depth;
    }
}

std::string_view XmlScanner::rawAttr(const Tag& t, std::string_view name)
{
    const std::string_view a = t.attrs;
    for (size_t i = a.find(name); i != std::string_view::npos; i = a.find(name, i + 1)) {
        const bool startsWord =
            i > 0 && (a[i - 1] == ' ' || a[i - 1] == '\t' || a[i - 1] == '\n' || a[i - 1] == '\r' || a[i - 1] == ':');
        size_t j = i + name.size();
        while (j < a.size() && a[j] == ' ')
            ++j;
        if (!startsWord || j >= a.size() || a[j] != '=')
            continue;
        ++j;
        while (j < a.size() && a[j] == ' ')
            ++j;
        if (j >= a.size() || (a[j] != '"' && a[j] != '\''))
            continue;
        const size_t close = a.find(a[j], j + 1);
        if (close == std::string_view::npos)
            return {};
        return a.substr(j + 1, close - j - 1);
    }
    return {};
}

QString XmlScanner::attr(const Tag& t, std::string_view name)
{
    return decode(rawAttr(t, name));
}

}  // namespace spreadsheet::cells
