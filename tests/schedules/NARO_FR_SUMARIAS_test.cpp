#include "schedules/datos_sumarias.h"
#include "support/tecleo_hoja.h"

#include "core/NARO_FR_AVISO_APERTURA.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/interfaces/tareas.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "documents/referencias.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/spreadsheet/workbook_editor.h"
#include "platform/spreadsheet/workbook_io.h"
#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/salida.h"
#include "schedules/NARO_FR_SUMARIAS.h"
#include "schedules/generacion_documentos.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include "support/texto_pdf.h"

void registrarVentanas_schedules();

namespace {

class VentanaSumarias : public DatosSumarias {
protected:
    QTemporaryDir carpeta;
    void SetUp() override
    {
        DatosSumarias::SetUp();
        registrarVentanas_schedules();
        abreProyecto();
        G_Usuario.CODIGO = "AUD1";
        G_Usuario.ID = "1";
        G_Path_Exportacion = carpeta.path() + "/tmp/";
        G_Path_Local = carpeta.path() + "/local/";
        QDir().mkpath(G_Path_Exportacion);
        configura();
        asiento(kProyecto, 2025, 1, 1, "57000001", "100.10", "0");
        asiento(kProyecto, 2025, 1, 2, "57200001", "0", "20.02", QStringLiteral("AJU"));
        asiento(kProyecto, 2025, 1, 3, "43000001", "3.00", "0");
        generacion_documentos::generar(con(), kProyecto, {kSumaria});
    }
    void TearDown() override
    {
        for (QWidget* w : WindowRegistry::instance().loadedWindows())
            WindowRegistry::instance().unload(w);
        referencias::Cancelar_Referencia();
        DatosSumarias::TearDown();
    }
    // A new window opening the schedule's document, as the project tree does.
    static NARO_FR_SUMARIAS* abre()
    {
        auto* w = static_cast<NARO_FR_SUMARIAS*>(WindowRegistry::instance().create("NARO_FR_SUMARIAS"));
        w->show();
        w->Lanzar_Sumaria(kSumaria, false);
        return w;
    }
    static QList<QWidget*> abiertas() { return WindowRegistry::instance().findAllLoaded("NARO_FR_SUMARIAS"); }
    static QString texto(NARO_FR_SUMARIAS* w, const QString& celda)
    {
        w->F1->select(celda);
        return w->F1->text();
    }
    static void escribe(NARO_FR_SUMARIAS* w, const QString& celda, const QString& valor)
    {
        w->F1->select(celda);
        w->F1->setEntry(valor);
    }
    static void teclea(NARO_FR_SUMARIAS* w, int fila, int columna, const QString& texto)
    {
        tecleaEnHoja(w->F1, fila, columna, texto);
    }
};

}  // namespace

// The sheet as built, the document registered once, a second opening bringing the first window forward.
TEST_F(VentanaSumarias, AbreDesdeElDocumentoUnaVentanaPorSumaria)
{
    NARO_FR_SUMARIAS* w = abre();
    EXPECT_EQ(w->windowTitle(), "SUMARIA: 100");
    EXPECT_EQ(texto(w, "A2"), "4300");
    EXPECT_EQ(texto(w, "A3"), "570");
    w->F1->select("E3");
    EXPECT_EQ(w->F1->number(), 100.10);
    w->F1->select("F4");
    EXPECT_EQ(w->F1->number(), -20.02);
    EXPECT_EQ(texto(w, "D6"), "Total");
    EXPECT_EQ(w->geometria().Fila_Inicio_Zona, 20);  // two blocks: 570 comes back in block 2
    EXPECT_FALSE(w->CB_DETENER->isEnabled());
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 91"), 1);
    NARO_FR_SUMARIAS* otra = abre();
    QApplication::processEvents();
    EXPECT_EQ(abiertas(), QList<QWidget*>{w});
    Q_UNUSED(otra);
    w->CB_RECARGA->click();
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 91"), 1);
    EXPECT_TRUE(mensajes::textos().isEmpty());
    // The configuration removed meanwhile: the reload says so and the old sheet can no longer be saved.
    fuentes_datos::guarda(con(), kProyecto, "M1", {});
    w->CB_RECARGA->click();
    mensajes::responder(Boton::Si);
    w->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), (QStringList{"No existe configuración de sumarias.", "¿Salvar documento?",
                                               "La sumaria no se ha cargado completa. Recárguela antes de guardar."}));
    w->CB_SALIR->click();
    QApplication::processEvents();
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 91"), 0);
}

// A schedule referenced by letters, as the shipped arrangements give theirs ("F" for debtors), opens from
// its document like a numbered one: found, built and registered by its reference.
TEST_F(VentanaSumarias, SumariaConLetrasAbreYQuedaRegistrada)
{
    for (const char* tabla : {"PRO_CON_SUMARIA_CAB", "PRO_CON_SUMARIA_II_DET"})
        con().ejecuta(QStringLiteral("UPDATE %1 SET CODIGO = 'F' WHERE ID_PROYECTO = ? AND CODIGO = ?").arg(tabla),
                      {kProyecto, kSumaria});
    generacion_documentos::generar(con(), kProyecto, {QStringLiteral("F")});
    auto* w = static_cast<NARO_FR_SUMARIAS*>(WindowRegistry::instance().create("NARO_FR_SUMARIAS"));
    w->show();
    w->Lanzar_Sumaria(QStringLiteral("F"), false);
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join(" | ").toStdString();
    ASSERT_EQ(abiertas(), QList<QWidget*>{w});
    EXPECT_EQ(w->windowTitle(), "SUMARIA: F");
    EXPECT_EQ(texto(w, "A2"), "4300");
    w->F1->select("E3");
    EXPECT_EQ(w->F1->number(), 100.10);
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 91 AND REFERENCIA = 'F'"), 1);
    w->CB_SALIR->click();
    QApplication::processEvents();
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 91"), 0);
}

// A stopped build leaves no zone of its own: the save refuses instead of storing computed cells. A reload
// builds it; typed cells are saved and come back in a new window.
TEST_F(VentanaSumarias, DetenerRecargarEscribirGuardarReabrir)
{
    auto* w = static_cast<NARO_FR_SUMARIAS*>(WindowRegistry::instance().create("NARO_FR_SUMARIAS"));
    w->show();
    mensajes::responder(Boton::Si);
    QTimer::singleShot(0, w, [w] { w->CB_DETENER->click(); });
    w->Lanzar_Sumaria(kSumaria, false);
    EXPECT_TRUE(w->detenido());
    EXPECT_FALSE(w->completa());
    EXPECT_EQ(texto(w, "A2"), "");
    mensajes::responder(Boton::Si);
    w->CB_GRABAR->click();
    EXPECT_EQ(
        mensajes::textos().mid(1),
        (QStringList{"¿Salvar documento?", "La sumaria no se ha cargado completa. Recárguela antes de guardar."}));
    EXPECT_EQ(contarFilas("PRO_CON_SUMARIAS_COMENTARIOS"), 0);

    w->CB_RECARGA->click();
    ASSERT_TRUE(w->completa());
    const int zona = w->geometria().Fila_Inicio_Zona;
    escribe(w, QString("A%1").arg(zona), "=E3*2");
    escribe(w, QString("B%1").arg(zona + 1), "nota de cálculo");
    escribe(w, "C3", "R-7");
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    w->CB_GRABAR->click();
    EXPECT_EQ(mensajes::textos(), (QStringList{"¿Salvar documento?", "Sumaria grabada."}));
    w->CB_SALIR->click();
    QApplication::processEvents();

    NARO_FR_SUMARIAS* r = abre();
    r->F1->select(QString("A%1").arg(zona));
    EXPECT_EQ(r->F1->number(), 200.20);
    EXPECT_EQ(r->F1->formula(), "E3*2");
    EXPECT_EQ(texto(r, QString("B%1").arg(zona + 1)), "nota de cálculo");
    EXPECT_EQ(texto(r, "C3"), "R-7");
}

// A schedule with no balance in any column says so and closes its window, releasing the document.
TEST_F(VentanaSumarias, SinSaldosCierraLaVentana)
{
    con().ejecuta("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = 91");
    abre();
    QApplication::processEvents();
    EXPECT_EQ(mensajes::textos(), QStringList{"El balance seleccionado no se encuentra definido o no presenta saldo."});
    EXPECT_TRUE(abiertas().isEmpty());
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 91"), 0);
}

// A close during the build stops it instead of destroying the sheet under it; the commands wait meanwhile.
TEST_F(VentanaSumarias, CerrarDuranteLaCargaLaDetiene)
{
    auto* w = static_cast<NARO_FR_SUMARIAS*>(WindowRegistry::instance().create("NARO_FR_SUMARIAS"));
    w->show();
    bool recargaActiva = true;
    QTimer::singleShot(0, w, [w, &recargaActiva] {
        recargaActiva = w->CB_RECARGA->isEnabled();
        w->close();
    });
    w->Lanzar_Sumaria(kSumaria, false);
    QApplication::processEvents();
    EXPECT_FALSE(recargaActiva);
    EXPECT_TRUE(w->detenido());
    EXPECT_EQ(abiertas(), QList<QWidget*>{w});
    EXPECT_TRUE(w->CB_RECARGA->isEnabled());
    EXPECT_TRUE(w->CB_SALIR->isEnabled());
}

// Two cells of the schedule referenced to each other: both marked after a reopening, the menu follows the
// marks, a double click brings this schedule forward, the close request now asks.
TEST_F(VentanaSumarias, ReferenciaEntreDosCeldasYDobleClic)
{
    NARO_FR_SUMARIAS* w = abre();
    w->F1->select("E3");
    w->Ajusta_Menu_Referencias();
    EXPECT_TRUE(w->mnu_Insertar->isEnabled());
    w->mnu_Insertar->trigger();
    EXPECT_FALSE(w->mnu_Insertar->isEnabled());
    w->F1->select("E7");
    w->Ajusta_Menu_Referencias();
    EXPECT_TRUE(w->mnu_Asociar->isEnabled());
    EXPECT_FALSE(w->mnu_Insertar->isEnabled());
    mensajes::responder(Boton::Si);  // the two values differ
    w->mnu_Asociar->trigger();
    EXPECT_EQ(contarFilas("PRO_REFERENCIAS", "ID_PROYECTO = 91 AND REF_DOC = '100'"), 2);
    EXPECT_EQ(w->VPF_SEMAFORO, "1");

    w->CB_RECARGA->click();
    w->F1->select("E3");
    EXPECT_EQ(w->F1->fontColor(), QColor(Qt::white));
    w->Ajusta_Menu_Referencias();
    EXPECT_TRUE(w->mnu_Eliminar->isEnabled());
    EXPECT_FALSE(w->mnu_Insertar->isEnabled());
    mensajes::limpiar();
    w->F1->select("E7");
    w->dobleClic();
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_EQ(abiertas(), QList<QWidget*>{w});
    w->F1->select("A2");
    w->dobleClic();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << "an unmarked cell does nothing";

    mensajes::responder(Boton::No);
    EXPECT_FALSE(w->Cerrar_Ventana_Pregunta());
    EXPECT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
}

// A cell typed into the sheet (as a user types: the cell's editor, then Enter) is unsaved until "Guardar":
// "Salir" asks first, with No kept by default, and No keeps the window with what was typed; once saved,
// "Salir" closes without a question.
TEST_F(VentanaSumarias, LoTecleadoSinGuardarPreguntaAntesDeSalir)
{
    NARO_FR_SUMARIAS* w = abre();
    teclea(w, 2, 2, "R-9");  // C3, the line's reference
    ASSERT_EQ(texto(w, "C3"), "R-9");

    mensajes::limpiar();
    mensajes::responder(Boton::No);
    w->CB_SALIR->click();
    QApplication::processEvents();
    ASSERT_EQ(mensajes::textos(), QStringList{kPreguntaCerrarSinGrabar});
    ASSERT_EQ(abiertas(), QList<QWidget*>{w});
    EXPECT_EQ(texto(w, "C3"), "R-9");
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_ABIERTOS", "ID_PROYECTO = 91"), 1) << "still registered as open";

    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    w->CB_GRABAR->click();
    w->CB_SALIR->click();
    QApplication::processEvents();
    EXPECT_EQ(mensajes::textos(), (QStringList{"¿Salvar documento?", "Sumaria grabada."}));
    EXPECT_TRUE(abiertas().isEmpty());
    NARO_FR_SUMARIAS* r = abre();
    EXPECT_EQ(texto(r, "C3"), "R-9");
}

// A cell changed in "Editor de cálculo" goes straight into the sheet's workbook: it is unsaved work all the
// same, and "Salir", the close box and "Recargar" ask first, No keeping the window with what was typed.
TEST_F(VentanaSumarias, LoTecleadoEnElEditorDeCalculoPreguntaAntesDeSalir)
{
    NARO_FR_SUMARIAS* w = abre();
    ASSERT_TRUE(w->completa());
    w->mnu_Editor->trigger();
    auto* editor = w->findChild<spreadsheet::WorkbookEditor*>();
    ASSERT_NE(editor, nullptr);
    editor->sheetView()->select("C3");
    editor->entryLine()->setText("R-7");
    QTest::keyClick(editor->entryLine(), Qt::Key_Return);
    editor->close();
    QApplication::processEvents();
    ASSERT_EQ(texto(w, "C3"), "R-7");

    const QString recargar = "Tiene cambios sin grabar, ¿seguro que desea recargar sin grabar los cambios?";
    const std::pair<QString, std::function<void()>> salidas[] = {
        {kPreguntaCerrarSinGrabar, [w] { w->CB_SALIR->click(); }},
        {kPreguntaCerrarSinGrabar, [w] { w->close(); }},
        {recargar, [w] { w->CB_RECARGA->click(); }}};
    for (const auto& [pregunta, sale] : salidas) {
        SCOPED_TRACE(pregunta.toStdString());
        mensajes::limpiar();
        mensajes::responder(Boton::No);
        sale();
        QApplication::processEvents();
        EXPECT_EQ(mensajes::textos(), QStringList{pregunta});
        ASSERT_EQ(abiertas(), QList<QWidget*>{w});
        EXPECT_EQ(texto(w, "C3"), "R-7");
    }
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    w->CB_SALIR->click();
    QApplication::processEvents();
    EXPECT_TRUE(abiertas().isEmpty());
}

// "Recargar" builds the sheet again from the data sources and the stored cells: with a cell typed since the
// last save it asks first, No (the default) keeping the window as typed; Yes rebuilds it as stored.
TEST_F(VentanaSumarias, RecargarConLoTecleadoSinGuardarPreguntaAntes)
{
    NARO_FR_SUMARIAS* w = abre();
    ASSERT_TRUE(w->completa());
    teclea(w, 2, 2, "R-4");  // C3, the line's reference
    ASSERT_EQ(texto(w, "C3"), "R-4");
    const QString pregunta = "Tiene cambios sin grabar, ¿seguro que desea recargar sin grabar los cambios?";

    mensajes::limpiar();
    w->CB_RECARGA->click();  // unanswered: the box's default button
    ASSERT_EQ(mensajes::textos(), QStringList{pregunta});
    EXPECT_EQ(mensajes::mostrados().constFirst().porDefecto, Boton::No);
    EXPECT_EQ(texto(w, "C3"), "R-4");

    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    w->CB_RECARGA->click();
    EXPECT_EQ(mensajes::textos(), QStringList{pregunta});
    ASSERT_TRUE(w->completa());
    EXPECT_EQ(texto(w, "C3"), "");

    mensajes::limpiar();
    w->CB_SALIR->click();  // nothing typed since the reload: no question
    QApplication::processEvents();
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_TRUE(abiertas().isEmpty());
}

// A reference from schedule 100 to schedule 200: a double click on the marked cell opens the other schedule
// in a window of its own; deleting the reference unmarks the cell.
TEST_F(VentanaSumarias, DobleClicAbreLaOtraSumariaYEliminar)
{
    con().ejecuta("INSERT INTO PRO_CON_SUMARIA_CAB (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO) VALUES (?, ?, ?, '200')",
                  {kPlan, kProyecto, kGrupo});
    con().ejecuta(
        "INSERT INTO PRO_CON_SUMARIA_II_DET (COD_PLAN, ID_PROYECTO, COD_GRUPO, CODIGO, BLOQUE, CUENTA) "
        "VALUES (?, ?, ?, '200', 1, '4300')",
        {kPlan, kProyecto, kGrupo});
    NARO_FR_SUMARIAS* w = abre();
    w->F1->select("E2");
    w->mnu_Insertar->trigger();
    auto* otra = static_cast<NARO_FR_SUMARIAS*>(WindowRegistry::instance().create("NARO_FR_SUMARIAS"));
    otra->show();
    otra->Lanzar_Sumaria("200", false);
    otra->F1->select("E2");
    otra->Ajusta_Menu_Referencias();
    ASSERT_TRUE(otra->mnu_Asociar->isEnabled());
    otra->mnu_Asociar->trigger();  // 3.00 against 3.00: no question
    EXPECT_TRUE(mensajes::textos().isEmpty());
    EXPECT_EQ(contarFilas("PRO_REFERENCIAS", "ID_PROYECTO = 91"), 2);
    otra->CB_SALIR->click();
    QApplication::processEvents();

    w->CB_RECARGA->click();
    w->F1->select("E2");
    w->dobleClic();
    QWidget* abierta = nullptr;
    for (QWidget* v : abiertas())
        if (v != w)
            abierta = v;
    ASSERT_NE(abierta, nullptr);
    EXPECT_EQ(abierta->windowTitle(), "SUMARIA: 200");

    mensajes::responder(Boton::Si);
    w->F1->select("E2");
    w->mnu_Eliminar->trigger();
    EXPECT_EQ(mensajes::textos(), QStringList{"¿Eliminar referencia?"});
    EXPECT_EQ(contarFilas("PRO_REFERENCIAS", "ID_PROYECTO = 91"), 0);
    w->F1->select("E2");
    EXPECT_NE(w->F1->fontColor(), QColor(Qt::white));
}

// Export writes the workbook (xlsx content under the proposed .xls name) into a folder it creates; a
// cancelled question writes nothing.
TEST_F(VentanaSumarias, ExportarYReleerConOrcus)
{
    NARO_FR_SUMARIAS* w = abre();
    mensajes::responderFichero(std::nullopt);
    w->CB_EXPORTAR->click();
    EXPECT_FALSE(QDir(G_Path_Local + "EXPORTACION").exists());
    EXPECT_EQ(mensajes::preguntas().front().texto, G_Path_Local + "EXPORTACION/100.xlsx") << "the xlsx it writes";

    const QString ruta = G_Path_Local + "EXPORTACION/100.xlsx";
    mensajes::responderFichero(ruta);
    w->CB_EXPORTAR->click();
    ASSERT_TRUE(QFile::exists(ruta));
    const spreadsheet::Workbook b = spreadsheet::readWithOrcus(ruta, "xlsx");
    EXPECT_EQ(b.sheetName(0), "Sumaria  100");
    EXPECT_EQ(b.value(0, {2, 4}).number, 100.10);
    EXPECT_EQ(b.value(0, {3, 5}).number, -20.02);
    EXPECT_EQ(b.value(0, {0, 0}).text, "Cód.");

    const QString fichero = carpeta.path() + "/un_fichero";
    QFile(fichero).open(QIODevice::WriteOnly);
    mensajes::responderFichero(fichero + "/dentro/100.xls");
    w->CB_EXPORTAR->click();
    ASSERT_FALSE(mensajes::textos().isEmpty());
    EXPECT_TRUE(mensajes::textos().back().startsWith("Error al generar el fichero: "));
}

// Print goes through the print service with the schedule's description as title; its document writes a PDF
// holding the sheet's figures, and the temporary workbook is gone.
TEST_F(VentanaSumarias, ImprimirAPdf)
{
    con().ejecuta(
        "UPDATE PRO_DOCUMENTOS_FICHEROS SET INI_PREPARADO = 'JPG', FECHA_PREPARADO = '2026-01-15' "
        "WHERE ID_PROYECTO = 91 AND REFERENCIA = '100'");
    const bool preview = G_Utilizar_Preview;
    G_Utilizar_Preview = true;
    NARO_FR_SUMARIAS* w = abre();
    w->CB_IMPRIMIR->click();
    G_Utilizar_Preview = preview;
    NARO_FR_IMPRESION* v = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* i = qobject_cast<NARO_FR_IMPRESION*>(t); i && i->isVisible())
            v = i;
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->trabajo().bloque().Titulo, "Tesorería");
    EXPECT_EQ(v->trabajo().bloque().Referencia, "100");
    EXPECT_EQ(v->trabajo().bloque().Ini_Preparado, "JPG");
    EXPECT_EQ(v->trabajo().bloque().Fecha_Preparado, "15/01/2026");
    const QString pdf = carpeta.filePath("sumaria.pdf");
    impresion::escribirPDF(v->trabajo().documento(), pdf);
    delete v;
    const QString contenido = prueba::textoDePdf(pdf);
    EXPECT_TRUE(contenido.contains("Caja")) << contenido.toStdString();
    EXPECT_TRUE(contenido.contains("Obtenido de los siguientes datos"));
    EXPECT_TRUE(QDir(G_Path_Exportacion).entryList({"*.xlsx"}, QDir::Files).isEmpty()) << "the print's workbook";
}

// A locked window refuses edits and the Delete key, with save and task disabled; the task window is not in
// this build, which the registry says.
TEST_F(VentanaSumarias, BloqueoYTarea)
{
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_ABIERTOS (ID_PROYECTO, ID_DOCUMENTO, REFERENCIA, BIS, NOMBRE_DOC, USUARIO, "
        "FEULTMOD) VALUES (91, 100, '100', 0, '100', 'OTRO', NOW())");
    ventanas_modales::guion([](QWidget* w) {
        auto* aviso = qobject_cast<NARO_FR_AVISO_APERTURA*>(w);
        if (!aviso)
            return;
        ventanas_modales::guion({});
        aviso->CB_CONTINUAR->click();
    });
    NARO_FR_SUMARIAS* w = abre();
    ASSERT_TRUE(w->bloqueada());
    EXPECT_FALSE(w->CB_GRABAR->isEnabled());
    EXPECT_FALSE(w->CB_TAREA->isEnabled());
    bool cancelar = false;
    emit w->F1->startEdit(2, 1, cancelar);
    EXPECT_TRUE(cancelar);
    int tecla = Qt::Key_Delete;
    emit w->F1->keyDown(tecla, Qt::NoModifier);
    EXPECT_EQ(tecla, 0);
    w->CB_RECARGA->click();
    EXPECT_TRUE(w->bloqueada()) << "a reload keeps the lock";
}

// The task window as the schedules' button reaches it: a window of its own, shown modally.
class TareaDeSumaria : public QWidget, public AperturaTarea {
public:
    void Abrir_Tarea(const ContextoTarea& t) override { recibida = t; }
    static inline ContextoTarea recibida;
};

// The button hands the project's one lead-schedule task over, and says so in words when this build has
// no task window.
TEST_F(VentanaSumarias, TareaDeLasSumarias)
{
    NARO_FR_SUMARIAS* w = abre();
    const bool habia = WindowRegistry::instance().isRegistered("NARO_FR_TAREAS");
    if (!habia) {
        w->CB_TAREA->click();
        EXPECT_EQ(mensajes::textos(), QStringList{"La función «Tareas» no está disponible en esta versión de VELMO."});
        mensajes::limpiar();
    }
    WindowRegistry::instance().registerWindow("NARO_FR_TAREAS", [] { return new TareaDeSumaria; });
    bool mostrada = false;
    ventanas_modales::guion([&](QWidget* t) {
        mostrada = dynamic_cast<TareaDeSumaria*>(t) != nullptr;
        ventanas_modales::guion({});
    });
    w->CB_TAREA->click();
    EXPECT_TRUE(mostrada);
    EXPECT_EQ(TareaDeSumaria::recibida.idTarea, "TAR_SUM");
    EXPECT_EQ(TareaDeSumaria::recibida.tipo, "TAR");
    EXPECT_EQ(TareaDeSumaria::recibida.programa, "SUM");
    EXPECT_FALSE(TareaDeSumaria::recibida.nueva);
    EXPECT_EQ(TareaDeSumaria::recibida.referencia, kSumaria) << "the task's Ref.P/T is the schedule's";
    EXPECT_TRUE(mensajes::textos().isEmpty());
    WindowRegistry::instance().registerWindow("NARO_FR_TAREAS", [] { return nullptr; });
}
