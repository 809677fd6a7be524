#include "printing/paginas_hoja.h"
#include "ayudas.h"
#include "core/errores.h"
#include "printing/impresion_hojas.h"
#include "printing/salida.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "support/texto_pdf.h"

using namespace impresion;
using spreadsheet::CellRange;
using spreadsheet::CellRef;
using spreadsheet::Workbook;

namespace {

// Margins of one inch: a portrait body 9026 x 13958 twips. Columns of 20 characters are 2175 twips (four
// to a page) and rows of 20 points 400 twips (34 to a page).
void paginaSencilla(Workbook& w, int hoja)
{
    spreadsheet::PageSetup p;
    p.leftMargin = p.rightMargin = p.topMargin = p.bottomMargin = 1.0;
    w.setPageSetup(hoja, p);
    for (int c = 0; c < 12; ++c)
        w.setColumnWidth(hoja, c, 20);
    for (int r = 0; r < 120; ++r)
        w.setRowHeight(hoja, r, 20);
}

CellRange rango(const char* texto)
{
    return *spreadsheet::parseRange(QString::fromLatin1(texto));
}

// Each cell holds its own address ("R12C3", from 1), so a page's cells can be told apart in its text.
void llenar(Workbook& w, int hoja, const CellRange& r)
{
    for (int f = r.first.row; f <= r.last.row; ++f)
        for (int c = r.first.col; c <= r.last.col; ++c)
            w.setText(hoja, CellRef{f, c}, QStringLiteral("R%1C%2").arg(f + 1).arg(c + 1));
}

QString textoPagina(const DocumentoImpresion& d, int pagina)
{
    return prueba::textos(d, pagina).join(QLatin1Char(' '));
}

bool tieneCelda(const QString& texto, const QString& celda)
{
    return texto.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(celda)));
}

QVector<Operacion> imagenes(const DocumentoImpresion& d, int pagina)
{
    QVector<Operacion> r;
    for (const auto& op : d.pagina(pagina))
        if (op.tipo == Operacion::Imagen)
            r << op;
    return r;
}

}  // namespace

TEST(PaginasHoja, PorAreaDeImpresionAbajoYLuegoAlLado)
{
    struct Caso {
        const char* nombre;
        std::function<void(Workbook&)> preparar;
        QStringList paginas;
    };
    const Caso casos[] = {
        {"área de 10 x 50: tres tramos de columnas por dos de filas",
         [](Workbook& w) { w.setPrintArea(0, rango("A1:J50")); },
         {"A1:D34", "A35:D50", "E1:H34", "E35:H50", "I1:J34", "I35:J50"}},
        {"sin área: las celdas con valor, no el formato que no se ve",
         [](Workbook& w) {
             w.setText(0, CellRef{1, 1}, QStringLiteral("x"));
             w.setNumber(0, CellRef{39, 2}, 5);
             spreadsheet::CellFormat f;
             f.numberFormat = QStringLiteral("0.00");
             w.applyFormat(0, rango("A1:K200"), f);
         },
         {"B2:C35", "B36:C40"}},
        {"sin área: un relleno o un borde sí se imprime",
         [](Workbook& w) {
             w.setText(0, CellRef{0, 0}, QStringLiteral("x"));
             spreadsheet::CellFormat f;
             f.setBorder(spreadsheet::Edge::Bottom, spreadsheet::LineStyle::Thin);
             w.applyFormat(0, rango("E3"), f);
         },
         {"A1:D3", "E1:E3"}},
        {"una columna más ancha que la página va sola",
         [](Workbook& w) {
             w.setColumnWidth(0, 1, 100);
             w.setPrintArea(0, rango("A1:C2"));
         },
         {"A1:A2", "B1:B2", "C1:C2"}},
        {"hoja vacía: ninguna página", [](Workbook&) {}, {}},
        {"celdas en B2 y XFD1048576: sus dos páginas, no millones en blanco",
         [](Workbook& w) {
             w.setNumber(0, CellRef{1, 1}, 1);
             w.setNumber(0, CellRef{spreadsheet::kMaxRows - 1, spreadsheet::kMaxCols - 1}, 2);
         },
         {"B2:E35", "XEW1048576:XFD1048576"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Workbook w;
        paginaSencilla(w, 0);
        c.preparar(w);
        QStringList obtenidas;
        for (const PaginaHoja& p : paginasDeHoja(w, 0))
            obtenidas << spreadsheet::rangeText(p.celdas);
        EXPECT_EQ(obtenidas, c.paginas);
    }
}

TEST(PaginasHoja, CeldasComoEnLaHoja)
{
    Workbook w;
    paginaSencilla(w, 0);
    w.setText(0, CellRef{0, 0}, QStringLiteral("Título centrado"));
    w.merge(0, rango("A1:C1"));
    spreadsheet::CellFormat centro;
    centro.hAlign = spreadsheet::HAlign::Center;
    centro.fill = spreadsheet::Fill{1, QColor(255, 255, 0), Qt::white};
    w.applyFormat(0, rango("A1:C1"), centro);
    w.setColumnWidth(0, 3, 2);  // too narrow for the figure
    w.setNumber(0, CellRef{1, 3}, 123456789);
    w.setText(0, CellRef{2, 0}, QStringLiteral("Un texto largo que sigue por las celdas vacías"));
    w.setFormula(0, CellRef{3, 1}, QStringLiteral("SUM(D2,1)"));
    // A figure that fits a column of the default width on the sheet fits it on paper, whatever font stands
    // in for the workbook's.
    spreadsheet::CellFormat miles;
    miles.numberFormat = QStringLiteral("#,##0.00");
    w.applyFormat(0, rango("E5"), miles);
    w.setColumnWidth(0, 4, spreadsheet::kDefaultColumnWidth);
    w.setNumber(0, CellRef{4, 4}, 2469);

    const DocumentoImpresion d = documentoDeHojas(w, {0}, ContextoHojas{});
    ASSERT_EQ(d.paginas(), 1);
    const auto titulo = prueba::texto(d, 0, QStringLiteral("Título centrado"));
    ASSERT_TRUE(titulo);
    EXPECT_GT(titulo->rect.width(), 3 * 2175 - 100);  // over the three merged columns
    EXPECT_TRUE(titulo->alineacion & Qt::AlignHCenter);
    bool relleno = false;
    for (const auto& op : d.pagina(0))
        relleno |= op.tipo == Operacion::Caja && op.colorRelleno == QColor(255, 255, 0).rgba();
    EXPECT_TRUE(relleno);
    // A figure that does not fit is never shown cut, which would read as another number.
    const QStringList t = prueba::textos(d, 0);
    EXPECT_FALSE(t.filter(QRegularExpression(QStringLiteral("^#+$"))).isEmpty());
    for (const QString& cifra : t.filter(QRegularExpression(QStringLiteral("^\\d{4,}$"))))
        EXPECT_EQ(cifra, QStringLiteral("123456790"));
    const auto largo = prueba::texto(d, 0, QStringLiteral("Un texto largo que sigue por las celdas vacías"));
    ASSERT_TRUE(largo);
    EXPECT_GT(largo->rect.width(), 2175);
    EXPECT_TRUE(prueba::texto(d, 0, QStringLiteral("123456790")));  // the formula's computed value
    EXPECT_TRUE(prueba::texto(d, 0, w.displayText(0, CellRef{4, 4})));
}

TEST(PaginasHoja, HojaDeTrabajoConImagenesDelMarcoYPaginasEnPdf)
{
    QTemporaryDir dir;
    BloqueImpresion b;
    b.Con_Cabecera = true;
    b.Referencia = QStringLiteral("D.4");
    const ImagenesCabecera fotos = Pintar_Plantilla_EXCEL(b, ContextoPlantilla{}, dir.path());
    ASSERT_TRUE(fotos.escritas());

    Workbook w;
    w.setSheetName(0, QStringLiteral("Balance"));
    for (int c = 0; c < 10; ++c)
        w.setColumnWidth(0, c, 20);
    for (int r = 0; r < 50; ++r)
        w.setRowHeight(0, r, 20);
    llenar(w, 0, rango("A1:J50"));
    w.setPrintArea(0, rango("A1:J50"));
    w.setText(0, CellRef{60, 0}, QStringLiteral("fuera del área"));
    w.addSheet(QStringLiteral("Notas"));
    w.setText(1, CellRef{0, 0}, QStringLiteral("Nota única"));

    const QDateTime ahora(QDate(2026, 3, 9), QTime(8, 5));
    DocumentoImpresion d = documentoHojaTrabajo(w, hojasAImprimir(w, 0), fotos, QStringLiteral("AB"),
                                                QStringLiteral("VELMO V.1.0.65"), ahora, QStringLiteral("x.xlsx"));
    // Body 10432 x 12416 twips between the working-paper margins: four columns and 31 rows a page.
    ASSERT_EQ(d.paginas(), 7);
    EXPECT_TRUE(tieneCelda(textoPagina(d, 0), QStringLiteral("R31C4")));
    EXPECT_FALSE(tieneCelda(textoPagina(d, 0), QStringLiteral("R32C1")));
    EXPECT_TRUE(tieneCelda(textoPagina(d, 1), QStringLiteral("R32C1")));
    EXPECT_TRUE(tieneCelda(textoPagina(d, 2), QStringLiteral("R1C5")));
    EXPECT_TRUE(textoPagina(d, 6).contains(QStringLiteral("Nota única")));
    for (int p = 0; p < 7; ++p)
        EXPECT_FALSE(textoPagina(d, p).contains(QStringLiteral("fuera del área")));
    EXPECT_TRUE(prueba::texto(d, 6, QStringLiteral("Pág.: 7/7")));
    EXPECT_TRUE(prueba::texto(d, 0, QStringLiteral("Usuario: AB")));
    EXPECT_TRUE(prueba::texto(d, 0, QStringLiteral("09/03/2026 08:05")));

    // DOS at the top left, UNO against the right margin over it, TRES centred in the foot; all shrunk by
    // one factor so that the landscape frame fits the portrait page.
    for (int p : {0, 6}) {
        const auto fotosPagina = imagenes(d, p);
        ASSERT_EQ(fotosPagina.size(), 3);
        const QRect dos = fotosPagina[0].rect, uno = fotosPagina[1].rect, tres = fotosPagina[2].rect;
        EXPECT_EQ(dos.topLeft(), QPoint(737, 737));
        EXPECT_NEAR(dos.width(), 10432, 2);
        EXPECT_NEAR(uno.x() + uno.width(), 11906 - 737, 2);
        EXPECT_EQ(uno.top(), 737);
        EXPECT_LT(dos.bottom(), 3005);  // the band stays above the body
        EXPECT_NEAR(tres.center().x(), 11906 / 2, 2);
        EXPECT_GT(tres.top(), 16838 - 1417);
        EXPECT_NEAR(double(uno.width()) / dos.width(), 5100.0 / kAltoA4, 0.01);
    }

    imagenPagina(d, 0, 100).save(QDir(prueba::carpetaMuestras()).filePath(QStringLiteral("hoja_de_trabajo.png")));
    const QString pdf = dir.filePath(QStringLiteral("hoja.pdf"));
    escribirPDF(d, pdf);
    const QString info = prueba::ejecutar(QStringLiteral("pdfinfo"), {pdf});
    if (info.isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed";
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+7\\b"))));
    const QString pagina2 = prueba::textoDePdf(pdf, {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                     QStringLiteral("2"), QStringLiteral("-layout")});
    EXPECT_TRUE(tieneCelda(pagina2, QStringLiteral("R50C4")));
    EXPECT_FALSE(tieneCelda(pagina2, QStringLiteral("R50C5")));
    EXPECT_TRUE(pagina2.contains(QStringLiteral("Pág.: 2/7")));
    EXPECT_TRUE(pagina2.contains(QStringLiteral("Usuario: AB")));
    const QString lista = prueba::ejecutar(QStringLiteral("pdfimages"),
                                           {QStringLiteral("-list"), QStringLiteral("-f"), QStringLiteral("1"),
                                            QStringLiteral("-l"), QStringLiteral("1"), pdf});
    EXPECT_EQ(
        lista.count(QRegularExpression(QStringLiteral("^\\s*1\\s+\\d+\\s+image"), QRegularExpression::MultilineOption)),
        3);

    // A job without the header band leaves the pictures out but keeps the foot's texts.
    Workbook solo;
    solo.setText(0, CellRef{0, 0}, QStringLiteral("x"));
    const DocumentoImpresion sin =
        documentoHojaTrabajo(solo, {0}, ImagenesCabecera{}, QStringLiteral("AB"), QStringLiteral("VELMO"), ahora, {});
    EXPECT_TRUE(imagenes(sin, 0).isEmpty());
    EXPECT_TRUE(prueba::texto(sin, 0, QStringLiteral("Pág.: 1/1")));
}

TEST(PaginasHoja, HojasQueSeImprimen)
{
    Workbook w;
    w.setSheetCount(3);
    EXPECT_EQ(hojasAImprimir(w, 0), (QVector<int>{0, 1, 2}));
    EXPECT_EQ(hojasAImprimir(w, 2), QVector<int>{1});
    for (int fuera : {4, -1}) {
        try {
            hojasAImprimir(w, fuera);
            ADD_FAILURE() << fuera;
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.error().numero, 9);
        }
    }
    // Nothing to print still gives a page with the frame, never an empty job.
    const DocumentoImpresion d = documentoDeHojas(w, {0, 1, 2}, ContextoHojas{});
    EXPECT_EQ(d.paginas(), 1);
}
