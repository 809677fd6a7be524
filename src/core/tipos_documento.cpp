#include "core/tipos_documento.h"

#include <QStringList>

namespace tipos_documento {

namespace {

const QByteArray kZip("PK\x03\x04", 4);
const QByteArray kOle("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// The name of a part that holds macros, as a zip package or a compound file names it.
bool conMacros(const QByteArray& c)
{
    static const QByteArray vbaUtf16 = [] {
        QByteArray b;
        for (const char ch : QByteArray("_VBA_PROJECT")) {
            b.append(ch);
            b.append('\0');
        }
        return b;
    }();
    static const QByteArray macrosUtf16 = [] {
        QByteArray b;
        for (const char ch : QByteArray("Macros")) {
            b.append(ch);
            b.append('\0');
        }
        return b;
    }();
    return c.contains("vbaProject.bin") || c.contains("vbaProjectSignature") || c.contains("Basic/") ||
           c.contains("Scripts/") || c.contains(vbaUtf16) || c.contains(macrosUtf16);
}

bool texto(const QByteArray& c)
{
    return !c.contains('\0') && !c.startsWith("MZ") && !c.startsWith("#!") && !c.startsWith("\x7f" "ELF");
}

}  // namespace

bool conocido(const QByteArray& contenido, const QString& nombre)
{
    // The name as the desktop reads it: a trailing dot or space, or a name of no kind, is no document.
    if (nombre.isEmpty() || nombre != nombre.trimmed() || nombre.endsWith(u'.'))
        return false;
    const int punto = nombre.lastIndexOf(u'.');
    if (punto <= 0)
        return false;
    const QString tipo = nombre.mid(punto + 1).toLower();
    const QByteArray& c = contenido;
    if (QStringList{"xlsx", "docx", "pptx", "ods", "odt", "odp"}.contains(tipo))
        return c.startsWith(kZip) && !conMacros(c);
    if (QStringList{"xls", "doc", "ppt"}.contains(tipo))
        return c.startsWith(kOle) && !conMacros(c);
    if (tipo == "pdf")
        return c.startsWith("%PDF-");
    if (tipo == "rtf")
        return c.startsWith("{\\rtf");
    if (tipo == "png")
        return c.startsWith("\x89PNG\r\n\x1a\n");
    if (tipo == "jpg" || tipo == "jpeg")
        return c.startsWith("\xFF\xD8\xFF");
    if (tipo == "gif")
        return c.startsWith("GIF87a") || c.startsWith("GIF89a");
    if (tipo == "bmp")
        return c.startsWith("BM");
    if (tipo == "tif" || tipo == "tiff")
        return c.startsWith(QByteArray("II*\0", 4)) || c.startsWith(QByteArray("MM\0*", 4));
    if (tipo == "txt" || tipo == "csv")
        return texto(c);
    return false;
}

}  // namespace tipos_documento
