#include "core/tipos_documento.h"
#include "support/compuesto.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <vector>

namespace {

using compuesto_prueba::compuesto;

QByteArray registro(quint16 tipo, const QByteArray& datos)
{
    QByteArray r(4, '\0');
    qToLittleEndian(tipo, r.data());
    qToLittleEndian(quint16(datos.size()), r.data() + 2);
    return r + datos;
}

// A workbook stream (BIFF8) listing one sheet of type `tipoHoja` (0 worksheet, 1 Excel 4 macro sheet), of
// at least `tamano` bytes.
QByteArray libroBiff(quint8 tipoHoja, int tamano)
{
    QByteArray bof(16, '\0');
    qToLittleEndian(quint16(0x0600), bof.data());
    qToLittleEndian(quint16(0x0005), bof.data() + 2);
    QByteArray hoja(8, '\0');
    hoja[5] = char(tipoHoja);
    hoja[6] = 5;
    hoja += "Hoja1";
    QByteArray libro = registro(0x0809, bof) + registro(0x0085, hoja) + registro(0x000A, {});
    libro.resize(std::max<qsizetype>(libro.size(), tamano), '\0');
    return libro;
}

// A stored file goes to the desktop only when its name is a document kind the program knows and its
// content is of that kind: never because its name is missing from a list of programs.
TEST(TiposDocumento, SoloLosDocumentosConocidos)
{
    const QByteArray zip("PK\x03\x04\x14\0\0\0", 8);
    const QByteArray ole = compuesto({{"Workbook", libroBiff(0, 5000)}});
    const QByteArray oleMacros = compuesto({{"Workbook", libroBiff(0, 5000)}, {"_VBA_PROJECT_CUR", {}, 1}});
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

// Macros are found whatever the case of their part's name, and so are the Excel 4 macro sheets, which
// carry no VBA: in a workbook package by their parts, in a legacy workbook by the type of a sheet listed
// in its workbook stream (held in the compound file's mini stream when small). A compound file whose
// tables cannot be read is not opened: nothing in it could be looked at.
TEST(TiposDocumento, MacrosEnCualquierCasoYHojasDeMacrosDeExcel4)
{
    const QByteArray zip("PK\x03\x04\x14\0\0\0", 8);
    const QByteArray grande = compuesto({{"Workbook", libroBiff(1, 5000)}});
    const struct {
        const char* caso;
        const char* nombre;
        QByteArray contenido;
        bool abre;
    } casos[] = {
        {"VBA en mayúsculas", "firma.xlsx", zip + "xl/VBAPROJECT.BIN", false},
        {"VBA con otra grafía", "firma.xlsx", zip + "xl/VbaProject.Bin", false},
        {"hoja de macros en el paquete", "firma.xlsx", zip + "xl/macrosheets/sheet1.xml", false},
        {"tipo de contenido de hoja de macros", "firma.xlsx",
         zip + "application/vnd.ms-excel.macroSheet+xml", false},
        {"hoja de macros Excel 4, flujo grande", "firma.xls", grande, false},
        {"hoja de macros Excel 4, flujo pequeño", "firma.xls", compuesto({{"Workbook", libroBiff(1, 200)}}), false},
        {"hoja de macros, flujo Book", "firma.xls", compuesto({{"Book", libroBiff(1, 200)}}), false},
        {"proyecto VBA en minúsculas", "firma.xls",
         compuesto({{"Workbook", libroBiff(0, 200)}, {"_vba_project_cur", {}, 1}}), false},
        {"hoja normal, flujo grande", "hoja.xls", compuesto({{"Workbook", libroBiff(0, 5000)}}), true},
        {"hoja normal, flujo pequeño", "hoja.xls", compuesto({{"Workbook", libroBiff(0, 200)}}), true},
        {"texto en UTF-16 que dice macros", "acta.doc",
         compuesto({{"WordDocument", QByteArray("m\0a\0c\0r\0o\0s\0", 12).repeated(10)}}), true},
        {"fichero compuesto cortado", "firma.xls", grande.left(grande.size() - 600), false},
        {"solo la cabecera", "hoja.xls", grande.left(512), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(tipos_documento::conocido(c.contenido, QString::fromUtf8(c.nombre)), c.abre);
    }
    EXPECT_EQ(tipos_documento::rechazo(grande, "firma.xls"),
              "El fichero \"firma.xls\" no se abre: es un documento con macros, que el programa no abre.");
}

}  // namespace
