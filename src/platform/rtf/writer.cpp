#include "platform/rtf/writer.h"

#include "platform/rtf/codepage.h"
#include "platform/rtf/rtf.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <algorithm>

namespace rtf {

namespace {

constexpr double TwipsPerPixel = 15.0;
// Text width of an A4 page with 2 cm margins, shared out among columns that have no fixed width.
constexpr int TableWidthTwips = 9638;

int px2tw(double px)
{
    return qRound(px * TwipsPerPixel);
}

int levelNfc(QTextListFormat::Style style)
{
    switch (style) {
        case QTextListFormat::ListDecimal:
            return 0;
        case QTextListFormat::ListUpperRoman:
            return 1;
        case QTextListFormat::ListLowerRoman:
            return 2;
        case QTextListFormat::ListUpperAlpha:
            return 3;
        case QTextListFormat::ListLowerAlpha:
            return 4;
        default:
            return 23;
    }
}

const char* bulletText(QTextListFormat::Style style)
{
    switch (style) {
        case QTextListFormat::ListCircle:
            return "\\u9702?";
        case QTextListFormat::ListSquare:
            return "\\u9642?";
        default:
            return "\\u8226?";
    }
}

}  // namespace

Writer::Writer(const QTextDocument& doc)
    : doc_(doc)
{
    const QFont f = doc.defaultFont();
    defaultFamily_ = f.family();
    defaultPoints_ = f.pointSizeF() > 0 ? f.pointSizeF() : 12.0;
    defaultBold_ = f.bold();
    defaultItalic_ = f.italic();
    fonts_.append(defaultFamily_);
}

QByteArray Writer::run()
{
    writeFrame(doc_.rootFrame());
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < fonts_.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        out += escaped(QString(fonts_.at(i)).remove(u';')) + ";}";  // ';' ends a name in the table
    }
    out += "}\n{\\colortbl ;";
    for (const QRgb c : colors_)
        out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue" +
               QByteArray::number(qBlue(c)) + ";";
    out += "}\n";
    out += listTables();
    out += "\\viewkind4\n";
    out += body_;
    out += "}\n";
    return out;
}

int Writer::fontIndex(const QString& family)
{
    const int i = static_cast<int>(fonts_.indexOf(family));
    if (i >= 0)
        return i;
    fonts_.append(family);
    return static_cast<int>(fonts_.size()) - 1;
}

int Writer::colorIndex(const QColor& color)
{
    const QRgb rgb = color.rgb() | 0xFF000000u;
    const int i = static_cast<int>(colors_.indexOf(rgb));
    if (i >= 0)
        return i + 1;
    colors_.append(rgb);
    return static_cast<int>(colors_.size());
}

Writer::RunFormat Writer::runFormat(const QTextCharFormat& f)
{
    RunFormat r;
    QString family;
    const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty())
        family = families.first();
    if (family.isEmpty())
        family = f.property(QTextFormat::FontFamily).toString();
    r.font = fontIndex(family.isEmpty() ? defaultFamily_ : family);
    double points = defaultPoints_;
    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0) {
        points = f.fontPointSize();
    } else if (f.hasProperty(QTextFormat::FontSizeAdjustment)) {
        // Text pasted from HTML sizes headings relative to the document's font, as Qt draws them.
        constexpr double scale[] = {0.7, 0.8, 1.0, 1.2, 1.5, 2.0, 2.4};
        points = defaultPoints_ * scale[std::clamp(f.intProperty(QTextFormat::FontSizeAdjustment) + 2, 0, 6)];
    }
    r.halfPoints = std::clamp(qRound(points * 2), 2, 3276);
    r.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : defaultBold_;
    r.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : defaultItalic_;
    r.underline = f.fontUnderline();
    r.strike = f.fontStrikeOut();
    r.protect = isProtected(f);
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        r.fg = colorIndex(f.foreground().color());
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        r.bg = colorIndex(f.background().color());
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        r.valign = 1;
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        r.valign = 2;
    r.offsetHalfPoints = std::clamp(charOffset(f) / 10, -1000, 1000);
    return r;
}

// Writes only what changed since the previous run. The colour word always comes first and is
// followed by the run's font word, so a colour switch in stored text reads "\cfN\..." up to one
// blank: text searches over the markup rely on that shape.
void Writer::switchTo(const RunFormat& r)
{
    QByteArray w;
    auto num = [](int v) { return QByteArray::number(v); };
    if (r.fg != current_.fg)
        w += "\\cf" + num(r.fg) + "\\f" + num(r.font);
    else if (r.font != current_.font)
        w += "\\f" + num(r.font);
    if (r.bg != current_.bg)
        w += "\\highlight" + num(r.bg);
    if (r.halfPoints != current_.halfPoints)
        w += "\\fs" + num(r.halfPoints);
    if (r.bold != current_.bold)
        w += r.bold ? "\\b" : "\\b0";
    if (r.italic != current_.italic)
        w += r.italic ? "\\i" : "\\i0";
    if (r.underline != current_.underline)
        w += r.underline ? "\\ul" : "\\ulnone";
    if (r.strike != current_.strike)
        w += r.strike ? "\\strike" : "\\strike0";
    if (r.valign != current_.valign)
        w += r.valign == 1 ? "\\super" : r.valign == 2 ? "\\sub" : "\\nosupersub";
    if (r.offsetHalfPoints != current_.offsetHalfPoints)
        w += r.offsetHalfPoints >= 0 ? "\\up" + num(r.offsetHalfPoints) : "\\dn" + num(-r.offsetHalfPoints);
    if (r.protect != current_.protect)
        w += r.protect ? "\\protect" : "\\protect0";
    current_ = r;
    if (!w.isEmpty())
        body_ += w + ' ';
}

QByteArray Writer::escaped(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
            case u'\\':
                out += "\\\\";
                continue;
            case u'{':
                out += "\\{";
                continue;
            case u'}':
                out += "\\}";
                continue;
            case u'\t':
                out += "\\tab ";
                continue;
            case 0x2028:
                out += "\\line ";
                continue;
            case 0x00A0:
                out += "\\~";
                continue;
            case 0x00AD:
                out += "\\-";
                continue;
            case 0x2011:
                out += "\\_";
                continue;
            case QChar::ObjectReplacementCharacter:
            case QChar::ParagraphSeparator:
                continue;
            default:
                break;
        }
        if (c < 0x20)
            continue;
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const int b = cp1252Byte(c);
        if (b >= 0) {
            out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
        } else {
            // \uN takes a signed 16-bit number; each half of a surrogate pair is written alone.
            out += "\\u" + QByteArray::number(static_cast<qint16>(c)) + '?';
        }
    }
    return out;
}

void Writer::writeFrame(QTextFrame* frame)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(child))
                writeTable(table);
            else
                writeFrame(child);
        } else {
            writeBlock(it.currentBlock(), false, "\\par\n");
        }
    }
}

void Writer::writeBlock(const QTextBlock& block, bool inTable, const char* terminator)
{
    body_ += "\\pard";
    if (inTable)
        body_ += "\\intbl";
    writeParagraphProps(block);
    body_ += ' ';
    if (QTextList* list = block.textList()) {
        const QTextListFormat::Style style = list->format().style();
        body_ += "{\\listtext ";
        body_ += levelNfc(style) == 23 ? QByteArray(bulletText(style)) : escaped(list->itemText(block));
        body_ += "\\tab}";
    }
    bool empty = true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const QTextCharFormat f = frag.charFormat();
        if (f.isImageFormat()) {
            for (int i = 0; i < frag.length(); ++i)
                writeImage(f.toImageFormat());
        } else {
            switchTo(runFormat(f));
            body_ += escaped(frag.text());
        }
        empty = false;
    }
    if (empty)
        switchTo(runFormat(block.charFormat()));
    body_ += terminator;
}

void Writer::writeParagraphProps(const QTextBlock& block)
{
    const QTextBlockFormat bf = block.blockFormat();
    const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        body_ += "\\qc";
    else if (a & Qt::AlignJustify)
        body_ += "\\qj";
    else if (a & Qt::AlignRight)
        body_ += "\\qr";
    auto word = [this](const char* w, int v) {
        if (v != 0)
            body_ += w + QByteArray::number(v);
    };
    if (QTextList* list = block.textList()) {
        const int level = std::clamp(list->format().indent() - 1, 0, 8);
        body_ += "\\ls" + QByteArray::number(listIndex(list)) + "\\ilvl" + QByteArray::number(level);
        body_ += "\\fi-360\\li" + QByteArray::number(720 * (level + 1));
    } else {
        word("\\li", px2tw(bf.leftMargin() + bf.indent() * doc_.indentWidth()));
        word("\\fi", px2tw(bf.textIndent()));
    }
    word("\\ri", px2tw(bf.rightMargin()));
    word("\\sb", px2tw(bf.topMargin()));
    word("\\sa", px2tw(bf.bottomMargin()));
    switch (bf.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            if (qRound(bf.lineHeight()) != 100)
                body_ += "\\sl" + QByteArray::number(qRound(bf.lineHeight() * 240 / 100)) + "\\slmult1";
            break;
        case QTextBlockFormat::FixedHeight:
            body_ += "\\sl-" + QByteArray::number(px2tw(bf.lineHeight())) + "\\slmult0";
            break;
        case QTextBlockFormat::MinimumHeight:
            body_ += "\\sl" + QByteArray::number(px2tw(bf.lineHeight())) + "\\slmult0";
            break;
        default:
            break;
    }
    for (const QTextOption::Tab& tab : bf.tabPositions()) {
        if (tab.type == QTextOption::RightTab)
            body_ += "\\tqr";
        else if (tab.type == QTextOption::CenterTab)
            body_ += "\\tqc";
        else if (tab.type == QTextOption::DelimiterTab)
            body_ += "\\tqdec";
        body_ += "\\tx" + QByteArray::number(px2tw(tab.position));
    }
    if ((bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) || pageBreakNext_)
        body_ += "\\pagebb";
    pageBreakNext_ = bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter;
}

void Writer::writeTable(QTextTable* table)
{
    const QTextTableFormat tf = table->format();
    const int columns = table->columns();
    const QList<QTextLength> constraints = tf.columnWidthConstraints();
    std::vector<int> widths(columns, 0);
    int fixed = 0, variable = 0;
    for (int c = 0; c < columns; ++c) {
        const QTextLength l = c < constraints.size() ? constraints.at(c) : QTextLength();
        if (l.type() == QTextLength::FixedLength)
            widths[c] = px2tw(l.rawValue());
        else if (l.type() == QTextLength::PercentageLength)
            widths[c] = qRound(TableWidthTwips * l.rawValue() / 100.0);
        fixed += widths[c];
        variable += widths[c] <= 0 ? 1 : 0;
    }
    for (int& w : widths)
        if (w <= 0)
            w = std::max(TableWidthTwips - fixed, 300 * variable) / std::max(variable, 1);

    const bool borders = tf.border() > 0;
    for (int r = 0; r < table->rows(); ++r) {
        body_ += "\\trowd\\trgaph108\\trleft0";
        int edge = 0;
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() == r && cell.column() == c) {
                if (cell.columnSpan() > 1)
                    body_ += "\\clmgf";
                if (cell.rowSpan() > 1)
                    body_ += "\\clvmgf";
            } else {
                if (cell.row() < r)
                    body_ += "\\clvmrg";
                if (cell.column() < c)
                    body_ += "\\clmrg";
            }
            if (borders)
                body_ +=
                    "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                    "\\clbrdrr\\brdrs\\brdrw10";
            edge += widths[c];
            body_ += "\\cellx" + QByteArray::number(edge);
        }
        body_ += '\n';
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c) {
                body_ += "\\pard\\intbl \\cell\n";  // covered by a merged cell: an empty cell marked merged
                continue;
            }
            // Blocks of a nested table are written as paragraphs of this cell.
            const QTextBlock last = cell.lastCursorPosition().block();
            for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid(); b = b.next()) {
                const bool isLast = b == last;
                writeBlock(b, true, isLast ? "\\cell\n" : "\\par\n");
                if (isLast)
                    break;
            }
        }
        body_ += "\\row\n";
    }
}

void Writer::writeImage(const QTextImageFormat& f)
{
    const QVariant v = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
    QByteArray data;
    bool jpeg = false;
    if (v.userType() == QMetaType::QByteArray) {
        data = v.toByteArray();
        jpeg = data.startsWith("\xFF\xD8");
        if (!jpeg && !data.startsWith("\x89PNG"))
            data.clear();
    }
    if (data.isEmpty()) {
        QImage image;
        if (v.userType() == QMetaType::QImage)
            image = v.value<QImage>();
        else if (v.userType() == QMetaType::QPixmap)
            image = v.value<QPixmap>().toImage();
        else if (v.userType() == QMetaType::QByteArray)
            image.loadFromData(v.toByteArray());
        if (image.isNull())
            return;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    const QSize px = reader.size();
    if (!px.isValid() || px.isEmpty())
        return;
    double w = f.width() > 0 ? f.width() : 0;
    double h = f.height() > 0 ? f.height() : 0;
    if (w <= 0 && h <= 0) {
        w = px.width();
        h = px.height();
    } else if (w <= 0) {
        w = h * px.width() / px.height();
    } else if (h <= 0) {
        h = w * px.height() / px.width();
    }
    body_ += jpeg ? "{\\pict\\jpegblip" : "{\\pict\\pngblip";
    body_ += "\\picw" + QByteArray::number(px.width()) + "\\pich" + QByteArray::number(px.height());
    body_ += "\\picwgoal" + QByteArray::number(px2tw(w)) + "\\pichgoal" + QByteArray::number(px2tw(h)) + '\n';
    const QByteArray hex = data.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128)
        body_ += hex.mid(i, 128) + '\n';
    body_ += '}';
}

int Writer::listIndex(QTextList* list)
{
    const auto [it, added] = listIndexes_.try_emplace(list, static_cast<int>(lists_.size()) + 1);
    if (added)
        lists_.push_back(list);
    return it->second;
}

// One RTF list per QTextList; a paragraph's level is its list's indent, so nesting survives a
// round trip. The levels up to that one are written, all in the list's style.
QByteArray Writer::listTables() const
{
    if (lists_.empty())
        return {};
    QByteArray t = "{\\*\\listtable\n";
    QByteArray o = "{\\*\\listoverridetable";
    for (size_t i = 0; i < lists_.size(); ++i) {
        const QByteArray id = QByteArray::number(static_cast<int>(i) + 1);
        const QTextListFormat::Style style = lists_[i] ? lists_[i]->format().style() : QTextListFormat::ListDisc;
        const int levels = lists_[i] ? std::clamp(lists_[i]->format().indent(), 1, 9) : 1;
        const QByteArray nfc = QByteArray::number(levelNfc(style));
        t += "{\\list\\listtemplateid" + id;
        for (int k = 0; k < levels; ++k) {
            t += "{\\listlevel\\levelnfc" + nfc + "\\levelnfcn" + nfc +
                 "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1";
            if (levelNfc(style) == 23)
                t += "{\\leveltext\\'01" + QByteArray(bulletText(style)) + ";}{\\levelnumbers;}";
            else
                t += "{\\leveltext\\'02\\'0" + QByteArray::number(k) + ".;}{\\levelnumbers\\'01;}";
            t += "\\fi-360\\li" + QByteArray::number(720 * (k + 1)) + "\\lin" + QByteArray::number(720 * (k + 1)) + "}";
        }
        t += "{\\listname ;}\\listid" + id + "}\n";
        o += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}";
    }
    return t + "}\n" + o + "}\n";
}

}  // namespace rtf
