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

namespace {

enum class Falta { Ninguna, Tipo, Contenido, Macros };

Falta falta(const QByteArray& c, const QString& nombre)
{
    // The name as the desktop reads it: a trailing dot or space, or a name of no kind, is no document.
    if (nombre.isEmpty() || nombre != nombre.trimmed() || nombre.endsWith(u'.'))
        return Falta::Tipo;
    const int punto = nombre.lastIndexOf(u'.');
    if (punto <= 0)
        return Falta::Tipo;
    const QString tipo = nombre.mid(punto + 1).toLower();
    const auto firma = [](bool cumple) { return cumple ? Falta::Ninguna : Falta::Contenido; };
    // Office documents in either container: the program names a spreadsheet's or a text's copy by its
    // type (".XLS", ".DOC") whatever format the stored file has, and the desktop's programs read both.
    if (QStringList{"xlsx", "docx", "pptx", "ods", "odt", "odp", "xls", "doc", "ppt"}.contains(tipo)) {
        if (!c.startsWith(kZip) && !c.startsWith(kOle))
            return Falta::Contenido;
        return conMacros(c) ? Falta::Macros : Falta::Ninguna;
    }
    if (tipo == "pdf")
        return firma(c.startsWith("%PDF-"));
    if (tipo == "rtf")
        return firma(c.startsWith("{\\rtf"));
    if (tipo == "png")
        return firma(c.startsWith("\x89PNG\r\n\x1a\n"));
    if (tipo == "jpg" || tipo == "jpeg")
        return firma(c.startsWith("\xFF\xD8\xFF"));
    if (tipo == "gif")
        return firma(c.startsWith("GIF87a") || c.startsWith("GIF89a"));
    if (tipo == "bmp")
        return firma(c.startsWith("BM"));
    if (tipo == "tif" || tipo == "tiff")
        return firma(c.startsWith(QByteArray("II*\0", 4)) || c.startsWith(QByteArray("MM\0*", 4)));
    if (tipo == "txt" || tipo == "csv")
        return firma(texto(c));
    return Falta::Tipo;
}

}  // namespace

bool conocido(const QByteArray& contenido, const QString& nombre)
{
    return falta(contenido, nombre) == Falta::Ninguna;
}

QString rechazo(const QByteArray& contenido, const QString& nombre)
{
    const QString inicio = QStringLiteral("El fichero \"%1\" no se abre: ").arg(nombre);
    switch (falta(contenido, nombre)) {
        case Falta::Ninguna:
            return {};
        case Falta::Tipo:
            return inicio + QStringLiteral("su nombre no es de ninguno de los tipos de documento que el programa abre "
                                           "(hojas de cálculo, textos, presentaciones, PDF, RTF, imágenes, TXT y CSV).");
        case Falta::Contenido:
            return inicio + QStringLiteral("su contenido no es un documento del tipo que indica su nombre.");
        case Falta::Macros:
            return inicio + QStringLiteral("es un documento con macros, que el programa no abre.");
    }
    return {};
}

}  // namespace tipos_documento
