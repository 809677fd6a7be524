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

namespace rtf {

namespace {

// Deeper groups than this are read past without their content: no real document nests so far,
// and the state stack stays bounded whatever the input.
constexpr int MaxDepth = 200;
constexpr int MaxColumns = 63;
// Adding rows to a Qt table makes the document rescan all its frames and the table rebuild its
// cell grid, so rows are added in growing batches (the spare ones removed when the table ends)
// and a longer run of rows starts a new table: reading stays near linear.
constexpr int MaxRows = 10000;
constexpr int MaxTabs = 64;
constexpr int MaxTwips = 31680;  // 22 inches, the widest page RTF readers accept
constexpr double TwipsPerPixel = 15.0;

int toggle(const Token& t) { return !t.hasParam || t.param != 0; }
int twips(const Token& t) { return std::clamp(t.param, -MaxTwips, MaxTwips); }

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QTextListFormat::Style styleForLevel(int nfc, const QString& text)
{
    switch (nfc) {
    case 0: return QTextListFormat::ListDecimal;
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    case 23:
    case 255: break;
    default: return QTextListFormat::ListDecimal;
    }
    // The level text starts with its length; the bullet follows.
    const QChar bullet = text.size() > 1 ? text.at(1) : QChar();
    if (bullet == u'o' || bullet == QChar(0x25E6) || bullet == QChar(0x25CB))
        return QTextListFormat::ListCircle;
    if (bullet == QChar(0x25AA) || bullet == QChar(0x25A0) || bullet == QChar(0xF0A7) || bullet == QChar(0xA7))
        return QTextListFormat::ListSquare;
    return QTextListFormat::ListDisc;
}

}

Reader::Reader(QTextDocument& doc, bool rawUtf8) : doc_(doc), cursor_(&doc), rawUtf8_(rawUtf8) {}

void Reader::run(const QByteArray& data)
{
    Lexer lex(data);
    while (!done_) {
        const Token t = lex.next();
        if (t.kind == Token::End)
            break;
        dispatch(lex, t);
    }
    finish();
}

void Reader::dispatch(Lexer& lex, const Token& t)
{
    if (t.kind == Token::GroupOpen) {
        openGroup();
        return;
    }
    if (t.kind == Token::GroupClose) {
        closeGroup();
        return;
    }
    if (overflow_ > 0 || stack_.empty())
        return;  // too deep, or before the document's own group
    if (ucSkip_ > 0) {
        // The fallback after \uN: a byte, an escape or a control word each count as one.
        if (t.kind == Token::Text) {
            const size_t n = std::min<size_t>(ucSkip_, t.word.size());
            ucSkip_ -= static_cast<int>(n);
            if (n < t.word.size())
                text(t.word.substr(n), false);
            return;
        }
        if (t.kind == Token::Word && keyword(t.word) == Kw::Bin)
            lex.take(t.param);
        --ucSkip_;
        return;
    }
    if (t.kind != Token::Word && !(t.kind == Token::Symbol && t.symbol == '*'))
        starPending_ = false;
    switch (t.kind) {
    case Token::Word: word(lex, t); break;
    case Token::Symbol: symbol(t.symbol); break;
    case Token::Hex: {
        const char b = static_cast<char>(t.byte);
        text(std::string_view(&b, 1), true);
        break;
    }
    case Token::Text: text(t.word, false); break;
    default: break;
    }
}

void Reader::openGroup()
{
    ucSkip_ = 0;
    starPending_ = false;
    if (overflow_ > 0 || stack_.size() >= MaxDepth) {
        ++overflow_;
        return;
    }
    stack_.push_back(cur_);
    cur_.ownsDest = false;
}

void Reader::closeGroup()
{
    ucSkip_ = 0;
    starPending_ = false;
    if (overflow_ > 0) {
        --overflow_;
        return;
    }
    if (stack_.empty()) {
        done_ = true;
        return;
    }
    const State closing = std::move(cur_);
    cur_ = std::move(stack_.back());
    stack_.pop_back();
    if (closing.ownsDest)
        endDest(closing);
    if (stack_.empty())
        done_ = true;  // the document's own group has ended; what follows is not RTF
}

void Reader::startDest(Dest d)
{
    cur_.dest = d;
    cur_.ownsDest = true;
    switch (d) {
    case Dest::FontTable: fontId_ = -1; fontName_.clear(); fontBytes_.clear(); break;
    case Dest::ColorTable: colors_.clear(); red_ = green_ = blue_ = 0; colorSet_ = false; break;
    case Dest::Pict: pict_ = Picture{}; break;
    case Dest::List: listLevels_.clear(); listId_ = 0; break;
    case Dest::ListLevel: level_ = Level{}; break;
    case Dest::LevelText: level_.text.clear(); break;
    case Dest::ListOverride: overrideLs_ = 0; overrideListId_ = 0; break;
    case Dest::Pn: pnStyle_ = 0; break;
    default: break;
    }
}

void Reader::endDest(const State& closing)
{
    switch (closing.dest) {
    case Dest::FontTable: finishFont(); break;
    case Dest::Pict:
        if (cur_.dest == Dest::Normal && !cur_.chr.hidden)
            insertPicture();
        break;
    case Dest::ListLevel:
        if (listLevels_.size() < 9)
            listLevels_.push_back(level_);
        break;
    case Dest::List: listDefs_[listId_] = listLevels_; break;
    case Dest::ListOverride: overrides_[overrideLs_] = overrideListId_; break;
    case Dest::Pn: cur_.para.pnStyle = pnStyle_; break;
    default: break;
    }
}

void Reader::word(Lexer& lex, const Token& t)
{
    const Kw kw = keyword(t.word);
    if (starPending_) {
        starPending_ = false;
        if (!destinationWord(kw))
            startDest(Dest::Skip);  // an ignorable destination this reader does not know
        return;
    }
    if (kw == Kw::Bin) {
        const std::string_view raw = lex.take(t.param);
        if (cur_.dest == Dest::Pict)
            pict_.data.append(raw.data(), static_cast<qsizetype>(raw.size()));
        return;
    }
    if (destinationWord(kw) || cur_.dest == Dest::Skip)
        return;
    switch (kw) {
    case Kw::Ansi: docCodePage_ = 1252; return;
    case Kw::Mac: docCodePage_ = 10000; return;
    case Kw::Pc: docCodePage_ = 437; return;
    case Kw::Pca: docCodePage_ = 850; return;
    case Kw::Ansicpg:
        if (t.param > 0)
            docCodePage_ = t.param;
        return;
    case Kw::Deff: deff_ = t.param; return;
    case Kw::Uc: cur_.uc = std::clamp(t.param, 0, 16); return;
    case Kw::U: {
        const int v = t.param < 0 ? t.param + 65536 : t.param;
        unicode(static_cast<char16_t>(std::clamp(v, 0, 0xFFFF)));
        ucSkip_ = cur_.uc;
        return;
    }
    default: break;
    }
    if (cur_.dest == Dest::Normal) {
        paragraphWord(kw, t);
        tableWord(kw, t);
    } else {
        destinationDetailWord(kw, t);
    }
    characterWord(kw, t);
}

// Starts the destination a word names. Returns false for words that are not destinations.
bool Reader::destinationWord(Kw kw)
{
    const Dest d = cur_.dest;
    if (d == Dest::Skip)
        return kw == Kw::Fonttbl || kw == Kw::Colortbl || kw == Kw::Pict || kw == Kw::Container
               || kw == Kw::SkipDest || kw == Kw::Fldinst || kw == Kw::Listtable || kw == Kw::List
               || kw == Kw::Listlevel || kw == Kw::Leveltext || kw == Kw::Listoverridetable
               || kw == Kw::Listoverride || kw == Kw::Listtext || kw == Kw::Pn;
    switch (kw) {
    case Kw::Fonttbl: startDest(Dest::FontTable); return true;
    case Kw::Colortbl: startDest(Dest::ColorTable); return true;
    case Kw::Pict: startDest(Dest::Pict); return true;
    case Kw::Container: return true;
    case Kw::SkipDest:
    case Kw::Fldinst:
    case Kw::Listtext: startDest(Dest::Skip); return true;
    case Kw::Listtable: startDest(Dest::ListTable); return true;
    case Kw::List: startDest(d == Dest::ListTable ? Dest::List : Dest::Skip); return true;
    case Kw::Listlevel: startDest(d == Dest::List ? Dest::ListLevel : Dest::Skip); return true;
    case Kw::Leveltext: startDest(d == Dest::ListLevel ? Dest::LevelText : Dest::Skip); return true;
    case Kw::Listoverridetable: startDest(Dest::ListOverrideTable); return true;
    case Kw::Listoverride:
        startDest(d == Dest::ListOverrideTable ? Dest::ListOverride : Dest::Skip);
        return true;
    case Kw::Pn: startDest(d == Dest::Normal ? Dest::Pn : Dest::Skip); return true;
    default: return false;
    }
}

void Reader::characterWord(Kw kw, const Token& t)
{
    CharState& c = cur_.chr;
    switch (kw) {
    case Kw::Plain: c = CharState{}; break;
    case Kw::F:
        if (cur_.dest != Dest::FontTable)
            c.font = t.param;
        break;
    case Kw::Fs: c.halfPoints = t.hasParam ? std::clamp(t.param, 2, 3276) : 24; break;
    case Kw::B: c.bold = toggle(t); break;
    case Kw::I: c.italic = toggle(t); break;
    case Kw::Ul:
    case Kw::UlStyle: c.underline = toggle(t); break;
    case Kw::UlOff: c.underline = false; break;
    case Kw::Strike: c.strike = toggle(t); break;
    case Kw::Striked: c.strike = t.param != 0; break;
    case Kw::Cf: c.fg = std::max(0, t.param); break;
    case Kw::Cb: c.bg = std::max(0, t.param); break;
    case Kw::Super: c.valign = 1; break;
    case Kw::Sub: c.valign = 2; break;
    case Kw::Nosupersub: c.valign = 0; break;
    case Kw::Up: c.offsetHalfPoints = t.hasParam ? std::clamp(t.param, -1000, 1000) : 6; break;
    case Kw::Dn: c.offsetHalfPoints = t.hasParam ? -std::clamp(t.param, -1000, 1000) : -6; break;
    case Kw::V: c.hidden = toggle(t); break;
    case Kw::Protect: c.protect = toggle(t); break;
    default: break;
    }
}

void Reader::paragraphWord(Kw kw, const Token& t)
{
    ParaState& p = cur_.para;
    switch (kw) {
    case Kw::Pard: p = ParaState{}; break;
    case Kw::Par: endParagraph(); break;
    case Kw::Line: outChar(QChar::LineSeparator); break;
    case Kw::Tab: outChar(u'\t'); break;
    case Kw::Page: pageBreak(); break;
    case Kw::Ql: p.align = 0; break;
    case Kw::Qr: p.align = 1; break;
    case Kw::Qc: p.align = 2; break;
    case Kw::Qj: p.align = 3; break;
    case Kw::Li: p.li = twips(t); break;
    case Kw::Ri: p.ri = twips(t); break;
    case Kw::Fi: p.fi = twips(t); break;
    case Kw::Sb: p.sb = std::max(0, twips(t)); break;
    case Kw::Sa: p.sa = std::max(0, twips(t)); break;
    case Kw::Sl: p.sl = twips(t); break;
    case Kw::Slmult: p.slMult = t.param != 0; break;
    case Kw::Tqr: p.nextTabType = QTextOption::RightTab; break;
    case Kw::Tqc: p.nextTabType = QTextOption::CenterTab; break;
    case Kw::Tqdec: p.nextTabType = QTextOption::DelimiterTab; break;
    case Kw::Tx:
        if (p.tabs.size() < MaxTabs) {
            QTextOption::Tab tab(std::clamp(t.param, 0, MaxTwips) / TwipsPerPixel, p.nextTabType);
            if (p.nextTabType == QTextOption::DelimiterTab)
                tab.delimiter = u'.';
            p.tabs.push_back(tab);
        }
        p.nextTabType = QTextOption::LeftTab;
        break;
    case Kw::Intbl: p.intbl = toggle(t); break;
    case Kw::Itap: p.intbl = t.param > 0; break;
    case Kw::Ls: p.ls = std::max(0, t.param); break;
    case Kw::Ilvl: p.ilvl = std::clamp(t.param, 0, 8); break;
    case Kw::Pagebb: p.pageBreakBefore = toggle(t); break;
    case Kw::Emdash: outChar(QChar(0x2014)); break;
    case Kw::Endash: outChar(QChar(0x2013)); break;
    case Kw::Emspace: outChar(QChar(0x2003)); break;
    case Kw::Enspace: outChar(QChar(0x2002)); break;
    case Kw::Qmspace: outChar(QChar(0x2005)); break;
    case Kw::Bullet: outChar(QChar(0x2022)); break;
    case Kw::Lquote: outChar(QChar(0x2018)); break;
    case Kw::Rquote: outChar(QChar(0x2019)); break;
    case Kw::Ldblquote: outChar(QChar(0x201C)); break;
    case Kw::Rdblquote: outChar(QChar(0x201D)); break;
    case Kw::Zwj: outChar(QChar(0x200D)); break;
    case Kw::Zwnj: outChar(QChar(0x200C)); break;
    default: break;
    }
}

void Reader::tableWord(Kw kw, const Token& t)
{
    switch (kw) {
    case Kw::Cell: cellEnd(); break;
    case Kw::Nestcell: outChar(u'\t'); break;  // nested tables are flattened into their outer cell
    case Kw::Nestrow: outChar(QChar::LineSeparator); break;
    case Kw::Row: rowEnd(); break;
    case Kw::Trowd: cellx_.clear(); borderTarget_ = false; rowBorders_ = false; break;
    case Kw::Cellx:
        if (cellx_.size() < MaxColumns)
            cellx_.push_back(std::clamp(t.param, 0, 2 * MaxTwips));
        break;
    case Kw::BorderTarget: borderTarget_ = true; break;
    case Kw::BorderOn: rowBorders_ = rowBorders_ || borderTarget_; break;
    default: break;
    }
}

void Reader::destinationDetailWord(Kw kw, const Token& t)
{
    switch (cur_.dest) {
    case Dest::FontTable:
        if (kw == Kw::F) {
            finishFont();
            fontId_ = t.param;
            fontCharset_ = 0;
            fontCpg_ = 0;
        } else if (kw == Kw::Fcharset) {
            fontCharset_ = t.param;
        } else if (kw == Kw::Cpg) {
            fontCpg_ = t.param;
        }
        break;
    case Dest::ColorTable:
        if (kw == Kw::Red || kw == Kw::Green || kw == Kw::Blue) {
            const int v = std::clamp(t.param, 0, 255);
            (kw == Kw::Red ? red_ : kw == Kw::Green ? green_ : blue_) = v;
            colorSet_ = true;
        }
        break;
    case Dest::Pict:
        switch (kw) {
        case Kw::Picw: pict_.picw = t.param; break;
        case Kw::Pich: pict_.pich = t.param; break;
        case Kw::Picwgoal: pict_.goalw = t.param; break;
        case Kw::Pichgoal: pict_.goalh = t.param; break;
        case Kw::Picscalex: pict_.scalex = t.param; break;
        case Kw::Picscaley: pict_.scaley = t.param; break;
        default: break;
        }
        break;
    case Dest::List:
        if (kw == Kw::Listid)
            listId_ = t.param;
        break;
    case Dest::ListLevel:
        if (kw == Kw::Levelnfc)
            level_.nfc = t.param;
        break;
    case Dest::ListOverride:
        if (kw == Kw::Listid)
            overrideListId_ = t.param;
        else if (kw == Kw::Ls)
            overrideLs_ = t.param;
        break;
    case Dest::Pn:
        switch (kw) {
        case Kw::Pnlvlblt: pnStyle_ = QTextListFormat::ListDisc; break;
        case Kw::Pnlvlbody:
        case Kw::Pndec: pnStyle_ = QTextListFormat::ListDecimal; break;
        case Kw::Pnucltr: pnStyle_ = QTextListFormat::ListUpperAlpha; break;
        case Kw::Pnlcltr: pnStyle_ = QTextListFormat::ListLowerAlpha; break;
        case Kw::Pnucrm: pnStyle_ = QTextListFormat::ListUpperRoman; break;
        case Kw::Pnlcrm: pnStyle_ = QTextListFormat::ListLowerRoman; break;
        default: break;
        }
        break;
    default: break;
    }
}

void Reader::symbol(char c)
{
    switch (c) {
    case '\\':
    case '{':
    case '}': text(std::string_view(&c, 1), false); break;
    case '*': starPending_ = true; break;
    case '~': unicode(0x00A0); break;
    case '-': unicode(0x00AD); break;
    case '_': unicode(0x2011); break;
    case '\n':
        if (cur_.dest == Dest::Normal)
            endParagraph();
        break;
    default: break;
    }
}

void Reader::text(std::string_view bytes, bool escaped)
{
    switch (cur_.dest) {
    case Dest::Normal: {
        const int cp = (!escaped && rawUtf8_) ? Utf8CodePage : codePageFor(cur_.chr.font);
        outBytes(bytes, cp);
        break;
    }
    case Dest::FontTable:
        for (char b : bytes) {
            if (b == ';')
                finishFont();
            else
                fontBytes_.append(b);
        }
        break;
    case Dest::ColorTable:
        for (char b : bytes) {
            if (b != ';')
                continue;
            colors_.push_back(colorSet_ ? QColor(red_, green_, blue_) : QColor());
            red_ = green_ = blue_ = 0;
            colorSet_ = false;
        }
        break;
    case Dest::Pict:
        if (escaped)
            break;
        for (char b : bytes) {
            const int v = hexValue(b);
            if (v < 0)
                continue;
            if (pict_.nibble < 0) {
                pict_.nibble = v;
            } else {
                pict_.data.append(static_cast<char>(pict_.nibble * 16 + v));
                pict_.nibble = -1;
            }
        }
        break;
    case Dest::LevelText:
        level_.text += decodeCp1252(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        break;
    default: break;
    }
}

void Reader::unicode(char16_t c)
{
    // Control characters and U+FFFC (which stands for an embedded object in a document) are not
    // text; a paragraph separator would split the block outside the paragraph rules.
    if ((c < 0x20 && c != u'\t') || c == QChar::ObjectReplacementCharacter)
        return;
    if (c == QChar::ParagraphSeparator)
        c = QChar::LineSeparator;
    switch (cur_.dest) {
    case Dest::Normal: outChar(QChar(c)); break;
    case Dest::FontTable:
        fontName_ += decoder_.decode(fontCpg_ ? fontCpg_ : docCodePage_, fontBytes_);
        fontBytes_.clear();
        fontName_ += QChar(c);
        break;
    case Dest::LevelText: level_.text += QChar(c); break;
    default: break;
    }
}

void Reader::finishFont()
{
    if (fontId_ < 0)
        return;
    Font f;
    f.codePage = fontCpg_ ? fontCpg_ : codePageForCharset(fontCharset_);
    fontName_ += decoder_.decode(f.codePage ? f.codePage : docCodePage_, fontBytes_);
    f.name = fontName_.trimmed();
    fonts_[fontId_] = f;
    fontId_ = -1;
    fontName_.clear();
    fontBytes_.clear();
    haveCached_ = false;
}

const Reader::Font* Reader::fontFor(int font) const
{
    auto it = fonts_.find(font < 0 ? deff_ : font);
    if (it == fonts_.end())
        it = fonts_.find(deff_);
    return it == fonts_.end() ? nullptr : &it->second;
}

int Reader::codePageFor(int font) const
{
    const Font* f = fontFor(font);
    return f && f->codePage ? f->codePage : docCodePage_;
}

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
    ensureBlock();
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
    decoded.removeIf([](QChar c) {
        return (c.unicode() < 0x20 && c != u'\t') || c == QChar::ObjectReplacementCharacter;
    });
    decoded.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
    pendingText_ += decoded;
}

void Reader::flush()
{
    flushBytes();
    if (pendingText_.isEmpty())
        return;
    cursor_.insertText(pendingText_, formatFor(pendingChr_));
    pendingText_.clear();
}

// Puts the cursor where the next content of the current paragraph goes: into, across or out
// of a table as the paragraph's \intbl says, and into a new block after a \par.
void Reader::ensureBlock()
{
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

void Reader::applyBlockFormat()
{
    const ParaState& p = cur_.para;
    QTextBlockFormat bf;
    bf.setAlignment(p.align == 1   ? Qt::AlignRight
                    : p.align == 2 ? Qt::AlignHCenter
                    : p.align == 3 ? Qt::AlignJustify
                                   : Qt::AlignLeft);
    QTextList* list = listFor(p);
    // A list item's indentation is its list's; RTF repeats it as \li and \fi for other readers.
    if (p.ls <= 0 && p.pnStyle == 0) {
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
    cursor_.setBlockFormat(bf);
    cursor_.setBlockCharFormat(formatFor(cur_.chr));
    if (list) {
        list->add(cursor_.block());
    } else if (p.ls > 0 || p.pnStyle != 0) {
        const long long key = p.ls > 0 ? (static_cast<long long>(p.ls) << 8) | p.ilvl : (1LL << 40) | p.pnStyle;
        QTextListFormat lf;
        QTextListFormat::Style style = QTextListFormat::ListDisc;
        if (p.ls > 0) {
            const auto ov = overrides_.find(p.ls);
            const auto def = listDefs_.find(ov != overrides_.end() ? ov->second : -1);
            if (def != listDefs_.end() && static_cast<size_t>(p.ilvl) < def->second.size())
                style = styleForLevel(def->second[p.ilvl].nfc, def->second[p.ilvl].text);
        } else {
            style = static_cast<QTextListFormat::Style>(p.pnStyle);
        }
        lf.setStyle(style);
        lf.setIndent(p.ilvl + 1);
        lists_[key] = cursor_.createList(lf);
    }
}

QTextList* Reader::listFor(const ParaState& p)
{
    if (p.ls <= 0 && p.pnStyle == 0)
        return nullptr;
    const long long key = p.ls > 0 ? (static_cast<long long>(p.ls) << 8) | p.ilvl : (1LL << 40) | p.pnStyle;
    const auto it = lists_.find(key);
    return it == lists_.end() ? nullptr : it->second.data();
}

void Reader::endParagraph()
{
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
    row_ = col_ = 0;
    rowEnded_ = cellAdvance_ = false;
    needBlock_ = false;
    applyRowDefinition();
}

void Reader::trimTable()
{
    if (table_ && table_->rows() > row_ + 1)
        table_->removeRows(row_ + 1, table_->rows() - row_ - 1);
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
    const QString name = QStringLiteral("rtfimg:")
                         + QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
    doc_.addResource(QTextDocument::ImageResource, QUrl(name), data);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(extent(pict_.goalw, size.width(), pict_.scalex));
    f.setHeight(extent(pict_.goalh, size.height(), pict_.scaley));
    prepareOutput(pendingCp_);
    flush();
    cursor_.insertImage(f);
}

void Reader::finish()
{
    flush();
    trimTable();
    if (!needBlock_ && !rowEnded_ && !cellAdvance_)
        applyBlockFormat();
}

}
