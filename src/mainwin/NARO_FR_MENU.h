#pragma once
// The program's frame: the top bar with the project choice, the toolbar and the session indicators,
// the menu panel (menu types, the level-1 buttons and the tree of the open button) and the area in which
// the other windows open. Closing it ends the program.
//
// Other areas reach it through the window registry ("NARO_FR_MENU"): its public variables are properties
// and its public procedures are invokable by name.
#include "mainwin/menus.h"

#include <QMainWindow>
#include <QString>
#include <optional>
#include <vector>

class MultiColumnCombo;
class QAbstractButton;
class QFrame;
class QLabel;
class QListWidget;
class QMdiArea;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeWidgetItem;
class QVBoxLayout;
class Tree;

class NARO_FR_MENU : public QMainWindow {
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
    Q_INVOKABLE void Carga_Proyecto_Completo(int Proyecto_Activo);
    Q_INVOKABLE void Carga_Proyectos_Usuario(int Proyecto_Actual);
    Q_INVOKABLE void Ocultar_Mostrar_Menu(bool Forzar_Ocultar, bool Forzar_Mostrar);
    Q_INVOKABLE void Recarga_Menu();
    Q_INVOKABLE void Cargar_Sistema_Referencia(Tree* arbol, int Sistema, const QString& Proyecto);
    Q_INVOKABLE void Comprobar_Tareas();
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

    int Tipo_Menu_Actual = 0;
    bool Menus_Con_Proyecto = false;
    int Num_Menus_Nivel_1 = 0;
    int Menu_Abierto = 0;
    int Menu_Destino = 0;
    bool Menu_Oculto = false;

    // The colours a styled button of the bar shows (its two colour properties).
    static QColor colorPrimero(const QWidget* boton);
    static QColor colorSegundo(const QWidget* boton);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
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
    void quitaBotones();
    void Colocar_Menus();
    void colocaTira();
    menus::Derechos derechos() const;

    void AbrirFormulario(const QString& nombre);
    QWidget* muestraVentana(const QString& nombre);
    void muestraEnMarco(QWidget* ventana);
    void activa(QWidget* ventana);
    void abreDesdeBarra(const QString& nombre, const char* propiedad = nullptr, const QVariant& valor = {});
    void abreTarea(const QString& prefijo, const QString& tipo);

    void cambiaAnchoMenu(int px);

    QVBoxLayout* tira_ = nullptr;  // the strip of level-1 buttons and their trees
    bool cargado_ = false;
    bool arrastrando_ = false;  // the splitter moved since the mouse was pressed on it
    QString clienteAnterior_ = QStringLiteral("-1");
};

// An open project: G_Proyecto's identifier when it is neither empty nor "0".
std::optional<int> Proyecto_Abierto();
