#include "ayudas.h"
#include "support/db/base_prueba.h"
#include "support/texto_pdf.h"

#include "core/bd_datos.h"
#include "core/impresion_predeterminada.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/fuente_grid.h"
#include "platform/spreadsheet/workbook_io.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/salida.h"
#include "printing/ui/tabla_grid.h"
#include "printing/ui/vista_previa.h"
#include "printing/vlm.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

using namespace impresion;

namespace {

class VentanaImpresion : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        Limpia_Datos_Impresion();
        G_Proyecto = DatosProyecto{};
    }
    void TearDown() override
    {
        QList<QPointer<NARO_FR_IMPRESION>> ventanas;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<NARO_FR_IMPRESION*>(w))
                ventanas << v;
        for (const auto& v : ventanas)
            delete v.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BaseDePrueba::TearDown();
    }

    // The block a list window fills before printing.
    static void bloqueDeListado(int salida = 0)
    {
        G_Imp_Tipo = 2;
        G_Imp_Usuario = 1;
        G_Imp_Descripcion = QStringLiteral("Listado de usuarios del sistema.");
        G_Imp_Con_Cabecera = G_Imp_Con_Pie = G_Imp_Con_Fecha = G_Imp_Con_Version = G_Imp_Con_Usuario =
            G_Imp_Con_Paginacion = true;
        G_Imp_Salida = salida;
        G_Imp_Orientacion = 2;
    }

    static std::unique_ptr<Grid> grid(int filas, const QString& prefijo = QStringLiteral("Usuario"))
    {
        auto g = std::make_unique<Grid>();
        g->setCols(2);
        g->setColumnCaption(0, QStringLiteral("Código"));
        g->setColumnCaption(1, QStringLiteral("Nombre"));
        g->setColumnWidthTwips(0, 1500);
        g->setColumnWidthTwips(1, 4000);
        QVector<QVector<QVariant>> datos;
        for (int i = 1; i <= filas; ++i)
            datos.append({i, QStringLiteral("%1 %2").arg(prefijo).arg(i)});
        g->load(datos);
        return g;
    }

    static NARO_FR_IMPRESION* imprimirGrid(Grid& g)
    {
        NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
        EXPECT_TRUE(v->INICIA_IMPRESION(true));
        EXPECT_TRUE(v->Pintar_Grid(&g, 0));
        EXPECT_TRUE(v->FINALIZA_IMPRESION());
        return v;
    }

    static void dialogoDevuelve(NARO_FR_IMPRESION*, const QString& ruta) { mensajes::responderFichero(ruta); }

    // A listing of the grid in its preview, in save mode with the PDF format chosen and the file dialog
    // answering `ruta`.
    static NARO_FR_IMPRESION* guardandoPdf(Grid& g, const QString& ruta)
    {
        bloqueDeListado();
        NARO_FR_IMPRESION* v = imprimirGrid(g);
        dialogoDevuelve(v, ruta);
        v->TBR_BARRA_Click(QStringLiteral("GUARDAR"));
        v->opt_PDF->setChecked(true);
        return v;
    }
};

}  // namespace

TEST_F(VentanaImpresion, TrabajoIncompletoNoEmpiezaDocumento)
{
    G_Imp_Usuario = 0;
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    EXPECT_FALSE(v->INICIA_IMPRESION(true));
    EXPECT_EQ(mensajes::textos(), QStringList{QStringLiteral("Falta completar elementos de impresión.")});
    // A caller that goes on anyway gets failures, never a stale document.
    auto g = grid(3);
    EXPECT_FALSE(v->Pintar_Grid(g.get(), 0));
    EXPECT_FALSE(v->FINALIZA_IMPRESION());
    EXPECT_EQ(v->trabajo().documento().paginas(), 0);
    EXPECT_FALSE(v->isVisible());
}

TEST_F(VentanaImpresion, SinConfiguracionPredeterminadaAvisaEnVezDeMargenesCero)
{
    Transaccion t(con());  // the row comes back when the transaction rolls back
    BD_Datos::Ejecuta_SQL(QStringLiteral("DELETE FROM USU_IMPRESION_CONFIGURACION"));
    G_Impresion_Predeterminada.IMP_TIPO_LETRA = QStringLiteral("Previa");
    bloqueDeListado();
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    EXPECT_FALSE(v->INICIA_IMPRESION(true));
    EXPECT_EQ(mensajes::textos(), QStringList{kFaltaConfiguracion});
    EXPECT_EQ(v->trabajo().documento().paginas(), 0);
    EXPECT_EQ(G_Impresion_Predeterminada.IMP_TIPO_LETRA, QStringLiteral("Previa"));  // the record keeps its values
}

TEST_F(VentanaImpresion, PaginaSegunLaFilaDeConfiguracion)
{
    Transaccion t(con());
    BD_Datos::Ejecuta_SQL(
        QStringLiteral("UPDATE USU_IMPRESION_CONFIGURACION SET IMP_MARGEN_IZQUIERDO = 1000, "
                       "IMP_MARGEN_DERECHO = 500, IMP_ORIENTACION = 2, IMP_TIPO_LETRA = 'Verdana', "
                       "IMP_TAMAGNO_LETRA = 11"));
    bloqueDeListado();
    G_Imp_Orientacion = 0;
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    ASSERT_TRUE(v->INICIA_IMPRESION(true));
    const DocumentoImpresion& d = v->trabajo().documento();
    EXPECT_EQ(d.margenIzquierdo, 1000);
    EXPECT_EQ(d.margenDerecho, 500);
    EXPECT_EQ(d.orientacion(), Orientacion::Horizontal);
    EXPECT_EQ(d.fuente.nombre, QStringLiteral("Verdana"));
    EXPECT_EQ(d.fuente.puntos, 11);
    EXPECT_EQ(v->VS->zoom(), 75);
}

TEST_F(VentanaImpresion, GridDeTresPaginasConMarcoYNumeracion)
{
    bloqueDeListado();
    // The smallest grid that fills three landscape pages.
    int n = 10;
    QPointer<NARO_FR_IMPRESION> v;
    std::unique_ptr<Grid> g;
    for (; n <= 400; n += 2) {
        g = grid(n);
        v = imprimirGrid(*g);
        if (v->trabajo().documento().paginas() >= 3)
            break;
        v->close();
        bloqueDeListado();
    }
    const DocumentoImpresion& d = v->trabajo().documento();
    ASSERT_EQ(d.paginas(), 3);
    EXPECT_EQ(d.orientacion(), Orientacion::Horizontal);
    EXPECT_EQ(d.margenIzquierdo, 1080);  // the installed configuration
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_TRUE(prueba::texto(d, p, QStringLiteral("Pag.: %1/3").arg(p + 1)));
        EXPECT_TRUE(prueba::texto(d, p, QStringLiteral("  Listado de usuarios del sistema.")));
        EXPECT_TRUE(prueba::texto(d, p, QStringLiteral("Código")));
    }
    EXPECT_TRUE(prueba::texto(d, 2, QStringLiteral("Usuario %1").arg(n)));
    EXPECT_TRUE(v->isVisible());  // G_Imp_Salida 0: the preview
    v->grab().save(prueba::carpetaMuestras() + QStringLiteral("/ventana_impresion.png"));  // for a person to look at
    EXPECT_TRUE(v->trabajo().ultimaRejilla());
}

// A description the grid shows whole in a column wider than the page's body is printed whole, wrapped
// inside its narrower printed column, never cut with "…"; the short texts stay on one line.
TEST_F(VentanaImpresion, DescripcionLargaSeImprimeEntera)
{
    bloqueDeListado();
    const QString descripcion = QStringLiteral(
        "Conciliación de los saldos bancarios al cierre con los extractos recibidos de cada entidad, "
        "revisión de las partidas en tránsito y de los cheques pendientes de cobro al final del ejercicio, "
        "con la confirmación externa de los saldos por escrito");
    Grid g;
    g.setCols(2);
    g.setColumnCaption(0, QStringLiteral("Código"));
    g.setColumnCaption(1, QStringLiteral("Descripción"));
    g.addRow({QStringLiteral("C1"), descripcion});
    g.addRow({QStringLiteral("C2"), QStringLiteral("Corta")});
    g.setColumnWidthTwips(0, 1500);
    g.autoSize(1);                            // the screen shows the whole text on one line
    ASSERT_GT(g.columnWidthTwips(1), 17000);  // wider than a landscape page
    NARO_FR_IMPRESION* v = imprimirGrid(g);
    const DocumentoImpresion& d = v->trabajo().documento();
    QStringList textos;
    for (int p = 0; p < d.paginas(); ++p)
        textos += prueba::textos(d, p);
    EXPECT_TRUE(textos.contains(descripcion)) << textos.join(u'|').toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("Corta")));
    for (const QString& t : textos)
        EXPECT_FALSE(t.contains(QChar(0x2026))) << t.toStdString();
}

TEST_F(VentanaImpresion, CadaTrabajoTieneSuPropiaVistaPrevia)
{
    auto a = grid(5, QStringLiteral("Cliente"));
    auto b = grid(5, QStringLiteral("Auditor"));
    bloqueDeListado();
    NARO_FR_IMPRESION* primera = imprimirGrid(*a);
    bloqueDeListado();
    G_Imp_Descripcion = QStringLiteral("Listado de auditores.");
    NARO_FR_IMPRESION* segunda = imprimirGrid(*b);

    ASSERT_NE(primera, segunda);
    EXPECT_TRUE(primera->isVisible());
    EXPECT_TRUE(segunda->isVisible());
    EXPECT_TRUE(prueba::texto(primera->trabajo().documento(), 0, QStringLiteral("Cliente 1")));
    EXPECT_FALSE(prueba::texto(primera->trabajo().documento(), 0, QStringLiteral("Auditor 1")));
    EXPECT_TRUE(prueba::texto(primera->trabajo().documento(), 0, QStringLiteral("  Listado de usuarios del sistema.")));
    EXPECT_TRUE(prueba::texto(segunda->trabajo().documento(), 0, QStringLiteral("Auditor 1")));
    EXPECT_TRUE(prueba::texto(segunda->trabajo().documento(), 0, QStringLiteral("  Listado de auditores.")));

    // Closing one preview resets the block for the next caller and leaves the other document alone.
    segunda->close();
    QApplication::processEvents();
    EXPECT_EQ(G_Imp_Usuario, 0);
    EXPECT_TRUE(prueba::texto(primera->trabajo().documento(), 0, QStringLiteral("Cliente 1")));
}

TEST_F(VentanaImpresion, CerrarOtraVistaMientrasSeConstruyeNoCambiaElMarco)
{
    auto a = grid(3);
    bloqueDeListado();
    NARO_FR_IMPRESION* abierta = imprimirGrid(*a);
    bloqueDeListado();
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    ASSERT_TRUE(v->INICIA_IMPRESION(true));
    abierta->close();  // resets the block while this job is under way
    ASSERT_EQ(G_Imp_Con_Cabecera, false);
    auto g = grid(150);
    ASSERT_TRUE(v->Pintar_Grid(g.get(), 0));
    ASSERT_TRUE(v->FINALIZA_IMPRESION());
    const DocumentoImpresion& d = v->trabajo().documento();
    ASSERT_GT(d.paginas(), 2);
    for (int p = 0; p < d.paginas(); ++p) {
        EXPECT_TRUE(prueba::texto(d, p, QStringLiteral("  Listado de usuarios del sistema."))) << p + 1;
        EXPECT_TRUE(prueba::texto(d, p, QStringLiteral("Pag.: %1/%2").arg(p + 1).arg(d.paginas()))) << p + 1;
    }
}

TEST_F(VentanaImpresion, ZoomYPaginas)
{
    bloqueDeListado();
    auto g = grid(150);
    NARO_FR_IMPRESION* v = imprimirGrid(*g);
    const int n = v->VS->paginas();
    ASSERT_GE(n, 3);
    QList<int> zooms;
    for (int i = 0; i < 5; ++i) {
        v->TBR_BARRA_Click(QStringLiteral("ZOOM-"));
        zooms << v->VS->zoom();
    }
    EXPECT_EQ(zooms, (QList<int>{55, 35, 15, 15, 15}));
    for (int i = 0; i < 18; ++i)
        v->TBR_BARRA_Click(QStringLiteral("zoom+"));
    EXPECT_EQ(v->VS->zoom(), 375);

    v->TBR_BARRA_Click(QStringLiteral("PGUP"));
    EXPECT_EQ(v->VS->pagina(), 1);
    v->findChild<QAction*>(QStringLiteral("ULTIMA"))->trigger();
    EXPECT_EQ(v->VS->pagina(), n);
    v->TBR_BARRA_Click(QStringLiteral("PGDN"));
    EXPECT_EQ(v->VS->pagina(), n);
    v->TBR_BARRA_Click(QStringLiteral("PRIMERA"));
    v->TBR_BARRA_Click(QStringLiteral("PGDN"));
    EXPECT_EQ(v->VS->pagina(), 2);
}

// Saving in several formats replaces the files of the other formats already there only when the user says
// so; No, the default, writes nothing.
TEST_F(VentanaImpresion, GuardarPreguntaAntesDeReemplazarOtrosFicheros)
{
    bloqueDeListado();
    auto g = grid(3);
    NARO_FR_IMPRESION* v = imprimirGrid(*g);
    QTemporaryDir dir;
    for (const char* f : {"informe.vlm", "informe.xlsx"}) {
        QFile anterior(dir.filePath(QString::fromLatin1(f)));
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("anterior");
    }
    auto contenido = [&](const char* f) {
        QFile x(dir.filePath(QString::fromLatin1(f)));
        return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
    };
    for (const Boton respuesta : {Boton::No, Boton::Si}) {
        mensajes::limpiar();
        mensajes::responder(respuesta);
        dialogoDevuelve(v, dir.filePath(QStringLiteral("informe.pdf")));
        v->TBR_BARRA_Click(QStringLiteral("GUARDAR"));
        v->opt_Ambos->setChecked(true);
        v->CB_GUARDAR->click();
        ASSERT_EQ(mensajes::mostrados().size(), 1);
        EXPECT_EQ(mensajes::mostrados()[0].texto,
                  "Ya existen los ficheros informe.vlm, informe.xlsx.\r\n¿Desea reemplazarlos?");
        EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
        const bool reemplaza = respuesta == Boton::Si;
        EXPECT_EQ(QFile::exists(dir.filePath(QStringLiteral("informe.pdf"))), reemplaza);
        EXPECT_EQ(contenido("informe.vlm") == "anterior", !reemplaza);
        EXPECT_EQ(contenido("informe.xlsx") == "anterior", !reemplaza);
    }
}

TEST_F(VentanaImpresion, GuardarTodosYReabrirElVlm)
{
    bloqueDeListado();
    auto g = grid(150);
    NARO_FR_IMPRESION* v = imprimirGrid(*g);
    QTemporaryDir dir;
    dialogoDevuelve(v, dir.filePath(QStringLiteral("informe.pdf")));
    v->TBR_BARRA_Click(QStringLiteral("GUARDAR"));
    EXPECT_FALSE(v->PIC_Formato->isHidden());
    EXPECT_FALSE(v->OP_DUPLEX[0]->isEnabled());
    v->opt_Ambos->setChecked(true);
    EXPECT_FALSE(v->CB_MENU->isEnabled());
    v->CB_GUARDAR->click();
    for (const char* f : {"informe.vlm", "informe.pdf", "informe.xlsx"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(f)))) << f;
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("informe.pdf.vlm"))));
    const int n = v->trabajo().documento().paginas();
    const QString texto = prueba::textoDePdf(dir.filePath(QStringLiteral("informe.pdf"))).simplified();
    for (const QString& buscado : {QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Usuario 1 "),
                                   QStringLiteral("Usuario 150"), QStringLiteral("Listado de usuarios del sistema."),
                                   QStringLiteral("Pag.: 1/%1").arg(n), QStringLiteral("Pag.: %1/%1").arg(n)})
        EXPECT_TRUE(texto.contains(buscado)) << buscado.toStdString();
    EXPECT_TRUE(v->PIC_Formato->isHidden());

    auto* otra = new NARO_FR_IMPRESION;
    otra->ABRE_DOCUMENTO(dir.filePath(QStringLiteral("informe.vlm")));
    EXPECT_TRUE(otra->isVisible());
    EXPECT_EQ(otra->trabajo().documento().todas(), v->trabajo().documento().todas());

    // A range saves only those pages.
    v->TBR_BARRA_Click(QStringLiteral("GUARDAR"));
    v->opt_VLM->setChecked(true);
    v->opt_Seleccion->setChecked(true);
    v->LB_DESDE->setText(QStringLiteral("2"));
    v->LB_HASTA->setText(QStringLiteral("3"));
    dialogoDevuelve(v, dir.filePath(QStringLiteral("parte.v")));
    v->CB_GUARDAR->click();
    DocumentoImpresion parte;
    leerVLM(dir.filePath(QStringLiteral("parte.vlm")), parte);
    ASSERT_EQ(parte.paginas(), 2);
    EXPECT_EQ(parte.pagina(0), v->trabajo().documento().pagina(1));
}

TEST_F(VentanaImpresion, AbrirRechazaFicherosAjenosYDanados)
{
    bloqueDeListado();
    auto g = grid(3);
    NARO_FR_IMPRESION* v = imprimirGrid(*g);
    const auto antes = v->trabajo().documento().todas();
    QTemporaryDir dir;
    auto escribir = [&](const QString& nombre, const QByteArray& datos) {
        QFile f(dir.filePath(nombre));
        f.open(QIODevice::WriteOnly);
        f.write(datos);
        return f.fileName();
    };
    const QString pdf = escribir(QStringLiteral("plan.pdf"), QByteArrayLiteral("%PDF-1.4"));
    const QString danado = escribir(QStringLiteral("plan.VlM"), QByteArrayLiteral("VELMO-VLM\n\0\0\0\1basura"));
    struct Caso {
        QString ruta;
        QString mensaje;
    };
    const Caso casos[] = {
        {dir.filePath(QStringLiteral("no_existe.vlm")), QStringLiteral("El fichero no existe")},
        {pdf, QStringLiteral("El fichero no es de tipo VELMO")},
        {danado, QStringLiteral("no es un documento VELMO válido o está dañado")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ruta.toStdString());
        mensajes::limpiar();
        dialogoDevuelve(v, c.ruta);
        v->TBR_BARRA_Click(QStringLiteral("ABRIR"));
        ASSERT_EQ(mensajes::mostrados().size(), 1);
        EXPECT_TRUE(mensajes::textos().first().contains(c.mensaje)) << mensajes::textos().first().toStdString();
        EXPECT_EQ(mensajes::mostrados().first().icono, Icono::Critico);
        EXPECT_EQ(v->trabajo().documento().todas(), antes);
    }
    // The test of the name ignores case.
    guardarVLM(v->trabajo().documento(), danado, 1, 1);
    mensajes::limpiar();
    dialogoDevuelve(v, danado);
    v->TBR_BARRA_Click(QStringLiteral("ABRIR"));
    EXPECT_TRUE(mensajes::textos().isEmpty());
}

TEST_F(VentanaImpresion, ImprimirRangoConLaOpcionDeHojaDeLaVentana)
{
    bloqueDeListado();
    auto g = grid(150);
    NARO_FR_IMPRESION* v = imprimirGrid(*g);
    QTemporaryDir dir;
    QString salida;
    v->crearImpresora = [&] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        salida = dir.filePath(QStringLiteral("impreso.pdf"));
        p->setOutputFileName(salida);
        return p;
    };
    v->TBR_BARRA_Click(QStringLiteral("IMPRIMIR"));
    EXPECT_TRUE(v->PIC_Formato->isHidden());
    EXPECT_FALSE(v->PIC_Opciones->isHidden());
    EXPECT_TRUE(v->OP_DUPLEX[0]->isChecked());  // the installed configuration prints one-sided
    v->OP_DUPLEX[2]->setChecked(true);
    v->opt_Seleccion->setChecked(true);
    v->LB_DESDE->setText(QStringLiteral("9"));
    v->LB_HASTA->setText(QStringLiteral("2"));
    v->CB_IMPRIMIR->click();
    EXPECT_EQ(mensajes::mostrados().size(), 1);  // a range the document does not have
    EXPECT_TRUE(salida.isEmpty());

    v->LB_DESDE->setText(QStringLiteral("2"));
    v->CB_IMPRIMIR->click();
    ASSERT_FALSE(salida.isEmpty());
    EXPECT_EQ(prueba::textoDePdf(salida).count(QLatin1Char('\f')), 1);
    // The next print of this window offers the same sheet option; nothing global changed.
    v->TBR_BARRA_Click(QStringLiteral("IMPRIMIR"));
    EXPECT_TRUE(v->OP_DUPLEX[2]->isChecked());
    EXPECT_EQ(G_Imp_Salida, 0);
}

TEST_F(VentanaImpresion, ImpresionDirectaDescargaLaVentana)
{
    bloqueDeListado(1);
    auto g = grid(3);
    QPointer<NARO_FR_IMPRESION> v = Nueva_Ventana_Impresion();
    QTemporaryDir dir;
    int impresiones = 0;
    v->crearImpresora = [&] {
        ++impresiones;
        auto p = std::make_unique<QPrinter>();
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(dir.filePath(QStringLiteral("directo.pdf")));
        return p;
    };
    ASSERT_TRUE(v->INICIA_IMPRESION(true));
    ASSERT_TRUE(v->Pintar_Grid(g.get(), 0));
    ASSERT_TRUE(v->FINALIZA_IMPRESION());
    EXPECT_EQ(impresiones, 1);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("directo.pdf"))));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(G_Imp_Usuario, 0);
}

TEST_F(VentanaImpresion, LogotipoDelAuditorSoloEnSuTrabajo)
{
    BD_Datos::Ejecuta_SQL(QStringLiteral("DELETE FROM USU_AUDITORES WHERE ID IN (71, 72)"));
    BD_Datos::Ejecuta_SQL(
        QStringLiteral("INSERT INTO USU_AUDITORES (ID, CODIGO, TIPO) VALUES (71, 'A71', 'S'), (72, 'A72', 'S')"));
    QImage logo(140, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    logo.setDotsPerMeterX(5669);
    logo.setDotsPerMeterY(5669);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    logo.save(&b, "PNG");
    BD_Datos::Ejecuta_SQL(
        QStringLiteral(
            "INSERT INTO USU_AUDITORES_LOGOTIPOS (ID, TIPO_PLANTILLA, FORMATO, LOGOTIPO) VALUES (?, 2, 'png', ?)"),
        {71, png});

    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    auto g = grid(150);
    for (const auto& [auditor, conLogo] : {std::pair{"71", true}, std::pair{"72", false}, std::pair{"", false}}) {
        SCOPED_TRACE(auditor);
        bloqueDeListado();
        G_Imp_Con_Logotipo = true;
        G_Imp_Auditor = QString::fromLatin1(auditor);
        ASSERT_TRUE(v->INICIA_IMPRESION(true));
        ASSERT_TRUE(v->Pintar_Grid(g.get(), 0));
        const DocumentoImpresion& d = v->trabajo().documento();
        ASSERT_GT(d.paginas(), 1);
        for (int p = 0; p < d.paginas(); ++p) {
            EXPECT_EQ(prueba::cuenta(d, p, Operacion::Imagen), conLogo ? 1 : 0);
            if (conLogo) {
                EXPECT_EQ(d.pagina(p).first().rect, QRect(1150, 300, 980, 700));
            }
        }
    }
    EXPECT_TRUE(mensajes::textos().isEmpty());
    BD_Datos::Ejecuta_SQL(QStringLiteral("DELETE FROM USU_AUDITORES WHERE ID IN (71, 72)"));
}

TEST_F(VentanaImpresion, RecordsetDesdeSuRegistroActual)
{
    bloqueDeListado();
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    ASSERT_TRUE(v->INICIA_IMPRESION(true));
    Recordset rs = BD_Datos::Abre_Recordset(
        QStringLiteral(
            "SELECT CODIGO, PROVINCIA FROM USU_PROVINCIAS WHERE CODIGO IN ('28', '41', '46') ORDER BY CODIGO"),
        G_Error_SQL);
    ASSERT_EQ(rs.RecordCount(), 3);
    rs.MoveNext();
    EXPECT_TRUE(v->Pintar_Recordset(rs));
    EXPECT_TRUE(rs.Eof());
    const QStringList t = prueba::textos(v->trabajo().documento(), 0);
    EXPECT_TRUE(t.contains(QStringLiteral("CODIGO")));
    EXPECT_FALSE(t.contains(QStringLiteral("28")));
    EXPECT_TRUE(t.contains(QStringLiteral("41")));
    EXPECT_TRUE(t.contains(QStringLiteral("46")));
    const int antes = v->trabajo().documento().pagina(0).size();
    EXPECT_TRUE(v->Pintar_Recordset(rs));  // at its end: nothing drawn
    EXPECT_EQ(v->trabajo().documento().pagina(0).size(), antes);
    EXPECT_FALSE(v->trabajo().ultimaRejilla());
}

TEST_F(VentanaImpresion, GuardarEnElProyectoVaALaCarpetaSinClasificar)
{
    auto g = grid(4);
    QTemporaryDir dir;
    NARO_FR_IMPRESION* v = guardandoPdf(*g, dir.filePath(QStringLiteral("balance.pdf")));
    EXPECT_TRUE(v->CB_MENU->isEnabled());

    v->CB_MENU->click();  // no project open ("0" after a reset)
    EXPECT_EQ(mensajes::textos(),
              QStringList{QStringLiteral("Esta opción solo es operativa con un proyecto abierto.")});

    G_Proyecto.ID = QStringLiteral("900");
    mensajes::limpiar();
    mensajes::responderFichero(dir.filePath(QStringLiteral("balance.pdf")));
    v->CB_MENU->click();  // the project has no unclassified folder
    EXPECT_EQ(mensajes::textos(), QStringList{QStringLiteral("Error en sistema de carpetas de este proyecto.")});
    EXPECT_EQ(contarFilas(QStringLiteral("PRO_FICHEROS"), QStringLiteral("ID_PROYECTO = 900")), 0);

    BD_Datos::Ejecuta_SQL(QStringLiteral("DELETE FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO IN (900, 901)"));
    BD_Datos::Ejecuta_SQL(
        QStringLiteral("INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, NOMBRE) VALUES "
                       "(5000, 900, 'PLANIFICACION'), (5001, 900, 'SIN CLASIFICAR'), (5002, 901, 'SIN CLASIFICAR')"));
    mensajes::limpiar();
    mensajes::responderFichero(dir.filePath(QStringLiteral("balance.pdf")));
    v->pedirDatosDocumento = [](const DatosDocumento& propuesta) {
        return DatosDocumento{propuesta.nombre, QStringLiteral("B.1")};
    };
    v->CB_MENU->click();
    EXPECT_EQ(mensajes::textos(),
              QStringList{QStringLiteral("Documento guardado en la carpeta SIN CLASIFICAR del proyecto.")});
    Recordset doc =
        BD_Datos::Abre_Recordset(QStringLiteral("SELECT D.TIPO, D.CARPETA, D.NOMBRE, D.REFERENCIA, F.NOMBRE AS "
                                                "FICHERO_NOMBRE, F.FICHERO FROM PRO_DOCUMENTOS_FICHEROS D "
                                                "JOIN PRO_FICHEROS F ON F.ID_PROYECTO = D.ID_PROYECTO AND F.ID = "
                                                "D.COD_FICHERO_1 WHERE D.ID_PROYECTO = 900"),
                                 G_Error_SQL);
    ASSERT_EQ(doc.RecordCount(), 1);
    EXPECT_EQ(doc.Fields(QStringLiteral("TIPO")).toInt(), 8);
    EXPECT_EQ(doc.Fields(QStringLiteral("CARPETA")).toInt(), 5001);
    EXPECT_EQ(doc.Fields(QStringLiteral("NOMBRE")).toString(), QStringLiteral("balance"));
    EXPECT_EQ(doc.Fields(QStringLiteral("REFERENCIA")).toString(), QStringLiteral("B.1"));
    EXPECT_EQ(doc.Fields(QStringLiteral("FICHERO_NOMBRE")).toString(), QStringLiteral("balance.PDF"));
    QFile pdf(dir.filePath(QStringLiteral("balance.PDF")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(doc.Fields(QStringLiteral("FICHERO")).toByteArray(), pdf.readAll());
    BD_Datos::Ejecuta_SQL(QStringLiteral("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = 900"));
    BD_Datos::Ejecuta_SQL(QStringLiteral("DELETE FROM PRO_FICHEROS WHERE ID_PROYECTO = 900"));
    BD_Datos::Ejecuta_SQL(QStringLiteral("DELETE FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO IN (900, 901)"));
}

TEST_F(VentanaImpresion, LibroSinRejillaNoBorraElFicheroAnterior)
{
    G_Proyecto.ID = QStringLiteral("900");
    bloqueDeListado();
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    ASSERT_TRUE(v->INICIA_IMPRESION(true));
    ASSERT_TRUE(v->FINALIZA_IMPRESION());  // a job of text only
    QTemporaryDir dir;
    const QString anterior = dir.filePath(QStringLiteral("hoja.XLSX"));
    QFile f(anterior);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("anterior");
    f.close();
    dialogoDevuelve(v, dir.filePath(QStringLiteral("hoja.xlsx")));
    v->TBR_BARRA_Click(QStringLiteral("GUARDAR"));
    v->opt_Excel->setChecked(true);
    v->CB_MENU->click();
    EXPECT_EQ(mensajes::textos(), QStringList{QStringLiteral("La impresión no contiene una hoja de cálculo")});
    EXPECT_TRUE(QFile::exists(anterior));
    v->opt_VLM->setChecked(true);
    EXPECT_FALSE(v->CB_MENU->isEnabled());
}

// A grid of amounts and dates read from the database goes to the workbook as numbers and dates, as
// the window shows them; codes made of digits stay texts.
TEST_F(VentanaImpresion, LibroLlevaImportesYFechasComoTales)
{
    Recordset rs = G_Conexion.consulta(QStringLiteral(
        "SELECT '0012' AS CODIGO, CAST(1234.56 AS DECIMAL(18,2)) AS SALDO, CAST(7 AS DECIMAL(18,2)) AS DEBE, "
        "DATE '2026-12-15' AS FECHA UNION ALL SELECT 'A1', CAST(-0.05 AS DECIMAL(18,2)), NULL, DATE '2222-12-31'"));
    Grid g;
    {
        FuenteRecordset fuente(rs);
        g.load(fuente);
    }
    // One column of money, one with a number format only.
    g.setColumnType(1, ColumnType::Double);
    g.setColumnMoney(1, true);
    for (int c : {1, 2})
        g.setColumnFormat(c, QStringLiteral("#,##0.00"));
    ASSERT_EQ(g.displayText(g.fixedRows(), 1), QStringLiteral("1.234,56"));
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("saldos.xlsx"));
    escribirXlsx(tablaDeGrid(g), ruta);
    const spreadsheet::Workbook libro = spreadsheet::loadWorkbook(ruta).workbook;
    EXPECT_EQ(libro.value(0, {1, 0}).text, QStringLiteral("0012"));
    EXPECT_DOUBLE_EQ(libro.value(0, {1, 1}).number, 1234.56);
    EXPECT_DOUBLE_EQ(libro.value(0, {1, 2}).number, 7);
    EXPECT_DOUBLE_EQ(libro.value(0, {2, 1}).number, -0.05);
    EXPECT_TRUE(libro.value(0, {2, 1}).text.isEmpty());
    // Dates as the workbook's dates (days from 1899-12-30), shown day first.
    EXPECT_DOUBLE_EQ(libro.value(0, {1, 3}).number, QDate(1899, 12, 30).daysTo(QDate(2026, 12, 15)));
    EXPECT_DOUBLE_EQ(libro.value(0, {2, 3}).number, QDate(1899, 12, 30).daysTo(QDate(2222, 12, 31)));
}

namespace {

// The main window as far as a stored print needs it: a tree of the project's folders and documents that
// it loads again when asked.
class MenuDePrueba : public QWidget, public VentanaPrincipal {
    Q_OBJECT
public:
    MenuDePrueba()
        : arbol(new Tree(this))
    {
    }
    void Carga_Proyecto_Completo(int) override {}
    void Carga_Proyectos_Usuario(int) override {}
    void Recarga_Menu() override {}
    void Cargar_Sistema_Referencia(Tree* t, int, const QString& proyecto) override
    {
        ++cargas;
        t->clearNodes();
        Recordset c = G_Conexion.consulta(QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = ? "
                                                         "ORDER BY ID"),
                                          {proyecto.toLongLong()});
        for (; !c.Eof(); c.MoveNext())
            t->addNode(QString(), QStringLiteral("C") + c.Fields(0).toString(), c.Fields(0).toString());
        Recordset d =
            G_Conexion.consulta(QStringLiteral("SELECT ID, CARPETA, REFERENCIA, BIS FROM PRO_DOCUMENTOS_FICHEROS "
                                               "WHERE ID_PROYECTO = ? ORDER BY ID"),
                                {proyecto.toLongLong()});
        for (; !d.Eof(); d.MoveNext())
            t->addNode(QStringLiteral("C") + d.Fields(1).toString(), QStringLiteral("F") + d.Fields(0).toString(),
                       d.Fields(2).toString() + QStringLiteral("/") + d.Fields(3).toString());
    }
    Tree* arbol;
    int cargas = 0;
};

}  // namespace

// Until the document-import window is part of the program, the store asks its name and reference with that
// window's checks, offers the next "bis" for a reference in use, and shows the document in the project tree.
TEST_F(VentanaImpresion, GuardarEnElProyectoPideNombreYReferenciaYRefrescaElArbol)
{
    G_Proyecto.ID = QStringLiteral("900");
    BD_Datos::Ejecuta_SQL(
        QStringLiteral("INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, NOMBRE) VALUES "
                       "(5000, 900, 'PLANIFICACION'), (5001, 900, 'SIN CLASIFICAR')"));
    BD_Datos::Ejecuta_SQL(
        QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, NOMBRE, "
                       "CARPETA) VALUES (1990001, 900, 'B.1', 0, 'Anterior', 5000)"));
    MenuDePrueba menu;
    WindowRegistry::instance().track(&menu, QStringLiteral("NARO_FR_MENU"));
    menu.Cargar_Sistema_Referencia(menu.arbol, 1, G_Proyecto.ID);
    menu.arbol->node(QStringLiteral("C5000"))->setExpanded(true);

    auto g = grid(2);
    QTemporaryDir dir;
    NARO_FR_IMPRESION* v = guardandoPdf(*g, dir.filePath(QStringLiteral("sumaria.pdf")));
    QList<DatosDocumento> respuestas = {{QString(), QStringLiteral("B.2")},
                                        {QStringLiteral("Sumaria"), QStringLiteral("B/2")},
                                        {QStringLiteral("Sumaria"), QString()},
                                        {QStringLiteral("Sumaria"), QStringLiteral("B.1")},   // No: another one
                                        {QStringLiteral("Sumaria"), QStringLiteral("B.1")}};  // Yes: the next bis
    QStringList propuestas;
    v->pedirDatosDocumento = [&](const DatosDocumento& p) -> std::optional<DatosDocumento> {
        propuestas << p.nombre + QLatin1Char('|') + p.referencia;
        if (respuestas.isEmpty())
            return std::nullopt;
        return respuestas.takeFirst();
    };
    mensajes::responder(Boton::Aceptar);
    mensajes::responder(Boton::Aceptar);
    mensajes::responder(Boton::Aceptar);
    mensajes::responder(Boton::No);
    mensajes::responder(Boton::Si);
    v->CB_MENU->click();
    const QString pregunta = QStringLiteral(
        "Ya existe un documento con esta referencia. (B.1)\n\n¿Desea guardar el documento "
        "con un BIS?\n\nNOTA: Otra opción es modificar la referencia.");
    EXPECT_EQ(
        mensajes::textos(),
        (QStringList{QStringLiteral("El campo 'nombre' es obligarotio."), QStringLiteral("Carácter '/' no permitido."),
                     QStringLiteral("El campo 'referencia' es obligarotio."), pregunta, pregunta,
                     QStringLiteral("Documento guardado en la carpeta SIN CLASIFICAR del proyecto.")}));
    // Each question starts from what the user typed last; the first from the file's name.
    EXPECT_EQ(propuestas.value(0), QStringLiteral("sumaria|"));
    EXPECT_EQ(propuestas.value(1), QStringLiteral("|B.2"));
    Recordset doc = BD_Datos::Abre_Recordset(
        QStringLiteral(
            "SELECT ID, NOMBRE, REFERENCIA, BIS, CARPETA FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = 900 "
            "AND CARPETA = 5001"),
        G_Error_SQL);
    ASSERT_EQ(doc.RecordCount(), 1);
    EXPECT_EQ(doc.Fields(QStringLiteral("NOMBRE")).toString(), QStringLiteral("Sumaria"));
    EXPECT_EQ(doc.Fields(QStringLiteral("REFERENCIA")).toString(), QStringLiteral("B.1"));
    EXPECT_EQ(doc.Fields(QStringLiteral("BIS")).toInt(), 1);

    // The tree was loaded again: the new document is there and selected, the open folder is still open.
    EXPECT_EQ(menu.cargas, 2);
    QTreeWidgetItem* nuevo = menu.arbol->node(QStringLiteral("F") + doc.Fields(QStringLiteral("ID")).toString());
    ASSERT_NE(nuevo, nullptr);
    EXPECT_EQ(Tree::key(nuevo->parent()), QStringLiteral("C5001"));
    EXPECT_EQ(menu.arbol->currentItem(), nuevo);
    EXPECT_TRUE(menu.arbol->node(QStringLiteral("C5000"))->isExpanded());

    // Giving up stores nothing; a reference no document has is free.
    mensajes::limpiar();
    mensajes::responderFichero(dir.filePath(QStringLiteral("sumaria.pdf")));
    respuestas = {};
    v->TBR_BARRA_Click(QStringLiteral("GUARDAR"));
    v->opt_PDF->setChecked(true);
    v->CB_MENU->click();
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_EQ(contarFilas(QStringLiteral("PRO_DOCUMENTOS_FICHEROS"), QStringLiteral("ID_PROYECTO = 900")), 2);
    EXPECT_EQ(maximoBis(G_Conexion, QStringLiteral("900"), QStringLiteral("B.2")), std::nullopt);

    BD_Datos::Ejecuta_SQL(QStringLiteral("DELETE FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = 900"));
    BD_Datos::Ejecuta_SQL(QStringLiteral("DELETE FROM PRO_FICHEROS WHERE ID_PROYECTO = 900"));
    BD_Datos::Ejecuta_SQL(QStringLiteral("DELETE FROM PRO_DOCUMENTOS_CARPETAS WHERE ID_PROYECTO = 900"));
}

// The dialog that names a print stored in the project: Escape, "Salir" and the close box over a typed name
// ask, and No (the default) keeps the dialog with what was typed; Yes gives up. Untouched, Escape leaves.
TEST_F(VentanaImpresion, DialogoInsertarDocumentoPreguntaAntesDePerderLoEscrito)
{
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    enum class Salida { Escape, Salir, Cierre, SinEscribir };
    for (const Salida salida : {Salida::Escape, Salida::Salir, Salida::Cierre, Salida::SinEscribir}) {
        SCOPED_TRACE(int(salida));
        mensajes::limpiar();
        QStringList preguntas;
        bool abiertoTrasNo = false;
        QString nombreTrasNo;
        QTimer::singleShot(0, [&] {  // runs inside the dialog's own event loop
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            auto* nombre = d->findChild<QLineEdit*>(QStringLiteral("TX_NOMBRE"));
            const auto sal = [&] {
                if (salida == Salida::Salir)
                    d->findChild<QPushButton*>(QStringLiteral("CB_SALIR"))->click();
                else if (salida == Salida::Cierre)
                    d->close();
                else
                    QTest::keyClick(d, Qt::Key_Escape);
            };
            if (salida != Salida::SinEscribir) {
                nombre->setText(QStringLiteral("Sumaria revisada"));
                mensajes::responder(Boton::No);
                sal();
                preguntas = mensajes::textos();
                abiertoTrasNo = d->isVisible();
                nombreTrasNo = nombre->text();
                mensajes::responder(Boton::Si);
            }
            sal();
        });
        const auto r = v->pedirDatosDocumento(DatosDocumento{QStringLiteral("Sumaria"), QString()});
        EXPECT_FALSE(r.has_value());
        if (salida == Salida::SinEscribir) {
            EXPECT_TRUE(mensajes::textos().isEmpty());
            continue;
        }
        EXPECT_EQ(preguntas, QStringList{QStringLiteral("Tiene cambios sin grabar, ¿seguro que desea salir sin grabar "
                                                        "los cambios?")});
        EXPECT_TRUE(abiertoTrasNo);
        EXPECT_EQ(nombreTrasNo, QStringLiteral("Sumaria revisada"));
    }
}

#include "NARO_FR_IMPRESION_test.moc"
