#include "describe.h"

#include "platform/rtf/rtf.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

QTextCharFormat formatoEn(const QTextDocument& doc, const QString& text)
{
    const int pos = static_cast<int>(doc.toPlainText().indexOf(text));
    EXPECT_GE(pos, 0) << text.toStdString();
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(pos + 1);
    return c.charFormat();
}

}  // namespace

TEST(LectorRtf, TextoDeEscapesPaginasDeCodigosYDestinos)
{
    struct Case {
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        {R"({\rtf1\ansi\ansicpg1252 Espa\'f1a \'80 caf\'e9 na\'efve})", "España € café naïve"},
        {R"({\rtf1\ansi\uc1 A\u241?o \u8364\'80 fin})", "Año € fin"},
        {R"({\rtf1\ansi\uc2\u8364\'80\'80x {\uc0\u241 y}z})", "€x ñyz"},
        {R"({\rtf1 \u-10179?\u-8704? emoji})", "😀 emoji"},
        {R"({\rtf1\ansi{\fonttbl{\f0\fswiss Arial;}{\f1\fcharset204 Times;}}\f1\'cf\'f0\'e8\f0 ok})", "Приok"},
        {R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8})", "При"},
        {R"({\rtf1{\fonttbl{\f1\fcharset128 MS Mincho;}}\f1\'82\'a0\'82\'a2})", "あい"},
        {R"({\rtf1 a\tab b\line c\~d\emdash e\lquote f\rquote\ldblquote g\rdblquote\bullet})", "a\tb\nc d—e‘f’“g”•"},
        {R"({\rtf1 llave \{ \} y \\ barra})", "llave { } y \\ barra"},
        {R"({\rtf1 ver {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt enlace}} fin})", "ver enlace fin"},
        {R"({\rtf1 {\*\generator X;}{\info{\title Titulo}}{\header Cabecera}{\*\desconocido basura}\foo12 texto})",
         "texto"},
        {R"({\rtf1 visible{\v oculto} sigue})", "visible sigue"},
        {R"({\rtf1 A\par B\par })", "A\nB"},
        {R"({\rtf1 A\par\par B})", "A\n\nB"},
        {R"({\rtf1 {\listtext 1.\tab}Item\par {\pntext\'b7\tab}{\*\pn\pnlvlblt{\pntxtb\'b7}}Vi\'f1eta})",
         "Item\nViñeta"},
        {R"({\rtf1 {\*\shppict{\pict\pngblip 00}}{\nonshppict{\pict\wmetafile8 0102}}texto})", "texto"},
        {R"({\rtf1\ansicpg99999 \'e9t\'e9})", "été"},
        {"texto sin formato", "texto sin formato"},
        {"l\xednea uno\r\nl\xednea dos\r\x01", "línea uno\nlínea dos\n"},
        {"  \r\n{\\rtf1 tras blancos}", "tras blancos"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        EXPECT_EQ(rtf::plainText(QByteArray(c.rtf)), QString::fromUtf8(c.text));
    }
    // RTF kept as text (a stored value) may carry characters beyond ASCII as they stand.
    EXPECT_EQ(rtf::plainText(QString::fromUtf8(R"({\rtf1\ansi Año \'80})")), QString::fromUtf8("Año €"));
}

TEST(LectorRtf, FormatoDeCaracterYParrafoComoLoEscribeUnProcesadorDeTextos)
{
    const QByteArray rtf =
        R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fnil\fcharset0 Verdana;}{\f1\froman\fprq2 Times New Roman{\*\falt Times};}}
{\colortbl ;\red0\green0\blue255;\red255\green0\blue0;}
{\stylesheet{\s0 Normal;}}
\viewkind4\uc1\pard\cf1\f0\fs20 Texto azul \cf2\b\ul\fs22 marcado [REF]\cf1\b0\ulnone\fs20  resto \i cursiva\i0  {\f1\fs28\strike tachado} final\par
\pard\qc\sb120\sa240 Centrado\par
\pard\qr\li720\ri360\fi-360\tx1440\tqr\tx5000 Derecha\par
\pard\qj\sl360\slmult1 Justificado {\super sup}{\sub sub}{\up6 alto}{\dn6 bajo}{\highlight2 fondo}\par
\pard\pagebb Tras salto\par
\pard Antes\page Despues\par
})";
    QTextDocument doc;
    rtf::read(rtf, doc);
    ASSERT_EQ(doc.blockCount(), 7) << doc.toPlainText().toStdString();

    const QTextCharFormat blue = formatoEn(doc, "Texto azul");
    EXPECT_EQ(blue.fontFamilies().toStringList(), QStringList{"Verdana"});
    EXPECT_EQ(blue.fontPointSize(), 10);
    EXPECT_EQ(blue.foreground().color(), QColor(0, 0, 255));
    EXPECT_FALSE(blue.fontWeight() >= QFont::DemiBold);
    const QTextCharFormat mark = formatoEn(doc, "marcado");
    EXPECT_EQ(rtf::toColorRef(mark.foreground().color()), 255u);
    EXPECT_GE(mark.fontWeight(), QFont::DemiBold);
    EXPECT_TRUE(mark.fontUnderline());
    EXPECT_EQ(mark.fontPointSize(), 11);
    EXPECT_TRUE(formatoEn(doc, "cursiva").fontItalic());
    const QTextCharFormat times = formatoEn(doc, "tachado");
    EXPECT_EQ(times.fontFamilies().toStringList(), QStringList{"Times New Roman"});
    EXPECT_TRUE(times.fontStrikeOut());
    EXPECT_EQ(times.fontPointSize(), 14);
    EXPECT_FALSE(formatoEn(doc, "final").fontStrikeOut());  // a group's formatting ends with it

    QTextBlock b = doc.begin().next();
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(b.blockFormat().topMargin(), 8);
    EXPECT_EQ(b.blockFormat().bottomMargin(), 16);
    b = b.next();
    const QTextBlockFormat r = b.blockFormat();
    EXPECT_EQ(r.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(r.leftMargin(), 48);
    EXPECT_EQ(r.rightMargin(), 24);
    EXPECT_EQ(r.textIndent(), -24);
    ASSERT_EQ(r.tabPositions().size(), 2);
    EXPECT_EQ(r.tabPositions().at(0).position, 96);
    EXPECT_EQ(r.tabPositions().at(1).type, QTextOption::RightTab);
    b = b.next();
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    EXPECT_EQ(b.blockFormat().lineHeightType(), QTextBlockFormat::ProportionalHeight);
    EXPECT_EQ(b.blockFormat().lineHeight(), 150);
    EXPECT_EQ(formatoEn(doc, "sup").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(formatoEn(doc, "sub").verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_EQ(rtf::charOffset(formatoEn(doc, "alto")), 60);
    EXPECT_EQ(rtf::charOffset(formatoEn(doc, "bajo")), -60);
    EXPECT_EQ(formatoEn(doc, "fondo").background().color(), QColor(255, 0, 0));
    b = b.next();
    EXPECT_EQ(b.text(), "Tras salto");
    EXPECT_EQ(b.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    b = b.next();
    EXPECT_EQ(b.text(), "Antes");
    b = b.next();
    EXPECT_EQ(b.text(), "Despues");
    EXPECT_EQ(b.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
}

// The shape LibreOffice gives its RTF: associated-font words, runs in groups, words split
// from their text by line ends, \uN with a \'hh fallback, a bordered table.
TEST(LectorRtf, DocumentoConFormasDeLibreOffice)
{
    const QByteArray rtf = R"({\rtf1\ansi\deff4\adeflang1025
{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\froman\fprq2\fcharset2 Symbol;}{\f3\froman\fprq2\fcharset0 Liberation Serif{\*\falt Times New Roman};}{\f4\fswiss\fprq2\fcharset0 Liberation Sans{\*\falt Arial};}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;}
{\stylesheet{\s0\snext0\rtlch\af8\afs24\alang1081\ltrch\hich\af3\loch\widctlpar\cf0\f3\fs24\lang3082 Normal;}}
{\*\generator LibreOffice/7.4.7.2$Linux_X86_64}{\info{\creatim\yr2024\mo1\dy1\hr0\min0}}{\*\userprops{\propname x}\proptype30{\staticval y}}\deftab709
\hyphauto1\viewscale100\formshade\paperh16838\paperw11906\margl1134\margr1134\sectd\sbknone\pgndec\ftnbj{\*\ftnsep\chftnsep}
\pgndec\pard\plain \s0\rtlch\af8\afs24\alang1081\ltrch\hich\af3\loch\widctlpar\hyphpar0\ltrpar\cf0\f3\fs24\lang3082\kerning1\dbch\af9\langfe2052\ql\sb0\sa140{\loch
Normal }{\b\ab\loch
negrita}{\loch
 y }{\i\ai\loch
cursiva}{\loch
 con a\u241\'f1o y 100 \u8364\'80}
\par \trowd\trql\trleft0\ltrrow\trpaddft3\trpaddt0\clbrdrt\brdrs\brdrw2\brdrcf1\clbrdrl\brdrs\brdrw2\brdrcf1\cellx4819\clbrdrt\brdrs\brdrw2\brdrcf1\cellx9638
\pgndec\pard\plain \s20\rtlch\af8\intbl\ltrpar\cf0\f3\fs24{\loch
A}\cell\pard\plain \s20\intbl\ltrpar{\cf2\loch
B}\cell\row\pard\plain \s0\ltrpar\f3\fs24\ql\sb0\sa140{\loch
Fin}
\par })";
    QTextDocument doc;
    rtf::read(rtf, doc);
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("Normal negrita y cursiva con año y 100 €\nA\nB\nFin"));
    EXPECT_EQ(formatoEn(doc, "Normal").fontFamilies().toStringList(), QStringList{"Liberation Serif"});
    EXPECT_EQ(formatoEn(doc, "Normal").fontPointSize(), 12);
    EXPECT_GE(formatoEn(doc, "negrita").fontWeight(), QFont::DemiBold);
    EXPECT_LT(formatoEn(doc, " y ").fontWeight(), QFont::DemiBold);
    EXPECT_TRUE(formatoEn(doc, "cursiva").fontItalic());
    EXPECT_EQ(formatoEn(doc, "B").foreground().color(), QColor(0, 0, 255));
    QTextCursor c(&doc);
    c.setPosition(static_cast<int>(doc.toPlainText().indexOf("B")));
    ASSERT_TRUE(c.currentTable());
    EXPECT_EQ(c.currentTable()->columns(), 2);
    EXPECT_EQ(c.currentTable()->format().border(), 1);
}

TEST(LectorRtf, ListasYTablas)
{
    const QByteArray rtf = R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}
{\*\listtable{\list\listtemplateid1{\listlevel\levelnfc0{\leveltext\'02\'00.;}{\levelnumbers\'01;}}{\listlevel\levelnfc23{\leveltext\'01\u-3913 ?;}{\levelnumbers;}}\listid77}}
{\*\listoverridetable{\listoverride\listid77\listoverridecount0\ls1}}
\pard\ls1\ilvl0 {\listtext 1.\tab}Primero\par
{\listtext 2.\tab}Segundo\par
\pard\ls1\ilvl1 {\listtext\'b7\tab}Anidado\par
\pard Antes de la tabla\par
\trowd\trgaph108\clbrdrt\brdrs\brdrw10\cellx1500\clbrdrt\brdrs\brdrw10\cellx4500
\pard\intbl {\b Cuenta}\cell\pard\intbl Importe\cell\row
\trowd\trgaph108\cellx1500\cellx4500
\pard\intbl 430\cell\pard\intbl 1.000\par dos\cell\row
\pard Despues\par})";
    QTextDocument doc;
    rtf::read(rtf, doc);

    QTextBlock b = doc.begin();
    ASSERT_TRUE(b.textList());
    EXPECT_EQ(b.text(), "Primero");
    EXPECT_EQ(b.textList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(b.next().textList(), b.textList());
    EXPECT_EQ(b.textList()->itemText(b.next()), "2.");
    const QTextBlock nested = b.next().next();
    EXPECT_EQ(nested.text(), "Anidado");
    ASSERT_TRUE(nested.textList());
    EXPECT_EQ(nested.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(nested.textList()->format().indent(), 2);
    EXPECT_FALSE(nested.next().textList());

    QTextCursor c(&doc);
    c.setPosition(static_cast<int>(doc.toPlainText().indexOf("Cuenta")));
    QTextTable* table = c.currentTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->format().border(), 1);
    const auto widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    EXPECT_EQ(widths.at(0), QTextLength(QTextLength::FixedLength, 100));
    EXPECT_EQ(widths.at(1), QTextLength(QTextLength::FixedLength, 200));
    auto cellText = [&](int r, int col) {
        QTextCursor cc = table->cellAt(r, col).firstCursorPosition();
        cc.setPosition(table->cellAt(r, col).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cc.selectedText().replace(QChar::ParagraphSeparator, '|');
    };
    EXPECT_EQ(cellText(0, 0), "Cuenta");
    EXPECT_EQ(cellText(0, 1), "Importe");
    EXPECT_EQ(cellText(1, 0), "430");
    EXPECT_EQ(cellText(1, 1), "1.000|dos");
    EXPECT_GE(formatoEn(doc, "Cuenta").fontWeight(), QFont::DemiBold);
    EXPECT_EQ(doc.lastBlock().text(), "Despues");
    EXPECT_FALSE(QTextCursor(doc.lastBlock()).currentTable());
}

TEST(LectorRtf, ImagenesIncrustadasPngYJpeg)
{
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(QColor(0, 128, 255));
    auto hexOf = [&](const char* format) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, format);
        return data.toHex();
    };
    const QByteArray rtf =
        "{\\rtf1 a{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}\\pngblip\\picw4\\pich3"
        "\\picwgoal1200\\pichgoal900{\\*\\blipuid 0123456789abcdef}\n" +
        hexOf("PNG") + "}}{\\nonshppict{\\pict\\wmetafile8 0000}}b{\\pict\\jpegblip " + hexOf("JPEG") + "}c}";
    QTextDocument doc;
    rtf::read(rtf, doc);
    EXPECT_EQ(rtf::plainText(rtf), "abc");
    std::vector<QTextImageFormat> images;
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            images.push_back(it.fragment().charFormat().toImageFormat());
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].width(), 80);
    EXPECT_EQ(images[0].height(), 60);
    EXPECT_EQ(images[1].width(), 4);  // no goal size: the picture's own pixels
    QImage shown;
    shown.loadFromData(doc.resource(QTextDocument::ImageResource, QUrl(images[0].name())).toByteArray());
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(0, 128, 255));
}

TEST(LectorRtf, EntradaMalFormadaDaLoQuePuedeSinCaerse)
{
    struct Case {
        QByteArray rtf;
        const char* text;
    };
    const QByteArray deep = QByteArray(100000, '{') + "hondo" + QByteArray(100000, '}');
    QByteArray manyCells = "{\\rtf1\\trowd\\cellx100 ";
    for (int i = 0; i < 300; ++i)
        manyCells += "\\intbl x\\cell ";
    manyCells += "\\row}";
    QByteArray manyRows = "{\\rtf1 ";
    for (int i = 0; i < 10050; ++i)
        manyRows += "\\intbl r\\cell\\row ";
    manyRows += "}";
    const Case cases[] = {
        {"{\\rtf1 {\\b negrita", "negrita"},
        {"{\\rtf1 a}}}b{c", "a"},
        {"{\\rtf1 a\\'4", "a"},
        {"{\\rtf1 a\\'zzb}", "ab"},
        {"{\\rtf1 a\\", "a"},
        {"{\\rtf1 \\u99999999999999999999 xy}", "\uffffy"},
        {"{\\rtf1 \\u-99999999999999999999?x}", "x"},
        {"{\\rtf1 \\fs99999999999999 \\cf999999999 \\f-5 \\li-99999999 \\sl99999999 grande}", "grande"},
        {"{\\rtf1 \\uc99999\\u65 abcdefghijkl}", "A"},
        {"{\\rtf1 a\\bin999999999 xyz}", "a"},
        {"{\\rtf1 {\\pict\\pngblip 89504e470d0a1a0a00}ok}", "ok"},
        {"{\\rtf1 \\ls5\\ilvl99 sin lista\\par}", "sin lista"},
        {"{\\rtf1 {\\*}{\\*\\}x}", "}x"},
        {"{\\rtf1 \\cell\\row\\nestcell\\nestrow fuera}", "\n\t\nfuera"},
        {"{\\rtf1 \\" + QByteArray(100, 'a') + "12 texto}", "texto"},
        {"{\\rtf1 " + deep + " fin}", " fin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf.left(80).toStdString());
        EXPECT_EQ(rtf::plainText(c.rtf), QString::fromUtf8(c.text));
    }
    // Tables past the sizes a document can have are cut, not refused: no text is lost.
    EXPECT_EQ(rtf::plainText(manyCells).count('x'), 300);
    QTextDocument rows;
    rtf::read(manyRows, rows);
    EXPECT_EQ(rows.toPlainText().count(QLatin1Char('r')), 10050);
}

TEST(LectorRtf, ImagenesDentroDeFormasComoLasEscribeLibreOffice)
{
    // fixtures/shapes.rtf, written by LibreOffice Writer: a picture in the line (\shppict with its
    // \nonshppict fallback) and a floating one (the "pib" property of a \shp). Writer shows two pictures.
    const QFileInfo self(QDir(QCoreApplication::applicationDirPath()), QString::fromUtf8(__FILE__));
    QFile f(self.dir().filePath(QStringLiteral("fixtures/shapes.rtf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    QTextDocument doc;
    rtf::read(rtf, doc);
    const QString text = rtf::plainText(rtf);
    EXPECT_TRUE(text.contains(QString::fromUtf8("Antes de las imágenes.")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Entre imágenes.")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Después.")));
    EXPECT_FALSE(text.contains(QLatin1String("pib")));
    EXPECT_FALSE(text.contains(QLatin1String("75")));  // other shape properties are not text
    std::vector<QImage> pictures;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                QImage img;
                img.loadFromData(
                    doc.resource(QTextDocument::ImageResource, QUrl(it.fragment().charFormat().toImageFormat().name()))
                        .toByteArray());
                pictures.push_back(img);
            }
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].pixelColor(1, 1), QColor(200, 30, 30));
    EXPECT_EQ(pictures[1].pixelColor(1, 1), QColor(30, 30, 200));

    // A shape's result for readers without shapes repeats the picture: it is not shown twice.
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    const QByteArray pict = "{\\pict\\pngblip " + png.toHex() + "}";
    const QByteArray shape = "{\\rtf1 x{\\shp{\\*\\shpinst{\\sp{\\sn fFlipH}{\\sv 0}}{\\sp{\\sn pib}{\\sv " + pict +
                             "}}}{\\shprslt " + pict + "}}y}";
    QTextDocument second;
    rtf::read(shape, second);
    int shown = 0;
    for (auto it = second.begin().begin(); !it.atEnd(); ++it)
        shown += it.fragment().charFormat().isImageFormat() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(rtf::plainText(shape), "xy");
}
