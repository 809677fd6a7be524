#pragma once

#include "platform/rtf/codepage.h"
#include "platform/rtf/keywords.h"
#include "platform/rtf/lexer.h"

#include <QColor>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextOption>

#include <array>
#include <map>
#include <vector>

class QTextDocument;
class QTextList;
class QTextTable;

namespace rtf {

inline constexpr double TwipsPerPixel = 15.0;  // Qt lengths are pixels at 96 dpi
inline constexpr int MaxColumns = 63;          // the most columns a word processor's table has

struct CharState {
    int font = -1;  // -1: the document's default font (\deff)
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false, hidden = false, protect = false;
    int fg = 0, bg = 0;
    int valign = 0;  // 1 superscript, 2 subscript
    int offsetHalfPoints = 0;
    bool operator==(const CharState&) const = default;
};

struct ParaState {
    int align = 0;  // 0 left, 1 right, 2 centre, 3 justified
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    bool slMult = false;
    std::vector<QTextOption::Tab> tabs;
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    bool intbl = false;
    int ls = 0, ilvl = 0;
    int pnStyle = 0;  // a QTextListFormat::Style from an old-style \pn list
    bool pageBreakBefore = false;
    bool operator==(const ParaState&) const = default;
};

enum class Dest {
    Normal,
    Skip,
    FontTable,
    ColorTable,
    Pict,
    ListTable,
    List,
    ListLevel,
    LevelText,
    ListOverrideTable,
    ListOverride,
    Pn,
    ShapeInst,
    ShapeName,
    ShapeValue
};

struct State {
    CharState chr;
    ParaState para;
    int uc = 1;
    Dest dest = Dest::Normal;
    bool ownsDest = false;  // this group opened dest, so closing it finishes the destination
};

// Builds a QTextDocument from RTF tokens, writing at a cursor. One instance reads one input.
class Reader {
public:
    Reader(QTextDocument& doc, bool rawUtf8);
    void run(const QByteArray& data);

private:
    struct Font {
        QString name;
        int codePage = 0;
    };
    struct Level {
        int nfc = 23;
        QString text;
    };
    struct Picture {
        QByteArray data;
        int nibble = -1;
        int picw = 0, pich = 0, goalw = 0, goalh = 0;
        int scalex = 100, scaley = 100;
    };

    void dispatch(Lexer& lex, const Token& t);
    void word(Lexer& lex, const Token& t);
    bool destinationWord(Kw kw);
    void characterWord(Kw kw, const Token& t);
    void paragraphWord(Kw kw, const Token& t);
    void tableWord(Kw kw, const Token& t);
    void destinationDetailWord(Kw kw, const Token& t);
    void symbol(char c);
    void text(std::string_view bytes, bool escaped);
    void unicode(char16_t c);
    void openGroup();
    void closeGroup();
    void startDest(Dest d);
    void endDest(const State& closing);

    int codePageFor(int font) const;
    const Font* fontFor(int font) const;
    void finishFont();
    QTextCharFormat formatFor(const CharState& c);

    void prepareOutput(int codePage);
    void outBytes(std::string_view bytes, int codePage);
    void outChar(QChar c);
    void flushBytes();
    void flush();
    void ensureBlock();
    QTextBlockFormat blockFormatFor(const ParaState& p);
    void applyBlockFormat();
    void placeDeferredBlock();
    bool joinRun();
    void flushRun();
    void addToList(const ParaState& p);
    void endParagraph();
    void pageBreak();
    void startTable();
    void leaveTable();
    void trimTable();
    void advanceCell();
    void cellEnd();
    void rowEnd();
    void applyRowDefinition();
    void collectSpans();
    void mergeSpans();
    void insertPicture();
    void finish();

    QTextDocument& doc_;
    QTextCursor cursor_;
    bool rawUtf8_;
    Decoder decoder_;

    State cur_;
    std::vector<State> stack_;
    int overflow_ = 0;
    bool done_ = false;
    bool starPending_ = false;
    int ucSkip_ = 0;

    int docCodePage_ = 1252;
    int deff_ = 0;
    std::map<int, Font> fonts_;
    int fontId_ = -1, fontCharset_ = 0, fontCpg_ = 0;
    QString fontName_;
    QByteArray fontBytes_;
    std::vector<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;

    std::map<int, std::vector<Level>> listDefs_;
    std::map<int, int> overrides_;
    std::vector<Level> listLevels_;
    Level level_;
    int listId_ = 0, overrideLs_ = 0, overrideListId_ = 0, pnStyle_ = 0;
    std::map<long long, QPointer<QTextList>> lists_;
    Picture pict_;
    QString shapeName_;          // the property a shape's {\sv} gives the value of
    bool shapePicture_ = false;  // the current shape's picture was read: its fallback result is not

    QString pendingText_;
    QByteArray pendingBytes_;
    int pendingCp_ = 1252;
    CharState pendingChr_;
    bool haveCached_ = false;
    CharState cachedChr_;
    QTextCharFormat cachedFormat_;
    bool needBlock_ = false;
    bool pendingPageBreak_ = false;
    // The block a new paragraph's first output asked for, placed only when something needs it there:
    // a plain paragraph joins the run below instead.
    bool blockDeferred_ = false;
    CharState blockChr_;
    // Plain paragraphs in a row (one text run each, outside tables and lists) with the same paragraph
    // and character properties, written to the document as one text with paragraph separators: a
    // block, its text and its formats placed one paragraph at a time cost several times as much.
    QString runText_;
    int runBlocks_ = 0;
    ParaState runPara_;
    CharState runChr_;

    QPointer<QTextTable> table_;
    int row_ = 0, col_ = 0;
    bool rowEnded_ = false, cellAdvance_ = false;
    // Merge marks of the row definition's cells, one per \cellx.
    enum Merge : unsigned char { NoMerge = 0, MergeFirst = 1, MergeNext = 2, VMergeFirst = 4, VMergeNext = 8 };
    struct Span {
        int row, col, rows, cols;
    };
    std::vector<int> cellx_;
    std::vector<unsigned char> cellMerge_;
    unsigned char nextMerge_ = NoMerge;
    std::vector<Span> spans_;
    std::map<int, size_t> openVSpans_;  // column -> index in spans_ of the vertical merge running down it
    bool borderTarget_ = false, rowBorders_ = false;
};

}  // namespace rtf
