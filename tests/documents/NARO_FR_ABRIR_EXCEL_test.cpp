#include "sesion_hoja.h"

#include "core/NARO_FR_AVISO_APERTURA.h"
#include "core/configuracion.h"
#include "core/descarte.h"
#include "core/documentos_abiertos.h"
#include "core/interfaces/tareas.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "documents/NARO_FR_ABRIR_EXCEL.h"
#include "documents/referencias.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/widgets/window_registry.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Presses `boton` of the next already-open notice once it is the active modal window.
void respondeAviso(const QString& boton)
{
    ventanas_modales::guion([boton](QWidget* w) {
        auto* aviso = qobject_cast<NARO_FR_AVISO_APERTURA*>(w);
        if (!aviso)
            return;
        ventanas_modales::guion({});
        aviso->findChild<QPushButton*>(boton)->click();
    });
}

class VentanaHoja : public SesionHoja {
protected:
    void SetUp() override
    {
        SesionHoja::SetUp();
        spreadsheet::SpreadsheetView libro;
        libro.select("A1");
        libro.setText("1.500");
        libro.select("C3");
        libro.setText("otro");
        const QString origen = carpeta.filePath("origen.xlsx");
        libro.write(origen);
        QFile f(origen);
        f.open(QIODevice::ReadOnly);
        con().ejecuta("INSERT INTO PRO_FICHEROS (ID_PROYECTO, ID, NOMBRE, FICHERO) VALUES (7, 57, 'PAPEL.XLSX', ?)",
                      {f.readAll()});
    }
    void TearDown() override
    {
        referencias::Cancelar_Referencia();
        con().ejecuta("DELETE FROM PRO_REFERENCIAS");
        SesionHoja::TearDown();
    }
    // A new window opening the working copy written from the database, as the openers do.
    NARO_FR_ABRIR_EXCEL* abre()
    {
        const QString ruta = carpeta.filePath("PAPEL.XLSX");
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(con().consulta("SELECT FICHERO FROM PRO_FICHEROS WHERE ID = 57").Fields(0).toByteArray());
        f.close();
        auto* w = static_cast<NARO_FR_ABRIR_EXCEL*>(WindowRegistry::instance().create("NARO_FR_ABRIR_EXCEL"));
        w->Abrir_Documento_Excel(57, ruta, false);
        return w;
    }
    static QList<QWidget*> abiertas() { return WindowRegistry::instance().findAllLoaded("NARO_FR_ABRIR_EXCEL"); }
    static QString textoEn(NARO_FR_ABRIR_EXCEL* w, const QString& celda)
    {
        w->F1->select(celda);
        return w->F1->text();
    }
};

TEST_F(VentanaHoja, EditarGuardarReabrirYUnaVentanaPorDocumento)
{
    NARO_FR_ABRIR_EXCEL* w = abre();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(textoEn(w, "A1"), "1.500");
    EXPECT_FALSE(w->bloqueada());
    w->F1->select("B2");
    w->F1->setEntry("999");
    w->VPF_SEMAFORO = "1";
    w->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"El documento ha sido grabado correctamente."});
    EXPECT_TRUE(w->VPF_SEMAFORO.isEmpty());
    EXPECT_EQ(textoEn(w, "B2"), "999") << "the window keeps the workbook it shows";

    QPointer<QWidget> segunda = WindowRegistry::instance().create("NARO_FR_ABRIR_EXCEL");
    static_cast<NARO_FR_ABRIR_EXCEL*>(segunda.data())->Abrir_Documento_Excel(57, carpeta.filePath("PAPEL.XLSX"), false);
    QApplication::processEvents();
    EXPECT_EQ(abiertas(), QList<QWidget*>{w}) << "the document's window comes forward instead of a second one";

    WindowRegistry::instance().unload(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS"), 0) << "closing releases the registration";
    NARO_FR_ABRIR_EXCEL* otra = abre();
    EXPECT_EQ(textoEn(otra, "B2"), "999") << "the stored bytes hold the edit";
}

TEST_F(VentanaHoja, AbiertoEnOtroSitioBloqueaSiElUsuarioSigue)
{
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_ABIERTOS (ID_PROYECTO, ID_DOCUMENTO, REFERENCIA, BIS, USUARIO, FEULTMOD) "
        "VALUES (7, 57, '', 0, 'OTRO', NOW())");
    respondeAviso("CB_NO_CONTINUAR");
    abre();
    QApplication::processEvents();
    EXPECT_TRUE(abiertas().isEmpty()) << "given up: no window";

    respondeAviso("CB_CONTINUAR");
    NARO_FR_ABRIR_EXCEL* w = abre();
    ASSERT_TRUE(w->bloqueada());
    EXPECT_FALSE(w->CB_GRABAR->isEnabled());
    EXPECT_FALSE(w->F1->editable());
    int tecla = Qt::Key_Delete;
    emit w->F1->keyDown(tecla, Qt::NoModifier);
    EXPECT_EQ(tecla, Qt::Key_Cancel);
    EXPECT_TRUE(w->VPF_SEMAFORO.isEmpty());
}

TEST_F(VentanaHoja, MarcasVienenDeReferenciasYRespetanFormatosGuardados)
{
    con().ejecuta(
        "INSERT INTO PRO_REFERENCIAS (ID_PROYECTO, TIPO_DOC, REF_DOC, HOJA_DOC, FILA_DOC, COL_DOC, REFERENCIA) "
        "VALUES (7, 'EXC', '57', 1, 1, 1, '1$EXC$VALOR$1$1$1$57$1.500$%2$EXC$VALOR$1$3$3$57$otro'), "
        "(7, 'EXC', '57', 1, 3, 3, '1$EXC$VALOR$1$1$1$57$1.500$%2$EXC$VALOR$1$3$3$57$otro')");
    NARO_FR_ABRIR_EXCEL* w = abre();
    EXPECT_EQ(w->marcas(), (std::set<documento_excel::Celda>{{1, 1, 1}, {1, 3, 3}}));
    w->F1->select("A1");
    const QColor tinta = w->F1->fontColor();
    w->CB_GRABAR->click();
    w->F1->select("A1");
    EXPECT_EQ(w->F1->fontColor(), tinta) << "marking writes nothing into the workbook";
    w->CB_RECARGA->click();
    w->F1->select("A1");
    EXPECT_EQ(w->F1->fontColor(), tinta);

    // Within one paper the double-click on the second end opens the first: this same window.
    mensajes::limpiar();
    emit w->F1->cellDoubleClicked(3, 3);
    EXPECT_EQ(abiertas(), QList<QWidget*>{w});
    EXPECT_TRUE(mensajes::textos().isEmpty());
    emit w->F1->cellDoubleClicked(2, 2);  // not marked: nothing
    EXPECT_TRUE(mensajes::textos().isEmpty());
}

}  // namespace

namespace {

TEST_F(VentanaHoja, MenuDeReferenciasDentroDeUnPapel)
{
    NARO_FR_ABRIR_EXCEL* w = abre();
    const auto en = [w](const char* celda) {
        w->F1->select(celda);
        w->Ajusta_Menu_Referencias();
    };
    const auto ofrece = [w] {
        return QString("%1%2%3%4")
            .arg(w->mnu_Insertar->isEnabled())
            .arg(w->mnu_Asociar->isEnabled())
            .arg(w->mnu_Deshacer->isEnabled())
            .arg(w->mnu_Eliminar->isEnabled());
    };
    en("A1");
    EXPECT_EQ(ofrece(), "1000");
    w->mnu_Insertar->trigger();
    EXPECT_EQ(w->marcas(), (std::set<documento_excel::Celda>{{1, 1, 1}})) << "the pending end is drawn";
    EXPECT_EQ(ofrece(), "0010");
    en("C3");
    EXPECT_EQ(ofrece(), "0110");
    mensajes::responder(Boton::Si);  // 1.500 against "otro"
    w->mnu_Asociar->trigger();
    EXPECT_EQ(w->marcas(), (std::set<documento_excel::Celda>{{1, 1, 1}, {1, 3, 3}}));
    EXPECT_EQ(contarFilas("PRO_REFERENCIAS", "CUADRADO = 0"), 2);
    EXPECT_EQ(ofrece(), "0001");

    mensajes::responder(Boton::Si);
    w->mnu_Eliminar->trigger();
    EXPECT_TRUE(w->marcas().empty()) << "both ends of this paper lose their marks";
    EXPECT_EQ(contarFilas("PRO_REFERENCIAS"), 0);

    en("B2");
    w->mnu_Insertar->trigger();
    w->mnu_Deshacer->trigger();
    EXPECT_TRUE(w->marcas().empty());
    EXPECT_EQ(ofrece(), "1000");
}

}  // namespace

namespace {

// A cell typed since the last save makes "Recargar" ask; No, the default, keeps the typed cell and the
// mark; Yes reads the working copy again.
TEST_F(VentanaHoja, RecargarSobreCeldasTecleadasPregunta)
{
    NARO_FR_ABRIR_EXCEL* w = abre();
    w->F1->select("D4");
    QString tecleado = "tecleado";
    bool cancelar = false;
    emit w->F1->endEdit(3, 3, tecleado, cancelar);  // the sheet's report of the user's edit
    w->F1->setEntry(tecleado);
    ASSERT_FALSE(w->VPF_SEMAFORO.isEmpty());
    mensajes::responder(Boton::No);
    w->CB_RECARGA->click();
    EXPECT_EQ(mensajes::textos(), QStringList{Pregunta_Descarte("recargar")});
    EXPECT_EQ(mensajes::mostrados().front().porDefecto, Boton::No);
    EXPECT_EQ(textoEn(w, "D4"), "tecleado");
    EXPECT_FALSE(w->VPF_SEMAFORO.isEmpty());
    mensajes::responder(Boton::Si);
    w->CB_RECARGA->click();
    EXPECT_EQ(textoEn(w, "D4"), "");
    EXPECT_TRUE(w->VPF_SEMAFORO.isEmpty());
}

TEST_F(VentanaHoja, ExportarEscribeLaCopiaDeTrabajoQueLeeLaRecarga)
{
    NARO_FR_ABRIR_EXCEL* w = abre();
    w->F1->select("D4");
    w->F1->setEntry("exportado");
    w->CB_EXPORTAR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Documento generado en: \r\n\r\n" + carpeta.filePath("PAPEL.XLSX")});
    w->F1->select("D4");
    w->F1->setEntry("perdido");
    w->CB_RECARGA->click();
    EXPECT_EQ(textoEn(w, "D4"), "exportado");
}

}  // namespace

#include "../printing/ayudas.h"
#include "printing/NARO_FR_IMPRESION.h"

namespace {

TEST_F(VentanaHoja, ImprimeLaHojaComoSeVeTituladaPorElDocumento)
{
    const bool preview = G_Utilizar_Preview;
    G_Utilizar_Preview = true;
    NARO_FR_ABRIR_EXCEL* w = abre();
    w->F1->select("B2");
    w->F1->setEntry("sin grabar");
    w->VPF_SEMAFORO = "1";
    mensajes::responder(Boton::No);
    w->CB_IMPRIMIR_HOJA->click();
    G_Utilizar_Preview = preview;
    EXPECT_EQ(mensajes::textos(),
              QStringList{"Tiene modificaciones en el documento. ¿Desea grabar antes de imprimir?"});
    NARO_FR_IMPRESION* v = vistaPreviaHoja();
    ASSERT_NE(v, nullptr);
    const QStringList textos = prueba::textos(v->trabajo().documento(), 0);
    EXPECT_TRUE(textos.contains("1.500"));
    EXPECT_TRUE(textos.contains("sin grabar")) << "the workbook as shown, saved or not";
    EXPECT_EQ(v->trabajo().bloque().Titulo, "PAPEL.XLSX");
    delete v;
}

}  // namespace

#include "platform/spreadsheet/workbook_editor.h"
#include "printing/ui/impresora.h"

#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include "support/texto_pdf.h"

namespace {

// What typed in the component's own editor is a change: the window is marked and shows it afterwards.
TEST_F(VentanaHoja, CambiosDelEditorMarcanLaVentana)
{
    NARO_FR_ABRIR_EXCEL* w = abre();
    w->mnu_Editor->trigger();
    auto* editor = w->findChild<spreadsheet::WorkbookEditor*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->sheetView()->editable());
    editor->sheetView()->select("D5");
    editor->entryLine()->setText("desde el editor");
    emit editor->entryLine()->returnPressed();
    EXPECT_EQ(w->VPF_SEMAFORO, "1");
    editor->close();
    EXPECT_EQ(textoEn(w, "D5"), "desde el editor");

    mensajes::responder(Boton::No);
    w->CB_SALIR->click();
    EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
    EXPECT_EQ(abiertas(), QList<QWidget*>{w});
}

TEST_F(VentanaHoja, PapelBloqueadoEsDeSoloLecturaYNuncaSeGuarda)
{
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_ABIERTOS (ID_PROYECTO, ID_DOCUMENTO, REFERENCIA, BIS, USUARIO, FEULTMOD) "
        "VALUES (7, 57, '', 0, 'OTRO', NOW())");
    respondeAviso("CB_CONTINUAR");
    NARO_FR_ABRIR_EXCEL* w = abre();
    ASSERT_TRUE(w->bloqueada());
    w->mnu_Editor->trigger();
    auto* editor = w->findChild<spreadsheet::WorkbookEditor*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->sheetView()->editable());
    EXPECT_TRUE(editor->entryLine()->isReadOnly());
    editor->close();

    // The whole-workbook print offers the save; on a locked paper it stores nothing.
    const QByteArray antes = con().consulta("SELECT FICHERO FROM PRO_FICHEROS WHERE ID = 57").Fields(0).toByteArray();
    w->F1->select("B2");
    w->F1->setEntry("no se guarda");
    w->VPF_SEMAFORO = "1";
    const bool preview = G_Utilizar_Preview;
    G_Utilizar_Preview = true;
    mensajes::responder(Boton::Si);
    w->CB_IMPRIMIR_HOJA->click();
    G_Utilizar_Preview = preview;
    EXPECT_EQ(con().consulta("SELECT FICHERO FROM PRO_FICHEROS WHERE ID = 57").Fields(0).toByteArray(), antes);
    // Deleting one print window may take other top-level windows with it: gather first.
    QList<QPointer<QWidget>> impresiones;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (qobject_cast<NARO_FR_IMPRESION*>(t))
            impresiones << t;
    for (const QPointer<QWidget>& t : impresiones)
        delete t.data();
}

bool tareasHojaDisponibles = false;

// The task window as the paper hands it a new task.
class TareaHojaDePrueba : public QWidget, public AperturaTarea {
public:
    void Abrir_Tarea(const ContextoTarea& t) override { tarea = t; }
    ContextoTarea tarea;
};

TEST_F(VentanaHoja, TareaNuevaVaALaVentanaDeTareasSiLaHay)
{
    WindowRegistry::instance().registerWindow("NARO_FR_TAREAS",
                                              [] { return tareasHojaDisponibles ? new TareaHojaDePrueba : nullptr; });
    NARO_FR_ABRIR_EXCEL* w = abre();
    EXPECT_EQ(w->CB_TAREA->toolTip(), "Añade el documento en el menú.");
    tareasHojaDisponibles = false;
    w->CB_TAREA->click();
    EXPECT_EQ(mensajes::textos(), QStringList{"La función «Tareas» no está disponible en esta versión de VELMO."});

    tareasHojaDisponibles = true;
    mensajes::limpiar();
    w->CB_TAREA->click();
    tareasHojaDisponibles = false;
    EXPECT_TRUE(mensajes::textos().isEmpty());
    auto* tareas = static_cast<TareaHojaDePrueba*>(WindowRegistry::instance().findLoaded("NARO_FR_TAREAS"));
    ASSERT_NE(tareas, nullptr);
    EXPECT_TRUE(tareas->isVisible());
    const ContextoTarea& t = tareas->tarea;
    EXPECT_TRUE(t.idTarea.startsWith("TAR_EXC_")) << t.idTarea.toStdString();
    EXPECT_EQ(t.programa, "EXC");
    EXPECT_EQ(t.tipo, "TAR");
    EXPECT_TRUE(t.nueva);
}

QString textoPdfHoja(const impresion::DocumentoImpresion& d, const QString& ruta)
{
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(ruta);
    impresion::imprimir(d, impresora, 1, d.paginas(), d.modoHoja());
    return prueba::textoDePdf(ruta, {"-layout"});
}

// The printout is titled with the document's name as the project tree shows it and carries the cells
// of the sheet shown, or of every sheet.
TEST_F(VentanaHoja, HojaYLibroAPdf)
{
    if (QProcess::execute("pdftotext", {"-v"}) < 0)
        GTEST_SKIP() << "pdftotext is not installed";
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, TIPO, NOMBRE, COD_FICHERO_1) "
        "VALUES (570, 7, 'A.5', 0, 7, 'Arqueo de caja', 57)");
    const bool preview = G_Utilizar_Preview;
    G_Utilizar_Preview = true;
    NARO_FR_ABRIR_EXCEL* w = abre();
    w->F1->setSheetCount(2);
    w->F1->setSheet(2);
    w->F1->select("B3");
    w->F1->setText("segunda hoja");
    w->F1->setSheet(1);
    for (const auto& [orden, conSegunda] : {std::pair{w->CB_IMPRIMIR, false}, std::pair{w->CB_IMPRIMIR_HOJA, true}}) {
        SCOPED_TRACE(orden->objectName().toStdString());
        const std::unique_ptr<NARO_FR_IMPRESION> v = imprimeCon(orden);
        ASSERT_NE(v, nullptr);
        // The title reaches the page inside the frame's header picture, so it is read from the job.
        EXPECT_EQ(v->trabajo().bloque().Titulo, "Arqueo de caja");
        const QString texto = textoPdfHoja(v->trabajo().documento(), carpeta.filePath("papel.pdf"));
        EXPECT_TRUE(texto.contains("1.500")) << texto.toStdString();
        EXPECT_EQ(texto.contains("segunda hoja"), conSegunda);
    }
    G_Utilizar_Preview = preview;
}

}  // namespace
