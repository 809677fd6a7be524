#include "printing/salida.h"
#include "ayudas.h"
#include "core/errores.h"
#include "platform/spreadsheet/workbook_io.h"
#include "printing/plantilla.h"
#include "printing/ui/impresora.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "support/texto_pdf.h"

using namespace impresion;

namespace {

QString sinEspacios(QString s)
{
    return s.simplified();
}

void trabajoDeDosPaginas(TrabajoImpresion& t)
{
    BloqueImpresion b;
    b.Tipo = 2;
    b.Usuario = 1;
    b.Con_Cabecera = b.Con_Pie = b.Con_Paginacion = true;
    b.Descripcion = QStringLiteral("Listado de clientes.");
    ContextoPlantilla c;
    t.iniciar(b, prueba::configuracion(), c);
    TablaImpresion tabla;
    tabla.columnas = {{QStringLiteral("Cliente"), 4000, Qt::AlignLeft, {}},
                      {QStringLiteral("Saldo"), 2000, Qt::AlignRight, QStringLiteral("#,##0.00")}};
    tabla.filas.append({CeldaTabla{QStringLiteral("Müller & Cía"), QStringLiteral("Müller & Cía"), false, {}, {}, {}},
                        CeldaTabla{QStringLiteral("1.234,56"), 1234.56, false, {}, {}, {}}});
    for (int i = 0; i < 60; ++i)
        tabla.filas.append(
            {CeldaTabla{QStringLiteral("Cliente %1").arg(i), QStringLiteral("Cliente %1").arg(i), false, {}, {}, {}},
             CeldaTabla{QString::number(i), i, false, {}, {}, {}}});
    t.pintarTabla(tabla);
    t.ponerUltimaRejilla(tabla);
    t.finalizar();
}

}  // namespace

TEST(Salida, NombreBaseDesdeElSufijoDelPropioFichero)
{
    const std::pair<const char*, const char*> casos[] = {
        {"/trabajo/informe", "/trabajo/informe"},           {"/trabajo/informe.v", "/trabajo/informe"},
        {"/trabajo/informe.vlm", "/trabajo/informe"},       {"/trabajo/informe.pdf", "/trabajo/informe"},
        {"/trabajo/informe.data", "/trabajo/informe.data"}, {"/trabajo/informe.XLSX", "/trabajo/informe"},
        {"/trabajo.2024/informe", "/trabajo.2024/informe"}, {"/trabajo.v1/informe.v", "/trabajo.v1/informe"},
        {"/trabajo/acta.2024.pdf", "/trabajo/acta.2024"},   {"/trabajo/.vlm", "/trabajo/.vlm"},
    };
    for (const auto& [ruta, esperada] : casos)
        EXPECT_EQ(nombreBase(QString::fromLatin1(ruta)), QString::fromLatin1(esperada)) << ruta;
    // A title that ends its sentence with a point, proposed as the name, gives no "..pdf".
    EXPECT_EQ(nombreBase(QStringLiteral("/trabajo/Listado de costes.")), QStringLiteral("/trabajo/Listado de costes"));
    EXPECT_EQ(nombreBase(QStringLiteral("/trabajo/costes...")), QStringLiteral("/trabajo/costes"));
}

TEST(Salida, RangoDePaginas)
{
    struct Caso {
        Rango r;
        const char* desde;
        const char* hasta;
        int d;
        int h;
    };
    const Caso casos[] = {{Rango::Todo, "", "", 1, 9},        {Rango::PaginaActual, "", "", 4, 4},
                          {Rango::HastaActual, "", "", 1, 4}, {Rango::DesdeActual, "", "", 4, 9},
                          {Rango::Seleccion, "2", "5", 2, 5}, {Rango::Seleccion, " 3 ", "3", 3, 3}};
    for (const Caso& c : casos) {
        const RangoPaginas r =
            Dame_Rango_Paginas(c.r, 4, 9, QString::fromLatin1(c.desde), QString::fromLatin1(c.hasta));
        EXPECT_EQ(r.desde, c.d);
        EXPECT_EQ(r.hasta, c.h);
    }
    const std::pair<const char*, const char*> malas[] = {{"", "3"},  {"a", "3"},  {"0", "3"},
                                                         {"5", "2"}, {"2", "10"}, {"1,5", "3"}};
    for (const auto& [d, h] : malas)
        EXPECT_THROW(Dame_Rango_Paginas(Rango::Seleccion, 4, 9, QString::fromLatin1(d), QString::fromLatin1(h)),
                     ErrorEjecucion)
            << d << "-" << h;
}

TEST(Salida, PdfConLosTextosDeLaTabla)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext no instalado";
    TrabajoImpresion t;
    trabajoDeDosPaginas(t);
    ASSERT_EQ(t.documento().paginas(), 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("clientes.pdf"));
    escribirPDF(t.documento(), pdf);
    const QString texto = sinEspacios(prueba::textoDePdf(pdf));
    for (const char* buscado : {"Listado de clientes.", "Cliente", "Saldo", "Müller & Cía", "1.234,56", "Cliente 59",
                                "Pag.: 1/2", "Pag.: 2/2"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(buscado))) << buscado;
    // One PDF page per page of the document.
    EXPECT_EQ(prueba::textoDePdf(pdf).count(QLatin1Char('\f')), 2);
    EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".tmp")));
}

TEST(Salida, ImpresoraRecibeElRangoConSuDuplex)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext no instalado";
    TrabajoImpresion t;
    trabajoDeDosPaginas(t);
    QTemporaryDir dir;
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(dir.filePath(QStringLiteral("impreso.pdf")));
    imprimir(t.documento(), impresora, 2, 2, ModoHoja::DobleCaraV);
    const QString texto = prueba::textoDePdf(impresora.outputFileName());
    EXPECT_EQ(texto.count(QLatin1Char('\f')), 1);
    EXPECT_TRUE(sinEspacios(texto).contains(QStringLiteral("Pag.: 2/2")));
    EXPECT_THROW(imprimir(t.documento(), impresora, 2, 3, ModoHoja::UnaCara), ErrorEjecucion);
}

TEST(Salida, DuplexDeCadaOpcionDeHoja)
{
    EXPECT_EQ(duplexImpresora(ModoHoja::UnaCara), QPrinter::DuplexNone);
    EXPECT_EQ(duplexImpresora(ModoHoja::DobleCaraH), QPrinter::DuplexShortSide);
    EXPECT_EQ(duplexImpresora(ModoHoja::DobleCaraV), QPrinter::DuplexLongSide);
}

TEST(Salida, LibroConLaUltimaRejilla)
{
    TrabajoImpresion t;
    trabajoDeDosPaginas(t);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("clientes.xlsx"));
    escribirXlsx(*t.ultimaRejilla(), ruta);
    const spreadsheet::Workbook libro = spreadsheet::loadWorkbook(ruta).workbook;
    EXPECT_EQ(libro.value(0, {0, 0}).text, QStringLiteral("Cliente"));
    EXPECT_EQ(libro.value(0, {1, 0}).text, QStringLiteral("Müller & Cía"));
    EXPECT_DOUBLE_EQ(libro.value(0, {1, 1}).number, 1234.56);
    EXPECT_EQ(libro.value(0, {61, 0}).text, QStringLiteral("Cliente 59"));
}

// Saving over a file replaces it whole; a file of the folder that happens to carry the name of a working
// copy ("<name>.tmp") is the user's and stays, and nothing else is left behind.
TEST(Salida, GuardarSustituyeElFicheroSinTocarOtros)
{
    TrabajoImpresion t;
    trabajoDeDosPaginas(t);
    QTemporaryDir dir;
    const auto escribe = [&](const QString& nombre, const QByteArray& bytes) {
        QFile f(dir.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const auto lee = [&](const QString& nombre) {
        QFile f(dir.filePath(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const char* nombre : {"clientes.pdf", "clientes.pdf.tmp", "clientes.xlsx", "clientes.xlsx.tmp"})
        escribe(QString::fromLatin1(nombre), QByteArray("del usuario: ") + nombre);
    escribirPDF(t.documento(), dir.filePath(QStringLiteral("clientes.pdf")));
    escribirXlsx(*t.ultimaRejilla(), dir.filePath(QStringLiteral("clientes.xlsx")));
    EXPECT_TRUE(lee(QStringLiteral("clientes.pdf")).startsWith("%PDF"));
    EXPECT_TRUE(lee(QStringLiteral("clientes.xlsx")).startsWith("PK"));
    EXPECT_EQ(lee(QStringLiteral("clientes.pdf.tmp")), QByteArray("del usuario: clientes.pdf.tmp"));
    EXPECT_EQ(lee(QStringLiteral("clientes.xlsx.tmp")), QByteArray("del usuario: clientes.xlsx.tmp"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);

}

TEST(Salida, MuestraDelPapelDeTrabajoParaMirar)
{
    // Leaves a PDF and its PNG next to the test binary for a person to look at.
    BloqueImpresion b;
    b.Tipo = 1;
    b.Usuario = 1;
    b.Con_Cabecera = b.Con_Pie = b.Con_Fecha = b.Con_Usuario = b.Con_Version = b.Con_Paginacion = b.Con_Logotipo = true;
    b.Referencia = QStringLiteral("C.2.1");
    b.Ini_Preparado = QStringLiteral("JPG");
    b.Fecha_Preparado = QStringLiteral("15/03/2010");
    b.Ini_Revisado = QStringLiteral("MLR");
    b.Fecha_Revisado = QStringLiteral("20/04/2010");
    b.Cliente = QStringLiteral("Industrias Müller, S.A.");
    b.Fecha_Examen = QStringLiteral("31/12/2009");
    b.Titulo = QStringLiteral("Tesorería");
    b.Titulo_2 = QStringLiteral("Conciliaciones bancarias");
    ContextoPlantilla c;
    c.iniciales = QStringLiteral("JPG");
    c.ahora = QDateTime::currentDateTime();
    c.programa = nombreYVersion();
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(QColor(30, 80, 160));
    c.logotipo = logo;
    TrabajoImpresion t;
    t.iniciar(b, prueba::configuracion(), c);
    TablaImpresion tabla;
    tabla.columnas = {{QStringLiteral("Banco"), 4000, Qt::AlignLeft, {}},
                      {QStringLiteral("Saldo"), 2000, Qt::AlignRight, {}}};
    tabla.filas.append({CeldaTabla{QStringLiteral("Banco Uno"), {}, false, {}, {}, {}},
                        CeldaTabla{QStringLiteral("12.345,67"), {}, false, {}, {}, {}}});
    t.pintarTabla(tabla);
    t.finalizar();
    const QString pdf = prueba::carpetaMuestras() + QStringLiteral("/papel_de_trabajo.pdf");
    escribirPDF(t.documento(), pdf);
    ASSERT_TRUE(QFile::exists(pdf));
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        prueba::ejecutar(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), pdf,
                          prueba::carpetaMuestras() + QStringLiteral("/papel_de_trabajo")});
}
