#include "documents/marcas_rtf.h"

#include "platform/rtf/rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace marcas_rtf {

namespace {

void formatoMarca(QTextCharFormat& f)
{
    f.setFontFamilies({QStringLiteral("Verdana")});
    f.setFontWeight(QFont::Bold);
    f.setFontItalic(false);
    f.setFontUnderline(true);
    f.setFontPointSize(11);
    f.setForeground(rtf::fromColorRef(kColorMarca));
    rtf::setProtected(f, true);
}

bool esColorMarca(const QTextCharFormat& f)
{
    return f.hasProperty(QTextFormat::ForegroundBrush) && rtf::toColorRef(f.foreground().color()) == kColorMarca;
}

}  // namespace

void formatoNormal(QTextCharFormat& f)
{
    rtf::setProtected(f, false);
    f.setFontFamilies({QStringLiteral("Verdana")});
    f.setFontUnderline(false);
    f.setFontPointSize(10);
    rtf::setCharOffset(f, 0);
    f.setForeground(rtf::fromColorRef(kColorTexto));
}

bool marca(QTextCursor& cursor, const QString& identificador)
{
    if (!cursor.hasSelection())
        return false;
    QTextCharFormat f;
    formatoMarca(f);
    cursor.beginEditBlock();
    const int fin = cursor.selectionEnd();
    cursor.mergeCharFormat(f);
    cursor.setPosition(fin);
    QTextCharFormat entera = cursor.charFormat();
    formatoMarca(entera);
    cursor.insertText(QStringLiteral(" [") + identificador + u']', entera);
    QTextCharFormat normal = cursor.charFormat();
    formatoNormal(normal);
    cursor.setCharFormat(normal);
    cursor.endEditBlock();
    return true;
}

bool enMarca(const QTextCursor& cursor)
{
    const rtf::SelectionFormat s = rtf::selectionFormat(cursor);
    return s.color && *s.color == kColorMarca;
}

bool quitaMarca(QTextDocument& doc, const QString& identificador)
{
    const QString etiqueta = QStringLiteral(" [") + identificador + u']';
    QTextCursor c(&doc);
    for (;;) {
        c = doc.find(etiqueta, c, QTextDocument::FindCaseSensitively);
        if (c.isNull())
            return false;
        QTextCursor dentro(&doc);
        dentro.setPosition(c.selectionStart() + 2);
        dentro.setPosition(c.selectionEnd() - 1, QTextCursor::KeepAnchor);
        if (enMarca(dentro))
            break;
    }
    c.beginEditBlock();
    const int inicioEtiqueta = c.selectionStart();
    c.removeSelectedText();
    // The marked words: the run of mark colour just before the label.
    int inicio = inicioEtiqueta;
    const QTextBlock bloque = doc.findBlock(inicioEtiqueta);
    while (inicio > bloque.position()) {
        QTextCursor uno(&doc);
        uno.setPosition(inicio - 1);
        uno.setPosition(inicio, QTextCursor::KeepAnchor);
        if (!esColorMarca(uno.charFormat()))
            break;
        --inicio;
    }
    if (inicio < inicioEtiqueta) {
        QTextCursor palabras(&doc);
        palabras.setPosition(inicio);
        palabras.setPosition(inicioEtiqueta, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        formatoNormal(f);
        f.setFontWeight(QFont::Normal);
        palabras.mergeCharFormat(f);
    }
    c.endEditBlock();
    return true;
}

void indice(QTextCursor& cursor, int sentido)
{
    QTextCharFormat f;
    rtf::setCharOffset(f, sentido * kDesplazamientoIndice);
    f.setForeground(rtf::fromColorRef(sentido == 0 ? kColorTexto : kColorIndice));
    cursor.mergeCharFormat(f);
}

}  // namespace marcas_rtf
