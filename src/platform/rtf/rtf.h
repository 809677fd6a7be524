#pragma once

// RTF reader and writer over QTextDocument: the rich text of every rich-text box of the
// program (whole-document and selection RTF, plain text, selection formatting).

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QTextFormat>

#include <optional>

class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace rtf {

// Replaces the content of doc with the RTF in data. Malformed input (unbalanced braces, a
// truncated file, absurd numbers, deep nesting) gives what could be read, never an exception.
// Input that does not start with "{\rtf" is loaded as plain text, as a rich-text box does.
void read(const QByteArray& data, QTextDocument& doc);
// The same for RTF held as text (a stored value): characters beyond ASCII are taken as they
// stand instead of through the document's code page.
void read(const QString& text, QTextDocument& doc);

// Replaces the cursor's selection with the RTF in data, with its own formatting.
void insert(QTextCursor& cursor, const QByteArray& data);

// The document as RTF (Windows-1252 with \uN for other characters, ASCII only).
QByteArray write(const QTextDocument& doc);
// The cursor's selection as RTF; an empty selection gives an empty document.
QByteArray write(const QTextCursor& selection);

// The visible text of an RTF (or plain) text: paragraphs and table cells separated by '\n'.
QString plainText(const QByteArray& data);
QString plainText(const QString& text);

// Character properties Qt has no member for, kept in the format so they survive a round trip.
enum Property {
    CharOffsetProperty = QTextFormat::UserProperty + 0x5200,  // twips, positive raises
    ProtectedProperty,
};
int charOffset(const QTextCharFormat& format);
// Also sets Qt's baseline offset for display, relative to the format's font size.
void setCharOffset(QTextCharFormat& format, int twips);
bool isProtected(const QTextCharFormat& format);
void setProtected(QTextCharFormat& format, bool on);

// Windows colour values hold red in the lowest byte, then green, then blue.
quint32 toColorRef(const QColor& color);
QColor fromColorRef(quint32 value);

// Formatting of a selection as a rich-text box reports it: a property that is not the same
// over the whole selection is empty. With no selection, the format at the caret.
struct SelectionFormat {
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<bool> bold, italic, underline, strike, protect;
    std::optional<quint32> color;  // automatic colour reports as black
    std::optional<int> charOffset;
    std::optional<Qt::Alignment> alignment;
};
SelectionFormat selectionFormat(const QTextCursor& cursor);

}  // namespace rtf
