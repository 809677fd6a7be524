#include "core/tipos_documento.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <vector>

namespace {

void pon32(QByteArray& b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

// An entry of a compound file: a stream (2) or a storage (1).
struct Entrada {
    QString nombre;
    QByteArray datos;
    int tipo = 2;
};

// A compound file as the older Office documents are, 512-byte sectors: streams under 4096 bytes in the
// root's mini stream, larger ones in sectors of their own.
QByteArray compuesto(const std::vector<Entrada>& entradas)
{
    constexpr quint32 kFin = 0xFFFFFFFE, kLibre = 0xFFFFFFFF, kSectorFat = 0xFFFFFFFD;
    QByteArray cuerpo;
    std::vector<quint32> fat;
    const auto cadena = [](std::vector<quint32>& tabla, QByteArray& destino, const QByteArray& datos, int bloque) {
        if (datos.isEmpty())
            return kFin;
        const auto inicio = quint32(tabla.size());
        const int n = int((datos.size() + bloque - 1) / bloque);
        for (int i = 0; i < n; ++i)
            tabla.push_back(i + 1 < n ? inicio + quint32(i) + 1 : kFin);
        QByteArray d = datos;
        d.resize(qsizetype(n) * bloque, '\0');
        destino += d;
        return inicio;
    };
    QByteArray mini;
    std::vector<quint32> miniFat, inicios;
    for (const Entrada& e : entradas)
        inicios.push_back(e.tipo == 2 && e.datos.size() < 4096 ? cadena(miniFat, mini, e.datos, 64)
                                                                : cadena(fat, cuerpo, e.datos, 512));
    QByteArray miniFatBytes(qsizetype(miniFat.size()) * 4, '\0');
    for (size_t i = 0; i < miniFat.size(); ++i)
        pon32(miniFatBytes, int(i * 4), miniFat[i]);
    const quint32 inicioMiniFat = cadena(fat, cuerpo, miniFatBytes, 512);
    const quint32 inicioMini = cadena(fat, cuerpo, mini, 512);
    QByteArray directorio;
    const auto entrada = [&](const QString& nombre, int tipo, quint32 inicio, qint64 tamano, quint32 hijo,
                             quint32 derecha) {
        QByteArray d(128, '\0');
        for (int i = 0; i < nombre.size(); ++i)
            qToLittleEndian(quint16(nombre[i].unicode()), d.data() + 2 * i);
        qToLittleEndian(quint16((nombre.size() + 1) * 2), d.data() + 64);
        d[66] = char(tipo);
        pon32(d, 68, kLibre);
        pon32(d, 72, derecha);
        pon32(d, 76, hijo);
        pon32(d, 116, inicio);
        pon32(d, 120, quint32(tamano));
        directorio += d;
    };
    entrada("Root Entry", 5, inicioMini, mini.size(), entradas.empty() ? kLibre : 1, kLibre);
    for (size_t i = 0; i < entradas.size(); ++i)
        entrada(entradas[i].nombre, entradas[i].tipo, entradas[i].tipo == 2 ? inicios[i] : 0,
                entradas[i].datos.size(), kLibre, i + 1 < entradas.size() ? quint32(i + 2) : kLibre);
    const quint32 inicioDirectorio = cadena(fat, cuerpo, directorio, 512);
    const auto sectoresFat = quint32((fat.size() + 127) / 128 + 1);
    const auto primerFat = quint32(fat.size());
    for (quint32 i = 0; i < sectoresFat; ++i)
        fat.push_back(kSectorFat);
    QByteArray fatBytes(qsizetype(sectoresFat) * 512, '\xFF');
    for (size_t i = 0; i < fat.size(); ++i)
        pon32(fatBytes, int(i * 4), fat[i]);
    cuerpo += fatBytes;
    QByteArray cabecera(512, '\0');
    cabecera.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    qToLittleEndian(quint16(0x3E), cabecera.data() + 0x18);
    qToLittleEndian(quint16(3), cabecera.data() + 0x1A);
    qToLittleEndian(quint16(0xFFFE), cabecera.data() + 0x1C);
    qToLittleEndian(quint16(9), cabecera.data() + 0x1E);
    qToLittleEndian(quint16(6), cabecera.data() + 0x20);
    pon32(cabecera, 0x2C, sectoresFat);
    pon32(cabecera, 0x30, inicioDirectorio);
    pon32(cabecera, 0x38, 4096);
    pon32(cabecera, 0x3C, inicioMiniFat);
    pon32(cabecera, 0x40, quint32((miniFatBytes.size() + 511) / 512));
    pon32(cabecera, 0x44, kFin);
    for (int i = 0; i < 109; ++i)
        pon32(cabecera, 0x4C + 4 * i, quint32(i) < sectoresFat ? primerFat + quint32(i) : kLibre);
    return cabecera + cuerpo;
}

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
