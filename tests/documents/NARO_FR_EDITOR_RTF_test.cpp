#include "datos_papeles_rtf.h"
#include "sesion_hoja.h"

#include "core/mensajes.h"
#include "core/recordset.h"
#include "core/ui/ventana.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "documents/NARO_FR_CONSULTA_CARPETA_PROYECTO.h"
#include "documents/NARO_FR_EDITOR_RTF.h"
#include "documents/NARO_FR_OPCIONES_IMPRESION.h"
#include "documents/marcas_rtf.h"
#include "documents/papeles_rtf.h"
#include "documents/referencias.h"
#include "platform/rtf/rtf.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/bloque_impresion.h"
#include "printing/salida.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>
#include <functional>
#include "support/texto_pdf.h"

namespace {

namespace pr = papeles_rtf;

class EditorRtf : public PapelesDePrueba {
protected:
    void SetUp() override
    {
        PapelesDePrueba::SetUp();
        mensajes::limpiar();
        G_Usuario.CODIGO = "AUD1";
        G_Usuario.ID = "1";
        WindowRegistry::instance().registerWindow("NARO_FR_EDITOR_RTF", [] { return new NARO_FR_EDITOR_RTF; });
    }
    void TearDown() override
    {
        descargaVentanas();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ventanas_modales::guion({});
        referencias::Cancelar_Referencia();
        referencias::traspasoRtf() = {};
        pr::origenPendiente() = {};
        for (const char* t : {"PRO_REFERENCIAS", "PRO_TAREAS"})
            con().ejecuta(QString("DELETE FROM ") + t);
        PapelesDePrueba::TearDown();
    }
    static NARO_FR_EDITOR_RTF* abre(const QString& id)
    {
        auto* e = static_cast<NARO_FR_EDITOR_RTF*>(WindowRegistry::instance().create("NARO_FR_EDITOR_RTF"));
        e->Abrir_Papel(id);
        e->show();
        return e;
    }
    static void selecciona(NARO_FR_EDITOR_RTF* e, const QString& palabras)
    {
        QTextCursor c = e->RTF->document()->find(palabras);
        ASSERT_FALSE(c.isNull()) << palabras.toStdString();
        e->RTF->setTextCursor(c);
    }
    static void herramienta(NARO_FR_EDITOR_RTF* e, const char* clave)
    {
        e->TB_BARRA->findChild<QAction*>(clave)->trigger();
    }
    // Prints the paper through the print options ("Imprimir") and returns the PDF's text.
    static QString imprimeEnPdf(NARO_FR_EDITOR_RTF* e)
    {
        G_Imp_Salida = 0;
        ventanas_modales::guion([](QWidget* w) {
            if (auto* o = qobject_cast<NARO_FR_OPCIONES_IMPRESION*>(w))
                o->CB_IMPRIMIR->click();
        });
        herramienta(e, "IMPRIMIR");
        ventanas_modales::guion({});
        NARO_FR_IMPRESION* impresion = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* i = qobject_cast<NARO_FR_IMPRESION*>(w); i && i->isVisible())
                impresion = i;
        if (!impresion)
            return QStringLiteral("sin vista previa: ") + mensajes::textos().join('\n');
        QTemporaryDir dir;
        const QString pdf = dir.filePath("papel.pdf");
        impresion::escribirPDF(impresion->trabajo().documento(), pdf);
        impresion->close();
        return prueba::textoDePdf(pdf, {"-layout"});
    }
    // The character format at the first letter of `palabras`.
    static QTextCharFormat formatoDe(const QTextDocument& d, const QString& palabras)
    {
        QTextCursor c = d.find(palabras);
        c.setPosition(c.selectionStart() + 1);
        return c.charFormat();
    }
};

const QByteArray kPapel =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Verdana;}}{\\colortbl;\\red0\\green0\\blue255;}"
    "\\f0\\fs20\\cf1 Saldo de caja conciliado\\par Bancos sin diferencias\\par "
    "Indice y subindice aqui\\par Fin del papel\\par}";

TEST_F(EditorRtf, IdaYVueltaConcadaFormatoTablaImagenYMarcas)
{
    papel(70, "B.3", 7, kPapel, QStringLiteral("TAR-1|7|01020304052010#XYZ"));
    NARO_FR_EDITOR_RTF* e = abre("70");
    ASSERT_EQ(e->enlaces(), QStringList{"TAR-1|7|01020304052010"}) << "an item of no known kind is dropped";
    EXPECT_FALSE(e->CB_GUARGAR_ORIGINAL->isHidden());

    selecciona(e, "Saldo");
    herramienta(e, "NEGRITA");
    selecciona(e, "caja");
    herramienta(e, "ITALICA");
    selecciona(e, "conciliado");
    herramienta(e, "SUBRAYADO");
    selecciona(e, "Indice");
    herramienta(e, "SUPER");
    selecciona(e, "subindice");
    herramienta(e, "SUB");
    selecciona(e, "Bancos");
    herramienta(e, "CENTRADO");
    e->pedirFuente = [](const QFont& f) {
        QFont g = f;
        g.setFamily("DejaVu Serif");
        g.setPointSize(14);
        return std::optional<QFont>(g);
    };
    selecciona(e, "Fin");
    herramienta(e, "LETRA");
    QTextCursor c(e->RTF->document());
    c.movePosition(QTextCursor::End);
    QTextTable* t = c.insertTable(2, 2);
    t->cellAt(1, 1).firstCursorPosition().insertText("celda 2-2");
    c.movePosition(QTextCursor::End);
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::green);
    e->RTF->document()->addResource(QTextDocument::ImageResource, QUrl("img1"), img);
    c.insertImage("img1");
    selecciona(e, "Bancos");
    e->Marca_Referencia("REF: EXC-57");
    ASSERT_TRUE(e->CB_GUARGAR_ORIGINAL_Click());
    EXPECT_TRUE(e->VPF_SEMAFORO.isEmpty());
    EXPECT_EQ(enlacesGuardados(70).toString(), "TAR-1|7|01020304052010#REF: EXC-57");
    const QString texto = e->RTF->toPlainText();
    e->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    NARO_FR_EDITOR_RTF* otra = abre("70");
    const QTextDocument& d = *otra->RTF->document();
    EXPECT_EQ(d.toPlainText(), texto);
    EXPECT_EQ(otra->enlaces(), (QStringList{"TAR-1|7|01020304052010", "REF: EXC-57"}));
    EXPECT_TRUE(formatoDe(d, "Saldo").font().bold());
    EXPECT_TRUE(formatoDe(d, "caja").font().italic());
    EXPECT_TRUE(formatoDe(d, "conciliado").font().underline());
    EXPECT_EQ(rtf::charOffset(formatoDe(d, "Indice")), 50);
    EXPECT_EQ(rtf::charOffset(formatoDe(d, "subindice")), -50);
    EXPECT_EQ(rtf::toColorRef(formatoDe(d, "subindice").foreground().color()), marcas_rtf::kColorIndice);
    EXPECT_EQ(rtf::toColorRef(formatoDe(d, "Saldo").foreground().color()), marcas_rtf::kColorTexto);
    EXPECT_EQ(formatoDe(d, "Fin").font().family(), "DejaVu Serif");
    EXPECT_EQ(formatoDe(d, "Fin").font().pointSize(), 14);
    EXPECT_EQ(d.find("Bancos").block().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat marca = formatoDe(d, "[REF: EXC-57]");
    EXPECT_EQ(rtf::toColorRef(marca.foreground().color()), marcas_rtf::kColorMarca);
    EXPECT_TRUE(rtf::isProtected(marca));
    EXPECT_TRUE(texto.contains("Bancos [REF: EXC-57]"));
    QTextCursor enTabla = d.find("celda 2-2");
    ASSERT_FALSE(enTabla.isNull());
    ASSERT_TRUE(enTabla.currentTable());
    EXPECT_EQ(enTabla.currentTable()->rows(), 2);
    bool conImagen = false;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            conImagen |= it.fragment().charFormat().isImageFormat();
    EXPECT_TRUE(conImagen);
}

TEST_F(EditorRtf, NuevoPapelEnUnaCarpetaElegida)
{
    carpeta(21, 2, kCarpetaA, "A.1", "Caja");
    NARO_FR_EDITOR_RTF* e = abre("");
    EXPECT_TRUE(e->CB_GUARGAR_ORIGINAL->isHidden());
    QTest::keyClicks(e->RTF, "Arqueo de caja");
    EXPECT_EQ(e->VPF_SEMAFORO, "Cambios");
    herramienta(e, "GRABAR");
    e->CB_GRABAR_PROYECTO->click();
    e->TX_NOMBRE->setText("Arqueo");
    e->TX_REFERENCIA->setText("A.1.1");
    e->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Debe de indicar una carpeta destino correcta"});
    ventanas_modales::guion([](QWidget* w) {
        auto* p = static_cast<NARO_FR_CONSULTA_CARPETA_PROYECTO*>(w);
        p->TV->setCurrentItem(p->TV->node("C21"));
        p->BN_SELECCIONAR->click();
    });
    e->BN_CARPETA->click();
    EXPECT_EQ(e->TX_CARPETA->text(), "[A.1] - Caja");
    EXPECT_EQ(e->ID_Carpeta, "C21");
    QPointer<NARO_FR_EDITOR_RTF> vigilada = e;
    e->CB_GRABAR->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vigilada.isNull()) << "a paper stored as a new document closes the editor";
    const Recordset d =
        con().consulta("SELECT ID, CARPETA, REFERENCIA, BIS FROM PRO_DOCUMENTOS_FICHEROS WHERE NOMBRE = 'Arqueo'");
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.valor(0, 1).toInt(), 21);
    NARO_FR_EDITOR_RTF* otra = abre(d.valor(0, 0).toString());
    EXPECT_EQ(otra->RTF->toPlainText(), "Arqueo de caja");
}

TEST_F(EditorRtf, UnaCopiaSeAbreSoloLecturaYNoSeGraba)
{
    papel(71, "C.1", 8, kPapel);
    con().ejecuta(
        "INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, REFERENCIA, ESTADO) "
        "VALUES (?, 'DOC', '71', 'C.1/0', 'C')",
        {kProyecto});
    NARO_FR_EDITOR_RTF* e = abre("71");
    EXPECT_TRUE(e->RTF->isReadOnly());
    EXPECT_FALSE(e->CB_GRABAR->isEnabled());
    selecciona(e, "Saldo");
    herramienta(e, "NEGRITA");
    herramienta(e, "CORTAR");
    EXPECT_TRUE(e->RTF->toPlainText().startsWith("Saldo")) << "cutting from a read-only paper only copies";
    EXPECT_FALSE(e->CB_GUARGAR_ORIGINAL_Click());
    EXPECT_EQ(fichero(8), kPapel);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS"), 1);
    e->close();
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS"), 0) << "closing releases the registration";
}

TEST_F(EditorRtf, PortapapelesSoloTextoRicoYPegadoPorFormato)
{
    papel(72, "C.2", 9, kPapel);
    NARO_FR_EDITOR_RTF* e = abre("72");
    selecciona(e, "Saldo");
    herramienta(e, "NEGRITA");
    herramienta(e, "CORTAR");
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasText());
    EXPECT_TRUE(e->RTF->toPlainText().startsWith(" de caja"));
    herramienta(e, "PEGAR");
    EXPECT_TRUE(e->RTF->toPlainText().startsWith("Saldo de caja"));
    EXPECT_TRUE(formatoDe(*e->RTF->document(), "Saldo").font().bold());
    QApplication::clipboard()->setText("llano");
    herramienta(e, "PEGAR");
    EXPECT_TRUE(e->RTF->toPlainText().contains("llano"));
    QApplication::clipboard()->clear();
    mensajes::limpiar();
    herramienta(e, "PEGAR");
    EXPECT_EQ(mensajes::textos(), QStringList{"No hay nada en el Portapapeles."});
}

// Every edit of the paper marks it, not only a typed key: the toolbar's cut, paste, bold and alignment
// and a drop of text with the mouse. "Salir" then asks, and No keeps the paper as edited.
TEST_F(EditorRtf, BarraYRatonMarcanElPapel)
{
    papel(74, "C.4", 19, kPapel);
    struct Edicion {
        const char* nombre;
        std::function<void(NARO_FR_EDITOR_RTF*)> haz;
    };
    const Edicion ediciones[] = {
        {"NEGRITA",
         [](auto* e) {
             selecciona(e, "Saldo");
             herramienta(e, "NEGRITA");
         }},
        {"CORTAR",
         [](auto* e) {
             selecciona(e, "Saldo");
             herramienta(e, "CORTAR");
         }},
        {"PEGAR",
         [](auto* e) {
             QApplication::clipboard()->setText("pegado");
             herramienta(e, "PEGAR");
         }},
        {"CENTRADO",
         [](auto* e) {
             selecciona(e, "Bancos");
             herramienta(e, "CENTRADO");
         }},
        {"arrastre",
         [](auto* e) {
             QMimeData datos;
             datos.setText("arrastrado");
             const QPoint donde = e->RTF->cursorRect(QTextCursor(e->RTF->document())).center();
             QDragEnterEvent entra(donde, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(e->RTF->viewport(), &entra);
             QDropEvent suelta(QPointF(donde), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(e->RTF->viewport(), &suelta);
         }},
    };
    for (const Edicion& ed : ediciones) {
        SCOPED_TRACE(ed.nombre);
        mensajes::limpiar();
        NARO_FR_EDITOR_RTF* e = abre("74");
        ASSERT_TRUE(e->VPF_SEMAFORO.isEmpty()) << "a paper just loaded holds nothing unsaved";
        const QString antes = e->RTF->toHtml();
        ed.haz(e);
        EXPECT_NE(e->RTF->toHtml(), antes);
        EXPECT_FALSE(e->VPF_SEMAFORO.isEmpty());
        const QString editado = e->RTF->toHtml();
        mensajes::responder(Boton::No);
        herramienta(e, "SALIR");
        EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
        EXPECT_EQ(WindowRegistry::instance().findLoaded("NARO_FR_EDITOR_RTF"), e);
        EXPECT_EQ(e->RTF->toHtml(), editado);
        mensajes::responder(Boton::Si);
        herramienta(e, "SALIR");
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(fichero(19), kPapel) << "the edits the user let go are not stored";
    }
}

TEST_F(EditorRtf, ReferenciaEntreDosPapelesYVuelta)
{
    papel(80, "A.5", 10, kPapel);
    papel(81, "B.7", 11, kPapel);
    NARO_FR_EDITOR_RTF* a = abre("80");
    selecciona(a, "Saldo");
    a->MNU_INS_REF->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(referencias::estado().pendiente.isEmpty());
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS"), 0) << "the first paper was stored and closed";

    NARO_FR_EDITOR_RTF* b = abre("81");
    selecciona(b, "Bancos");
    b->RTF_Click();
    EXPECT_TRUE(b->MNU_ASO_REF->isEnabled());
    b->MNU_ASO_REF->trigger();
    EXPECT_EQ(mensajes::textos().last(), "Referencia asociada");
    EXPECT_EQ(b->papelMostrado(), "80") << "the editor moved on to mark the first paper";
    EXPECT_EQ(contarFilas("PRO_REFERENCIAS"), 2);
    EXPECT_EQ(enlacesGuardados(81).toString(), "REF: RTF_EDIT-A.5");
    EXPECT_EQ(enlacesGuardados(80).toString(), "REF: RTF_EDIT-B.7");
    EXPECT_TRUE(rtf::plainText(fichero(11)).contains("Bancos [REF: RTF_EDIT-A.5]"));
    EXPECT_TRUE(rtf::plainText(fichero(10)).contains("Saldo [REF: RTF_EDIT-B.7]"));
    EXPECT_TRUE(referencias::traspasoRtf().modo.isEmpty());

    // A double click on the link opens the other paper in the editor.
    b->IMG_Enlace_DblClick(1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* abierta = static_cast<NARO_FR_EDITOR_RTF*>(WindowRegistry::instance().findLoaded("NARO_FR_EDITOR_RTF"));
    ASSERT_TRUE(abierta);
    EXPECT_EQ(abierta->papelMostrado(), "81");

    // Removing the mark keeps the words and drops the label and the link.
    abierta->IMG_Enlace_MouseDown(1, false, {});
    abierta->MNU_ELI_REF_Click();
    EXPECT_TRUE(abierta->enlaces().isEmpty());
    EXPECT_TRUE(abierta->RTF->toPlainText().contains("Bancos sin diferencias"));
    EXPECT_FALSE(marcas_rtf::enMarca(abierta->RTF->document()->find("Bancos")));
}

TEST_F(EditorRtf, ReferenciaDesdeUnaHojaDeCalculo)
{
    papel(82, "D.1", 12, kPapel);
    ASSERT_TRUE(referencias::Insertar_Referencia({referencias::kExcel, "HOJA", 1, 4, 2, "57", "1.500", "x"}));
    NARO_FR_EDITOR_RTF* e = abre("82");
    e->RTF->setTextCursor(QTextCursor(e->RTF->document()));
    e->RTF_Click();
    e->MNU_ASO_REF->trigger();
    EXPECT_EQ(mensajes::textos(), (QStringList{"Seleccione el texto a referenciar antes de crear la referencia",
                                               "Error el generar enlace de tipo REFERENCIA"}));
    EXPECT_EQ(contarFilas("PRO_REFERENCIAS"), 0);
    selecciona(e, "Fin");
    mensajes::responder(Boton::Si);
    e->RTF_Click();
    e->MNU_ASO_REF->trigger();
    EXPECT_EQ(e->enlaces(), QStringList{"REF: EXC-57"});
    EXPECT_EQ(enlacesGuardados(82).toString(), "REF: EXC-57");
    EXPECT_EQ(contarFilas("PRO_REFERENCIAS", "TIPO_DOC = 'RTF_EDIT' AND HOJA_DOC = 82 AND REF_DOC = 'REF: EXC-57'"), 1);

    // The same place again is refused: the new mark and link are taken back.
    ASSERT_TRUE(referencias::Insertar_Referencia({referencias::kExcel, "HOJA", 1, 4, 2, "57", "1.500", "x"}));
    selecciona(e, "Saldo");
    mensajes::responder(Boton::Si);
    e->RTF_Click();
    e->MNU_ASO_REF->trigger();
    EXPECT_EQ(e->enlaces(), QStringList{"REF: EXC-57"});
    EXPECT_FALSE(e->RTF->toPlainText().contains("Saldo [REF"));
}

TEST_F(EditorRtf, EnlacesDeTareasHastaVeinte)
{
    QStringList veinte;
    for (int i = 1; i <= pr::kMaxEnlaces; ++i) {
        veinte << QString("TAR-%1|7|0102030405201%2").arg(i).arg(i % 10);
        con().ejecuta("INSERT INTO PRO_TAREAS (PROYECTO, ID) VALUES (?, ?)", {kProyecto, veinte.last()});
    }
    papel(73, "C.3", 15, kPapel, veinte.join('#'));
    NARO_FR_EDITOR_RTF* e = abre("73");
    ASSERT_EQ(e->enlaces(), veinte);
    selecciona(e, "Fin");
    e->Marca_Referencia("REF: EXC-9");
    EXPECT_EQ(mensajes::textos(), QStringList{"Demasiados enlaces para un documento"});
    EXPECT_EQ(e->Num_Enlaces(), pr::kMaxEnlaces);
    EXPECT_FALSE(e->RTF->toPlainText().contains("[REF")) << "a full paper marks nothing";

    // Deleting the second link asks first, naming the task (default No): No keeps everything.
    e->IMG_Enlace_MouseDown(2, false, {});
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    e->Mnu_Eli_Gral_Click();
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_TRUE(mensajes::mostrados()[0].texto.contains(veinte[1])) << mensajes::textos()[0].toStdString();
    EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::No);
    EXPECT_EQ(e->enlaces(), veinte);
    EXPECT_EQ(contarFilas("PRO_TAREAS"), pr::kMaxEnlaces);

    // Yes deletes its task and stores the paper with the later links moved up.
    e->IMG_Enlace_MouseDown(2, false, {});
    mensajes::responder(Boton::Si);
    e->Mnu_Eli_Gral_Click();
    veinte.removeAt(1);
    EXPECT_EQ(e->enlaces(), veinte);
    EXPECT_EQ(enlacesGuardados(73).toString(), veinte.join('#'));
    EXPECT_EQ(contarFilas("PRO_TAREAS"), pr::kMaxEnlaces - 1);
    EXPECT_EQ(e->IMG_Enlace[1]->objectName(), "IMG_Enlace_2");

    // A new task needs the task window; without it no link is left behind.
    mensajes::limpiar();
    e->Mn_Agregar_Enlace_Click("TAREA");
    EXPECT_EQ(mensajes::textos(), QStringList{"La función «Tareas» no está disponible en esta versión de VELMO."});
    EXPECT_EQ(e->enlaces(), veinte);
}

TEST_F(EditorRtf, OtroPapelPreguntaPorLosCambiosAntesDeMostrarse)
{
    papel(83, "A.8", 16, kPapel);
    papel(84, "B.8", 17, kPapel);
    con().ejecuta(
        "INSERT INTO PRO_REFERENCIAS (ID_PROYECTO, TIPO_DOC, REF_DOC, HOJA_DOC, COL_DOC, REFERENCIA) "
        "VALUES (?, 'RTF_EDIT', 'REF: RTF_EDIT-B.8', 83, 1, '1$RTF_EDIT$A.8$83$0$1$A.8$$%2$RTF_EDIT$B.8$84$0$2$B.8$')",
        {kProyecto});
    con().ejecuta("UPDATE PRO_DOCUMENTOS_FICHEROS SET IDDOC_DINAMICO = 'REF: RTF_EDIT-B.8' WHERE ID = 83");
    NARO_FR_EDITOR_RTF* e = abre("83");
    QTest::keyClicks(e->RTF, "x");
    mensajes::responder(Boton::No);
    e->IMG_Enlace_DblClick(1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
    auto* abierta = static_cast<NARO_FR_EDITOR_RTF*>(WindowRegistry::instance().findLoaded("NARO_FR_EDITOR_RTF"));
    ASSERT_EQ(abierta, e) << "No keeps the paper and its changes";
    EXPECT_TRUE(e->RTF->toPlainText().startsWith("x"));
    mensajes::responder(Boton::Si);
    e->IMG_Enlace_DblClick(1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    abierta = static_cast<NARO_FR_EDITOR_RTF*>(WindowRegistry::instance().findLoaded("NARO_FR_EDITOR_RTF"));
    ASSERT_TRUE(abierta);
    EXPECT_EQ(abierta->papelMostrado(), "84");
    EXPECT_EQ(fichero(16), kPapel) << "the changes the user let go are not stored";
}

TEST_F(EditorRtf, EscribirEnElPapelDeOrigenCancelaLaReferencia)
{
    papel(85, "A.9", 18, kPapel);
    papel(86, "B.9", 19, kPapel);
    NARO_FR_EDITOR_RTF* a = abre("85");
    selecciona(a, "Saldo");
    a->MNU_INS_REF->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    NARO_FR_EDITOR_RTF* b = abre("86");
    QTest::keyClicks(b->RTF, "y");
    EXPECT_FALSE(referencias::estado().pendiente.isEmpty()) << "typing in another paper leaves it pending";
    b->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    mensajes::limpiar();
    mensajes::responder(Boton::Si);  // the close question of the paper typed in
    a = abre("85");
    QTest::keyClicks(a->RTF, "z");
    EXPECT_EQ(mensajes::textos(),
              QStringList{"Al seguir escribiendo se cancela la inserción de referencia en este documento"});
    EXPECT_TRUE(referencias::estado().pendiente.isEmpty());
    EXPECT_TRUE(a->RTF->toPlainText().startsWith("z"));
}

TEST_F(EditorRtf, ImpresoEnPdfConCabeceraDelPapel)
{
    papel(90, "E.4", 13, kPapel);
    con().ejecuta("UPDATE PRO_DOCUMENTOS_FICHEROS SET NOMBRE = 'Arqueo anual', INI_PREPARADO = 'JPG' WHERE ID = 90");
    NARO_FR_EDITOR_RTF* e = abre("90");
    QTextCursor c(e->RTF->document());
    c.movePosition(QTextCursor::End);
    QTextTable* t = c.insertTable(2, 2);
    t->cellAt(1, 0).firstCursorPosition().insertText("Importe tabla");
    const QString impreso = imprimeEnPdf(e);
    for (const char* s :
         {"Saldo de caja conciliado", "Fin del papel", "Importe tabla", "E.4", "JPG", "Arqueo anual", "Pag.: 1/1"})
        EXPECT_TRUE(impreso.contains(QString::fromUtf8(s))) << s << "\n" << impreso.toStdString();
}

// A user's whole round: a new paper typed and formatted, filed in a folder picked from the tree, opened
// again, tied to a spreadsheet cell, opened once more and printed.
TEST_F(EditorRtf, DeNuevoPapelAImpresoConReferencia)
{
    carpeta(22, 2, kCarpetaA, "A.2", "Bancos");
    NARO_FR_EDITOR_RTF* e = abre("");
    QTest::keyClicks(e->RTF, "Memoria de cierre revisada");
    selecciona(e, "Memoria");
    herramienta(e, "NEGRITA");
    herramienta(e, "GRABAR");
    e->CB_GRABAR_PROYECTO->click();
    e->TX_NOMBRE->setText("Memoria");
    e->TX_REFERENCIA->setText("A.2.1");
    ventanas_modales::guion([](QWidget* w) {
        auto* p = static_cast<NARO_FR_CONSULTA_CARPETA_PROYECTO*>(w);
        p->TV->setCurrentItem(p->TV->node("C22"));
        p->BN_SELECCIONAR->click();
    });
    e->BN_CARPETA->click();
    e->CB_GRABAR->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ventanas_modales::guion({});
    const QString id =
        con()
            .consulta("SELECT ID FROM PRO_DOCUMENTOS_FICHEROS WHERE REFERENCIA = 'A.2.1' AND CARPETA = 22")
            .valor(0, 0)
            .toString();
    ASSERT_FALSE(id.isEmpty());

    e = abre(id);
    EXPECT_TRUE(formatoDe(*e->RTF->document(), "Memoria").font().bold());
    ASSERT_TRUE(referencias::Insertar_Referencia({referencias::kExcel, "HOJA", 1, 4, 2, "57", "1.500", "x"}));
    selecciona(e, "cierre");
    e->RTF_Click();
    mensajes::responder(Boton::Si);
    e->MNU_ASO_REF->trigger();
    EXPECT_TRUE(e->VPF_SEMAFORO.isEmpty()) << "the association stored the paper";
    e->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    e = abre(id);
    EXPECT_EQ(e->enlaces(), QStringList{"REF: EXC-57"});
    EXPECT_TRUE(marcas_rtf::enMarca(e->RTF->document()->find("cierre")));
    const QString impreso = imprimeEnPdf(e);
    for (const char* s : {"Memoria de cierre [REF: EXC-57] revisada", "A.2.1"})
        EXPECT_TRUE(impreso.contains(QString::fromUtf8(s))) << s << "\n" << impreso.toStdString();
}

}  // namespace

namespace {

void capturaEditor(const QString& nombre)
{
    const QString carpeta = qEnvironmentVariable("VELMO_CAPTURAS");
    QDir().mkpath(carpeta);
    QApplication::processEvents();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(carpeta + "/" + nombre)) << nombre.toStdString();
}

void enPantalla(QWidget* w)
{
    const QRect pantalla = w->screen()->availableGeometry();
    EXPECT_TRUE(pantalla.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
}

// On a real X server with a window manager (scripts/capturas with this program, at 1366x768): the editor
// with a marked paper, its save panel, the folder picker and the print options, every tool in view.
TEST_F(EditorRtf, CapturasEnPantallaReal)
{
    if (qEnvironmentVariableIsEmpty("VELMO_CAPTURAS") || QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "only under scripts/capturas";
    carpeta(21, 2, kCarpetaA, "A.1", "Caja");
    papel(95, "A.1.4", 14, kPapel, QStringLiteral("TAR-1|7|01020304052010"));
    NARO_FR_EDITOR_RTF* e = abre("95");
    selecciona(e, "Bancos");
    e->Marca_Referencia("REF: EXC-57");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    QTest::qWait(300);
    EXPECT_TRUE(e->screen()->availableGeometry().contains(e->frameGeometry()));
    for (QAction* a : e->TB_BARRA->actions())
        if (a->isVisible()) {
            QWidget* b = e->TB_BARRA->widgetForAction(a);
            ASSERT_TRUE(b) << a->objectName().toStdString();
            EXPECT_TRUE(b->isVisible()) << a->objectName().toStdString();  // not in the overflow
            enPantalla(b);
        }
    capturaEditor("editor_rtf.png");
    herramienta(e, "GRABAR");
    e->CB_GRABAR_PROYECTO->click();
    QTest::qWait(200);
    for (QWidget* w : std::initializer_list<QWidget*>{e->CB_GRABAR, e->CB_CANCELAR, e->BN_CARPETA, e->CBB_ORIGEN})
        enPantalla(w);
    capturaEditor("editor_rtf_grabar.png");
    ventanas_modales::guion([](QWidget* w) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        QTest::qWait(300);
        capturaEditor("editor_rtf_carpetas.png");
        static_cast<NARO_FR_CONSULTA_CARPETA_PROYECTO*>(w)->BN_SALIR->click();
    });
    e->BN_CARPETA->click();
    e->CB_CANCELAR->click();
    ventanas_modales::guion([](QWidget* w) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        QTest::qWait(300);
        enPantalla(static_cast<NARO_FR_OPCIONES_IMPRESION*>(w)->CB_IMPRIMIR);
        capturaEditor("editor_rtf_opciones.png");
        static_cast<NARO_FR_OPCIONES_IMPRESION*>(w)->CB_SALIR->click();
    });
    herramienta(e, "IMPRIMIR");
}

}  // namespace
