#include "support/db/base_prueba.h"

#include "core/ajustes_controles.h"
#include "core/catalogo_columnas.h"
#include "core/interfaces/tareas.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/sesion.h"
#include "core/ui/combos.h"
#include "core/ui/ventana.h"
#include "core/usuario.h"
#include "datos_menu.h"
#include "mainwin/NARO_FR_MENU.h"
#include "mainwin/globales_menu.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

void registrarVentanas_mainwin();

namespace {

// An edit window of the tests: records the menu parameter it found while loading.
class PruebaEdicion : public Ventana {
public:
    PruebaEdicion()
    {
        leido = G_Parametros_Menu;
        ++creadas;
    }
    QString leido;
    static inline int creadas = 0;
};

QStringList filas(const MultiColumnCombo* combo, int columna)
{
    QStringList out;
    for (int r = 0; r < combo->rows(); ++r)
        out << combo->cell(r, columna);
    return out;
}

QStringList botones(const NARO_FR_MENU& w)
{
    QStringList out;
    for (int i = 1; i <= w.Num_Menus_Nivel_1; ++i)
        out << w.CB_MENU[i]->text();
    return out;
}

class VentanaMenu : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        datos_menu::crear(con());
        con().ejecuta("DELETE FROM USU_USUARIOS_PARAMETROS WHERE ID_USUARIO IN (1, 2)");
        con().ejecuta("DELETE FROM USU_USUARIO_MENU_PROYECTO WHERE ID_USUARIO IN (1, 2)");
        registrarVentanas_mainwin();
        WindowRegistry::instance().registerWindow("PRUEBA_EDICION", [] { return new PruebaEdicion; });
        WindowRegistry::instance().registerWindow("PRUEBA_VISOR", [] { return new QWidget; });
        PruebaEdicion::creadas = 0;
        G_Usuario = {};
        G_Usuario.ID = QString::number(datos_menu::kUsuario);
        G_Usuario.CODIGO = "RESTRINGIDO";
        G_Usuario.Descripcion_Perfil = "AUDITOR";
        G_Conexion_Actual = "Local";
    }
    void TearDown() override
    {
        menu_.reset();
        if (!G_Conexion.abierta())
            G_Conexion.abrir(parametrosServidor(nombreBase()));
        datos_menu::borrar(con());
        con().ejecuta("DELETE FROM USU_USUARIOS_PARAMETROS WHERE ID_USUARIO IN (1, 2)");
        con().ejecuta("DELETE FROM USU_USUARIO_MENU_PROYECTO WHERE ID_USUARIO IN (1, 2)");
        Limpia_Variable_G_Proyecto();
        BaseDePrueba::TearDown();
    }
    NARO_FR_MENU& abrir()
    {
        menu_ = std::make_unique<NARO_FR_MENU>();
        menu_->resize(1280, 800);
        menu_->MDIForm_Load();
        return *menu_;
    }
    static void pulsa(NARO_FR_MENU& w, const QString& clave)
    {
        QTreeWidgetItem* nodo = w.Arbol_Menu[1]->node(clave);
        ASSERT_NE(nodo, nullptr) << clave.toStdString();
        emit w.Arbol_Menu[1]->itemClicked(nodo, 0);
    }

    std::unique_ptr<NARO_FR_MENU> menu_;
};

TEST_F(VentanaMenu, UsuarioRestringidoConDerechosDeUsuarioYDeProyecto)
{
    NARO_FR_MENU& w = abrir();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();
    // The project comes from his project menu rights; the other project is not his.
    EXPECT_EQ(G_Proyecto.ID, "9001");
    EXPECT_EQ(filas(w.CBB_PROYECTOS, 0), QStringList({"9001"}));
    // Shown by description and code; the internal number is only the combo's key.
    EXPECT_EQ(w.CBB_PROYECTOS->currentText(), "Proyecto del usuario    (P9001)");
    EXPECT_EQ(w.CB_FECHA_CIERRE->text(), "31/12/2025");
    EXPECT_EQ(contarFilas("USU_USUARIOS_PARAMETROS", "ID_USUARIO = 901 AND VALOR = '9001'"), 1);
    EXPECT_EQ(w.CB_USUARIO->text(), "RESTRINGIDO");
    EXPECT_EQ(w.CB_BBDD->text(), "Local");
    EXPECT_EQ(NARO_FR_MENU::colorSegundo(w.CB_BBDD), QColor(255, 128, 0));
    // The shipped parameters make a new installation's database the central server; the bar names the
    // database by that role, never by the server's name for it.
    EXPECT_EQ(w.TB_TIPO_BASE_DATOS->text(), "SC");
    EXPECT_EQ(w.CB_NOMBRE_BD->text(), "Base central");
    EXPECT_TRUE(w.CB_NOMBRE_BD->toolTip().endsWith(nombreBase()));
    EXPECT_TRUE(w.CB_CLAVE->isEnabled());

    // Type 1 granted both ways is listed once; 101 granted both ways is one button.
    EXPECT_EQ(filas(w.CBB_TIPOS_MENU, 0), QStringList({"1", "2"}));
    EXPECT_EQ(botones(w), QStringList({"Proyectos", "Tareas"}));
    EXPECT_EQ(w.LST_ID_MENU_N_1->count(), 3);

    w.CB_MENU_Click(1);
    Tree* arbol = w.Arbol_Menu[1];
    EXPECT_EQ(arbol->nodeCount(), 7);
    ASSERT_NE(arbol->node("1000000"), nullptr);
    EXPECT_EQ(Tree::key(arbol->node("1000000")->parent()), "10000");
    EXPECT_EQ(arbol->node("1000001"), nullptr);
    EXPECT_FALSE(arbol->isHidden());
    EXPECT_EQ(w.Menu_Abierto, 1);

    // Another type: the project's own type 2 and its button.
    Pon_Valor_Combo(w.CBB_TIPOS_MENU, "2");
    w.Carga_Menu_Tipo();
    EXPECT_EQ(botones(w), QStringList({"Datos contables"}));
    w.CB_MENU_Click(1);
    EXPECT_EQ(w.Arbol_Menu[1]->nodeCount(), 2);
}

TEST_F(VentanaMenu, AdministradorSinTiposRepetidosAlCambiarDeProyecto)
{
    G_Usuario.ID = "1";
    G_Usuario.CODIGO = "Admin";
    con().ejecuta(
        "INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_PROYECTO, ID_MENU) VALUES"
        " (1, 9001, 5), (1, 9001, 500), (1, 9002, 5)");
    NARO_FR_MENU& w = abrir();
    EXPECT_TRUE(mensajes::textos().isEmpty()) << mensajes::textos().join("|").toStdString();
    EXPECT_EQ(filas(w.CBB_PROYECTOS, 0), QStringList({"9001", "9002"}));
    EXPECT_EQ(filas(w.CBB_TIPOS_MENU, 0), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(botones(w), QStringList({"Proyectos", "Tareas", "Riesgos y controles"}));

    Pon_Valor_Combo(w.CBB_PROYECTOS, "9002");
    w.CBB_PROYECTOS_Click();
    Pon_Valor_Combo(w.CBB_PROYECTOS, "9001");
    w.CBB_PROYECTOS_Click();
    w.CB_CLIENTE_Click();
    w.CB_CLIENTE_Click();
    EXPECT_EQ(filas(w.CBB_TIPOS_MENU, 0), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(G_Proyecto.ID, "9001");

    // The special type opens its first button by itself; the projects combo is locked while it shows.
    Pon_Valor_Combo(w.CBB_TIPOS_MENU, "5");
    w.Carga_Menu_Tipo();
    EXPECT_EQ(botones(w), QStringList({"Documentos del proyecto", "Consultas de documentos"}));
    EXPECT_EQ(w.Menu_Abierto, 1);
    EXPECT_TRUE(w.BN_NUMEROS->isChecked());
    EXPECT_FALSE(w.CBB_PROYECTOS->isEnabled());
    EXPECT_FALSE(w.FR_EXPANSOR_NIVELES->isHidden());

    // Back on an ordinary type the project can be chosen again, before any of its buttons is pressed.
    Pon_Valor_Combo(w.CBB_TIPOS_MENU, "1");
    w.Carga_Menu_Tipo();
    EXPECT_TRUE(w.CBB_PROYECTOS->isEnabled());
    EXPECT_TRUE(w.CBB_CLIENTES->isEnabled());
}

// On a laptop's local copy no password can be changed: the central server owns the accounts.
TEST_F(VentanaMenu, ServidorLocalNoCambiaClaves)
{
    con().ejecuta("UPDATE VELMO_PARAMETROS SET VALOR = 'SERVIDOR_LOCAL' WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'");
    NARO_FR_MENU& w = abrir();
    con().ejecuta("UPDATE VELMO_PARAMETROS SET VALOR = 'SERVIDOR_CENTRAL' WHERE PROPIEDAD = 'TIPO_BASE_DE_DATOS'");
    EXPECT_EQ(w.TB_TIPO_BASE_DATOS->text(), "SL");
    EXPECT_FALSE(w.CB_CLAVE->isEnabled());
}

// A project that grants no menu type is an error only where the installation has entries granted per
// project: the shipped menus are all general, and opening any project must not report a failure.
TEST_F(VentanaMenu, ProyectoSinTiposPropiosSoloEsErrorSiLaInstalacionLosTiene)
{
    con().ejecuta("DELETE FROM USU_USUARIO_MENU_PROYECTO WHERE ID_USUARIO = 901 AND ID_MENU IN (1, 2)");
    const Recordset otras = con().consulta("SELECT CODIGO FROM APP_MENUS WHERE PROYECTO = 1 AND CODIGO <> 10004");
    ASSERT_EQ(otras.RecordCount(), 0) << "the shipped menus hold entries granted per project";
    for (const bool hay : {true, false}) {
        SCOPED_TRACE(hay);
        con().ejecuta("UPDATE APP_MENUS SET PROYECTO = ? WHERE CODIGO = 10004", {hay ? 1 : 0});
        mensajes::limpiar();
        abrir();
        EXPECT_EQ(G_Proyecto.ID, "9001");
        EXPECT_EQ(mensajes::textos().contains("Error en la carga de menu de proyecto"), hay)
            << mensajes::textos().join("|").toStdString();
    }
}

TEST_F(VentanaMenu, ProyectoDeUltimaVezSinDerechosNoSeReabre)
{
    con().ejecuta(
        "INSERT INTO USU_USUARIOS_PARAMETROS (ID_USUARIO, PARAMETRO, VALOR) VALUES (901, 'ULTIMO_PROYECTO', '9002')");
    abrir();
    EXPECT_EQ(G_Proyecto.ID, "9001");
    EXPECT_EQ(contarFilas("USU_USUARIOS_PARAMETROS", "ID_USUARIO = 901 AND VALOR = '9001'"), 1);
}

TEST_F(VentanaMenu, SinNingunMenuElProgramaTermina)
{
    G_Usuario.ID = "903";
    menu_ = std::make_unique<NARO_FR_MENU>();
    EXPECT_THROW(menu_->MDIForm_Load(), FinDelPrograma);
    const QStringList t = mensajes::textos();
    ASSERT_EQ(t.size(), 3) << t.join("|").toStdString();
    EXPECT_TRUE(t[0].contains("No tiene proyectos asignados."));
    EXPECT_EQ(t[1], "Error en la carga de menus de usuario");
    EXPECT_TRUE(t[2].contains("La aplicación no puede continuar."));
}

TEST_F(VentanaMenu, DespachoAbreUnaVezYTraeAlFrente)
{
    NARO_FR_MENU& w = abrir();
    w.CB_MENU_Click(1);
    WindowRegistry& r = WindowRegistry::instance();

    pulsa(w, "10005");
    QPointer<QWidget> edicion = r.findLoaded("PRUEBA_EDICION");
    ASSERT_TRUE(edicion);
    EXPECT_EQ(static_cast<PruebaEdicion*>(edicion.data())->leido, "SELECT * FROM USU_CLIENTES");
    EXPECT_EQ(G_Parametros_Menu, "SELECT * FROM USU_CLIENTES");
    EXPECT_EQ(w.Arbol_Menu[1]->node("10005")->background(0).color(), QColor(186, 212, 229));

    pulsa(w, "1000000");  // an entry without a window: only the highlight moves
    EXPECT_EQ(w.Arbol_Menu[1]->node("10005")->background(0).style(), Qt::NoBrush);
    pulsa(w, "10005");
    EXPECT_EQ(PruebaEdicion::creadas, 1);
    EXPECT_EQ(r.findAllLoaded("PRUEBA_EDICION").size(), 1);
    ASSERT_NE(w.MDI->activeSubWindow(), nullptr);
    EXPECT_EQ(w.MDI->activeSubWindow()->widget(), edicion.data());

    // An entry with no window leaves the parameter as it was.
    pulsa(w, "10008");
    EXPECT_EQ(G_Parametros_Menu, "SELECT * FROM USU_CLIENTES");

    // Another window: the edit window has nothing unsaved and closes; the viewer opens.
    pulsa(w, "10007");
    EXPECT_FALSE(WindowRegistry::instance().isLoaded(edicion));
    QPointer<QWidget> visor = r.findLoaded("PRUEBA_VISOR");
    ASSERT_TRUE(visor);
    EXPECT_EQ(G_Parametros_Menu, "LIBRE");
    EXPECT_TRUE(mensajes::textos().isEmpty());

    // A viewer keeps no changes: it stays open and does not stop the next opening.
    pulsa(w, "10005");
    EXPECT_TRUE(WindowRegistry::instance().isLoaded(visor));
    EXPECT_TRUE(r.findLoaded("PRUEBA_EDICION"));
}

TEST_F(VentanaMenu, CambiosSinGrabarDetienenElDespacho)
{
    NARO_FR_MENU& w = abrir();
    w.CB_MENU_Click(1);
    WindowRegistry& r = WindowRegistry::instance();
    pulsa(w, "10005");
    QPointer<QWidget> edicion = r.findLoaded("PRUEBA_EDICION");
    ASSERT_TRUE(edicion);
    static_cast<PruebaEdicion*>(edicion.data())->VPF_SEMAFORO = "$TX_NOMBRE$#";

    mensajes::responder(Boton::No);
    pulsa(w, "10007");
    EXPECT_EQ(mensajes::textos(), QStringList({kPreguntaCerrarSinGrabar}));
    EXPECT_TRUE(WindowRegistry::instance().isLoaded(edicion));
    EXPECT_FALSE(r.findLoaded("PRUEBA_VISOR"));
    EXPECT_EQ(G_Parametros_Menu, "LIBRE");  // written before the closing pass

    // Yes closes the window and the chosen one opens at once.
    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    pulsa(w, "10007");
    EXPECT_EQ(mensajes::textos(), QStringList({kPreguntaCerrarSinGrabar}));
    EXPECT_FALSE(WindowRegistry::instance().isLoaded(edicion));
    EXPECT_TRUE(r.findLoaded("PRUEBA_VISOR"));
}

// Changing project, by the projects combo or by the client filter, closes the other windows through their
// own close: a window that keeps unsaved changes and stays open keeps the previous project.
TEST_F(VentanaMenu, CambioDeProyectoConVentanasAbiertas)
{
    con().ejecuta("INSERT INTO USU_CLIENTES (ID, CODIGO, TIPO, RAZON_SOCIAL) VALUES (9601, 'Z1', 'S', 'Cliente Z')");
    con().ejecuta(
        "INSERT INTO USU_PROYECTOS (ID, CODIGO, DESCRIPCION, CLIENTE, USUARIOS_PERMITIDOS)"
        " VALUES (9003, 'P9003', 'Otro proyecto', 9601, '901')");
    NARO_FR_MENU& w = abrir();
    ASSERT_EQ(filas(w.CBB_PROYECTOS, 0), QStringList({"9001", "9003"}));
    EXPECT_EQ(filas(w.CBB_CLIENTES, 2), QStringList({"Todos los clientes", "Cliente Z"}));
    w.CB_MENU_Click(1);
    pulsa(w, "10005");
    auto* edicion = static_cast<PruebaEdicion*>(WindowRegistry::instance().findLoaded("PRUEBA_EDICION"));
    ASSERT_NE(edicion, nullptr);
    edicion->VPF_SEMAFORO = "$TX_NOMBRE$#";

    const QString pregunta =
        "Tiene ventanas abiertas del proyecto anterior.\r\n\r\nLa aplicación intetará cerrarlas "
        "antes de cambiar de proyecto.¿Desea continuar con el cambio de proyecto?";
    mensajes::responder(Boton::No);
    Pon_Valor_Combo(w.CBB_PROYECTOS, "9003");
    w.CBB_PROYECTOS_Click();
    EXPECT_EQ(mensajes::textos(), QStringList({pregunta}));
    EXPECT_EQ(G_Proyecto.ID, "9001");
    EXPECT_EQ(w.CBB_PROYECTOS->value(), "9001");

    mensajes::limpiar();
    mensajes::responder(Boton::Si);
    mensajes::responder(Boton::No);  // the edit window's own question
    Pon_Valor_Combo(w.CBB_PROYECTOS, "9003");
    w.CBB_PROYECTOS_Click();
    EXPECT_EQ(mensajes::textos(), QStringList({pregunta, kPreguntaCerrarSinGrabar}));
    EXPECT_EQ(G_Proyecto.ID, "9001");
    EXPECT_TRUE(WindowRegistry::instance().isLoaded(edicion));

    mensajes::limpiar();
    mensajes::responder(Boton::No);
    Pon_Valor_Combo(w.CBB_CLIENTES, "9601");
    w.CBB_CLIENTES_Click();
    EXPECT_EQ(w.CBB_CLIENTES->value(), "-1");
    EXPECT_EQ(filas(w.CBB_PROYECTOS, 0), QStringList({"9001", "9003"}));
    EXPECT_EQ(G_Proyecto.ID, "9001");

    edicion->VPF_SEMAFORO.clear();
    Pon_Valor_Combo(w.CBB_CLIENTES, "9601");
    w.CBB_CLIENTES_Click();
    EXPECT_FALSE(WindowRegistry::instance().isLoaded(edicion));
    EXPECT_EQ(filas(w.CBB_PROYECTOS, 0), QStringList({"9003"}));
    EXPECT_EQ(G_Proyecto.ID, "9003");
    EXPECT_EQ(w.CB_CLIENTE->text(), "Cliente Z");
    EXPECT_EQ(contarFilas("USU_USUARIOS_PARAMETROS", "ID_USUARIO = 901 AND VALOR = '9003'"), 1);
}

TEST_F(VentanaMenu, VentanaDesconocida)
{
    NARO_FR_MENU& w = abrir();
    w.CB_MENU_Click(1);
    pulsa(w, "10005");
    QPointer<QWidget> edicion = WindowRegistry::instance().findLoaded("PRUEBA_EDICION");
    const auto cargadas = WindowRegistry::instance().loadedWindows().size();
    pulsa(w, "10006");
    ASSERT_EQ(mensajes::mostrados().size(), 1);
    EXPECT_EQ(mensajes::mostrados()[0].texto,
              "La función «Ventana inexistente» no está disponible en esta versión de VELMO.");
    EXPECT_FALSE(WindowRegistry::instance().isLoaded(edicion));  // the closing pass ran before the name was looked up
    EXPECT_EQ(WindowRegistry::instance().loadedWindows().size(), cargadas - 1);
}

// The project and client lists: internal columns hidden, every shown column as wide as its longest
// text and its header.
TEST_F(VentanaMenu, ListasDeProyectosYClientesSeLeenEnteras)
{
    NARO_FR_MENU& w = abrir();
    auto* proyectos = qobject_cast<QTableView*>(w.CBB_PROYECTOS->view());
    ASSERT_NE(proyectos, nullptr);
    EXPECT_TRUE(proyectos->isColumnHidden(0));
    EXPECT_TRUE(proyectos->isColumnHidden(4));
    for (MultiColumnCombo* combo : {w.CBB_PROYECTOS, w.CBB_CLIENTES}) {
        SCOPED_TRACE(combo->objectName().toStdString());
        auto* vista = qobject_cast<QTableView*>(combo->view());
        ASSERT_GT(combo->rows(), 0);
        for (int c = 0; c < combo->columns(); ++c) {
            if (vista->isColumnHidden(c))
                continue;
            const QString cabecera = combo->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(vista->columnWidth(c), vista->horizontalHeader()->fontMetrics().horizontalAdvance(cabecera))
                << cabecera.toStdString();
            for (int r = 0; r < combo->rows(); ++r)
                EXPECT_GE(vista->columnWidth(c), vista->fontMetrics().horizontalAdvance(combo->cell(r, c)))
                    << combo->cell(r, c).toStdString();
        }
    }
}

TEST_F(VentanaMenu, SenalesDeTareasYPanelDelMenu)
{
    con().ejecuta("DELETE FROM PRO_TAREAS WHERE PROYECTO = 9001");
    con().ejecuta("INSERT INTO PRO_TAREAS (PROYECTO, ID, ASIGNADA_A) VALUES (9001, 'TAR_1', '901')");
    NARO_FR_MENU& w = abrir();
    con().ejecuta("DELETE FROM PRO_TAREAS WHERE PROYECTO = 9001");
    EXPECT_EQ(w.CBB_PROYECTOS->property("BackColor").value<QColor>(), QColor(247, 144, 48));
    EXPECT_EQ(NARO_FR_MENU::colorSegundo(w.CB_USUARIO), QColor(255, 128, 0));
    // The project's name stays readable on the orange while the list cannot be changed: dark text drawn.
    w.CBB_PROYECTOS->setEnabled(false);
    const QImage lista = w.CBB_PROYECTOS->grab().toImage();
    int oscuros = 0;
    for (int y = 0; y < lista.height(); ++y)
        for (int x = 0; x < lista.width() - 30; ++x)  // the arrow aside
            oscuros += qGray(lista.pixel(x, y)) < 100;
    EXPECT_GT(oscuros, 20);
    w.CBB_PROYECTOS->setEnabled(true);
    w.Comprobar_Tareas();
    EXPECT_EQ(w.CBB_PROYECTOS->property("BackColor").value<QColor>(), QColor(186, 212, 229));
    EXPECT_EQ(NARO_FR_MENU::colorSegundo(w.CB_USUARIO), QColor(77, 163, 250));

    // The panel hides, shows and toggles, keeping its width.
    w.show();
    w.Ocultar_Mostrar_Menu(false, false);
    EXPECT_TRUE(w.Menu_Oculto);
    EXPECT_TRUE(w.PIC_PRINCIPAL->isHidden());
    w.Ocultar_Mostrar_Menu(true, true);
    EXPECT_FALSE(w.Menu_Oculto);
    EXPECT_FALSE(w.PIC_PRINCIPAL->isHidden());
    EXPECT_EQ(G_Ancho_Menu, kAnchoMenuInicial);
    w.hide();
}

// The task window as the frame hands it a new task.
class TareaDePrueba : public QWidget, public AperturaTarea {
public:
    void Abrir_Tarea(const ContextoTarea& t) override { tarea = t; }
    ContextoTarea tarea;
};

// Two new tasks in the same second still get different identifiers.
TEST_F(VentanaMenu, TareasNuevasConIdentificadoresDistintos)
{
    WindowRegistry::instance().registerWindow("NARO_FR_TAREAS", [] { return new TareaDePrueba; });
    NARO_FR_MENU& w = abrir();
    w.CB_TAREAS_Click();
    auto* tareas = static_cast<TareaDePrueba*>(WindowRegistry::instance().findLoaded("NARO_FR_TAREAS"));
    ASSERT_NE(tareas, nullptr);
    const ContextoTarea primera = tareas->tarea;
    w.CB_PUNTOS_Click();
    const ContextoTarea segunda = tareas->tarea;
    EXPECT_TRUE(primera.idTarea.startsWith("TAR_"));
    EXPECT_EQ(primera.programa, "MENU");
    EXPECT_TRUE(primera.nueva);
    EXPECT_EQ(segunda.tipo, "PTO");
    w.CB_TAREAS_Click();
    EXPECT_NE(tareas->tarea.idTarea.mid(4), segunda.idTarea.mid(4));
}

// The accounting drop-down offers only the windows the user's menu rights reach, and only with a project
// open; the new-task buttons need a project too.
TEST_F(VentanaMenu, BarraSegunDerechosYProyecto)
{
    NARO_FR_MENU& w = abrir();
    w.BN_NUMEROS_MenuItemClicked(5);  // NARO_FR_IMPORTADOR: not granted to him
    EXPECT_TRUE(mensajes::textos().isEmpty());
    w.BN_NUMEROS_MenuItemClicked(3);  // NARO_FR_VISOR: granted in the project, asked for by name
    EXPECT_EQ(mensajes::textos(),
              QStringList({"La función «Visor contable» no está disponible en esta versión de VELMO."}));

    // Without a project they open nothing, and say why.
    mensajes::limpiar();
    G_Proyecto.ID = "0";
    const QString sinProyecto = "No hay ningún proyecto abierto. Elija un proyecto en la lista de proyectos.";
    w.BN_NUMEROS_MenuItemClicked(3);  // the viewer is his only inside the project: not offered at all
    w.CB_TAREAS_Click();
    w.CB_PUNTOS_Click();
    EXPECT_EQ(mensajes::textos(), QStringList({sinProyecto, sinProyecto}));
    EXPECT_FALSE(WindowRegistry::instance().findLoaded("NARO_FR_TAREAS"));
    mensajes::limpiar();
    w.CB_VARIOS_MenuItemClicked(13);
    ASSERT_EQ(mensajes::textos().size(), 1);
    EXPECT_TRUE(mensajes::textos()[0].endsWith("no está disponible en esta versión de VELMO."));
}

// A window opens in the frame at its own size: the size it gave itself, or what its layout asks for, and
// never below the minimum it set itself (its right-hand fields would be cut off); one larger than the
// frame's area is cut to the area and lies inside it.
TEST_F(VentanaMenu, VentanaDelMarcoConSuPropioTamano)
{
    struct Caso {
        const char* nombre;
        QSize pedido;
        int letras;  // of the caption of a layout with a table under it; 0: no layout
        QSize minimo = {};
    };
    const Caso casos[] = {{"con tamaño propio", {700, 450}, 0},
                          {"solo con layout", {}, 80},
                          {"con su mínimo, mayor que su layout", {}, 4, {520, 300}},
                          {"mayor que el área", {5000, 4000}, 0}};
    NARO_FR_MENU& w = abrir();
    w.show();
    w.CB_MENU_Click(1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QSize esperado;
        WindowRegistry::instance().registerWindow("PRUEBA_VISOR", [&c, &esperado] {
            auto* v = new QWidget;
            if (c.letras > 0) {
                auto* l = new QVBoxLayout(v);
                auto* etiqueta = new QLabel(QString(c.letras, QLatin1Char('x')), v);
                l->addWidget(etiqueta);
                l->addWidget(new QTableView(v));
            }
            if (c.minimo.isValid())
                v->setMinimumSize(c.minimo);
            if (c.pedido.isValid())
                v->resize(c.pedido);
            esperado = c.pedido.isValid() ? c.pedido : v->sizeHint().expandedTo(c.minimo);
            return v;
        });
        for (QWidget* abierta : WindowRegistry::instance().findAllLoaded("PRUEBA_VISOR"))
            WindowRegistry::instance().unload(abierta);
        pulsa(w, "10007");
        QWidget* v = WindowRegistry::instance().findLoaded("PRUEBA_VISOR");
        ASSERT_NE(v, nullptr);
        auto* marco = qobject_cast<QMdiSubWindow*>(v->parentWidget());
        ASSERT_NE(marco, nullptr);
        const QRect area = w.MDI->viewport()->rect();
        EXPECT_TRUE(area.contains(marco->geometry())) << marco->geometry().width() << "x" << marco->geometry().height();
        EXPECT_TRUE(marco->rect().contains(v->geometry())) << marco->width() << " " << v->width();
        EXPECT_EQ(v->size(), esperado.boundedTo(area.size() - (marco->size() - v->size())));
    }
    // The menu panel widens to a menu's longest entry: the window left open, as wide as the area, stays
    // inside the narrower area, its right edge and buttons not pushed off the screen.
    QWidget* v = WindowRegistry::instance().findLoaded("PRUEBA_VISOR");
    ASSERT_NE(v, nullptr);
    const int panel = w.SPL_MENU->sizes().value(0);
    w.SPL_MENU->setSizes({panel + 120, qMax(1, w.SPL_MENU->width() - panel - 120)});
    QApplication::processEvents();
    EXPECT_TRUE(w.MDI->viewport()->rect().contains(v->parentWidget()->geometry()))
        << v->parentWidget()->geometry().right() << " > " << w.MDI->viewport()->rect().right();
}

// A stored control setting of the "NORMAL" mode reaches the controls of a window opened from the menu;
// with no settings the window stays as it was built.
TEST_F(VentanaMenu, AjustesDeControlesAlAbrirVentana)
{
    struct Caso {
        const char* nombre;
        QList<AjusteControl> ajustes;
        int maximo;
        QStringList avisos;
    };
    const Caso casos[] = {
        {"sin ajustes", {}, 32767, {}},
        {"longitud de los campos", {{kAjusteTextBox, kModoNormal, "maxLength", 12}}, 12, {}},
        {"otro modo no se aplica", {{kAjusteTextBox, "CONSULTA", "maxLength", 12}}, 32767, {}},
        {"propiedad que no existe",
         {{kAjusteTextBox, kModoNormal, "noExiste", 1}},
         32767,
         {"Error ajustando control de pantalla: TB_PRUEBA", "Error configurando objetos en pantalla."}},
    };
    NARO_FR_MENU& w = abrir();
    w.CB_MENU_Click(1);
    WindowRegistry::instance().registerWindow("PRUEBA_VISOR", [] {
        auto* v = new QWidget;
        auto* e = new QLineEdit(v);
        e->setObjectName("TB_PRUEBA");
        return v;
    });
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        G_Ajustes_Controles = c.ajustes;
        mensajes::limpiar();
        for (QWidget* abierta : WindowRegistry::instance().findAllLoaded("PRUEBA_VISOR"))
            WindowRegistry::instance().unload(abierta);
        for (int i = 0; i < c.avisos.size(); ++i)
            mensajes::responder(Boton::Aceptar);
        pulsa(w, "10007");
        QWidget* v = WindowRegistry::instance().findLoaded("PRUEBA_VISOR");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->findChild<QLineEdit*>("TB_PRUEBA")->maxLength(), c.maximo);
        EXPECT_EQ(mensajes::textos(), c.avisos);
    }
    G_Ajustes_Controles.clear();
}

}  // namespace
