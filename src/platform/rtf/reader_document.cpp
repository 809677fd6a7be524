#include "platform/rtf/reader.h"

#include "platform/rtf/rtf.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>

// The reader's output side: text runs, paragraphs, lists, tables and pictures at the cursor.

namespace rtf {

namespace {

// Adding rows to a Qt table makes the document rescan all its frames and the table rebuild its
// cell grid, so rows are added in growing batches (the spare ones removed when the table ends)
// and a longer run of rows starts a new table: reading stays near linear.
constexpr int MaxRows = 10000;
// Each merge rebuilds the table's cell grid; past this many a table keeps its cells apart.
constexpr size_t MaxSpans = 1000;

// The list and level a paragraph belongs to (\lsN\ilvlN, or an old-style \pn list); 0 for none.
long long listKey(const ParaState& p)
{
    if (p.ls > 0)
        return (static_cast<long long>(p.ls) << 8) | p.ilvl;
    return p.pnStyle != 0 ? (1LL << 40) | p.pnStyle : 0;
}

QTextListFormat::Style styleForLevel(int nfc, const QString& text)
{
    switch (nfc) {
        case 0:
            return QTextListFormat::ListDecimal;
        case 1:
            return QTextListFormat::ListUpperRoman;
        case 2:
            return QTextListFormat::ListLowerRoman;
        case 3:
            return QTextListFormat::ListUpperAlpha;
        case 4:
            return QTextListFormat::ListLowerAlpha;
        case 23:
        case 255:
            break;
        default:
            return QTextListFormat::ListDecimal;
    }
    // The level text starts with its length; the bullet follows.
    const QChar bullet = text.size() > 1 ? text.at(1) : QChar();
    if (bullet == u'o' || bullet == QChar(0x25E6) || bullet == QChar(0x25CB))
        return QTextListFormat::ListCircle;
    if (bullet == QChar(0x25AA) || bullet == QChar(0x25A0) || bullet == QChar(0xF0A7) || bullet == QChar(0xA7))
        return QTextListFormat::ListSquare;
    return QTextListFormat::ListDisc;
}

}  // namespace

QTextCharFormat Reader::formatFor(const CharState& c)
{
    if (haveCached_ && c == cachedChr_)
        return cachedFormat_;
    QTextCharFormat f;
    if (const Font* font = fontFor(c.font); font && !font->name.isEmpty())
        f.setFontFamilies(QStringList{font->name});
    f.setFontPointSize(c.halfPoints / 2.0);
    if (c.bold)
        f.setFontWeight(QFont::Bold);
    if (c.italic)
        f.setFontItalic(true);
    if (c.underline)
        f.setFontUnderline(true);
    if (c.strike)
        f.setFontStrikeOut(true);
    if (c.fg >= 0 && static_cast<size_t>(c.fg) < colors_.size() && colors_[c.fg].isValid())
        f.setForeground(colors_[c.fg]);
    if (c.bg > 0 && static_cast<size_t>(c.bg) < colors_.size() && colors_[c.bg].isValid())
        f.setBackground(colors_[c.bg]);
    if (c.valign == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.valign == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (c.offsetHalfPoints != 0)
        setCharOffset(f, c.offsetHalfPoints * 10);
    if (c.protect)
        setProtected(f, true);
    haveCached_ = true;
    cachedChr_ = c;
    cachedFormat_ = f;
    return f;
}

void Reader::prepareOutput(int codePage)
{
    // Outside tables, a new paragraph's block waits for what follows: a plain paragraph joins the run.
    if (needBlock_ && !table_ && !cur_.para.intbl) {
        if (!blockDeferred_) {
            blockDeferred_ = true;
            blockChr_ = cur_.chr;
        }
    } else {
        ensureBlock();
    }
    if (!(cur_.chr == pendingChr_)) {
        flush();
        pendingChr_ = cur_.chr;
    }
    if (codePage != pendingCp_) {
        flushBytes();
        pendingCp_ = codePage;
    }
}

void Reader::outBytes(std::string_view bytes, int codePage)
{
    if (cur_.chr.hidden)
        return;
    prepareOutput(codePage);
    for (char b : bytes) {
        if (b == '\t') {
            flushBytes();
            pendingText_ += u'\t';
        } else if (static_cast<unsigned char>(b) >= 0x20) {
            pendingBytes_.append(b);
        }
    }
}

void Reader::outChar(QChar c)
{
    if (cur_.chr.hidden)
        return;
    prepareOutput(pendingCp_);
    flushBytes();
    pendingText_ += c;
}

void Reader::flushBytes()
{
    if (pendingBytes_.isEmpty())
        return;
    QString decoded = decoder_.decode(pendingCp_, pendingBytes_);
    pendingBytes_.clear();
    // Decoders give U+001A for a broken multi-byte sequence; no control character is text.
    decoded.removeIf(
        [](QChar c) { return (c.unicode() < 0x20 && c != u'\t') || c == QChar::ObjectReplacementCharacter; });
    decoded.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
    pendingText_ += decoded;
}

void Reader::flush()
{
    flushBytes();
    if (pendingText_.isEmpty())
        return;
    placeDeferredBlock();
    cursor_.insertText(pendingText_, formatFor(pendingChr_));
    pendingText_.clear();
}

// Puts the cursor where the next content of the current paragraph goes: into, across or out
// of a table as the paragraph's \intbl says, and into a new block after a \par.
void Reader::ensureBlock()
{
    placeDeferredBlock();
    flushRun();
    const bool wantTable = cur_.para.intbl;
    if (table_ && !wantTable) {
        flush();
        leaveTable();
    } else if (wantTable && !table_) {
        flush();
        startTable();
    } else if (wantTable && rowEnded_ && row_ + 1 >= MaxRows) {
        flush();
        leaveTable();
        startTable();
    } else if (wantTable && (rowEnded_ || cellAdvance_)) {
        flush();
        advanceCell();
    }
    if (needBlock_) {
        flush();
        cursor_.insertBlock(QTextBlockFormat(), formatFor(cur_.chr));
        needBlock_ = false;
    }
}

// The block that output of the current paragraph asked for, where the paragraph goes (after the run
// of paragraphs before it).
void Reader::placeDeferredBlock()
{
    if (!blockDeferred_)
        return;
    blockDeferred_ = false;
    flushRun();
    cursor_.insertBlock(QTextBlockFormat(), formatFor(blockChr_));
    needBlock_ = false;
}

// A paragraph ending with nothing of it in the document yet and one text run at most, outside tables
// and lists, joins the run of paragraphs before it: the document gets what placing its block, text
// and formats one by one gives.
bool Reader::joinRun()
{
    if (!needBlock_ || table_ || cur_.para.intbl || pendingPageBreak_ || listKey(cur_.para) != 0)
        return false;
    if (!pendingText_.isEmpty() && !(pendingChr_ == cur_.chr))
        return false;  // the block's character format differs from its text's
    for (const QChar c : pendingText_) {
        // What insertText would take for a block break of its own, inside the paragraph's text.
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == QChar::ParagraphSeparator || u == 0xFDD0 || u == 0xFDD1)
            return false;
    }
    if (runBlocks_ > 0 && !(runPara_ == cur_.para && runChr_ == cur_.chr))
        flushRun();
    if (runBlocks_ == 0) {
        runPara_ = cur_.para;
        runChr_ = cur_.chr;
        runText_.clear();
    } else {
        runText_ += QChar::ParagraphSeparator;
    }
    runText_ += pendingText_;
    pendingText_.clear();
    ++runBlocks_;
    blockDeferred_ = false;
    return true;
}

// The run's paragraphs into the document: its first block placed with the run's formats, the others
// made by the paragraph separators of its text, each with the block and character formats before it.
void Reader::flushRun()
{
    if (runBlocks_ == 0)
        return;
    runBlocks_ = 0;
    const QTextCharFormat cf = formatFor(runChr_);
    cursor_.insertBlock(blockFormatFor(runPara_), cf);
    if (!runText_.isEmpty())
        cursor_.insertText(runText_, cf);
    runText_.clear();
}

QTextBlockFormat Reader::blockFormatFor(const ParaState& p)
{
    QTextBlockFormat bf;
    bf.setAlignment(p.align == 1   ? Qt::AlignRight
                    : p.align == 2 ? Qt::AlignHCenter
                    : p.align == 3 ? Qt::AlignJustify
                                   : Qt::AlignLeft);
    // A list item's indentation is its list's; RTF repeats it as \li and \fi for other readers.
    if (listKey(p) == 0) {
        bf.setLeftMargin(p.li / TwipsPerPixel);
        bf.setTextIndent(p.fi / TwipsPerPixel);
    }
    bf.setRightMargin(p.ri / TwipsPerPixel);
    bf.setTopMargin(p.sb / TwipsPerPixel);
    bf.setBottomMargin(p.sa / TwipsPerPixel);
    if (p.sl > 0 && p.slMult)
        bf.setLineHeight(p.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (p.sl < 0)
        bf.setLineHeight(-p.sl / TwipsPerPixel, QTextBlockFormat::FixedHeight);
    else if (p.sl > 0)
        bf.setLineHeight(p.sl / TwipsPerPixel, QTextBlockFormat::MinimumHeight);
    if (!p.tabs.empty())
        bf.setTabPositions(QList<QTextOption::Tab>(p.tabs.begin(), p.tabs.end()));
    if (p.pageBreakBefore || pendingPageBreak_)
        bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    pendingPageBreak_ = false;
    return bf;
}

void Reader::applyBlockFormat()
{
    const ParaState& p = cur_.para;
    cursor_.setBlockFormat(blockFormatFor(p));
    cursor_.setBlockCharFormat(formatFor(cur_.chr));
    addToList(p);
}

// Paragraphs of one list and level join one QTextList, as in the document they number on.
void Reader::addToList(const ParaState& p)
{
    const long long key = listKey(p);
    if (key == 0)
        return;
    if (QTextList* list = lists_[key]) {
        list->add(cursor_.block());
        return;
    }
    QTextListFormat::Style style = static_cast<QTextListFormat::Style>(p.pnStyle);
    if (p.ls > 0) {
        style = QTextListFormat::ListDisc;
        const auto ov = overrides_.find(p.ls);
        const auto def = listDefs_.find(ov != overrides_.end() ? ov->second : -1);
        if (def != listDefs_.end() && static_cast<size_t>(p.ilvl) < def->second.size())
            style = styleForLevel(def->second[p.ilvl].nfc, def->second[p.ilvl].text);
    }
    QTextListFormat lf;
    lf.setStyle(style);
    lf.setIndent(p.ilvl + 1);
    lists_[key] = cursor_.createList(lf);
}

void Reader::endParagraph()
{
    flushBytes();
    if (joinRun())
        return;
    flush();
    ensureBlock();
    applyBlockFormat();
    needBlock_ = true;
}

void Reader::pageBreak()
{
    if (table_ || cur_.para.intbl)
        return;
    flush();
    ensureBlock();
    if (cursor_.block().length() > 1) {
        applyBlockFormat();
        needBlock_ = true;
    }
    pendingPageBreak_ = true;
}

void Reader::startTable()
{
    QTextTableFormat tf;
    tf.setCellSpacing(0);
    tf.setCellPadding(2);
    tf.setBorderCollapse(true);
    tf.setBorder(rowBorders_ ? 1 : 0);
    const int columns = std::max(1, static_cast<int>(cellx_.size()));
    table_ = cursor_.insertTable(1, columns, tf);
    spans_.clear();
    openVSpans_.clear();
    row_ = col_ = 0;
    rowEnded_ = cellAdvance_ = false;
    needBlock_ = false;
    applyRowDefinition();
}

void Reader::trimTable()
{
    if (table_ && table_->rows() > row_ + 1)
        table_->removeRows(row_ + 1, table_->rows() - row_ - 1);
    mergeSpans();
}

void Reader::leaveTable()
{
    trimTable();
    cursor_.setPosition(table_->lastPosition() + 1);
    table_ = nullptr;
    rowEnded_ = cellAdvance_ = false;
    needBlock_ = false;
}

void Reader::advanceCell()
{
    if (rowEnded_) {
        if (row_ + 1 >= table_->rows())
            table_->appendRows(std::clamp(table_->rows(), 1, 1024));
        ++row_;
        col_ = 0;
    } else if (col_ + 1 < table_->columns()) {
        ++col_;
    } else if (table_->columns() < MaxColumns) {
        table_->appendColumns(1);
        ++col_;
    } else {
        // More cells than a table may have: the rest joins the last cell as paragraphs.
        cellAdvance_ = false;
        cursor_ = table_->cellAt(row_, col_).lastCursorPosition();
        needBlock_ = true;
        return;
    }
    rowEnded_ = cellAdvance_ = false;
    cursor_ = table_->cellAt(row_, col_).firstCursorPosition();
    needBlock_ = false;
}

void Reader::cellEnd()
{
    if (!cur_.para.intbl) {
        endParagraph();
        return;
    }
    flush();
    ensureBlock();
    applyBlockFormat();
    cellAdvance_ = true;
}

void Reader::rowEnd()
{
    flush();
    if (!table_)
        return;
    if (row_ == 0)
        applyRowDefinition();
    collectSpans();
    cellAdvance_ = false;
    needBlock_ = false;
    rowEnded_ = true;
}

// Column widths and borders come from the row definition (\trowd ... \cellxN), right edges in twips.
void Reader::applyRowDefinition()
{
    if (!table_)
        return;
    QTextTableFormat tf = table_->format();
    if (!cellx_.empty()) {
        QList<QTextLength> widths;
        int left = 0;
        for (int i = 0; i < table_->columns(); ++i) {
            if (static_cast<size_t>(i) < cellx_.size() && cellx_[i] > left) {
                widths.append(QTextLength(QTextLength::FixedLength, (cellx_[i] - left) / TwipsPerPixel));
                left = cellx_[i];
            } else {
                widths.append(QTextLength(QTextLength::VariableLength, 0));
            }
        }
        tf.setColumnWidthConstraints(widths);
    }
    tf.setBorder(rowBorders_ ? 1 : 0);
    table_->setFormat(tf);
}

// Merged cells as the row definition marks them (\clmgf/\clmrg across, \clvmgf/\clvmrg down),
// the k-th cell of a row standing in column k. They are merged once the table is complete.
void Reader::collectSpans()
{
    for (size_t c = 0; c < cellMerge_.size(); ++c) {
        const unsigned char m = cellMerge_[c];
        const int col = static_cast<int>(c);
        if (m & MergeNext)
            continue;  // covered by the span that starts to its left
        const auto open = openVSpans_.find(col);
        if ((m & VMergeNext) && open != openVSpans_.end()) {
            spans_[open->second].rows = row_ - spans_[open->second].row + 1;
            continue;
        }
        if (open != openVSpans_.end())
            openVSpans_.erase(open);
        int cols = 1;
        while ((m & MergeFirst) && c + cols < cellMerge_.size() && (cellMerge_[c + cols] & MergeNext))
            ++cols;
        if ((cols > 1 || (m & VMergeFirst)) && spans_.size() < MaxSpans) {
            spans_.push_back({row_, col, 1, cols});
            if (m & VMergeFirst)
                openVSpans_[col] = spans_.size() - 1;
        }
    }
}

void Reader::mergeSpans()
{
    if (!table_)
        return;
    for (const Span& s : spans_) {
        if (s.row + s.rows <= table_->rows() && s.col + s.cols <= table_->columns() && (s.rows > 1 || s.cols > 1))
            table_->mergeCells(s.row, s.col, s.rows, s.cols);
    }
    spans_.clear();
    openVSpans_.clear();
}

void Reader::insertPicture()
{
    QByteArray& data = pict_.data;
    const bool png = data.startsWith("\x89PNG");
    const bool jpeg = data.startsWith("\xFF\xD8");
    if (!png && !jpeg)
        return;
    QBuffer buffer(&data);
    QImageReader image(&buffer);
    const QSize size = image.size();
    if (!size.isValid() || size.isEmpty())
        return;
    auto extent = [](int goal, int pixels, int scale) {
        const double twipsWide = goal > 0 ? goal : pixels * TwipsPerPixel;
        const double scaled = twipsWide * (scale > 0 ? std::min(scale, 1000) : 100) / 100.0;
        return std::clamp(scaled / TwipsPerPixel, 1.0, 20000.0);
    };
    const QString name = QStringLiteral("rtfimg:") +
                         QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
    doc_.addResource(QTextDocument::ImageResource, QUrl(name), data);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(extent(pict_.goalw, size.width(), pict_.scalex));
    f.setHeight(extent(pict_.goalh, size.height(), pict_.scaley));
    prepareOutput(pendingCp_);
    flush();
    placeDeferredBlock();
    cursor_.insertImage(f);
}

void Reader::finish()
{
    flush();
    placeDeferredBlock();
    flushRun();
    trimTable();
    if (!needBlock_ && !rowEnded_ && !cellAdvance_)
        applyBlockFormat();
}

}  // namespace rtf
