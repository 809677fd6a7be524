#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string_view>

namespace spreadsheet::cells {

// A forward scanner over the tags of an XML part, for the sheets of large workbooks: it reads the tags
// and texts the cell readers need without building the attribute lists and strings a general XML reader
// makes for every element. Namespace prefixes are ignored. Raises Error on a tag that does not end.
class XmlScanner {
public:
    struct Tag {
        std::string_view name;   // local name
        std::string_view attrs;  // the raw attribute text
        bool closing = false;    // </name>
        bool empty = false;      // <name/>
    };

    explicit XmlScanner(const QByteArray& data, QString part);

    // The next tag; false at the end of the data.
    bool next(Tag& t);
    // The text up to the next tag, entities decoded.
    QString text();
    // The text up to the next tag as the data holds it, when it needs no decoding (no entity, no CDATA
    // section); nullopt, and nothing read, otherwise.
    std::optional<std::string_view> plainText();
    // Skips to the end of the element `t` opened (nothing to do for an empty one).
    void skip(const Tag& t);

    // An attribute's value, entities decoded; empty when there is none.
    static QString attr(const Tag& t, std::string_view name);
    static std::string_view rawAttr(const Tag& t, std::string_view name);

    const QString& part() const { return part_; }

private:
    [[noreturn]] void fail() const;
    const char* p_;
    const char* end_;
    QString part_;
};

}  // namespace spreadsheet::cells
