#include "printing/ayudas.h"
#include "support/db/base_prueba.h"

#include "core/bd_datos.h"
#include "core/configuracion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "platform/spreadsheet/workbook_io.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/ui/imprime_hoja_calculo.h"
#include "printing/ui/vista_previa.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "support/texto_pdf.h"

using namespace impresion;
using spreadsheet::CellRef;

namespace {

class ImpresionHojas : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        ASSERT_TRUE(carpeta_.isValid());
        Limpia_Datos_Impresion();
        G_Control_Errores() = EstadoControlErrores{};
        guardado_ = {G_Path_Exportacion, G_Utilizar_Preview, G_Usuario, G_Proyecto};
        G_Path_Exportacion = carpeta_.path() + QLatin1Char('/');
        G_Utilizar_Preview = true;
        G_Usuario = CLS_USUARIO{};
        G_Usuario.CODIGO = QStringLiteral("ana");
        G_Usuario.ID = QStringLiteral("1");
        G_Usuario.Iniciales = QStringLiteral("AB");
        G_Proyecto = DatosProyecto{};
        transaccion_ = std::make_unique<Transaccion>(con());  // the rows go when it rolls back
        BD_Datos::Ejecuta_SQL(
            QStringLiteral("INSERT INTO USU_CLIENTES (ID, CODIGO, NOMBRE, APELLIDOS, RAZON_SOCIAL) "
                           "VALUES (9101, 'C9101', 'Ana', 'Pérez Gil', 'Cliente S.L.'), "
                           "(9102, 'C9102', 'Ana', 'Pérez Gil', NULL), "
                           "(9103, 'C9103', NULL, NULL, NULL)"));
        BD_Datos::Ejecuta_SQL(
            QStringLiteral("INSERT INTO USU_PROYECTOS (ID, CODIGO, CLIENTE, FECHA_CIERRE) VALUES "
                           "(9201, 'P9201', 9101, '2025-12-31'), (9202, 'P9202', 9102, NULL), "
                           "(9203, 'P9203', 9103, NULL), (9204, 'P9204', 9999, NULL)"));
        G_Proyecto.ID = QStringLiteral("9201");
        G_Proyecto.Fecha_Cierre = QStringLiteral("31/12/2025");
    }

    void TearDown() override
    {
        for (NARO_FR_IMPRESION* v : ventanas())
            delete v;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        transaccion_.reset();
        std::tie(G_Path_Exportacion, G_Utilizar_Preview, G_Usuario, G_Proyecto) = guardado_;
        BaseDePrueba::TearDown();
    }

    static QList<NARO_FR_IMPRESION*> ventanas()
    {
        QList<NARO_FR_IMPRESION*> r;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<NARO_FR_IMPRESION*>(w))
                r << v;
        return r;
    }

    static NARO_FR_IMPRESION* vistaPrevia()
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        NARO_FR_IMPRESION* r = nullptr;
        for (NARO_FR_IMPRESION* v : ventanas())
            if (v->isVisible()) {
                EXPECT_EQ(r, nullptr) << "more than one preview";
                r = v;
            }
        return r;
    }

    // Three sheets; the second has a print area two pages long (sheet names and first cells tell them apart).
    QString libroTemporal()
    {
        spreadsheet::Workbook w;
        w.setSheetCount(3);
        for (int s = 0; s < 3; ++s) {
            w.setSheetName(s, QStringLiteral("Hoja%1").arg(s + 1));
            w.setText(s, CellRef{0, 0}, QStringLiteral("Contenido de la hoja %1").arg(s + 1));
        }
        // 41 rows of 15 points fit between the working-paper margins.
        for (int r = 1; r <= 60; ++r)
            w.setNumber(1, CellRef{r, 1}, r + 1);
        w.setPrintArea(1, spreadsheet::parseRange(u"A1:B61"));
        const QString ruta = G_Path_Exportacion + Dame_Nombre_Temporal() + kExtensionLibroTemporal;
        spreadsheet::saveWorkbook(w, ruta);
        return ruta;
    }

    static const FirmasDocumento& firmas()
    {
        static const FirmasDocumento f{QStringLiteral("D.4"), QStringLiteral("AB"), QStringLiteral("15/03/2025"),
                                       QStringLiteral("CD"), QString()};
        return f;
    }

    QTemporaryDir carpeta_;
    std::tuple<QString, bool, CLS_USUARIO, DatosProyecto> guardado_;
    std::unique_ptr<Transaccion> transaccion_;
};

}  // namespace

TEST_F(ImpresionHojas, NombreDelCliente)
{
    struct Caso {
        const char* proyecto;
        QString nombre;
    };
    const Caso casos[] = {{"9201", QStringLiteral("CLIENTE S.L.")},
                          {"9202", QStringLiteral("ANA PÉREZ GIL")},
                          {"9203", QStringLiteral(" ")},
                          {"9204", QString()},  // the project's client has no row
                          {"0", QString()},
                          {"", QString()}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.proyecto);
        G_Proyecto.ID = QString::fromLatin1(c.proyecto);
        EXPECT_EQ(Dame_Nombre_Cliente(), c.nombre);
    }
}

TEST_F(ImpresionHojas, NombreTemporalSeQuedaEnLaCarpetaYNoSeRepite)
{
    const QDir dir(carpeta_.path());
    const QString nombre = nombreTemporal(QStringLiteral("../otro\\sitio:x"), dir.path());
    EXPECT_TRUE(nombre.startsWith(QStringLiteral("..otrositiox_Temp_"))) << nombre.toStdString();
    EXPECT_EQ(QFileInfo(dir.filePath(nombre + kExtensionLibroTemporal)).absolutePath(), dir.absolutePath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("_Temp_(\\d|[1-9]\\d{1,3})$")).match(nombre).hasMatch());

    // With every name but one taken, that one is given; with all taken the caller is told.
    for (int i = 0; i < 10000; ++i)
        if (i != 4321)
            QFile(dir.filePath(QStringLiteral("ana_Temp_%1.xlsx").arg(i))).open(QIODevice::WriteOnly);
    EXPECT_EQ(nombreTemporal(QStringLiteral("ana"), dir.path()), QStringLiteral("ana_Temp_4321"));
    QFile(dir.filePath(QStringLiteral("ana_Temp_4321.xlsx"))).open(QIODevice::WriteOnly);
    try {
        nombreTemporal(QStringLiteral("ana"), dir.path());
        ADD_FAILURE() << "a name was given although all are taken";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.error().numero, 58);
    }
}

TEST_F(ImpresionHojas, VistaPreviaDeTodasLasHojasODeUna)
{
    struct Caso {
        int hoja;
        int paginas;
        QStringList primeras;  // first cell of each page
    };
    const Caso casos[] = {
        {0, 4, {"Contenido de la hoja 1", "Contenido de la hoja 2", "42", "Contenido de la hoja 3"}},
        {2, 2, {"Contenido de la hoja 2", "42"}},
        {3, 1, {"Contenido de la hoja 3"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.hoja);
        const QString ruta = libroTemporal();
        Imprime_Hoja_Calculo(ruta, c.hoja, QStringLiteral("Balance de trabajo."), firmas());
        EXPECT_FALSE(QFile::exists(ruta));
        EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join(QLatin1Char('|')).toStdString();

        NARO_FR_IMPRESION* v = vistaPrevia();
        ASSERT_NE(v, nullptr);
        const DocumentoImpresion& d = v->trabajo().documento();
        ASSERT_EQ(d.paginas(), c.paginas);
        for (int p = 0; p < c.paginas; ++p) {
            const QStringList t = prueba::textos(d, p);
            ASSERT_FALSE(t.isEmpty());
            EXPECT_EQ(t.first(), c.primeras[p]);
            EXPECT_TRUE(t.contains(QStringLiteral("Pág.: %1/%2").arg(p + 1).arg(c.paginas)));
            EXPECT_EQ(prueba::cuenta(d, p, Operacion::Imagen), 3);  // the frame's three pictures
        }
        EXPECT_EQ(v->VS->paginas(), c.paginas);  // the preview shows this document
        // The job was filled as a working paper of the open project and document.
        EXPECT_EQ(v->trabajo().bloque().Cliente, QStringLiteral("CLIENTE S.L."));
        EXPECT_EQ(v->trabajo().bloque().Referencia, QStringLiteral("D.4"));
        EXPECT_EQ(v->trabajo().bloque().Titulo, QStringLiteral("Balance de trabajo."));
        for (const char* f : {"UNO.png", "DOS.png", "TRES.png"})
            EXPECT_TRUE(QFile::exists(G_Path_Exportacion + QLatin1String(f))) << f;
        delete v;
    }
}

TEST_F(ImpresionHojas, DirectoALaImpresoraSinVistaPrevia)
{
    G_Utilizar_Preview = false;
    Rellena_Bloque_Hoja_Calculo(QStringLiteral("Hoja de trabajo"), firmas());
    QPointer<NARO_FR_IMPRESION> v = Nueva_Ventana_Impresion();
    ASSERT_TRUE(v->INICIA_IMPRESION(false));
    const QString pdf = carpeta_.filePath(QStringLiteral("impresora.pdf"));
    v->crearImpresora = [pdf] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    };
    const QString ruta = libroTemporal();
    EXPECT_TRUE(Imprime_Hoja_F1(*v, ruta, 2));
    EXPECT_FALSE(QFile::exists(ruta));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.isNull());  // printed and closed

    const QString info = prueba::ejecutar(QStringLiteral("pdfinfo"), {pdf});
    if (info.isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed";
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));
    const QString texto = prueba::textoDePdf(pdf, {QStringLiteral("-layout")});
    EXPECT_TRUE(texto.contains(QStringLiteral("Contenido de la hoja 2")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Contenido de la hoja 1")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Pág.: 2/2")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Usuario: AB")));
}

TEST_F(ImpresionHojas, SinImpresoraLaVistaPreviaSaleSinQuejaYSoloImprimirAvisa)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    G_Utilizar_Preview = false;  // the sheets would go straight to the printer
    const QString ruta = libroTemporal();
    Imprime_Hoja_Calculo(ruta, 3, QStringLiteral("Balance de trabajo."), firmas());
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(QFile::exists(ruta));
    NARO_FR_IMPRESION* v = vistaPrevia();
    ASSERT_NE(v, nullptr);  // the paper is kept in the preview
    EXPECT_EQ(v->VS->paginas(), 1);

    // Printing from the preview does need a printer: now the user is told.
    v->TBR_BARRA_Click(QStringLiteral("IMPRIMIR"));
    v->CB_IMPRIMIR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{QStringLiteral("No hay ninguna impresora disponible.")});
    EXPECT_TRUE(v->isVisible());
}

TEST_F(ImpresionHojas, TrabajoRechazadoNoDejaElLibroTemporal)
{
    G_Usuario.ID.clear();  // no user printing: the print service refuses the job
    const QString ruta = libroTemporal();
    Imprime_Hoja_Calculo(ruta, 0, QStringLiteral("Balance de trabajo."), firmas());
    EXPECT_EQ(mensajes::textos(), (QStringList{QStringLiteral("Falta completar elementos de impresión."),
                                               QStringLiteral("Error al imprimir documento. ")}));
    EXPECT_FALSE(QFile::exists(ruta));
    EXPECT_EQ(vistaPrevia(), nullptr);
}

TEST_F(ImpresionHojas, LibroIlegibleOHojaQueNoExisteVanAlControlDeErrores)
{
    struct Caso {
        const char* nombre;
        bool ilegible;
        int hoja;
    };
    const Caso casos[] = {{"fichero que no es un libro", true, 0}, {"hoja 5 de un libro de 3", false, 5}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        mensajes::limpiar();
        G_Control_Errores() = EstadoControlErrores{};
        QString ruta = libroTemporal();
        if (c.ilegible) {
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("PK\x03\x04 esto no es un libro");
        }
        mensajes::responder(Boton::Ignorar);
        mensajes::responder(Boton::No);
        Imprime_Hoja_Calculo(ruta, c.hoja, QStringLiteral("Balance de trabajo."), firmas());
        ASSERT_FALSE(mensajes::mostrados().isEmpty());
        EXPECT_TRUE(mensajes::mostrados().first().texto.contains(QStringLiteral("Proceso : Imprime_Hoja_F1")));
        EXPECT_FALSE(QFile::exists(ruta));
        EXPECT_EQ(vistaPrevia(), nullptr);  // nothing half-made is shown
    }
}

// The block outlives the job that filled it: a paper printed next, while the first one's preview is still
// open, must carry none of that paper's reference, sign-off or second title.
TEST_F(ImpresionHojas, PapelSiguienteNoHeredaReferenciaNiFirmasDelAnterior)
{
    G_Imp_Titulo_2 = QStringLiteral("Anexo del balance");
    G_Imp_Descripcion = QStringLiteral("Descripción del balance");
    Imprime_Hoja_Calculo(libroTemporal(), 0, QStringLiteral("Balance de trabajo."), firmas());
    NARO_FR_IMPRESION* hoja = vistaPrevia();
    ASSERT_NE(hoja, nullptr);

    Rellena_Bloque_Papel_Proyecto(QStringLiteral("Indice de papeles"));
    G_Imp_Salida = 0;
    NARO_FR_IMPRESION* indice = Nueva_Ventana_Impresion();
    ASSERT_TRUE(indice->INICIA_IMPRESION(true));
    const BloqueImpresion b = indice->trabajo().bloque();
    EXPECT_EQ(b.Titulo, QStringLiteral("Indice de papeles"));
    for (const QString& campo : {b.Referencia, b.Ini_Preparado, b.Fecha_Preparado, b.Ini_Revisado, b.Fecha_Revisado,
                                 b.Titulo_2, b.Descripcion, b.Cliente})
        EXPECT_EQ(campo, QString());
    for (const QString& t : prueba::textos(indice->trabajo().documento(), 0))
        EXPECT_FALSE(t.contains(QStringLiteral("D.4")) || t.contains(QStringLiteral("15/03/2025"))) << t.toStdString();

    // The open preview keeps its own paper.
    EXPECT_EQ(hoja->trabajo().bloque().Referencia, QStringLiteral("D.4"));
    EXPECT_EQ(hoja->trabajo().bloque().Ini_Preparado, QStringLiteral("AB"));
}
