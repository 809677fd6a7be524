#pragma once

// A readable account of a QTextDocument's text and formatting, so that two documents can be
// compared with one EXPECT_EQ and a failure shows where they part.

#include "platform/rtf/rtf.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <string>

namespace rtf_test {

inline QString colorText(const QBrush& b)
{
    return b.style() == Qt::NoBrush ? QStringLiteral("-") : b.color().name();
}

inline QString runText(const QTextDocument& doc, const QTextCharFormat& f)
{
    const QFont base = doc.defaultFont();
    const QStringList fam = f.fontFamilies().toStringList();
    const bool bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : base.bold();
    return QStringLiteral("%1 %2pt%3%4%5%6 fg=%7 bg=%8 va=%9 up=%10%11")
        .arg(fam.isEmpty() ? base.family() : fam.first())
        .arg(f.fontPointSize() > 0 ? f.fontPointSize() : base.pointSizeF())
        .arg(bold ? " b" : "")
        .arg(f.fontItalic() ? " i" : "")
        .arg(f.fontUnderline() ? " u" : "")
        .arg(f.fontStrikeOut() ? " s" : "")
        .arg(colorText(f.foreground()))
        .arg(colorText(f.background()))
        .arg(int(f.verticalAlignment()))
        .arg(rtf::charOffset(f))
        .arg(rtf::isProtected(f) ? " protected" : "");
}

// The size an image is shown at: a missing side follows the picture's own proportions.
inline QString imageText(const QTextDocument& doc, const QTextImageFormat& f)
{
    QImage img;
    const QVariant v = doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
    if (v.userType() == QMetaType::QImage)
        img = v.value<QImage>();
    else
        img.loadFromData(v.toByteArray());
    double w = f.width(), h = f.height();
    if (w <= 0 && h <= 0) {
        w = img.width();
        h = img.height();
    } else if (w <= 0) {
        w = h * img.width() / std::max(1, img.height());
    } else if (h <= 0) {
        h = w * img.height() / std::max(1, img.width());
    }
    return QStringLiteral("[image %1x%2 shown %3x%4 key=%5]")
        .arg(img.width())
        .arg(img.height())
        .arg(w)
        .arg(h)
        .arg(img.isNull() ? 0 : img.convertToFormat(QImage::Format_RGB32).pixel(1, 1));
}

inline QString blockText(const QTextDocument& doc, const QTextBlock& b)
{
    const QTextBlockFormat bf = b.blockFormat();
    QString s;
    if (QTextTable* t = QTextCursor(b).currentTable()) {
        const QTextTableCell c = t->cellAt(b.position());
        s += QStringLiteral("cell(%1,%2 span %3x%4 of %5x%6 border=%7) ")
                 .arg(c.row())
                 .arg(c.column())
                 .arg(c.rowSpan())
                 .arg(c.columnSpan())
                 .arg(t->rows())
                 .arg(t->columns())
                 .arg(t->format().border());
    }
    if (QTextList* l = b.textList())
        s += QStringLiteral("list(style=%1 indent=%2) ").arg(int(l->format().style())).arg(l->format().indent());
    s += QStringLiteral("align=%1 li=%2 fi=%3 ri=%4 sb=%5 sa=%6 lh=%7/%8 brk=%9")
             .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask))
             .arg(bf.leftMargin() + bf.indent() * doc.indentWidth())
             .arg(bf.textIndent())
             .arg(bf.rightMargin())
             .arg(bf.topMargin())
             .arg(bf.bottomMargin())
             .arg(bf.lineHeightType())
             .arg(bf.lineHeight())
             .arg(int(bf.pageBreakPolicy()));
    for (const QTextOption::Tab& t : bf.tabPositions())
        s += QStringLiteral(" tab%1@%2").arg(int(t.type)).arg(t.position);
    s += '\n';
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.charFormat().isImageFormat())
            s += "  " + imageText(doc, f.charFormat().toImageFormat()) + '\n';
        else
            s += "  \"" + f.text() + "\" " + runText(doc, f.charFormat()) + '\n';
    }
    return s;
}

inline std::string describe(const QTextDocument& doc)
{
    QString s;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        s += blockText(doc, b);
    return s.toStdString();
}

}  // namespace rtf_test
