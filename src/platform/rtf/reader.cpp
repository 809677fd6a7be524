#include "platform/rtf/reader.h"

#include "platform/rtf/rtf.h"

#include <QTextDocument>
#include <QTextList>

#include <algorithm>

namespace rtf {

namespace {

// Deeper groups than this are read past without their content: no real document nests so far,
// and the state stack stays bounded whatever the input.
constexpr int MaxDepth = 200;
constexpr int MaxTabs = 64;
constexpr int MaxTwips = 31680;  // 22 inches, the widest page RTF readers accept

int toggle(const Token& t)
{
    return !t.hasParam || t.param != 0;
}
int twips(const Token& t)
{
    return std::clamp(t.param, -MaxTwips, MaxTwips);
}

}  // namespace

Reader::Reader(QTextDocument& doc, bool rawUtf8)
    : doc_(doc),
      cursor_(&doc),
      rawUtf8_(rawUtf8)
{
}

void Reader::run(const QByteArray& data)
{
    Lexer lex(data);
    // Outside an edit block every insertion lays out its block again to keep the cursor's x
    // position, which makes a long paragraph quadratic to build.
    cursor_.beginEditBlock();
    while (!done_) {
        const Token t = lex.next();
        if (t.kind == Token::End)
            break;
        dispatch(lex, t);
    }
    finish();
    cursor_.endEditBlock();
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
        case Token::Word:
            word(lex, t);
            break;
        case Token::Symbol:
            symbol(t.symbol);
            break;
        case Token::Hex: {
            const char b = static_cast<char>(t.byte);
            text(std::string_view(&b, 1), true);
            break;
        }
        case Token::Text:
            text(t.word, false);
            break;
        default:
            break;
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
        case Dest::FontTable:
            fontId_ = -1;
            fontName_.clear();
            fontBytes_.clear();
            break;
        case Dest::ColorTable:
            colors_.clear();
            red_ = green_ = blue_ = 0;
            colorSet_ = false;
            break;
        case Dest::Pict:
            pict_ = Picture{};
            break;
        case Dest::List:
            listLevels_.clear();
            listId_ = 0;
            break;
        case Dest::ListLevel:
            level_ = Level{};
            break;
        case Dest::LevelText:
            level_.text.clear();
            break;
        case Dest::ListOverride:
            overrideLs_ = 0;
            overrideListId_ = 0;
            break;
        case Dest::Pn:
            pnStyle_ = 0;
            break;
        case Dest::ShapeName:
            shapeName_.clear();
            break;
        default:
            break;
    }
}

void Reader::endDest(const State& closing)
{
    switch (closing.dest) {
        case Dest::FontTable:
            finishFont();
            break;
        case Dest::ColorTable:
            haveCached_ = false;
            break;
        case Dest::Pict:
            if ((cur_.dest == Dest::Normal || cur_.dest == Dest::ShapeValue) && !cur_.chr.hidden) {
                insertPicture();
                shapePicture_ = shapePicture_ || cur_.dest == Dest::ShapeValue;
            }
            break;
        case Dest::ListLevel:
            if (listLevels_.size() < 9)
                listLevels_.push_back(level_);
            break;
        case Dest::List:
            listDefs_[listId_] = listLevels_;
            break;
        case Dest::ListOverride:
            overrides_[overrideLs_] = overrideListId_;
            break;
        case Dest::Pn:
            cur_.para.pnStyle = pnStyle_;
            break;
        default:
            break;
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
        case Kw::Ansi:
            docCodePage_ = 1252;
            return;
        case Kw::Mac:
            docCodePage_ = 10000;
            return;
        case Kw::Pc:
            docCodePage_ = 437;
            return;
        case Kw::Pca:
            docCodePage_ = 850;
            return;
        case Kw::Ansicpg:
            if (t.param > 0)
                docCodePage_ = t.param;
            return;
        case Kw::Deff:
            deff_ = t.param;
            return;
        case Kw::Uc:
            cur_.uc = std::clamp(t.param, 0, 16);
            return;
        case Kw::U: {
            const int v = t.param < 0 ? t.param + 65536 : t.param;
            unicode(static_cast<char16_t>(std::clamp(v, 0, 0xFFFF)));
            ucSkip_ = cur_.uc;
            return;
        }
        default:
            break;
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
        return kw == Kw::Fonttbl || kw == Kw::Colortbl || kw == Kw::Pict || kw == Kw::Container || kw == Kw::SkipDest ||
               kw == Kw::Fldinst || kw == Kw::Listtable || kw == Kw::List || kw == Kw::Listlevel ||
               kw == Kw::Leveltext || kw == Kw::Listoverridetable || kw == Kw::Listoverride || kw == Kw::Listtext ||
               kw == Kw::Pn;
    switch (kw) {
        case Kw::Fonttbl:
            startDest(Dest::FontTable);
            return true;
        case Kw::Colortbl:
            startDest(Dest::ColorTable);
            return true;
        case Kw::Pict:
            // Inside a shape only the value of its picture property is a picture to show.
            if (d == Dest::ShapeInst || d == Dest::ShapeName ||
                (d == Dest::ShapeValue && shapeName_ != QLatin1String("pib")))
                startDest(Dest::Skip);
            else
                startDest(Dest::Pict);
            return true;
        case Kw::Container:
            return true;
        case Kw::Shp:
            shapePicture_ = false;
            return true;
        case Kw::Shpinst:
            startDest(Dest::ShapeInst);
            return true;
        case Kw::Sn:
            startDest(d == Dest::ShapeInst ? Dest::ShapeName : Dest::Skip);
            return true;
        case Kw::Sv:
            startDest(d == Dest::ShapeInst ? Dest::ShapeValue : Dest::Skip);
            return true;
        case Kw::Shprslt:
            // What a reader that knows no shapes shows instead: the same picture again, once it was read.
            if (shapePicture_)
                startDest(Dest::Skip);
            return true;
        case Kw::SkipDest:
        case Kw::Fldinst:
        case Kw::Listtext:
            startDest(Dest::Skip);
            return true;
        case Kw::Listtable:
            startDest(Dest::ListTable);
            return true;
        case Kw::List:
            startDest(d == Dest::ListTable ? Dest::List : Dest::Skip);
            return true;
        case Kw::Listlevel:
            startDest(d == Dest::List ? Dest::ListLevel : Dest::Skip);
            return true;
        case Kw::Leveltext:
            startDest(d == Dest::ListLevel ? Dest::LevelText : Dest::Skip);
            return true;
        case Kw::Listoverridetable:
            startDest(Dest::ListOverrideTable);
            return true;
        case Kw::Listoverride:
            startDest(d == Dest::ListOverrideTable ? Dest::ListOverride : Dest::Skip);
            return true;
        case Kw::Pn:
            startDest(d == Dest::Normal ? Dest::Pn : Dest::Skip);
            return true;
        default:
            return false;
    }
}

void Reader::characterWord(Kw kw, const Token& t)
{
    CharState& c = cur_.chr;
    switch (kw) {
        case Kw::Plain:
            c = CharState{};
            break;
        case Kw::F:
            if (cur_.dest != Dest::FontTable)
                c.font = t.param;
            break;
        case Kw::Fs:
            c.halfPoints = t.hasParam ? std::clamp(t.param, 2, 3276) : 24;
            break;
        case Kw::B:
            c.bold = toggle(t);
            break;
        case Kw::I:
            c.italic = toggle(t);
            break;
        case Kw::Ul:
        case Kw::UlStyle:
            c.underline = toggle(t);
            break;
        case Kw::UlOff:
            c.underline = false;
            break;
        case Kw::Strike:
            c.strike = toggle(t);
            break;
        case Kw::Striked:
            c.strike = t.param != 0;
            break;
        case Kw::Cf:
            c.fg = std::max(0, t.param);
            break;
        case Kw::Cb:
            c.bg = std::max(0, t.param);
            break;
        case Kw::Super:
            c.valign = 1;
            break;
        case Kw::Sub:
            c.valign = 2;
            break;
        case Kw::Nosupersub:
            c.valign = 0;
            break;
        case Kw::Up:
            c.offsetHalfPoints = t.hasParam ? std::clamp(t.param, -1000, 1000) : 6;
            break;
        case Kw::Dn:
            c.offsetHalfPoints = t.hasParam ? -std::clamp(t.param, -1000, 1000) : -6;
            break;
        case Kw::V:
            c.hidden = toggle(t);
            break;
        case Kw::Protect:
            c.protect = toggle(t);
            break;
        default:
            break;
    }
}

void Reader::paragraphWord(Kw kw, const Token& t)
{
    ParaState& p = cur_.para;
    switch (kw) {
        case Kw::Pard:
            p = ParaState{};
            break;
        case Kw::Par:
            endParagraph();
            break;
        case Kw::Line:
            outChar(QChar::LineSeparator);
            break;
        case Kw::Tab:
            outChar(u'\t');
            break;
        case Kw::Page:
            pageBreak();
            break;
        case Kw::Ql:
            p.align = 0;
            break;
        case Kw::Qr:
            p.align = 1;
            break;
        case Kw::Qc:
            p.align = 2;
            break;
        case Kw::Qj:
            p.align = 3;
            break;
        case Kw::Li:
            p.li = twips(t);
            break;
        case Kw::Ri:
            p.ri = twips(t);
            break;
        case Kw::Fi:
            p.fi = twips(t);
            break;
        case Kw::Sb:
            p.sb = std::max(0, twips(t));
            break;
        case Kw::Sa:
            p.sa = std::max(0, twips(t));
            break;
        case Kw::Sl:
            p.sl = twips(t);
            break;
        case Kw::Slmult:
            p.slMult = t.param != 0;
            break;
        case Kw::Tqr:
            p.nextTabType = QTextOption::RightTab;
            break;
        case Kw::Tqc:
            p.nextTabType = QTextOption::CenterTab;
            break;
        case Kw::Tqdec:
            p.nextTabType = QTextOption::DelimiterTab;
            break;
        case Kw::Tx:
            if (p.tabs.size() < MaxTabs) {
                QTextOption::Tab tab(std::clamp(t.param, 0, MaxTwips) / TwipsPerPixel, p.nextTabType);
                if (p.nextTabType == QTextOption::DelimiterTab)
                    tab.delimiter = u'.';
                p.tabs.push_back(tab);
            }
            p.nextTabType = QTextOption::LeftTab;
            break;
        case Kw::Intbl:
            p.intbl = toggle(t);
            break;
        case Kw::Itap:
            p.intbl = t.param > 0;
            break;
        case Kw::Ls:
            p.ls = std::max(0, t.param);
            break;
        case Kw::Ilvl:
            p.ilvl = std::clamp(t.param, 0, 8);
            break;
        case Kw::Pagebb:
            p.pageBreakBefore = toggle(t);
            break;
        case Kw::Emdash:
            outChar(QChar(0x2014));
            break;
        case Kw::Endash:
            outChar(QChar(0x2013));
            break;
        case Kw::Emspace:
            outChar(QChar(0x2003));
            break;
        case Kw::Enspace:
            outChar(QChar(0x2002));
            break;
        case Kw::Qmspace:
            outChar(QChar(0x2005));
            break;
        case Kw::Bullet:
            outChar(QChar(0x2022));
            break;
        case Kw::Lquote:
            outChar(QChar(0x2018));
            break;
        case Kw::Rquote:
            outChar(QChar(0x2019));
            break;
        case Kw::Ldblquote:
            outChar(QChar(0x201C));
            break;
        case Kw::Rdblquote:
            outChar(QChar(0x201D));
            break;
        case Kw::Zwj:
            outChar(QChar(0x200D));
            break;
        case Kw::Zwnj:
            outChar(QChar(0x200C));
            break;
        default:
            break;
    }
}

void Reader::tableWord(Kw kw, const Token& t)
{
    switch (kw) {
        case Kw::Cell:
            cellEnd();
            break;
        case Kw::Nestcell:
            outChar(u'\t');
            break;  // nested tables are flattened into their outer cell
        case Kw::Nestrow:
            outChar(QChar::LineSeparator);
            break;
        case Kw::Row:
            rowEnd();
            break;
        case Kw::Trowd:
            cellx_.clear();
            cellMerge_.clear();
            nextMerge_ = NoMerge;
            borderTarget_ = false;
            rowBorders_ = false;
            break;
        case Kw::Cellx:
            if (cellx_.size() < MaxColumns) {
                cellx_.push_back(std::clamp(t.param, 0, 2 * MaxTwips));
                cellMerge_.push_back(nextMerge_);
            }
            nextMerge_ = NoMerge;
            break;
        case Kw::Clmgf:
            nextMerge_ |= MergeFirst;
            break;
        case Kw::Clmrg:
            nextMerge_ |= MergeNext;
            break;
        case Kw::Clvmgf:
            nextMerge_ |= VMergeFirst;
            break;
        case Kw::Clvmrg:
            nextMerge_ |= VMergeNext;
            break;
        case Kw::BorderTarget:
            borderTarget_ = true;
            break;
        case Kw::BorderOn:
            rowBorders_ = rowBorders_ || borderTarget_;
            break;
        default:
            break;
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
                case Kw::Picw:
                    pict_.picw = t.param;
                    break;
                case Kw::Pich:
                    pict_.pich = t.param;
                    break;
                case Kw::Picwgoal:
                    pict_.goalw = t.param;
                    break;
                case Kw::Pichgoal:
                    pict_.goalh = t.param;
                    break;
                case Kw::Picscalex:
                    pict_.scalex = t.param;
                    break;
                case Kw::Picscaley:
                    pict_.scaley = t.param;
                    break;
                default:
                    break;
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
                case Kw::Pnlvlblt:
                    pnStyle_ = QTextListFormat::ListDisc;
                    break;
                case Kw::Pnlvlbody:
                case Kw::Pndec:
                    pnStyle_ = QTextListFormat::ListDecimal;
                    break;
                case Kw::Pnucltr:
                    pnStyle_ = QTextListFormat::ListUpperAlpha;
                    break;
                case Kw::Pnlcltr:
                    pnStyle_ = QTextListFormat::ListLowerAlpha;
                    break;
                case Kw::Pnucrm:
                    pnStyle_ = QTextListFormat::ListUpperRoman;
                    break;
                case Kw::Pnlcrm:
                    pnStyle_ = QTextListFormat::ListLowerRoman;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void Reader::symbol(char c)
{
    switch (c) {
        case '\\':
        case '{':
        case '}':
            text(std::string_view(&c, 1), false);
            break;
        case '*':
            starPending_ = true;
            break;
        case '~':
            unicode(0x00A0);
            break;
        case '-':
            unicode(0x00AD);
            break;
        case '_':
            unicode(0x2011);
            break;
        case '\n':
            if (cur_.dest == Dest::Normal)
                endParagraph();
            break;
        default:
            break;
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
        case Dest::ShapeName:
            shapeName_ += QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).trimmed();
            break;
        default:
            break;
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
        case Dest::Normal:
            outChar(QChar(c));
            break;
        case Dest::FontTable:
            fontName_ += decoder_.decode(fontCpg_ ? fontCpg_ : docCodePage_, fontBytes_);
            fontBytes_.clear();
            fontName_ += QChar(c);
            break;
        case Dest::LevelText:
            level_.text += QChar(c);
            break;
        default:
            break;
    }
}

void Reader::finishFont()
{
    if (fontId_ < 0) {
        fontName_.clear();  // a name with no \fN before it belongs to no font
        fontBytes_.clear();
        return;
    }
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

}  // namespace rtf
