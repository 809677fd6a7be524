#include "linkdocs/datos_vinculados.h"

#include "admin/administradores_prueba.h"
#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/descarte.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "linkdocs/NARO_FR_DOC_VINCULADOS_ALTAS.h"
#include "linkdocs/NARO_FR_DOC_VINCULADOS_CALC.h"
#include "linkdocs/NARO_FR_DOC_VINCULADOS_CELDAS.h"
#include "linkdocs/NARO_FR_DOC_VINCULADOS_VISOR.h"
#include "linkdocs/modelos.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"
#include "printing/NARO_FR_IMPRESION.h"
#include "printing/salida.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>
#include <optional>
#include "support/texto_pdf.h"

void registrarVentanas_linkdocs();

namespace {

class VentanasVinculados : public DatosVinculados {
protected:
    QTemporaryDir carpeta;
    void SetUp() override
    {
        DatosVinculados::SetUp();
        registrarVentanas_linkdocs();
        abreProyecto(3);
        G_Path_Exportacion = carpeta.path() + "/tmp/";
    }
    void TearDown() override
    {
        for (QWidget* w : WindowRegistry::instance().loadedWindows())
            WindowRegistry::instance().unload(w);
        DatosVinculados::TearDown();
    }
    static NARO_FR_DOC_VINCULADOS_VISOR* visor(bool desdeMenu)
    {
        auto* v = static_cast<NARO_FR_DOC_VINCULADOS_VISOR*>(
            WindowRegistry::instance().create("NARO_FR_DOC_VINCULADOS_VISOR"));
        v->L_DESDE_MENU = desdeMenu;
        v->show();
        return v;
    }
    static int filaDe(Grid* g, const QString& codigo)
    {
        for (int r = 1; r < g->rows(); ++r)
            if (g->text(r, 1) == codigo)
                return r;
        return -1;
    }
    static NARO_FR_DOC_VINCULADOS_CELDAS* editor()
    {
        return qobject_cast<NARO_FR_DOC_VINCULADOS_CELDAS*>(
            WindowRegistry::instance().findLoaded("NARO_FR_DOC_VINCULADOS_CELDAS"));
    }
    // The cell editor opened from the viewer on a new generic model.
    NARO_FR_DOC_VINCULADOS_CELDAS* abreEditor(const QString& codigo)
    {
        modelo(codigo);
        NARO_FR_DOC_VINCULADOS_VISOR* v = visor(false);
        v->GRID_MODELOS->setCurrentCell(filaDe(v->GRID_MODELOS, codigo), 1);
        v->CB_Vincular_Click();
        return editor();
    }
    static void asigna(NARO_FR_DOC_VINCULADOS_CELDAS* e, const QString& celda, QRadioButton* tipo)
    {
        e->F1->select(celda);
        tipo->setChecked(true);
    }
};

}  // namespace

// A model made on a stored template, three cells assigned in the editor, saved as a new model with its
// assignments, printed to PDF; then, in the viewer, a model retired and a document of one placed in the
// project tree.
TEST_F(VentanasVinculados, CrearAsignarGuardarComoNuevoImprimirRetirarYColocar)
{
    auto* alta =
        static_cast<NARO_FR_DOC_VINCULADOS_ALTAS*>(WindowRegistry::instance().create("NARO_FR_DOC_VINCULADOS_ALTAS"));
    ASSERT_TRUE(alta->Abrir(false, 0, {}));
    alta->show();
    alta->TB_CODIGO->setText("modelo uno");
    alta->TB_DESCRIPCION_CORTA->setText("Modelo uno");
    alta->GRID_PLANTILLAS->setCurrentCell(1, 1);
    alta->Soltar_Plantilla();
    EXPECT_EQ(alta->LB_NOMBRE->text(), "balance.xlsx");
    alta->CB_Grabar_Click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();
    EXPECT_FALSE(WindowRegistry::instance().isLoaded(alta));
    ASSERT_EQ(contarFilas("USU_DOCUMENTOS_VINCULADOS_CAB", "CODIGO = 'MODELO UNO' AND ID_DOCUMENTO = 7001"), 1);

    NARO_FR_DOC_VINCULADOS_VISOR* v = visor(false);
    const int fila = filaDe(v->GRID_MODELOS, "MODELO UNO");
    ASSERT_GT(fila, 0);
    v->GRID_MODELOS->setCurrentCell(fila, 1);
    v->CB_Vincular_Click();
    NARO_FR_DOC_VINCULADOS_CELDAS* e = editor();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->bloqueado());
    EXPECT_TRUE(e->opt_Cuentas->isChecked());
    e->Asigna_Celda();
    EXPECT_EQ(mensajes::textos(), QStringList{"Debe seleccionar una celda."});
    asigna(e, "B2", e->opt_Cuentas);
    e->Asigna_Celda();
    asigna(e, "B3", e->opt_Sumarias);
    e->GRID_CTAS->setCurrentCell(2, 0);
    e->Asigna_Celda();
    asigna(e, "C4", e->opt_Valor);
    e->TB_Valor->setText(" 1500 ");
    e->Asigna_Celda();
    asigna(e, "A2", e->opt_Valor);  // a cell of the template that shows a label
    e->TB_Valor->setText("7");
    e->Asigna_Celda();
    ASSERT_EQ(e->filas().size(), 4u);
    EXPECT_EQ(e->filas()[1].columnas(),
              (QStringList{"1", "3", "B", "SALDO SUMARIA", "40", "2", "Año actual", "Sí", "Sí", "1", "Sí", "0"}));
    EXPECT_TRUE(e->hayCambios());

    mensajes::limpiar();
    e->CB_GRABAR_Click();
    EXPECT_TRUE(e->chk_Asignacion->isChecked());
    e->chk_Plantilla->setChecked(true);
    e->LB_Nombre_Plantilla->setText("Modelo Dos");
    e->LB_Valor_Ref->setText("MD");
    e->LB_Nueva_Descripcion->setText("Segundo modelo");
    mensajes::responder(Boton::Si);
    e->CB_Aceptar_Click();
    EXPECT_EQ(mensajes::textos(), QStringList{"¿Desea salvar los cambios realizados?"});
    QApplication::processEvents();
    EXPECT_EQ(editor(), nullptr);
    const auto nuevos = modelos::listarVigentes(con(), kProyecto);
    const auto dos = std::find_if(nuevos.begin(), nuevos.end(), [](const auto& c) { return c.codigo == "Modelo Dos"; });
    ASSERT_NE(dos, nuevos.end());
    EXPECT_EQ(asignaciones::cargar(con(), dos->id).size(), 4u);
    EXPECT_TRUE(asignaciones::cargar(con(), dos->id - 1).empty()) << "the first model keeps its stored rows";

    // The viewer reloads at its next activation; the new model's configuration printed.
    v->Form_Activate();
    v->GRID_MODELOS->setCurrentCell(filaDe(v->GRID_MODELOS, "Modelo Dos"), 1);
    v->CB_Vincular_Click();
    e = editor();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->filas().size(), 4u);
    const bool preview = G_Utilizar_Preview;
    G_Utilizar_Preview = true;
    e->CB_Imprimir_Click();
    G_Utilizar_Preview = preview;
    NARO_FR_IMPRESION* impresion = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* i = qobject_cast<NARO_FR_IMPRESION*>(t); i && i->isVisible())
            impresion = i;
    ASSERT_NE(impresion, nullptr);
    // The three assigned cells that are empty in the template carry the assigned cell's picture; the label
    // keeps its cell, the definition on a line below it, the row as tall as the two lines.
    int imagenes = 0;
    const impresion::Operacion* etiqueta = nullptr;
    const impresion::Operacion* cabecera = nullptr;
    for (const impresion::Operacion& op : impresion->trabajo().documento().pagina(0)) {
        if (op.tipo == impresion::Operacion::Imagen && op.imagen == NARO_FR_DOC_VINCULADOS_CELDAS::img_Asociado())
            ++imagenes;
        if (op.tipo == impresion::Operacion::Texto && op.texto.contains("[1-A2] (7) Val"))
            etiqueta = &op;
        if (op.tipo == impresion::Operacion::Texto && op.texto == "Concepto")
            cabecera = &op;
        if (op.tipo == impresion::Operacion::Caja) {
            EXPECT_LE(op.rect.width(), 4500);
        }
    }
    EXPECT_EQ(imagenes, 3);
    ASSERT_NE(etiqueta, nullptr);
    ASSERT_NE(cabecera, nullptr);
    EXPECT_TRUE(etiqueta->texto.startsWith("Clientes\n")) << etiqueta->texto.toStdString();
    EXPECT_TRUE(etiqueta->ajuste);
    EXPECT_GT(etiqueta->rect.height(), cabecera->rect.height() * 3 / 2) << "a row as tall as its two lines";
    const QString pdf = carpeta.filePath("configuracion.pdf");
    impresion::escribirPDF(impresion->trabajo().documento(), pdf);
    delete impresion;
    const QString contenido = prueba::textoDePdf(pdf);
    for (const char* esperado :
         {"guración del documento vinculado: Modelo Dos (Hoja 1)",
          "guración del documento vinculado: Modelo Dos (Hoja 2)", "[1-B2] (430) May S AAc Ap Aj",
          "[1-B3] (40-2) Sum S AAc Ap Aj", "[1-C4] (1500) Val", "Clientes", "LEYENDA:", "Incluyendo asto. apertura."})
        EXPECT_TRUE(contenido.contains(QString::fromUtf8(esperado))) << esperado << "\n" << contenido.toStdString();
    e->CB_SALIR->click();
    QApplication::processEvents();

    // Retire: asked with No as the default; the model leaves the list.
    mensajes::limpiar();
    v->GRID_MODELOS->setCurrentCell(filaDe(v->GRID_MODELOS, "MODELO UNO"), 1);
    mensajes::responder(Boton::Si);
    v->CB_Baja_Click();
    ASSERT_FALSE(mensajes::mostrados().isEmpty());
    EXPECT_EQ(mensajes::mostrados().front().porDefecto, Boton::No);
    EXPECT_EQ(filaDe(v->GRID_MODELOS, "MODELO UNO"), -1);
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_VINCULADOS_CAB",
                          "CODIGO = 'MODELO UNO' AND FECHA_FIN = CURDATE() - INTERVAL 1 DAY"),
              1);
    v->CB_SALIR->click();

    // Placing: the project tree of a main window with its folder selected.
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, NOMBRE, CODIGO_GRUPO, REFERENCIA) "
        "VALUES (5, ?, 'SIN CLASIFICAR', 7, '$%&'), (6, ?, 'Balances', 7, 'B')",
        {kProyecto, kProyecto});
    MarcoConArbol marco;
    Tree* arbol = marco.arbol;
    QTreeWidgetItem* balances = arbol->addNode(QString(), "C6", "Balances");
    arbol->addNode(QString(), "F900", "Otro documento");
    NARO_FR_DOC_VINCULADOS_VISOR* colocar = visor(true);
    EXPECT_FALSE(colocar->CB_Alta->isVisible());
    EXPECT_TRUE(colocar->CB_Agregar->isVisible());
    colocar->GRID_MODELOS->setCurrentCell(filaDe(colocar->GRID_MODELOS, "Modelo Dos"), 1);
    arbol->node("F900")->setSelected(true);
    mensajes::limpiar();
    colocar->GRID_MODELOS_DblClick();
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS"), 0) << "a document node is no folder";
    arbol->clearSelection();
    balances->setSelected(true);
    colocar->GRID_MODELOS_DblClick();
    EXPECT_EQ(mensajes::textos().back(), "Documento agregado");
    Recordset rs = con().consulta(
        "SELECT ID, REFERENCIA, BIS, TIPO, CARPETA, ESTADO, CATEGORIA, CODIGO FROM "
        "PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ?",
        {kProyecto});
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields("REFERENCIA").toString(), "MD");
    EXPECT_EQ(rs.Fields("TIPO").toInt(), 13);
    EXPECT_EQ(rs.Fields("CARPETA").toInt(), 6);
    EXPECT_EQ(rs.Fields("ESTADO").toInt(), 0);
    EXPECT_EQ(rs.Fields("CATEGORIA").toInt(), 9);
    EXPECT_EQ(rs.Fields("CODIGO").toInt(), dos->id);
    QTreeWidgetItem* nodo = arbol->node(QStringLiteral("F%1").arg(rs.Fields("ID").toInt()));
    ASSERT_NE(nodo, nullptr);
    EXPECT_EQ(nodo->parent(), balances);
    EXPECT_EQ(nodo->text(0), "[MD] - Modelo Dos");
    EXPECT_EQ(Tree::image(nodo), 29);
    EXPECT_EQ(nodo->foreground(0).color(), QColor(192, 64, 0));
    // Again: the BIS question; No leaves everything as it was.
    mensajes::responder(Boton::No);
    colocar->GRID_MODELOS_DblClick();
    EXPECT_TRUE(mensajes::textos().back().contains("referencia BIS (1) ?"));
    EXPECT_EQ(contarFilas("PRO_DOCUMENTOS_FICHEROS"), 1);
    colocar->CB_SALIR->click();
    WindowRegistry::instance().unload(&marco);
}

// A new model as a new auditor makes it: the template row highlighted in the list (never dragged) is the
// template saved, and the viewer beside the window lists the model as soon as the window closes.
TEST_F(VentanasVinculados, ModeloNuevoConLaPlantillaResaltadaYVisorAlDia)
{
    NARO_FR_DOC_VINCULADOS_VISOR* v = visor(false);
    EXPECT_EQ(filaDe(v->GRID_MODELOS, "RESALTADA"), -1);
    v->CB_Alta_Click();
    auto* alta = qobject_cast<NARO_FR_DOC_VINCULADOS_ALTAS*>(
        WindowRegistry::instance().findLoaded("NARO_FR_DOC_VINCULADOS_ALTAS"));
    ASSERT_NE(alta, nullptr);
    EXPECT_TRUE(alta->LB_PISTA->isVisible());
    alta->TB_CODIGO->setText("resaltada");
    alta->TB_DESCRIPCION_CORTA->setText("Resaltada");
    alta->GRID_PLANTILLAS->setCurrentCell(1, 1);
    mensajes::limpiar();
    alta->CB_Grabar_Click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_VINCULADOS_CAB", "CODIGO = 'RESALTADA' AND ID_DOCUMENTO = 7001"), 1);
    EXPECT_GT(filaDe(v->GRID_MODELOS, "RESALTADA"), 0);
}

// Closing a new model with what was typed offers Cancel, the default, which keeps the window as typed;
// No lets it go unsaved.
TEST_F(VentanasVinculados, CerrarConLoTecleadoOfreceCancelar)
{
    auto* alta =
        static_cast<NARO_FR_DOC_VINCULADOS_ALTAS*>(WindowRegistry::instance().create("NARO_FR_DOC_VINCULADOS_ALTAS"));
    ASSERT_TRUE(alta->Abrir(false, 0, {}));
    alta->show();
    QTest::keyClicks(alta->TB_CODIGO, "tecleado");
    ASSERT_TRUE(alta->hayCambios());
    for (const std::optional<Boton> respuesta : {std::optional<Boton>{}, std::optional<Boton>{Boton::Cancelar}}) {
        mensajes::limpiar();
        if (respuesta)
            mensajes::responder(*respuesta);
        EXPECT_FALSE(alta->Cerrar_Ventana_Pregunta());
        ASSERT_EQ(mensajes::mostrados().size(), 1);
        EXPECT_EQ(mensajes::mostrados()[0].botones, Boton::Si | Boton::No | Boton::Cancelar);
        EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::Cancelar);
        EXPECT_TRUE(WindowRegistry::instance().isLoaded(alta));
        EXPECT_EQ(alta->TB_CODIGO->text(), "tecleado");
    }
    mensajes::responder(Boton::No);
    EXPECT_TRUE(alta->close());
    EXPECT_FALSE(WindowRegistry::instance().isLoaded(alta));
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_VINCULADOS_CAB", "CODIGO = 'TECLEADO'"), 0);
}

// "Comprobar cálculos" on a calculation window already open on another model shows the editor's model.
TEST_F(VentanasVinculados, ComprobarCalculosLlevaElModeloDelEditor)
{
    const int otro = modelo("OTRO");
    const int editado = modelo("EDITADO");
    auto* calc =
        qobject_cast<NARO_FR_DOC_VINCULADOS_CALC*>(WindowRegistry::instance().create("NARO_FR_DOC_VINCULADOS_CALC"));
    ASSERT_NE(calc, nullptr);
    ContextoVinculado d;
    d.idCabecera = otro;
    calc->Prepara_Vinculado(d);
    calc->show();
    ASSERT_EQ(calc->CBB_MODELOS->value(), QString::number(otro));
    NARO_FR_DOC_VINCULADOS_VISOR* v = visor(false);
    v->GRID_MODELOS->setCurrentCell(filaDe(v->GRID_MODELOS, "EDITADO"), 1);
    v->CB_Vincular_Click();
    NARO_FR_DOC_VINCULADOS_CELDAS* e = editor();
    ASSERT_NE(e, nullptr);
    mensajes::limpiar();
    e->CB_COMPROBAR_Click();
    EXPECT_EQ(calc->CBB_MODELOS->value(), QString::number(editado));
    EXPECT_FALSE(calc->CBB_MODELOS->isEnabled());
}

// A system model opens the editor locked: no assignment, no deletion by key or menu, and its only save is
// a new model.
TEST_F(VentanasVinculados, ModeloDelSistemaBloqueado)
{
    const int id = modelo("SISTEMA", 5, 1);
    asignaciones::grabar(con(), id, todasLasClases());
    NARO_FR_DOC_VINCULADOS_VISOR* v = visor(false);
    v->GRID_MODELOS->setCurrentCell(filaDe(v->GRID_MODELOS, "SISTEMA"), 1);
    v->CB_Vincular_Click();
    NARO_FR_DOC_VINCULADOS_CELDAS* e = editor();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->bloqueado());
    EXPECT_FALSE(e->CB_Soltar->isEnabled());
    EXPECT_FALSE(e->SSFrame1->isEnabled());
    e->GRID_CELDAS->setCurrentCell(1, 0);
    e->Eliminar_Celda();
    EXPECT_EQ(asignaciones::cargar(con(), id).size(), todasLasClases().size());
    e->CB_GRABAR_Click();
    EXPECT_TRUE(e->chk_Plantilla->isChecked());
    EXPECT_FALSE(e->chk_Asignacion->isEnabled());
    mensajes::responder(Boton::Si);
    v->CB_Baja_Click();
    EXPECT_EQ(mensajes::textos().back(),
              "El documento vinculado no se puede dar de baja porque es un documento del sistema.");
}

// The assignments the editor refuses, each with its message and nothing added; a cell already assigned
// asks first, and its next assignment takes the cell's highest order plus one. The list follows the sheet.
TEST_F(VentanasVinculados, AsignacionesRechazadasYOrden)
{
    const int id = modelo("EDITOR");
    NARO_FR_DOC_VINCULADOS_VISOR* v = visor(false);
    v->GRID_MODELOS->setCurrentCell(filaDe(v->GRID_MODELOS, "EDITOR"), 1);
    v->CB_Vincular_Click();
    NARO_FR_DOC_VINCULADOS_CELDAS* e = editor();
    ASSERT_NE(e, nullptr);
    struct Caso {
        const char* mensaje;
        std::function<void()> prepara;
    };
    const Caso casos[] = {
        {"Debe introducir un valor",
         [e] {
             asigna(e, "D5", e->opt_Valor);
             e->TB_Valor->setText("  ");
         }},
        {"El contenido del multiplicadordebe ser numérico.",
         [e] {
             asigna(e, "D5", e->opt_Cuentas);
             e->opt_Por_Valor->setChecked(true);
             e->TB_Multiplicador->setText("dos");
         }},
        // A full stop groups thousands in Spanish: "1.5" is no number, not one and a half.
        {"El contenido del multiplicadordebe ser numérico.",
         [e] {
             asigna(e, "D5", e->opt_Cuentas);
             e->opt_Por_Valor->setChecked(true);
             e->TB_Multiplicador->setText("1.5");
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        mensajes::limpiar();
        c.prepara();
        e->Asigna_Celda();
        EXPECT_EQ(mensajes::textos(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_TRUE(e->filas().empty());
    }
    e->TB_Multiplicador->setText("1,5");
    e->Asigna_Celda();
    ASSERT_EQ(e->filas().size(), 1u);
    EXPECT_EQ(e->filas()[0].multi, "1,5");
    e->opt_Su_Valor->setChecked(true);
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    e->Asigna_Celda();
    EXPECT_EQ(e->filas().size(), 1u);
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos()[0].contains("Tiene asignados: 1 valor(es)."));
    mensajes::responder(Boton::Si);
    e->Asigna_Celda();
    ASSERT_EQ(e->filas().size(), 2u);
    EXPECT_EQ(e->filas()[1].orden, "1");

    e->F1->select("A1");
    EXPECT_LT(e->GRID_CELDAS->row(), 1);
    e->F1->select("D5");
    EXPECT_EQ(e->GRID_CELDAS->row(), 1) << "the cell's first assignment";
    EXPECT_EQ(e->LB_Columna->text(), "D");
    EXPECT_EQ(e->LB_Fila->text(), "5");
    mensajes::limpiar();
    e->CB_COMPROBAR_Click();
    EXPECT_TRUE(mensajes::textos().value(0).startsWith("Existen modificaciones sin guardar."));
    // The unassigned-accounts check on the general-ledger list: 430 used, 570 not.
    mensajes::limpiar();
    e->opt_Cuentas->setChecked(true);
    e->CB_CTAS_CIN_ASIGNAR_Click();
    EXPECT_EQ(mensajes::textos(), QStringList{"Existen 1 cuentas sin asignar."});
    EXPECT_TRUE(e->CB_SIGUIENTE->isEnabled());
    // Closing with changes: No closes without saving.
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    e->CB_SALIR->click();
    QApplication::processEvents();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_TRUE(asignaciones::cargar(con(), id).empty());
}

// On a real X server with a window manager at 1366x768 (scripts/capturas-like runs, VELMO_CAPTURAS set):
// the three windows filled with a model fit the screen, and a picture of each is kept in VELMO_CAPTURAS.
TEST_F(VentanasVinculados, CapturasEnPantallaReal)
{
    if (qEnvironmentVariableIsEmpty("VELMO_CAPTURAS") || QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "only on a real X server with VELMO_CAPTURAS";
    const QString carpetaCapturas = qEnvironmentVariable("VELMO_CAPTURAS");
    const int id = modelo("CAPTURA");
    asignaciones::grabar(con(), id, todasLasClases());
    const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
    auto captura = [&](QWidget* w, const QString& nombre) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
        EXPECT_TRUE(pantalla.contains(w->frameGeometry()))
            << nombre.toStdString() << " " << w->frameGeometry().width() << "x" << w->frameGeometry().height();
        QProcess imp;
        imp.start("import", {"-window", "root", carpetaCapturas + "/" + nombre + ".png"});
        ASSERT_TRUE(imp.waitForFinished(30000));
    };
    NARO_FR_DOC_VINCULADOS_VISOR* v = visor(false);
    v->CK_Detalle->setChecked(true);
    captura(v, "visor");
    v->GRID_MODELOS->setCurrentCell(filaDe(v->GRID_MODELOS, "CAPTURA"), 1);
    v->CB_Vincular_Click();
    NARO_FR_DOC_VINCULADOS_CELDAS* e = editor();
    ASSERT_NE(e, nullptr);
    captura(e, "celdas");
    e->CB_GRABAR_Click();
    e->chk_Plantilla->setChecked(true);
    captura(e->FR_GUARDAR, "guardar");
    e->FR_GUARDAR->hide();
    v->CB_Alta_Click();
    auto* alta = qobject_cast<NARO_FR_DOC_VINCULADOS_ALTAS*>(
        WindowRegistry::instance().findLoaded("NARO_FR_DOC_VINCULADOS_ALTAS"));
    ASSERT_NE(alta, nullptr);
    captura(alta, "altas");
}

// On the shipped chart (some 400 accounts) typing on the account list moves to the account: its code's
// first digits, or the start of its description with or without accents, whichever column was clicked.
TEST_F(VentanasVinculados, ListaDeCuentasSeBuscaTecleando)
{
    con().ejecuta("DELETE FROM PRO_CON_CUENTAS_CONTABLES");
    con().ejecuta(
        "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CTA_PADRE, CODIGO, CLASE_CTA, "
        "DESCRIPCION) SELECT COD_PLAN, ?, CTA_PADRE, CODIGO, CLASE_CTA, DESCRIPCION "
        "FROM USU_CON_CUENTAS_CONTABLES WHERE COD_PLAN = 'PGC2007' AND ID_PROYECTO = -999",
        {kProyecto});
    auto primera = [&](const QString& donde) {
        return con()
            .consulta("SELECT MIN(CODIGO) FROM PRO_CON_CUENTAS_CONTABLES WHERE CLASE_CTA = 'M' AND " + donde)
            .Fields(0)
            .toString();
    };
    NARO_FR_DOC_VINCULADOS_CELDAS* e = abreEditor("TECLEO");
    ASSERT_NE(e, nullptr);
    ASSERT_GT(e->GRID_CTAS->rows(), 300);
    // However slow the machine, the keys of one case count as one search.
    const int intervalo = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(600000);
    const struct {
        const char* tecleado;
        int columna;  // clicked before typing
        QString cuenta;
    } casos[] = {
        {"572", 1, "572"},
        {"572", 0, "572"},
        {"bancos", 1, primera("DESCRIPCION LIKE 'bancos%'")},
        {"credito", 0, primera("DESCRIPCION LIKE 'credito%' COLLATE utf8mb4_unicode_ci")},
        {"43", 1, "430"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        ASSERT_FALSE(c.cuenta.isEmpty());
        // A new list starts a new search.
        e->opt_Sumarias->setChecked(true);
        e->opt_Cuentas->setChecked(true);
        e->GRID_CTAS->setCurrentCell(1, c.columna);
        QTest::keyClicks(e->GRID_CTAS, c.tecleado);
        EXPECT_EQ(e->GRID_CTAS->text(e->GRID_CTAS->row(), 0), c.cuenta);
        EXPECT_GE(e->GRID_CTAS->columnViewportPosition(0), 0) << "the code in sight";
    }
    // Nothing starts so: the list stays where it was.
    e->opt_Sumarias->setChecked(true);
    e->opt_Cuentas->setChecked(true);
    QTest::keyClicks(e->GRID_CTAS, "57");
    const int fila = e->GRID_CTAS->row();
    QTest::keyClicks(e->GRID_CTAS, "x");
    EXPECT_EQ(e->GRID_CTAS->row(), fila);
    QApplication::setKeyboardInputInterval(intervalo);
}

// The save frame is as large as what it shows, with its buttons at the bottom right: no empty area below
// the check boxes, growing for the new template's fields and shrinking back when they are hidden.
TEST_F(VentanasVinculados, MarcoDeGrabarAjustadoASuContenido)
{
    NARO_FR_DOC_VINCULADOS_CELDAS* e = abreEditor("GRABAR");
    ASSERT_NE(e, nullptr);
    e->CB_GRABAR_Click();
    QFrame* marco = e->FR_GUARDAR;
    ASSERT_TRUE(marco->isVisible());
    const QMargins margenes = marco->layout()->contentsMargins();
    for (bool plantilla : {false, true, false}) {
        SCOPED_TRACE(plantilla ? "with the new template's fields" : "without them");
        e->chk_Plantilla->setChecked(plantilla);
        QApplication::processEvents();
        EXPECT_EQ(e->LB_Nombre_Plantilla->isVisible(), plantilla);
        QRect contenido;
        for (QWidget* w : marco->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                contenido |= w->geometry();
        EXPECT_TRUE(marco->rect().contains(contenido));
        EXPECT_LE(marco->height(), marco->sizeHint().height()) << "no room beyond what its parts ask for";
        EXPECT_LE(marco->width(), marco->sizeHint().width());
        EXPECT_LE(marco->height() - contenido.bottom() - 1, margenes.bottom() + 2);
        EXPECT_LE(marco->width() - contenido.right() - 1, margenes.right() + 2);
        EXPECT_EQ(e->MyButton1->geometry().bottom(), contenido.bottom());
        EXPECT_EQ(e->MyButton1->geometry().right(), contenido.right());
        EXPECT_LT(e->CB_Aceptar->geometry().right(), e->MyButton1->geometry().left());
    }
}

// "Nuevo" over a typed card asks first, No by default and keeping what was typed. A change of a model another
// administrator saved since the card read it is refused naming him, on each one's own account: his save
// stays, the card keeps what was typed, still unsaved.
TEST_F(VentanasVinculados, NuevoPreguntaYOtroUsuarioNoSePisa)
{
    auto* alta = abreFicha<NARO_FR_DOC_VINCULADOS_ALTAS>("NARO_FR_DOC_VINCULADOS_ALTAS");
    ASSERT_NE(alta, nullptr);
    nuevoSobreLoTecleado(alta, alta->TB_CODIGO, "tecleado");

    const int id = modelo("COMPARTIDO");
    Conexion ana = administradores_prueba::alta(951, "PRUVANA", "Ana");
    Conexion eva = administradores_prueba::alta(952, "PRUVEVA", "Eva");
    const administradores_prueba::EnSesion sesionDeAna(ana, 951, 952);  // the windows are Ana's
    auto* ficha = abreFicha<NARO_FR_DOC_VINCULADOS_ALTAS>("NARO_FR_DOC_VINCULADOS_ALTAS", true, id);
    ASSERT_NE(ficha, nullptr);
    ASSERT_EQ(ficha->TB_DESCRIPCION_CORTA->text(), "Corta COMPARTIDO");

    const auto cabecera = *modelos::cargarVigente(eva, id);
    modelos::Alta deEva;
    deEva.modificacion = true;
    deEva.id = id;
    deEva.codigo = cabecera.codigo;
    deEva.descripcionCorta = "Corta de Eva";
    deEva.descripcion = cabecera.descripcion;
    deEva.inicio = cabecera.inicio;
    deEva.fin = cabecera.fin;
    deEva.nivel = 5;
    deEva.leida = modelos::huellaModelo(eva, modelos::TablaModelo::Vinculados, id);
    modelos::grabarAlta(eva, deEva);
    anaGrabaTrasEva(ficha, "USU_DOCUMENTOS_VINCULADOS_CAB", id, "El usuario Eva Prueba (PRUVEVA)");
}

namespace {

// The template chosen for a new model (a double click on its row, as the hint says) is the user's work as much
// as a typed code: "Nuevo" asks first, No by default, and No keeps the template on the sheet; Yes clears it.
TEST_F(VentanasVinculados, PlantillaElegidaPreguntaAntesDeNuevo)
{
    auto* alta =
        static_cast<NARO_FR_DOC_VINCULADOS_ALTAS*>(WindowRegistry::instance().create("NARO_FR_DOC_VINCULADOS_ALTAS"));
    ASSERT_TRUE(alta->Abrir(false, 0, {}));
    alta->show();
    Grid* g = alta->GRID_PLANTILLAS;
    ASSERT_GE(g->rows(), 2);
    int columna = 0;
    while (g->isColumnHidden(columna))
        ++columna;
    const QRect celda = g->visualRect(g->model()->index(0, columna));
    ASSERT_TRUE(celda.isValid());
    // A double click as the mouse gives it: the first click, then the second one.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celda.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, celda.center());
    ASSERT_EQ(alta->LB_NOMBRE->text(), "balance.xlsx");
    const auto hoja = [alta] {
        QStringList textos;
        const QAbstractItemModel* m = alta->F1->table()->model();
        for (int r = 0; r < std::min(m->rowCount(), 20); ++r)
            for (int c = 0; c < std::min(m->columnCount(), 10); ++c)
                textos << m->index(r, c).data().toString();
        return textos.join(u'|');
    };
    const QString celdas = hoja();
    ASSERT_FALSE(celdas.count(u'|') == celdas.size()) << "the template shows on the sheet";
    mensajes::limpiar();
    alta->CB_NUEVO->click();  // unanswered: the question's default
    ASSERT_EQ(mensajes::textos(), QStringList{Pregunta_Descarte("empezar uno nuevo")});
    EXPECT_EQ(mensajes::mostrados().constFirst().porDefecto, Boton::No);
    EXPECT_EQ(alta->LB_NOMBRE->text(), "balance.xlsx");
    EXPECT_EQ(hoja(), celdas);
    mensajes::responder(Boton::Si);
    alta->CB_NUEVO->click();
    EXPECT_FALSE(alta->hayCambios());
    alta->Descargar();
}

}  // namespace

namespace {

// A cell typed into the model's template sheet is unsaved work as an assignment is: closing the editor asks,
// and the question's default (Cancelar, as Escape) keeps the window with the cell as typed; Yes keeps it on
// its save frame; No lets the cell go.
TEST_F(VentanasVinculados, CeldaTecleadaEnLaPlantillaPreguntaAlCerrar)
{
    NARO_FR_DOC_VINCULADOS_CELDAS* e = abreEditor("PLANTILLA");
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(e->hayCambios());
    QTableView* tabla = e->F1->table();
    const QPoint celda = tabla->visualRect(tabla->model()->index(5, 4)).center();  // E6
    QTest::mouseClick(tabla->viewport(), Qt::LeftButton, {}, celda);
    QTest::mouseDClick(tabla->viewport(), Qt::LeftButton, {}, celda);
    auto* campo = tabla->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(campo, nullptr);
    QTest::keyClicks(campo, "Nota del auditor");
    QTest::keyClick(campo, Qt::Key_Return);
    QApplication::processEvents();  // the view commits its editor through a queued call
    ASSERT_EQ(tabla->model()->index(5, 4).data().toString(), "Nota del auditor");
    EXPECT_TRUE(e->hayCambios());

    const QString pregunta = QStringLiteral("Existen modificaciones sin guardar.¿Grabar modificaciones?");
    for (const std::optional<Boton> respuesta : {std::optional<Boton>{}, std::optional<Boton>{Boton::Si}}) {
        SCOPED_TRACE(respuesta ? "Sí" : "por defecto");
        mensajes::limpiar();
        if (respuesta)
            mensajes::responder(*respuesta);
        e->close();
        QApplication::processEvents();
        ASSERT_EQ(mensajes::textos(), QStringList{pregunta});
        EXPECT_EQ(mensajes::mostrados().constFirst().porDefecto, Boton::Cancelar);
        ASSERT_EQ(editor(), e);
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(tabla->model()->index(5, 4).data().toString(), "Nota del auditor");
        EXPECT_TRUE(e->hayCambios());
        EXPECT_EQ(e->FR_GUARDAR->isVisible(), respuesta.has_value());
    }
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    e->close();
    QApplication::processEvents();
    EXPECT_EQ(mensajes::textos(), QStringList{pregunta});
    EXPECT_EQ(editor(), nullptr);
}

}  // namespace
