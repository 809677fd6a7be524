#include "platform/rtf/rtf.h"

#include "platform/rtf/codepage.h"
#include "platform/rtf/reader.h"
#include "platform/rtf/writer.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace rtf {

namespace {

template <typename Text>
bool looksLikeRtf(const Text& t)
{
    qsizetype i = 0;
    while (i < t.size() && (t.at(i) == ' ' || t.at(i) == '\t' || t.at(i) == '\r' || t.at(i) == '\n'))
        ++i;
    return t.mid(i, 5) == "{\\rtf";
}

// Text that is not RTF, as a box shows it: Windows line ends are one break, and control
// characters and object placeholders are not text.
QString cleanPlain(QString s)
{
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(u'\r', u'\n');
    s.remove(QChar::ObjectReplacementCharacter);
    s.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\n' && c != u'\t'; });
    return s;
}

QString decodePlain(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8(bytes);
    return cleanPlain(utf8.hasError() ? decodeCp1252(bytes) : s);
}

// Images live in a document's resources, not in its fragments: copy to `to` those `user` shows.
void copyImages(const QTextDocument& user, const QTextDocument& from, QTextDocument& to)
{
    for (QTextBlock b = user.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QUrl url(f.toImageFormat().name());
            const QVariant v = from.resource(QTextDocument::ImageResource, url);
            if (v.isValid())
                to.addResource(QTextDocument::ImageResource, url, v);
        }
    }
}

// Loading replaces the text and its undo history, as setting a box's whole rich text does.
class Loading {
public:
    explicit Loading(QTextDocument& doc)
        : doc_(doc),
          undo_(doc.isUndoRedoEnabled())
    {
        doc_.setUndoRedoEnabled(false);
        doc_.clear();
    }
    ~Loading() { doc_.setUndoRedoEnabled(undo_); }

private:
    QTextDocument& doc_;
    bool undo_;
};

}  // namespace

void read(const QByteArray& data, QTextDocument& doc)
{
    Loading loading(doc);
    if (!looksLikeRtf(data)) {
        doc.setPlainText(decodePlain(data));
        return;
    }
    Reader(doc, false).run(data);
}

void read(const QString& text, QTextDocument& doc)
{
    Loading loading(doc);
    if (!looksLikeRtf(text)) {
        doc.setPlainText(cleanPlain(text));
        return;
    }
    Reader(doc, true).run(text.toUtf8());
}

void insert(QTextCursor& cursor, const QByteArray& data)
{
    QTextDocument* target = cursor.document();
    QTextDocument part;
    if (target)
        part.setDefaultFont(target->defaultFont());
    read(data, part);
    if (target)
        copyImages(part, part, *target);
    cursor.insertFragment(QTextDocumentFragment(&part));
}

QByteArray write(const QTextDocument& doc)
{
    return Writer(doc).run();
}

QByteArray write(const QTextCursor& selection)
{
    QTextDocument part;
    part.setUndoRedoEnabled(false);
    if (const QTextDocument* source = selection.document()) {
        part.setDefaultFont(source->defaultFont());
        part.setIndentWidth(source->indentWidth());
        if (selection.hasSelection()) {
            QTextCursor(&part).insertFragment(selection.selection());
            copyImages(part, *source, part);
        }
    }
    return Writer(part).run();
}

QString plainText(const QByteArray& data)
{
    QTextDocument doc;
    read(data, doc);
    return doc.toPlainText().remove(QChar::ObjectReplacementCharacter);
}

QString plainText(const QString& text)
{
    QTextDocument doc;
    read(text, doc);
    return doc.toPlainText().remove(QChar::ObjectReplacementCharacter);
}

}  // namespace rtf
