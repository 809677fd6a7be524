#include "describe.h"

#include "platform/rtf/rtf.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

using rtf_test::describe;

namespace {

QTextCharFormat formatoDeLetra(const QString& family, double size)
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(size);
    return f;
}

QByteArray bytesImagen(const QImage& img, const char* format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return data;
}

// One document with every kind of content the writer knows, as an editor would build it.
void construyeMuestra(QTextDocument& doc)
{
    doc.setDefaultFont(QFont("DejaVu Sans", 10));
    QTextCursor c(&doc);

    QTextCharFormat plain = formatoDeLetra("Verdana", 10);
    c.insertText("Año contable: ", plain);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    c.insertText("señor ", bold);
    QTextCharFormat italic = formatoDeLetra("DejaVu Serif", 14);
    italic.setFontItalic(true);
    c.insertText("100 € ", italic);
    QTextCharFormat red = plain;
    red.setForeground(QColor(255, 0, 0));
    red.setFontUnderline(true);
    c.insertText("café naïve Ωmega 😀 {llave} \\barra", red);
    QTextCharFormat marks = plain;
    marks.setFontStrikeOut(true);
    marks.setBackground(QColor(255, 255, 0));
    c.insertText("tachado\tcon tab", marks);
    QTextCharFormat sup = plain;
    sup.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText("2", sup);
    QTextCharFormat sub = plain;
    sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    c.insertText("i", sub);
    QTextCharFormat raised = plain;
    rtf::setCharOffset(raised, 50);
    raised.setForeground(QColor(128, 0, 128));
    rtf::setProtected(raised, true);
    c.insertText("elevado", raised);
    c.insertText(QString("línea") + QChar::LineSeparator + "siguiente", plain);

    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setTopMargin(8);
    centred.setBottomMargin(4);
    c.insertBlock(centred, plain);
    c.insertText("Centrado", plain);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setRightMargin(20);
    right.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    c.insertBlock(right, plain);
    c.insertText("Derecha", plain);
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    justified.setLeftMargin(48);
    justified.setTextIndent(-24);
    justified.setTabPositions(
        {QTextOption::Tab(96, QTextOption::LeftTab), QTextOption::Tab(300, QTextOption::RightTab)});
    c.insertBlock(justified, plain);
    c.insertText("Justificado\tcon\tpestañas", plain);

    c.insertBlock(QTextBlockFormat(), plain);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.createList(bullets);
    c.insertText("viñeta uno", plain);
    c.insertBlock();
    c.insertText("viñeta dos", plain);
    c.insertBlock(QTextBlockFormat(), plain);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    numbers.setIndent(2);
    c.createList(numbers);
    c.insertText("numerado anidado", plain);

    QTextBlockFormat breakBefore;
    breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(breakBefore, plain);
    c.insertText("Tras salto de página", plain);

    QTextTableFormat tf;
    tf.setBorder(1);
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 120),
                                  QTextLength(QTextLength::FixedLength, 200),
                                  QTextLength(QTextLength::FixedLength, 80)});
    QTextTable* table = c.insertTable(3, 3, tf);
    const char* cells[] = {"Cuenta", "Descripción", "Importe", "430", "Clientes", "1.234,56 €", "Total"};
    for (int i = 0; i < 7; ++i) {
        QTextCursor cc = table->cellAt(i / 3, i % 3).firstCursorPosition();
        cc.insertText(cells[i], i < 3 ? bold : plain);
    }
    QTextCursor second = table->cellAt(1, 1).lastCursorPosition();
    second.insertBlock(QTextBlockFormat(), plain);
    second.insertText("dos párrafos", plain);
    table->mergeCells(2, 0, 1, 2);  // "Total" across two columns
    table->mergeCells(1, 2, 2, 1);  // the amount down two rows

    c.setPosition(table->lastPosition() + 1);
    c.insertText("Imagen: ", plain);
    QImage img(7, 5, QImage::Format_RGB32);
    img.fill(QColor(10, 200, 30));
    doc.addResource(QTextDocument::ImageResource, QUrl("png-original"), bytesImagen(img, "PNG"));
    QTextImageFormat imf;
    imf.setName("png-original");
    imf.setWidth(70);
    imf.setHeight(50);
    c.insertImage(imf);
    QImage photo(16, 16, QImage::Format_RGB32);
    photo.fill(QColor(200, 200, 200));
    doc.addResource(QTextDocument::ImageResource, QUrl("foto"), bytesImagen(photo, "JPEG"));
    QTextImageFormat jf;
    jf.setName("foto");
    jf.setWidth(32);
    c.insertImage(jf);
    c.insertBlock(QTextBlockFormat(), plain);  // an empty last paragraph is content too
}

}  // namespace

TEST(EscritorRtf, DocumentoSobreviveAEscrituraYLectura)
{
    QTextDocument original;
    construyeMuestra(original);
    const QByteArray rtf = rtf::write(original);
    ASSERT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.constData();

    QTextDocument back;
    back.setDefaultFont(original.defaultFont());
    rtf::read(rtf, back);
    EXPECT_EQ(describe(back), describe(original)) << rtf.constData();
    EXPECT_EQ(back.toPlainText(), original.toPlainText());

    // A second generation writes the same bytes: nothing drifts with each save.
    EXPECT_EQ(rtf::write(back), rtf);
}

TEST(EscritorRtf, SalidaEsDeSieteBitsConEscapesDePaginaDeCodigos)
{
    QTextDocument doc;
    doc.setPlainText(QString::fromUtf8("ñ € Ω 😀"));
    const QByteArray rtf = rtf::write(doc);
    for (char ch : rtf)
        ASSERT_LT(static_cast<unsigned char>(ch), 0x80);
    // Characters of Windows-1252 as \'hh; others as signed \uN with a one-character fallback.
    EXPECT_NE(rtf.indexOf("\\'f1 \\'80 \\u937?"), -1) << rtf.constData();
    EXPECT_NE(rtf.indexOf("\\u-10179?\\u-8704?"), -1) << rtf.constData();
}

TEST(EscritorRtf, CambioDeColorSeSigueDeMasPalabrasHastaUnBlanco)
{
    // The shape stored papers are searched for: "\cfN\" then control words, then a blank.
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat blue;
    blue.setForeground(rtf::fromColorRef(16711680));
    QTextCharFormat mark;
    mark.setForeground(rtf::fromColorRef(255));
    c.insertText("antes ", QTextCharFormat());
    c.insertText("texto", blue);
    c.insertText("marcado [REF: EXC-57]", mark);
    c.insertText(" despues", QTextCharFormat());
    const QString rtf = QString::fromLatin1(rtf::write(doc));
    const QRegularExpression cf(R"(\\cf\d+(.))");
    int switches = 0;
    for (auto it = cf.globalMatch(rtf); it.hasNext(); ++switches) {
        const auto m = it.next();
        EXPECT_EQ(m.captured(1), "\\") << rtf.toStdString();
    }
    EXPECT_EQ(switches, 3) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QRegularExpression(R"(\\cf2\\[^ ]* marcado \[REF: EXC-57\]\\cf0\\[^ ]*  despues)")))
        << rtf.toStdString();
}

TEST(SeleccionRtf, SeleccionSeEscribeEInsertaConSuFormato)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(255, 0, 0));
    c.insertText("uno ");
    c.insertText("dos", bold);
    c.insertText(" tres");

    // The selection's rich text: just the bold word, without a paragraph of its own.
    QTextCursor sel(&doc);
    sel.setPosition(4);
    sel.setPosition(7, QTextCursor::KeepAnchor);
    const QByteArray part = rtf::write(sel);
    EXPECT_EQ(rtf::plainText(part), "dos");

    // Pasting it elsewhere brings the formatting along and leaves the rest alone.
    QTextCursor at(&doc);
    at.setPosition(doc.characterCount() - 1);
    rtf::insert(at, part);
    EXPECT_EQ(doc.toPlainText(), "uno dos tresdos");
    EXPECT_EQ(doc.blockCount(), 1);
    QTextCursor pasted(&doc);
    pasted.setPosition(12);
    pasted.setPosition(15, QTextCursor::KeepAnchor);
    const rtf::SelectionFormat f = rtf::selectionFormat(pasted);
    EXPECT_EQ(f.bold, true);
    EXPECT_EQ(f.color, 255u);

    // Replacing a selection; a selection of mixed formatting reports bold and colour as unknown.
    QTextCursor mixed(&doc);
    mixed.setPosition(0);
    mixed.setPosition(7, QTextCursor::KeepAnchor);
    const rtf::SelectionFormat m = rtf::selectionFormat(mixed);
    EXPECT_FALSE(m.bold.has_value());
    EXPECT_FALSE(m.color.has_value());
    EXPECT_EQ(m.italic, false);
    rtf::insert(mixed, "{\\rtf1 {\\i cero}}");
    EXPECT_EQ(doc.toPlainText(), "cero tresdos");
}

TEST(SeleccionRtf, DesplazamientoDeCaracterSePoneYQuitaEnUnaSeleccion)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("x2 y");
    QTextCursor sel(&doc);
    sel.setPosition(1);
    sel.setPosition(2, QTextCursor::KeepAnchor);

    QTextCharFormat raised;
    rtf::setCharOffset(raised, 50);
    raised.setForeground(rtf::fromColorRef(8388736));
    sel.mergeCharFormat(raised);
    EXPECT_EQ(rtf::selectionFormat(sel).charOffset, 50);
    QTextDocument copy;
    rtf::read(rtf::write(doc), copy);
    QTextCursor copied(&copy);
    copied.setPosition(1);
    copied.setPosition(2, QTextCursor::KeepAnchor);
    EXPECT_EQ(rtf::selectionFormat(copied).charOffset, 50);
    EXPECT_EQ(rtf::selectionFormat(copied).color, 8388736u);

    // Merging a zero offset must take the raise away, not leave it in place.
    QTextCharFormat level;
    rtf::setCharOffset(level, 0);
    sel.mergeCharFormat(level);
    EXPECT_EQ(rtf::selectionFormat(sel).charOffset, 0);
    EXPECT_EQ(sel.charFormat().baselineOffset(), 0);
}
