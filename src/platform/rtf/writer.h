#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QRgb>
#include <QStringList>
#include <QTextList>

#include <map>
#include <vector>

class QColor;
class QTextBlock;
class QTextCharFormat;
class QTextDocument;
class QTextFrame;
class QTextImageFormat;
class QTextTable;

namespace rtf {

// Writes one QTextDocument as RTF: paragraphs reset with \pard, character formatting written
// as changes from the previous run (character properties carry across paragraphs in RTF).
class Writer {
public:
    explicit Writer(const QTextDocument& doc);
    QByteArray run();
    static QByteArray escaped(const QString& text);

private:
    struct RunFormat {
        int font = 0, halfPoints = 24;
        bool bold = false, italic = false, underline = false, strike = false, protect = false;
        int fg = 0, bg = 0, valign = 0, offsetHalfPoints = 0;
    };

    int fontIndex(const QString& family);
    int colorIndex(const QColor& color);
    RunFormat runFormat(const QTextCharFormat& f);
    void switchTo(const RunFormat& r);
    void writeFrame(QTextFrame* frame);
    void writeBlock(const QTextBlock& block, bool inTable, const char* terminator);
    void writeParagraphProps(const QTextBlock& block);
    void writeTable(QTextTable* table);
    void writeImage(const QTextImageFormat& f);
    int listIndex(QTextList* list);
    QByteArray listTables() const;

    const QTextDocument& doc_;
    QString defaultFamily_;
    double defaultPoints_ = 12;
    bool defaultBold_ = false, defaultItalic_ = false;
    QStringList fonts_;
    QList<QRgb> colors_;
    std::vector<QPointer<QTextList>> lists_;
    std::map<const QTextList*, int> listIndexes_;  // 1-based \ls numbers
    RunFormat current_;
    bool pageBreakNext_ = false;
    QByteArray body_;
};

}  // namespace rtf
