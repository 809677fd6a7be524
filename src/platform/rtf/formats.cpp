#include "platform/rtf/rtf.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace rtf {

int charOffset(const QTextCharFormat& format)
{
    return format.intProperty(CharOffsetProperty);
}

void setCharOffset(QTextCharFormat& format, int twips)
{
    // Zero is set, not cleared, so that merging the format into a selection resets an offset.
    format.setProperty(CharOffsetProperty, twips);
    const double size = format.fontPointSize() > 0 ? format.fontPointSize() : 12.0;
    format.setBaselineOffset(twips / 20.0 / size * 100.0);
}

bool isProtected(const QTextCharFormat& format)
{
    return format.boolProperty(ProtectedProperty);
}

void setProtected(QTextCharFormat& format, bool on)
{
    format.setProperty(ProtectedProperty, on);
}

quint32 toColorRef(const QColor& color)
{
    return static_cast<quint32>(color.red()) | (static_cast<quint32>(color.green()) << 8) |
           (static_cast<quint32>(color.blue()) << 16);
}

QColor fromColorRef(quint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

namespace {

template <typename T>
void meet(std::optional<T>& into, const T& value, bool first)
{
    if (first)
        into = value;
    else if (into && *into != value)
        into.reset();
}

void meetFormat(SelectionFormat& s, const QTextCharFormat& f, const QFont& base, bool first)
{
    const QFont font = f.font().resolve(base);
    const QStringList families = f.fontFamilies().toStringList();
    meet(s.fontName, families.isEmpty() ? font.family() : families.first(), first);
    meet(s.fontSize, f.fontPointSize() > 0 ? f.fontPointSize() : base.pointSizeF(), first);
    meet(s.bold, f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : base.bold(), first);
    meet(s.italic, f.fontItalic(), first);
    meet(s.underline, f.fontUnderline(), first);
    meet(s.strike, f.fontStrikeOut(), first);
    meet(s.protect, isProtected(f), first);
    const QBrush fg = f.foreground();
    meet(s.color, fg.style() == Qt::NoBrush ? quint32(0) : toColorRef(fg.color()), first);
    meet(s.charOffset, charOffset(f), first);
}

}  // namespace

SelectionFormat selectionFormat(const QTextCursor& cursor)
{
    SelectionFormat s;
    const QTextDocument* doc = cursor.document();
    const QFont base = doc ? doc->defaultFont() : QFont();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    if (!cursor.hasSelection()) {
        meetFormat(s, cursor.charFormat(), base, true);
    } else {
        bool first = true;
        for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() <= end; b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                if (frag.position() + frag.length() <= start || frag.position() >= end)
                    continue;
                meetFormat(s, frag.charFormat(), base, first);
                first = false;
            }
        }
        if (first)
            meetFormat(s, cursor.charFormat(), base, true);
    }
    bool firstBlock = true;
    for (QTextBlock b = doc ? doc->findBlock(start) : QTextBlock(); b.isValid() && b.position() <= end; b = b.next()) {
        meet(s.alignment, b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, firstBlock);
        firstBlock = false;
        if (!cursor.hasSelection())
            break;
    }
    return s;
}

}  // namespace rtf
