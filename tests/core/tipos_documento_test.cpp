#include "core/tipos_documento.h"

#include <gtest/gtest.h>

namespace {

// A stored file goes to the desktop only when its name is a document kind the program knows and its
// content is of that kind: never because its name is missing from a list of programs.
TEST(TiposDocumento, SoloLosDocumentosConocidos)
{
    const QByteArray zip("PK\x03\x04\x14\0\0\0", 8);
    const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10);
    QByteArray oleMacros = ole;
    for (const char c : QByteArray("_VBA_PROJECT")) {
        oleMacros.append(c);
        oleMacros.append('\0');
    }
    const struct {
        const char* nombre;
        QByteArray contenido;
        bool abre;
    } casos[] = {
        {"balance.xlsx", zip + "xl/workbook.xml", true},
        {"informe.docx", zip + "word/document.xml", true},
        {"informe.pdf", "%PDF-1.7\n", true},
        {"carta.rtf", "{\\rtf1\\ansi }", true},
        {"hoja.xls", ole, true},
        {"notas.txt", "texto", true},
        // A workbook's copy is named ".XLS" by its type whatever its container.
        {"PAPEL.XLS", zip + "xl/workbook.xml", true},
        // Macro documents, whatever their name says.
        {"plantilla_firma.xlsm", zip + "xl/vbaProject.bin", false},
        {"plantilla_firma.xlsx", zip + "xl/vbaProject.bin", false},
        {"hoja.xls", oleMacros, false},
        {"informe.docm", zip, false},
        // Names no list of programs had: add-ins, help files, launchers, trailing dots.
        {"complemento.xll", "MZ", false},
        {"complemento.xlam", zip, false},
        {"ayuda.chm", "ITSF", false},
        {"app.jnlp", "<jnlp/>", false},
        {"sitio.url", "[InternetShortcut]", false},
        {"lanzador.desktop", "[Desktop Entry]", false},
        {"a.exe.", "MZ", false},
        {"a.pdf ", "%PDF-1.7", false},
        {"sin_tipo", "%PDF-1.7", false},
        // A known name whose content is another kind.
        {"informe.pdf", "MZ\x90", false},
        {"balance.xlsx", "#!/bin/sh\n", false},
        {"notas.txt", "MZ\x90\0", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(tipos_documento::conocido(c.contenido, QString::fromUtf8(c.nombre)), c.abre);
        EXPECT_EQ(tipos_documento::rechazo(c.contenido, QString::fromUtf8(c.nombre)).isEmpty(), c.abre);
    }
}

// The refusal names the file and says why, in the user's words.
TEST(TiposDocumento, ElRechazoDiceElFicheroYPorQue)
{
    const QByteArray zip("PK\x03\x04\x14\0\0\0", 8);
    EXPECT_EQ(tipos_documento::rechazo("MZ\x90", "informe.pdf"),
              "El fichero \"informe.pdf\" no se abre: su contenido no es un documento del tipo que indica su nombre.");
    EXPECT_EQ(tipos_documento::rechazo(zip + "xl/vbaProject.bin", "firma.xlsx"),
              "El fichero \"firma.xlsx\" no se abre: es un documento con macros, que el programa no abre.");
    EXPECT_TRUE(tipos_documento::rechazo("MZ", "a.exe.").startsWith(
        "El fichero \"a.exe.\" no se abre: su nombre no es de ninguno de los tipos de documento que el programa abre"));
}

}  // namespace
