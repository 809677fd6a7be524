#pragma once
// The formats a rich-text working paper gives its text: ordinary text in blue, the words of a
// cross-reference mark followed by their bracketed link identifier in red (Verdana 11, bold, underlined,
// protected), superscript and subscript in purple. Colours are Windows colour values (red in the lowest
// byte). Widget-free: works on the paper's QTextDocument.
#include <QString>

class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace marcas_rtf {

inline constexpr unsigned kColorTexto = 16711680;  // blue
inline constexpr unsigned kColorMarca = 255;       // red
inline constexpr unsigned kColorIndice = 8388736;  // purple
inline constexpr int kDesplazamientoIndice = 50;   // twips above (super) or below (sub) the base line

// The format typed text takes after a mark: Verdana 10, blue, not underlined, not protected, on the
// base line. Bold is left as it is.
void formatoNormal(QTextCharFormat& f);

// Marks the selected words and writes " [" identificador "]" after them, all in the mark format; the
// caret ends after the mark with formatoNormal. False (nothing changed) when nothing is selected.
bool marca(QTextCursor& cursor, const QString& identificador);

// True when the caret (or the whole selection) stands in text of the mark colour.
bool enMarca(const QTextCursor& cursor);

// Removes the mark of `identificador`: its " [identificador]" goes and the marked words before it become
// ordinary text again. False, with the paper unchanged, when the paper has no such mark.
bool quitaMarca(QTextDocument& doc, const QString& identificador);

// Superscript (1), subscript (-1) or the base line (0) for the selection, with the colour each takes.
void indice(QTextCursor& cursor, int sentido);

}  // namespace marcas_rtf
