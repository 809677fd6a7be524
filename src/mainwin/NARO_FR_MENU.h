#pragma once
// The program's frame: the top bar with the project choice, the toolbar and the session indicators,
// the menu panel (menu types, the level-1 buttons and the tree of the open button) and the area in which
// the other windows open. Closing it ends the program.
//
// Other areas reach it through the window registry ("NARO_FR_MENU"): its public variables are properties,
// and what they ask of it after changing projects or documents is its VentanaPrincipal.
#include "core/interfaces/entrega.h"
#include "core/interfaces/referencias_pendientes.h"
#include "core/interfaces/ventana_principal.h"
#include "mainwin/arbol_proyecto.h"
#include "mainwin/ficheros_proyecto.h"
#include "mainwin/menus.h"

#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class MultiColumnCombo;
class QAbstractButton;
class QFrame;
class QLabel;
class QAction;
class QListWidget;
class QMenu;
class QUrl;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class Tree;

class NARO_FR_MENU : public QMainWindow, public VentanaPrincipal, public ObservadorReferencias {
    Q_OBJECT
    Q_PROPERTY(QString VPF_SEMAFORO MEMBER VPF_SEMAFORO)
    Q_PROPERTY(int ID_Cod_Fichero MEMBER ID_Cod_Fichero)
    Q_PROPERTY(QString Tipo MEMBER Tipo)
    Q_PROPERTY(bool Cambiar_Clave MEMBER Cambiar_Clave)
public:
    explicit NARO_FR_MENU(QWidget* parent = nullptr);
    ~NARO_FR_MENU() override;

    QString VPF_SEMAFORO;  // never set: the frame has nothing unsaved
    int ID_Cod_Fichero = 0;
    QString Tipo;
    bool Cambiar_Clave = false;

    // The start-up steps; run by the first show unless called before.
    void MDIForm_Load();

    Q_INVOKABLE void Carga_Menu_Tipo();
    void Carga_Proyecto_Completo(int Proyecto_Activo) override;
    void Carga_Proyectos_Usuario(int Proyecto_Actual) override;
    Q_INVOKABLE void Ocultar_Mostrar_Menu(bool Forzar_Ocultar, bool Forzar_Mostrar);
    void Recarga_Menu() override;
    void Muestra_Menu_Tipo(int tipo, int nivel) override;
    void Cargar_Sistema_Referencia(Tree* arbol, int Sistema, const QString& Proyecto) override;
    Q_INVOKABLE void Comprobar_Tareas() override;
    // What other areas reach of the frame (VentanaPrincipal, NARO_FR_MENU_principal.cpp).
    Tree* arbolProyecto() override;
    int altoCabecera() const override;
    int ficheroElegido() const override;
    bool cambiarClave() const override;
    void ponCambiarClave(bool valor) override;
    void muestraAviso(const QString& texto) override;
    void ocultaAviso() override;
    void muestraDatosProyecto(const QString& fechaCierre, const QString& cliente) override;
    QString proyectoElegido() const override;
    void quitaProyecto(const QString& id) override;
    QWidget* superficie() override;
    void bloqueaEleccionProyecto(bool bloquear) override;
    void activaCambioClave(bool activo) override;

    // The pending cross-reference on CB_REF1/CB_REF2 and LB_MENSAJE_SISTEMA (NARO_FR_MENU_referencias.cpp).
    void estadoCambiado(const EstadoReferencia& estado) override;
    void referenciaAsignada(const QString& segunda) override;
    void abrirEditorRtf() override;
    Q_INVOKABLE void NIVEL_Click(int Index);

    // Events, public so that the toolbar's and the tests' clicks reach the same code.
    void CBB_PROYECTOS_Click();
    void CBB_CLIENTES_Click();
    void CB_MENU_Click(int Index);
    void Arbol_Menu_NodeClick(int Index, QTreeWidgetItem* Node);
    void BN_NUMEROS_Click();
    void BN_NUMEROS_MenuItemClicked(int id);
    void CB_VARIOS_MenuItemClicked(int id);
    void CB_VENTANAS_MenuItemClicked(int id);
    void CB_TAREAS_Click();
    void CB_PUNTOS_Click();
    void CB_PARAMETROS_Click();
    void CB_CLAVE_Click();
    void CB_CLIENTE_Click();
    void CB_EMAIL_Click();
    void CB_Ayuda_Click();

    // The project tree: context menu, opening by type, drag and drop, and the document actions. They all
    // work on the selected node of Arbol_Menu[1], whichever tree raised the event.
    void Arbol_Menu_MouseDown(int Index, int Button);
    void Arbol_Menu_DblClick(int Index);
    void Arbol_Menu_DragDrop(int Index, QTreeWidgetItem* origen, QTreeWidgetItem* destino);
    void Arbol_Menu_MouseUp(int Index);
    void mnu_Eliminar_Click();
    void MNU_FIRMAR_Click();
    void MNU_PROP_DOC_Click();
    void mnu_carpeta_Click();
    void mnu_fichero_Click();
    void mnu_fichero_vn_Click();
    void mnu_fichero_vn_fusionado_Click();
    void mnu_documento_Click();
    void mnu_doc_fisico_Click();
    void mnu_import_doc_Click();
    void mnu_import_rtf_Click();
    void MNU_ABRIR_SUMARIA_Click();
    void MNU_ABRIR_BALANCE_Click();
    void mnu_din_edit_Click();
    void MNU_FICH_ABRIR_Click();
    void mnu_fich_desc_Click();
    void MNU_FICH_RECARGAR_Click();
    void CB_IMPRIMIR_Click();

    // Hands a local copy to the desktop's program for its type; tests replace it.
    std::function<bool(const QUrl&)> abrirExterno;

    // Top bar.
    QFrame* PIC_BARRA_SUPERIOR;
    QLabel* Image1;
    QToolButton* CB_OCULTAR_MENU;
    QToolButton* CB_MOSTRAR_MENU;
    QToolButton* BN_NUMEROS;
    QToolButton* CB_TAREAS;
    QToolButton* CB_PUNTOS;
    QToolButton* CB_PARAMETROS;
    QToolButton* CB_VENTANAS;
    QToolButton* CB_EMAIL;
    QToolButton* CB_Ayuda;
    QToolButton* CB_VARIOS;
    QPushButton* CB_CLIENTE;
    MultiColumnCombo* CBB_CLIENTES;
    MultiColumnCombo* CBB_PROYECTOS;
    QPushButton* CB_FECHA_CIERRE;
    QPushButton* CB_REF1;
    QPushButton* CB_REF2;
    QPushButton* CB_USUARIO;
    QPushButton* CB_Perfil;
    QLabel* LB_MENSAJE_SISTEMA;
    QPushButton* CB_CLAVE;
    QPushButton* CB_BBDD;
    QPushButton* CB_NOMBRE_BD;
    QPushButton* TB_TIPO_BASE_DATOS;
    QLabel* PIC1;

    // Menu panel.
    QSplitter* SPL_MENU;
    QWidget* PIC_PRINCIPAL;
    QFrame* FRAME_MENU;
    MultiColumnCombo* CBB_TIPOS_MENU;
    QFrame* FR_EXPANSOR_NIVELES;
    QLabel* Label1;
    std::vector<QPushButton*> NIVEL;
    QPushButton* CB_IMPRIMIR;
    // Element 0 of both arrays is the hidden template; buttons and trees 1..n follow the level-1 entries.
    std::vector<QPushButton*> CB_MENU;
    std::vector<Tree*> Arbol_Menu;
    QListWidget* LST_ID_MENU_N_1;
    QMdiArea* MDI;

    // The project tree's pictures (numbers from 1) and its context menu.
    QList<QIcon> ImageList2;
    QMenu* mnu_1;
    QMenu* mnu_din;
    QAction* mnu_din_edit;
    QAction* mnu_din_ver_sin;
    QAction* mnu_din_ver_con;
    QMenu* mnu_fich;
    QAction* mnu_fich_desc;
    QAction* MNU_FICH_ABRIR;
    QAction* MNU_FICH_RECARGAR;
    QMenu* MNU_SUMARIA;
    QAction* MNU_ABRIR_SUMARIA;
    QMenu* MNU_BALANCE;
    QAction* MNU_ABRIR_BALANCE;
    QMenu* mnu_carp;
    QAction* mnu_carpeta;
    QAction* mnu_fichero;
    QAction* mnu_fichero_vn;
    QAction* mnu_fichero_vn_fusionado;
    QAction* mnu_documento;
    QAction* mnu_doc_fisico;
    QAction* mnu_import_doc;
    QAction* mnu_import_rtf;
    QAction* MNU_FIRMAR;
    QAction* mnu_Eliminar;
    QAction* MNU_PROP_DOC;

    // Drag state of the project tree: Raton_X -1 ignores the next drop (after a double-click).
    double Raton_X = 0;
    double Raton_Y = 0;
    QTreeWidgetItem* Nodo_Origen = nullptr;
    QTreeWidgetItem* Nodo_Destino = nullptr;
    bool Arrastrando = false;

    int Tipo_Menu_Actual = 0;
    bool Menus_Con_Proyecto = false;
    int Num_Menus_Nivel_1 = 0;
    int Menu_Abierto = 0;
    int Menu_Destino = 0;
    bool deslizando_ = false;  // a slide of the level-1 buttons is running
    bool Menu_Oculto = false;

    // The colours a styled button of the bar shows (its two colour properties).
    static QColor colorPrimero(const QWidget* boton);
    static QColor colorSegundo(const QWidget* boton);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Enables or disables the project and client lists as the menu shown asks; while the choice is locked
    // the change waits for the unlock.
    void activaEleccionProyecto(bool activa);
    // Enabled states of the project list and client controls when the project choice was locked.
    std::optional<std::array<bool, 3>> eleccionBloqueada_;
    void creaBarraSuperior();
    void creaPanelMenu();
    void creaBarraHerramientas();
    void colocaBarraSuperior();

    void Inicializa_Pantalla();
    void Carga_Clientes_Usuario();
    int Busca_Ultimo_Proyecto();
    void Graba_Proyecto_Usuario();
    void ponCaptionsProyecto();
    void Descarga();
    bool Cerrar_Formularios();

    void Carga_Tipos_Menu_Usuario();
    void Carga_Tipos_Menu_Proyecto();
    void Carga_Menus_Nivel_1();
    void Carga_Menus_Nivel_2(int Index);
    void anchoParaElArbol(const QTreeWidget* arbol);
    void quitaBotones();
    void Colocar_Menus();
    void Desliza_Botones();
    void colocaTira();
    menus::Derechos derechos() const;

    void AbrirFormulario(const QString& nombre);
    QWidget* muestraVentana(const QString& nombre);
    void noDisponible(const QString& nombre, const QString& titulo = {});
    void muestraEnMarco(QWidget* ventana);
    void encajaEnArea(QMdiSubWindow* marco, QSize tamano);
    void activa(QWidget* ventana);
    // `entregar` hands the window what it opens with (through its interface), before it is shown.
    void abreDesdeBarra(const QString& nombre, const std::function<void(QWidget*)>& entregar = {},
                        const QString& titulo = {});
    void abreTarea(const QString& prefijo, const QString& tipo);
    bool hayProyectoAbierto();

    void cambiaAnchoMenu(int px);

    void creaMenuContextual();
    void conectaArbol(Tree* arbol, int Index);
    void Inicializa_Imagenes();
    bool menuEspecial() const;
    QTreeWidgetItem* nodoSeleccionado() const;
    bool preparaMenuDocumento(const arbol_proyecto::FilaDocumento& d);
    void abrePorTipo(const arbol_proyecto::FilaDocumento& d, const QString& id);
    void abrePrograma(const arbol_proyecto::FilaDocumento& d, const QString& id);
    bool Grabar_Nodo(Tree* arbol, QTreeWidgetItem* origen, QTreeWidgetItem* destino);
    void terminaArrastre();
    bool abreCopiaExterna(const ficheros_proyecto::CopiaLocal& copia);
    QString abreHojaDeCalculo(const ficheros_proyecto::CopiaLocal& copia);
    QWidget* ventanaUnica(const QString& nombre);
    QWidget* ventanaNueva(const QString& nombre);
    // The rich-text editor on paper `id` (empty: a new paper), after the open one's close question.
    void abrePapelRtf(const QString& id);
    // The interface I of the window `nombre` (the loaded one, or a new one): nullptr, said, when the
    // window is not in the program or does not take that hand-over.
    template <class I>
    I* entrega(const QString& nombre, QWidget** ventana = nullptr);
    void muestraModal(QWidget* ventana);
    void muestraNoModal(QWidget* ventana);
    void leeFirma(int documento);

    arbol_proyecto::ImagenesTipos imagenesTipos_;

    QVBoxLayout* tira_ = nullptr;  // the strip of level-1 buttons and their trees
    bool cargado_ = false;
    bool arrastrando_ = false;  // the splitter moved since the mouse was pressed on it
    QString clienteAnterior_ = QStringLiteral("-1");
};

// An open project: G_Proyecto's identifier when it is neither empty nor "0".
std::optional<int> Proyecto_Abierto();

template <class I>
I* NARO_FR_MENU::entrega(const QString& nombre, QWidget** ventana)
{
    QWidget* w = ventanaUnica(nombre);
    if (ventana)
        *ventana = w;
    return interfazDe<I>(w, nombre);
}
