#include "linkdocs/datos_vinculados.h"

#include "admin/administradores_prueba.h"

#include "core/conexion.h"
#include "core/descarte.h"
#include "core/interfaces/documentos_vinculados.h"
#include "core/interfaces/entrega.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/servidor.h"
#include "core/usuario.h"
#include "linkdocs/NARO_FR_DOC_FUSIONADOS_ALTAS.h"
#include "linkdocs/NARO_FR_DOC_FUSIONADOS_VISOR.h"
#include "linkdocs/modelos.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <optional>

void registrarVentanas_linkdocs();

namespace {

// Two linked models and two protected documents of the catalogue; merged models are written by the test.
class VentanasFusionados : public DatosVinculados {
protected:
    static constexpr int kProtegido = 7015;
    static constexpr int kOtroProtegido = 7016;
    int vinculadoA = 0;
    int vinculadoB = 0;

    void SetUp() override
    {
        DatosVinculados::SetUp();
        con().ejecuta("DELETE FROM USU_DOCUMENTOS_FUSIONADOS");
        registrarVentanas_linkdocs();
        abreProyecto(3);
        vinculadoA = modelo("BALANCE A");
        vinculadoB = modelo("BALANCE B");
        con().ejecuta(
            "INSERT INTO USU_DOCUMENTOS (ID, REFERENCIA, NOMBRE, TIPO_DOC, COD_FICHERO, DESCRIPCION) VALUES "
            "(?, 'PR1', 'Informe protegido', 15, 0, ''), (?, 'PR2', 'Carta protegida', 15, 0, '')",
            {kProtegido, kOtroProtegido});
    }
    void TearDown() override
    {
        for (QWidget* w : WindowRegistry::instance().loadedWindows())
            WindowRegistry::instance().unload(w);
        con().ejecuta("DELETE FROM USU_DOCUMENTOS_FUSIONADOS");
        DatosVinculados::TearDown();
    }
    // A merged model in force since ten days ago, up to `fin` days from today.
    int fusionado(const QString& codigo, int proyecto = 0, int nivel = 5, int sistema = 0, int fin = 1000)
    {
        con().ejecuta(
            "INSERT INTO USU_DOCUMENTOS_FUSIONADOS (ID_PROYECTO, CODIGO, REF_DOCUMENTO, DESCRIPCION_CORTA, "
            "ID_DOCUMENTO_DONEEX, ID_DOCUMENTO_VINCULADO, BLOQUEO_SISTEMA, FICHERO_DATOS, NIVEL_USUARIO, "
            "FECHA_INICIO, FECHA_FIN) VALUES (?, ?, 'BV', ?, ?, ?, ?, 'datos', ?, "
            "CURDATE() - INTERVAL 10 DAY, CURDATE() + INTERVAL ? DAY)",
            {proyecto, codigo, QStringLiteral("Corta ") + codigo, kProtegido, vinculadoA, sistema, nivel, fin});
        return con().consulta("SELECT MAX(ID) FROM USU_DOCUMENTOS_FUSIONADOS").Fields(0).toInt();
    }
    static NARO_FR_DOC_FUSIONADOS_VISOR* visor(bool desdeMenu)
    {
        QObject* w = WindowRegistry::instance().create("NARO_FR_DOC_FUSIONADOS_VISOR");
        // As the main window opens it: through its contract.
        auto* apertura = interfazDe<AperturaVisorVinculados>(w, "NARO_FR_DOC_FUSIONADOS_VISOR");
        EXPECT_NE(apertura, nullptr);
        if (apertura)
            apertura->Prepara_Visor(desdeMenu);
        auto* v = static_cast<NARO_FR_DOC_FUSIONADOS_VISOR*>(w);
        v->show();
        return v;
    }
    static NARO_FR_DOC_FUSIONADOS_ALTAS* editor()
    {
        return qobject_cast<NARO_FR_DOC_FUSIONADOS_ALTAS*>(
            WindowRegistry::instance().findLoaded("NARO_FR_DOC_FUSIONADOS_ALTAS"));
    }
    static int filaDe(Grid* g, const QString& codigo)
    {
        for (int r = 1; r < g->rows(); ++r)
            if (g->text(r, 1) == codigo)
                return r;
        return -1;
    }
    static void elige(MultiColumnCombo* c, int id)
    {
        ASSERT_TRUE(c->selectByKey(QString::number(id)));
        emit c->activated(c->currentIndex());
    }
};

}  // namespace

// A new model typed in the editor opened from the viewer: stored as typed (code in upper case with its
// blanks), listed when the viewer is activated again; modified through the viewer (code and reference
// kept, the open project and the new linked model stored); retired with No as the default answer.
TEST_F(VentanasFusionados, AltaRecargaModificacionYBaja)
{
    NARO_FR_DOC_FUSIONADOS_VISOR* v = visor(false);
    EXPECT_TRUE(v->CB_Alta->isVisible());
    EXPECT_FALSE(v->CB_Agregar->isVisible());
    EXPECT_EQ(v->GRID_MODELOS->rows(), 1);
    v->CB_Alta_Click();
    NARO_FR_DOC_FUSIONADOS_ALTAS* a = editor();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->CBB_VINCULADO->rows(), 2);
    EXPECT_EQ(a->CBB_DOCUMENTOS_PROTEC->rows(), 2);
    elige(a->CBB_VINCULADO, vinculadoA);
    EXPECT_EQ(a->LB_REF->text(), "BV");
    EXPECT_EQ(a->LB_NOMBRE->text(), "Corta BALANCE A");
    elige(a->CBB_DOCUMENTOS_PROTEC, kProtegido);
    a->TB_CODIGO->setText(" fus uno ");
    a->TB_DESCRIPCION_CORTA->setText("Fusionado uno");
    a->TB_DESCRIPCION->setText("Informe con los saldos");
    a->TB_FICHERO_DATOS->setText("datos_uno");
    a->DT_FIN->setDate(a->DT_INI->date());  // equal dates are accepted
    a->CB_GRABAR_Click();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();
    EXPECT_FALSE(WindowRegistry::instance().isLoaded(a));
    Recordset rs = con().consulta(
        "SELECT ID, ID_PROYECTO, REF_DOCUMENTO, DESCRIPCION_CORTA, DESCRIPCION, "
        "ID_DOCUMENTO_DONEEX, ID_DOCUMENTO_VINCULADO, BLOQUEO_SISTEMA, FICHERO_DATOS, "
        "NIVEL_USUARIO, FECHA_INICIO = CURDATE(), FECHA_FIN = CURDATE() "
        "FROM USU_DOCUMENTOS_FUSIONADOS WHERE CODIGO = ' FUS UNO '");
    ASSERT_FALSE(rs.Eof());
    const int id = rs.Fields(0).toInt();
    EXPECT_EQ(rs.Fields(1).toInt(), 0);
    EXPECT_EQ(rs.Fields(2).toString(), "BV");
    EXPECT_EQ(rs.Fields(3).toString(), "Fusionado uno");
    EXPECT_EQ(rs.Fields(4).toString(), "Informe con los saldos");
    EXPECT_EQ(rs.Fields(5).toInt(), kProtegido);
    EXPECT_EQ(rs.Fields(6).toInt(), vinculadoA);
    EXPECT_EQ(rs.Fields(7).toInt(), 0);
    EXPECT_EQ(rs.Fields(8).toString(), "datos_uno");
    EXPECT_EQ(rs.Fields(9).toInt(), 3);
    EXPECT_EQ(rs.Fields(10).toInt(), 1);
    EXPECT_EQ(rs.Fields(11).toInt(), 1);

    // The editor's close reloads the viewer on screen at once, without waiting for its activation.
    EXPECT_FALSE(v->L_Refrescar);
    const int fila = filaDe(v->GRID_MODELOS, " FUS UNO ");
    ASSERT_GT(fila, 0);
    EXPECT_EQ(v->GRID_MODELOS->text(fila, v->GRID_MODELOS->columnIndex("DOCUMENTO_DONEEX")).toInt(), kProtegido);
    EXPECT_EQ(v->GRID_MODELOS->text(fila, v->GRID_MODELOS->columnIndex("ID_DOCUMENTO")).toInt(), vinculadoA);

    // Modified: the stored values come back; code kept, the open project and the other linked model stored.
    v->GRID_MODELOS->setCurrentCell(fila, 1);
    v->CB_Modificar_Click();
    a = editor();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->TB_CODIGO->text(), " FUS UNO ");
    EXPECT_FALSE(a->TB_CODIGO->isEnabled());
    EXPECT_FALSE(a->CB_NUEVO->isEnabled());
    EXPECT_EQ(a->CBB_VINCULADO->value().toInt(), vinculadoA);
    EXPECT_EQ(a->CBB_DOCUMENTOS_PROTEC->value().toInt(), kProtegido);
    EXPECT_EQ(a->TB_FICHERO_DATOS->text(), "datos_uno");
    EXPECT_TRUE(a->OPT_GENERICO->isChecked());
    EXPECT_FALSE(a->hayCambios());
    elige(a->CBB_VINCULADO, vinculadoB);
    elige(a->CBB_DOCUMENTOS_PROTEC, kOtroProtegido);
    a->OPT_PROYECTO->click();
    a->DT_FIN->setDate(modelos::kFinAbierto);
    EXPECT_TRUE(a->hayCambios());
    // Leaving with changes asks; Yes saves them.
    mensajes::responder(Boton::Si);
    a->CB_SALIR->click();
    QApplication::processEvents();
    EXPECT_FALSE(WindowRegistry::instance().isLoaded(a));
    rs = con().consulta(
        "SELECT ID_PROYECTO, CODIGO, REF_DOCUMENTO, ID_DOCUMENTO_VINCULADO, ID_DOCUMENTO_DONEEX "
        "FROM USU_DOCUMENTOS_FUSIONADOS WHERE ID = ?",
        {id});
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(0).toInt(), kProyecto);
    EXPECT_EQ(rs.Fields(1).toString(), " FUS UNO ");
    EXPECT_EQ(rs.Fields(2).toString(), "BV");
    EXPECT_EQ(rs.Fields(3).toInt(), vinculadoB);
    EXPECT_EQ(rs.Fields(4).toInt(), kOtroProtegido);
    v->Form_Activate();
    EXPECT_EQ(v->GRID_MODELOS->text(v->GRID_MODELOS->row(), 0).toInt(), id) << "the same model selected again";

    // Retired: the question defaults to No; answered No nothing changes, Yes ends it yesterday.
    mensajes::limpiar();
    mensajes::responder(Boton::No);
    v->CB_Baja_Click();
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados().front().porDefecto, Boton::No);
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_FUSIONADOS", "FECHA_FIN = '2222-12-31'"), 1);
    mensajes::responder(Boton::Si);
    v->CB_Baja_Click();
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_FUSIONADOS", "FECHA_FIN = CURDATE() - INTERVAL 1 DAY"), 1);
    EXPECT_EQ(filaDe(v->GRID_MODELOS, " FUS UNO "), -1);
}

// What the editor refuses, each with its message, nothing written and the window left open with what was
// typed; the checks come in order, so an empty window names the linked model first.
TEST_F(VentanasFusionados, EntradasRechazadas)
{
    fusionado("EXISTE", kOtro, 5, 0, -5);  // another project's, retired: its code is still taken
    struct Caso {
        const char* mensaje;
        std::function<void(NARO_FR_DOC_FUSIONADOS_ALTAS*)> prepara;
    };
    const auto completo = [this](NARO_FR_DOC_FUSIONADOS_ALTAS* a) {
        elige(a->CBB_VINCULADO, vinculadoA);
        elige(a->CBB_DOCUMENTOS_PROTEC, kProtegido);
        a->TB_CODIGO->setText("NUEVO");
    };
    const Caso casos[] = {
        {"Ha de seleccioanr un documento vinculado", [](NARO_FR_DOC_FUSIONADOS_ALTAS*) {}},
        {"Ha de seleccioanr un documento protegido asociado",
         [this](NARO_FR_DOC_FUSIONADOS_ALTAS* a) { elige(a->CBB_VINCULADO, vinculadoA); }},
        {"Debe introducir un código de modelo.",
         [&](NARO_FR_DOC_FUSIONADOS_ALTAS* a) {
             completo(a);
             a->TB_CODIGO->setText("   ");
         }},
        {"La fecha fin de vigencia debe ser mayor que la de inicio",
         [&](NARO_FR_DOC_FUSIONADOS_ALTAS* a) {
             completo(a);
             a->DT_FIN->setDate(a->DT_INI->date().addDays(-1));
         }},
        {"El código introducido ya existe registrado en BBDD.",
         [&](NARO_FR_DOC_FUSIONADOS_ALTAS* a) {
             completo(a);
             a->TB_CODIGO->setText("existe");
         }},
        {"El nombre del fichero de datos no puede llevar carpetas ni los caracteres \\ / : * ? \" < > |",
         [&](NARO_FR_DOC_FUSIONADOS_ALTAS* a) {
             completo(a);
             a->TB_FICHERO_DATOS->setText("../../bin/datos");
         }},
        {"El nombre del fichero de datos no puede llevar carpetas ni los caracteres \\ / : * ? \" < > |",
         [&](NARO_FR_DOC_FUSIONADOS_ALTAS* a) {
             completo(a);
             a->TB_FICHERO_DATOS->setText("C:datos");
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        auto* a = static_cast<NARO_FR_DOC_FUSIONADOS_ALTAS*>(
            WindowRegistry::instance().create("NARO_FR_DOC_FUSIONADOS_ALTAS"));
        ASSERT_TRUE(a->Abrir(false, 0, {}));
        a->show();
        mensajes::limpiar();
        c.prepara(a);
        a->CB_GRABAR_Click();
        EXPECT_EQ(mensajes::textos(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_TRUE(WindowRegistry::instance().isLoaded(a));
        EXPECT_EQ(contarFilas("USU_DOCUMENTOS_FUSIONADOS"), 1);
        // Leaving with what was typed asks whether to save it: No closes the window.
        if (a->hayCambios())
            mensajes::responder(Boton::No);
        EXPECT_TRUE(a->close());
        EXPECT_FALSE(WindowRegistry::instance().isLoaded(a));
    }
    // With no linked model at all, loading says so once.
    con().ejecuta("DELETE FROM USU_DOCUMENTOS_VINCULADOS_CAB");
    mensajes::limpiar();
    auto* a =
        static_cast<NARO_FR_DOC_FUSIONADOS_ALTAS*>(WindowRegistry::instance().create("NARO_FR_DOC_FUSIONADOS_ALTAS"));
    ASSERT_TRUE(a->Abrir(false, 0, {}));
    EXPECT_EQ(mensajes::textos(), QStringList{"No existen ficheros vinculados registrados del proyecto activo"});
}

// Closing a new merged document with what was typed offers Cancel, the default, which keeps the window as
// typed; No lets it go unsaved.
TEST_F(VentanasFusionados, CerrarConLoTecleadoOfreceCancelar)
{
    auto* a =
        static_cast<NARO_FR_DOC_FUSIONADOS_ALTAS*>(WindowRegistry::instance().create("NARO_FR_DOC_FUSIONADOS_ALTAS"));
    ASSERT_TRUE(a->Abrir(false, 0, {}));
    a->show();
    QTest::keyClicks(a->TB_CODIGO, "tecleado");
    ASSERT_TRUE(a->hayCambios());
    for (const std::optional<Boton> respuesta : {std::optional<Boton>{}, std::optional<Boton>{Boton::Cancelar}}) {
        mensajes::limpiar();
        if (respuesta)
            mensajes::responder(*respuesta);
        EXPECT_FALSE(a->Cerrar_Ventana_Pregunta());
        ASSERT_EQ(mensajes::mostrados().size(), 1);
        EXPECT_EQ(mensajes::mostrados()[0].botones, Boton::Si | Boton::No | Boton::Cancelar);
        EXPECT_EQ(mensajes::mostrados()[0].porDefecto, Boton::Cancelar);
        EXPECT_TRUE(WindowRegistry::instance().isLoaded(a));
        EXPECT_EQ(a->TB_CODIGO->text(), "tecleado");
    }
    mensajes::responder(Boton::No);
    EXPECT_TRUE(a->close());
    EXPECT_FALSE(WindowRegistry::instance().isLoaded(a));
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_FUSIONADOS", "CODIGO = 'TECLEADO'"), 0);
}

// The list: generic and own-project models in force today, a system model grey and not retired; the
// retirement checks of level and other projects' documents; a synchronised copy cannot be changed here.
TEST_F(VentanasFusionados, ListaYRetiradas)
{
    fusionado("GENERICO");
    fusionado("PROPIO", kProyecto);
    fusionado("AJENO", kOtro);
    fusionado("HOY", 0, 5, 0, 0);
    fusionado("AYER", 0, 5, 0, -1);
    const int sistema = fusionado("SISTEMA", 0, 5, 1);
    const int nivel3 = fusionado("NIVEL3", 0, 3);
    const int usado = fusionado("USADO");
    fusionado("COPIA");
    con().ejecuta(
        "INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, NOMBRE_ELEMENTO, ESTADO) "
        "VALUES (?, 'PROYECTO', 'DOCUMENTOS_FUSIONADOS', 'COPIA', 'C'), "
        "(?, 'PROYECTO', 'DOCUMENTOS_VINCULADOS', 'PROPIO', 'C')",
        {kProyecto, kProyecto});
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, TIPO, CODIGO, CATEGORIA) VALUES "
        "(1, ?, 'BV', 15, ?, 9), (2, ?, 'BV', 13, ?, 9)",
        {kOtro, usado, kOtro, nivel3});
    NARO_FR_DOC_FUSIONADOS_VISOR* v = visor(false);
    QStringList codigos;
    for (int r = 1; r < v->GRID_MODELOS->rows(); ++r)
        codigos << v->GRID_MODELOS->text(r, 1);
    EXPECT_EQ(codigos, QStringList({"COPIA", "GENERICO", "HOY", "NIVEL3", "PROPIO", "SISTEMA", "USADO"}));
    const int filaSistema = filaDe(v->GRID_MODELOS, "SISTEMA");
    const auto fondo = [v](int fila) { return v->GRID_MODELOS->cellStyle(fila, 1).back.value_or(QColor(Qt::white)); };
    EXPECT_EQ(fondo(filaSistema), QColor(224, 224, 224));
    EXPECT_NE(fondo(filaDe(v->GRID_MODELOS, "GENERICO")), QColor(224, 224, 224));

    v->GRID_MODELOS->setCurrentCell(filaDe(v->GRID_MODELOS, "COPIA"), 1);
    EXPECT_FALSE(v->CB_Baja->isEnabled());
    EXPECT_FALSE(v->CB_Modificar->isEnabled());
    v->GRID_MODELOS->setCurrentCell(filaDe(v->GRID_MODELOS, "PROPIO"), 1);
    EXPECT_TRUE(v->CB_Baja->isEnabled()) << "a copy of a linked model of that code is another element";

    struct Caso {
        const char* codigo;
        int nivelUsuario;
        QList<Boton> respuestas;
        const char* ultimo;  // the last message
        bool retirado;
    };
    const Caso casos[] = {
        {"NIVEL3", 5, {Boton::Si}, "No tiene permisos para dar de baja la plantilla seleccionada.", false},
        {"SISTEMA",
         1,
         {Boton::Si},
         "El documento vinculado no se puede dar de baja porque es un documento del sistema.",
         false},
        {"USADO",
         3,
         {Boton::Si, Boton::No},
         "Existen otros proyectos que utilizan la plantilla que quiere dar de baja. ¿Continuar?",
         false},
        {"USADO",
         3,
         {Boton::Si, Boton::Si},
         "Existen otros proyectos que utilizan la plantilla que quiere dar de baja. ¿Continuar?",
         true},
        {"NIVEL3", 3, {Boton::Si}, "¿Desea dar de baja el modelo seleccionado?", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        G_Usuario.NIVEL = c.nivelUsuario;
        mensajes::limpiar();
        v->GRID_MODELOS->setCurrentCell(filaDe(v->GRID_MODELOS, c.codigo), 1);
        for (Boton b : c.respuestas)
            mensajes::responder(b);
        v->CB_Baja_Click();
        EXPECT_EQ(mensajes::textos().back(), QString::fromUtf8(c.ultimo));
        EXPECT_EQ(filaDe(v->GRID_MODELOS, c.codigo) == -1, c.retirado);
    }
    EXPECT_EQ(
        contarFilas("USU_DOCUMENTOS_FUSIONADOS", QStringLiteral("ID = %1 AND FECHA_FIN = '2222-12-31'").arg(sistema)),
        0)
        << "the fixture's system model ends later";

    // Away from the central server, each activation disables the catalogue buttons.
    G_Servidor_Activo = QStringLiteral("SERVIDOR_LOCAL");
    v->Form_Activate();
    for (QPushButton* b : {v->CB_Alta, v->CB_Baja, v->CB_Modificar, v->CB_Copiar})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

// Opened from the project tree: a document of the chosen model filed in the selected folder, of type 15
// with the linked model and the protected document; a second one of the same reference becomes a BIS
// after a notice. The viewer closes after each.
TEST_F(VentanasFusionados, AgregarAlProyecto)
{
    const int id = fusionado("INFORME");
    con().ejecuta(
        "INSERT INTO PRO_DOCUMENTOS_CARPETAS (ID, ID_PROYECTO, NOMBRE, CODIGO_GRUPO, REFERENCIA) "
        "VALUES (5, ?, 'SIN CLASIFICAR', 7, '$%&'), (6, ?, 'Informes', 7, 'I')",
        {kProyecto, kProyecto});
    MarcoConArbol marco;
    QTreeWidgetItem* carpeta = marco.arbol->addNode(QString(), "C6", "Informes");
    carpeta->setSelected(true);
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        mensajes::limpiar();
        NARO_FR_DOC_FUSIONADOS_VISOR* v = visor(true);
        EXPECT_TRUE(v->CB_Agregar->isVisible());
        EXPECT_FALSE(v->CB_Alta->isVisible());
        v->Prepara_Visor(false);  // a shown window keeps its mode
        EXPECT_TRUE(v->L_DESDE_MENU);
        v->CB_Agregar_Click();
        EXPECT_FALSE(WindowRegistry::instance().isLoaded(v));
        EXPECT_EQ(mensajes::textos(),
                  vez == 0
                      ? QStringList()
                      : QStringList{"Ya existe un documento con esta referencia, se le insertara con referencia BIS"});
    }
    Recordset rs = con().consulta(
        "SELECT TIPO, CODIGO, CATEGORIA, COD_FICHERO_1, COD_FICHERO_2, CARPETA, BIS, ID FROM "
        "PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? ORDER BY ID",
        {kProyecto});
    for (int bis : {0, 1}) {
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.Fields(0).toInt(), 15);
        EXPECT_EQ(rs.Fields(1).toInt(), id);
        EXPECT_EQ(rs.Fields(2).toInt(), 9);
        EXPECT_EQ(rs.Fields(3).toInt(), vinculadoA);
        EXPECT_EQ(rs.Fields(4).toInt(), kProtegido);
        EXPECT_EQ(rs.Fields(5).toInt(), 6);
        EXPECT_EQ(rs.Fields(6).toInt(), bis);
        EXPECT_NE(marco.arbol->node(QStringLiteral("F%1").arg(rs.Fields(7).toInt())), nullptr);
        rs.MoveNext();
    }
    EXPECT_TRUE(rs.Eof());
}

// On a real X server with a window manager at 1366x768 (VELMO_CAPTURAS set): the viewer with models and
// the editor filled with one fit the screen; a picture of each is kept in VELMO_CAPTURAS.
TEST_F(VentanasFusionados, CapturasEnPantallaReal)
{
    if (qEnvironmentVariableIsEmpty("VELMO_CAPTURAS") || QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "only on a real X server with VELMO_CAPTURAS";
    const QString carpetaCapturas = qEnvironmentVariable("VELMO_CAPTURAS");
    fusionado("INFORME ANUAL");
    fusionado("CARTA SISTEMA", 0, 5, 1);
    fusionado("PROPIO", kProyecto);
    const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
    auto captura = [&](QWidget* w, const QString& nombre) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
        EXPECT_TRUE(pantalla.contains(w->frameGeometry())) << nombre.toStdString();
        QProcess imp;
        imp.start("import", {"-window", "root", carpetaCapturas + "/" + nombre + ".png"});
        ASSERT_TRUE(imp.waitForFinished(30000));
    };
    NARO_FR_DOC_FUSIONADOS_VISOR* v = visor(false);
    captura(v, "fusionados_visor");
    v->GRID_MODELOS->setCurrentCell(filaDe(v->GRID_MODELOS, "INFORME ANUAL"), 1);
    v->CB_Modificar_Click();
    NARO_FR_DOC_FUSIONADOS_ALTAS* a = editor();
    ASSERT_NE(a, nullptr);
    captura(a, "fusionados_altas");
}

// On a fresh installation there is no protected document: opening the empty list says where they are made
// (a window and a document type that the installation has) and opens nothing; one made meanwhile is offered
// when the list is opened again, with what was typed and chosen kept, and the model is saved with it.
TEST_F(VentanasFusionados, ProtegidosVaciosDicenDondeSeHacen)
{
    con().ejecuta("DELETE FROM USU_DOCUMENTOS WHERE TIPO_DOC = 15");
    visor(false)->CB_Alta_Click();
    NARO_FR_DOC_FUSIONADOS_ALTAS* a = editor();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->CBB_DOCUMENTOS_PROTEC->rows(), 0);
    a->TB_CODIGO->setText("NUEVO");
    elige(a->CBB_VINCULADO, vinculadoA);
    mensajes::limpiar();
    a->CBB_DOCUMENTOS_PROTEC->showPopup();
    ASSERT_EQ(mensajes::textos().size(), 1);
    const QString aviso = mensajes::textos().first();
    EXPECT_TRUE(aviso.startsWith("No hay documentos protegidos dados de alta.")) << aviso.toStdString();
    EXPECT_FALSE(a->CBB_DOCUMENTOS_PROTEC->view()->isVisible());
    EXPECT_TRUE(aviso.contains("\"Gestión documentos\""));
    EXPECT_EQ(contarFilas("APP_MENUS",
                          "DESCRIPCION = 'Gestión documentos' AND FORMULARIO = "
                          "'NARO_FR_GESTION_DOCUMENTOS'"),
              1);
    EXPECT_TRUE(aviso.contains("\"DOCUMENTO PROTEGIDO\""));
    EXPECT_EQ(contarFilas("APP_TIPOS_FICHEROS", "ID = 15 AND TIPO = 'DOCUMENTO PROTEGIDO'"), 1);

    con().ejecuta(
        "INSERT INTO USU_DOCUMENTOS (ID, REFERENCIA, NOMBRE, TIPO_DOC, COD_FICHERO, DESCRIPCION) "
        "VALUES (?, 'PR1', 'Informe protegido', 15, 0, '')",
        {kProtegido});
    mensajes::limpiar();
    a->CBB_DOCUMENTOS_PROTEC->showPopup();
    EXPECT_TRUE(mensajes::textos().isEmpty());
    a->CBB_DOCUMENTOS_PROTEC->hidePopup();
    elige(a->CBB_DOCUMENTOS_PROTEC, kProtegido);
    EXPECT_EQ(a->TB_CODIGO->text(), "NUEVO");
    EXPECT_EQ(a->LB_REF->text(), "BV");
    a->CB_GRABAR_Click();
    EXPECT_EQ(contarFilas("USU_DOCUMENTOS_FUSIONADOS", QStringLiteral("CODIGO = 'NUEVO' AND ID_DOCUMENTO_DONEEX = %1 "
                                                                      "AND ID_DOCUMENTO_VINCULADO = %2")
                                                           .arg(kProtegido)
                                                           .arg(vinculadoA)),
              1);
}

namespace {

// Every field of the card is the user's work: the data file's name typed, the linked document chosen from its
// list. Leaving the card with any of them unsaved asks first, Cancel by default, and Cancel keeps it as typed.
TEST_F(VentanasFusionados, CadaCampoPreguntaAlSalir)
{
    const std::pair<const char*, std::function<void(NARO_FR_DOC_FUSIONADOS_ALTAS*)>> ediciones[] = {
        {"fichero de datos", [](auto* a) { QTest::keyClicks(a->TB_FICHERO_DATOS, "datos"); }},
        {"documento vinculado",
         [](auto* a) {
             a->CBB_VINCULADO->setFocus();
             QTest::keyClick(a->CBB_VINCULADO, Qt::Key_End);
         }},
    };
    for (const auto& [que, edita] : ediciones) {
        SCOPED_TRACE(que);
        QPointer<NARO_FR_DOC_FUSIONADOS_ALTAS> a = static_cast<NARO_FR_DOC_FUSIONADOS_ALTAS*>(
            WindowRegistry::instance().create("NARO_FR_DOC_FUSIONADOS_ALTAS"));
        ASSERT_TRUE(a->Abrir(false, 0, {}));
        a->show();
        edita(a);
        const QString fichero = a->TB_FICHERO_DATOS->text();
        const int vinculado = a->CBB_VINCULADO->currentIndex();
        ASSERT_TRUE(!fichero.isEmpty() || vinculado >= 0);
        mensajes::limpiar();
        EXPECT_FALSE(a->Cerrar_Ventana_Pregunta());  // unanswered: the question's default
        ASSERT_EQ(mensajes::mostrados().size(), 1);
        EXPECT_EQ(mensajes::mostrados().constFirst().porDefecto, Boton::Cancelar);
        ASSERT_TRUE(a && WindowRegistry::instance().isLoaded(a));
        EXPECT_EQ(a->TB_FICHERO_DATOS->text(), fichero);
        EXPECT_EQ(a->CBB_VINCULADO->currentIndex(), vinculado);
        mensajes::responder(Boton::No);
        EXPECT_TRUE(a->close());
    }
}

// "Nuevo" over a typed card asks first, No by default, and No keeps what was typed. A change of a merged model
// another administrator saved since the card read it is refused naming him, each on his own account: his save
// stays, and the card stays open with what was typed, still unsaved.
TEST_F(VentanasFusionados, NuevoPreguntaYOtroUsuarioNoSePisa)
{
    auto* alta = abreFicha<NARO_FR_DOC_FUSIONADOS_ALTAS>("NARO_FR_DOC_FUSIONADOS_ALTAS");
    ASSERT_NE(alta, nullptr);
    nuevoSobreLoTecleado(alta, alta->TB_FICHERO_DATOS, "datos tecleados");

    const int id = fusionado("COMPARTIDO");
    Conexion ana = administradores_prueba::alta(953, "PRUFANA", "Ana");
    Conexion eva = administradores_prueba::alta(954, "PRUFEVA", "Eva");
    const administradores_prueba::EnSesion sesionDeAna(ana, 953, 954);  // the windows are Ana's
    auto* ficha = abreFicha<NARO_FR_DOC_FUSIONADOS_ALTAS>("NARO_FR_DOC_FUSIONADOS_ALTAS", true, id);
    ASSERT_NE(ficha, nullptr);
    ASSERT_EQ(ficha->TB_DESCRIPCION_CORTA->text(), "Corta COMPARTIDO");

    // Eva, on her own account, changes the model's short description.
    eva.ejecuta("UPDATE USU_DOCUMENTOS_FUSIONADOS SET DESCRIPCION_CORTA = 'Corta de Eva' WHERE ID = ?", {id});
    anaGrabaTrasEva(ficha, "USU_DOCUMENTOS_FUSIONADOS", id, "El usuario Eva Prueba (PRUFEVA)");
}

}  // namespace
