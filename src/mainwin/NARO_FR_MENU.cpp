#include "mainwin/NARO_FR_MENU.h"

#include "core/conexion.h"
#include "core/documentos_abiertos.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/salida.h"
#include "core/servidor.h"
#include "core/sesion.h"
#include "core/ui/documentos_abiertos.h"
#include "core/ui/geometria.h"
#include "core/usuario.h"
#include "mainwin/globales_menu.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kAltoBarra = 900 / kTwipsPorPixel;

// The database the session works on, named by its role in the firm as its indicator shows it ("SC", "SL",
// "ST"): the server's name for it is an internal one.
QString nombreBaseParaUsuario(const QString& indicador)
{
    if (indicador == QLatin1String("SC"))
        return QStringLiteral("Base central");
    if (indicador == QLatin1String("SL"))
        return QStringLiteral("Base local");
    if (indicador == QLatin1String("ST"))
        return QStringLiteral("Base temporal");
    return QStringLiteral("Base de datos");
}

QPushButton* boton(QWidget* padre, const char* nombre, const QString& ayuda)
{
    auto* b = new QPushButton(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setToolTip(ayuda);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

std::optional<int> Proyecto_Abierto()
{
    bool ok = false;
    const int id = G_Proyecto.ID.trimmed().toInt(&ok);
    return ok && id != 0 ? std::optional<int>(id) : std::nullopt;
}

// The bar's styled buttons show a vertical gradient between their two colours.
void pintaBoton(QWidget* b, const QColor& primero, const QColor& segundo)
{
    b->setProperty("ColorPrimero", primero);
    b->setProperty("ColorSegundo", segundo);
    b->setStyleSheet(QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3);"
                                    " border: 1px solid #7f9db9; border-radius: 3px; padding: 1px 6px; color: black; }"
                                    " #%1:disabled { color: #7a7a7a; border-color: #b8c4d8; }")
                         .arg(b->objectName(), primero.name(), segundo.name()));
}

QColor NARO_FR_MENU::colorPrimero(const QWidget* b)
{
    return b->property("ColorPrimero").value<QColor>();
}

QColor NARO_FR_MENU::colorSegundo(const QWidget* b)
{
    return b->property("ColorSegundo").value<QColor>();
}

NARO_FR_MENU::NARO_FR_MENU(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("NARO_FR_MENU"));
    setWindowTitle(TITULO_VELMO);
    Restaura_Geometria(this, objectName());

    auto* central = new QWidget(this);
    auto* vertical = new QVBoxLayout(central);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(0);
    creaBarraSuperior();
    vertical->addWidget(PIC_BARRA_SUPERIOR);

    SPL_MENU = new QSplitter(Qt::Horizontal, central);
    SPL_MENU->setObjectName(QStringLiteral("SPL_MENU"));
    SPL_MENU->setChildrenCollapsible(true);
    SPL_MENU->setHandleWidth(50 / kTwipsPorPixel + 2);
    creaPanelMenu();
    MDI = new QMdiArea(SPL_MENU);
    MDI->setObjectName(QStringLiteral("MDI"));
    MDI->setBackground(QColor(171, 171, 171));
    SPL_MENU->addWidget(PIC_PRINCIPAL);
    SPL_MENU->addWidget(MDI);
    SPL_MENU->setStretchFactor(0, 0);
    SPL_MENU->setStretchFactor(1, 1);
    SPL_MENU->handle(1)->setObjectName(QStringLiteral("PN_MOVER"));
    SPL_MENU->handle(1)->setStyleSheet(QStringLiteral("#PN_MOVER { background: #9fb2d9; }"));
    SPL_MENU->handle(1)->installEventFilter(this);
    MDI->viewport()->installEventFilter(this);
    connect(SPL_MENU, &QSplitter::splitterMoved, this, [this](int pos, int) { cambiaAnchoMenu(pos); });
    vertical->addWidget(SPL_MENU, 1);
    setCentralWidget(central);

    creaBarraHerramientas();
    creaMenuContextual();
    abrirExterno = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    Pon_Titulo_Principal([this](const QString& titulo) { setWindowTitle(titulo); });
    Pon_Indicador_Servidor([this](const IndicadorServidor& i) {
        TB_TIPO_BASE_DATOS->setText(i.texto);
        pintaBoton(TB_TIPO_BASE_DATOS, i.primero, i.segundo);
        CB_NOMBRE_BD->setText(nombreBaseParaUsuario(i.texto));
    });
    observadorReferencias() = this;
}

NARO_FR_MENU::~NARO_FR_MENU()
{
    if (observadorReferencias() == this)
        observadorReferencias() = nullptr;
    Pon_Titulo_Principal({});
    Pon_Indicador_Servidor({});
}

void NARO_FR_MENU::creaBarraSuperior()
{
    PIC_BARRA_SUPERIOR = new QFrame(this);
    QFrame* b = PIC_BARRA_SUPERIOR;
    b->setObjectName(QStringLiteral("PIC_BARRA_SUPERIOR"));
    b->setFixedHeight(kAltoBarra + 18);
    b->setAutoFillBackground(true);
    b->setStyleSheet(
        QStringLiteral("#PIC_BARRA_SUPERIOR { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                       " stop:0 #ffffff, stop:1 #d6def9); border-bottom: 1px solid #9fb2d9; }"));

    Image1 = new QLabel(QStringLiteral("VELMO"), b);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedWidth(2250 / kTwipsPorPixel - 20);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setStyleSheet(QStringLiteral("#Image1 { color: #1f4e9a; font-size: 22pt; font-weight: bold; }"));

    CB_CLIENTE = boton(b, "CB_CLIENTE", QStringLiteral("Cliente del proyecto"));
    CBB_CLIENTES = new MultiColumnCombo(b);
    CBB_CLIENTES->setObjectName(QStringLiteral("CBB_CLIENTES"));
    CBB_CLIENTES->setToolTip(QStringLiteral("Filtrar proyectos por cliente"));
    CBB_CLIENTES->setColumns({QStringLiteral("ID"), QStringLiteral("Código"), QStringLiteral("Cliente")});
    CBB_CLIENTES->setBoundColumn(0);
    CBB_CLIENTES->setDisplayColumn(2);
    CBB_CLIENTES->setColumnHidden(0, true);
    CBB_CLIENTES->setFixedWidth(140);
    CBB_PROYECTOS = new MultiColumnCombo(b);
    CBB_PROYECTOS->setObjectName(QStringLiteral("CBB_PROYECTOS"));
    CBB_PROYECTOS->setToolTip(QStringLiteral("Proyecto del usuario"));
    CBB_PROYECTOS->setColumns({QStringLiteral("ID"), QStringLiteral("Código"), QStringLiteral("Descripción"),
                               QStringLiteral("Fecha de cierre"), QStringLiteral("CARGADO")});
    CBB_PROYECTOS->setBoundColumn(0);
    CBB_PROYECTOS->setDisplayColumn(2);
    CBB_PROYECTOS->setMinimumWidth(3255 / kTwipsPorPixel);
    // The identifier is the combo's value and CARGADO only colours the row: neither is for reading.
    CBB_PROYECTOS->setColumnHidden(0, true);
    CBB_PROYECTOS->setColumnHidden(4, true);
    CB_FECHA_CIERRE = boton(b, "CB_FECHA_CIERRE", QStringLiteral("Fecha de cierre"));
    CB_REF1 = boton(b, "CB_REF1", QStringLiteral("Referencia 1"));
    CB_REF2 = boton(b, "CB_REF2", QStringLiteral("Referencia 2"));
    for (QPushButton* r : {CB_REF1, CB_REF2}) {
        r->setEnabled(false);
        r->setFixedSize(405 / kTwipsPorPixel, 405 / kTwipsPorPixel);
    }
    CB_REF1->setText(QStringLiteral("1"));
    CB_REF2->setText(QStringLiteral("2"));
    CB_USUARIO = boton(b, "CB_USUARIO", QStringLiteral("Usuario"));
    CB_Perfil = boton(b, "CB_Perfil", QStringLiteral("Perfil del usuario"));
    CB_CLAVE = boton(b, "CB_CLAVE", QString());
    CB_CLAVE->setText(QStringLiteral("Clave"));
    CB_BBDD = boton(b, "CB_BBDD", QStringLiteral("Máquina a la que está conectado"));
    CB_NOMBRE_BD = boton(b, "CB_NOMBRE_BD", QStringLiteral("Base de datos actual"));
    TB_TIPO_BASE_DATOS = boton(b, "TB_TIPO_BASE_DATOS", QStringLiteral("Base de datos actual"));
    TB_TIPO_BASE_DATOS->setFixedWidth(285 / kTwipsPorPixel + 14);
    CB_BBDD->setMaximumWidth(1605 / kTwipsPorPixel + 60);
    LB_MENSAJE_SISTEMA = new QLabel(b);
    LB_MENSAJE_SISTEMA->setObjectName(QStringLiteral("LB_MENSAJE_SISTEMA"));
    LB_MENSAJE_SISTEMA->setFrameShape(QFrame::Panel);
    LB_MENSAJE_SISTEMA->setFrameShadow(QFrame::Sunken);
    LB_MENSAJE_SISTEMA->setStyleSheet(QStringLiteral("#LB_MENSAJE_SISTEMA { color: #a00000; }"));
    LB_MENSAJE_SISTEMA->hide();
    PIC1 = new QLabel(b);
    PIC1->setObjectName(QStringLiteral("PIC1"));
    PIC1->hide();

    const QColor claro(243, 243, 243), azul(77, 163, 250);
    for (QPushButton* p : {CB_CLIENTE, CB_FECHA_CIERRE, CB_USUARIO, CB_Perfil, CB_CLAVE, CB_BBDD, CB_NOMBRE_BD,
                           TB_TIPO_BASE_DATOS, CB_REF1, CB_REF2})
        pintaBoton(p, claro, azul);
}

void NARO_FR_MENU::creaPanelMenu()
{
    PIC_PRINCIPAL = new QWidget(SPL_MENU);
    PIC_PRINCIPAL->setObjectName(QStringLiteral("PIC_PRINCIPAL"));
    PIC_PRINCIPAL->setMinimumWidth(0);
    auto* panel = new QVBoxLayout(PIC_PRINCIPAL);
    panel->setContentsMargins(2, 2, 2, 2);
    panel->setSpacing(2);

    FRAME_MENU = new QFrame(PIC_PRINCIPAL);
    FRAME_MENU->setObjectName(QStringLiteral("FRAME_MENU"));
    FRAME_MENU->setStyleSheet(QStringLiteral("#FRAME_MENU { background: rgb(214, 222, 249); border-radius: 3px; }"));
    auto* cabeza = new QVBoxLayout(FRAME_MENU);
    cabeza->setContentsMargins(3, 3, 3, 3);

    FR_EXPANSOR_NIVELES = new QFrame(FRAME_MENU);
    FR_EXPANSOR_NIVELES->setObjectName(QStringLiteral("FR_EXPANSOR_NIVELES"));
    auto* niveles = new QHBoxLayout(FR_EXPANSOR_NIVELES);
    niveles->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("Nivel:"), FR_EXPANSOR_NIVELES);
    Label1->setObjectName(QStringLiteral("Label1"));
    niveles->addWidget(Label1);
    const QStringList textos{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("*")};
    for (int i = 0; i < 4; ++i) {
        auto* n = new QPushButton(textos[i], FR_EXPANSOR_NIVELES);
        n->setObjectName(QStringLiteral("NIVEL_%1").arg(i));
        n->setFixedWidth(26);
        connect(n, &QPushButton::clicked, this, [this, i] { NIVEL_Click(i); });
        NIVEL.push_back(n);
        niveles->addWidget(n);
    }
    CB_IMPRIMIR = new QPushButton(QStringLiteral("Imprimir"), FR_EXPANSOR_NIVELES);
    CB_IMPRIMIR->setObjectName(QStringLiteral("CB_IMPRIMIR"));
    niveles->addWidget(CB_IMPRIMIR);
    niveles->addStretch();
    FR_EXPANSOR_NIVELES->hide();
    cabeza->addWidget(FR_EXPANSOR_NIVELES);

    CBB_TIPOS_MENU = new MultiColumnCombo(FRAME_MENU);
    CBB_TIPOS_MENU->setObjectName(QStringLiteral("CBB_TIPOS_MENU"));
    CBB_TIPOS_MENU->setColumns(
        {QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("MENU_ESPECIAL")});
    CBB_TIPOS_MENU->setBoundColumn(0);
    CBB_TIPOS_MENU->setDisplayColumn(1);
    CBB_TIPOS_MENU->setColumnHidden(0, true);  // the type's number is the menu table's, not the users'
    CBB_TIPOS_MENU->setColumnHidden(2, true);
    connect(CBB_TIPOS_MENU, qOverload<int>(&QComboBox::activated), this, [this] { Carga_Menu_Tipo(); });
    cabeza->addWidget(CBB_TIPOS_MENU);
    panel->addWidget(FRAME_MENU);

    auto* plantilla = new QPushButton(PIC_PRINCIPAL);
    plantilla->setObjectName(QStringLiteral("CB_MENU_0"));
    plantilla->hide();
    CB_MENU.push_back(plantilla);
    auto* arbol = new Tree(PIC_PRINCIPAL);
    arbol->setObjectName(QStringLiteral("Arbol_Menu_0"));
    arbol->hide();
    Arbol_Menu.push_back(arbol);

    tira_ = new QVBoxLayout;
    tira_->setSpacing(1);
    panel->addLayout(tira_, 1);

    LST_ID_MENU_N_1 = new QListWidget(PIC_PRINCIPAL);
    LST_ID_MENU_N_1->setObjectName(QStringLiteral("LST_ID_MENU_N_1"));
    LST_ID_MENU_N_1->hide();

    PIC_PRINCIPAL->resize(kAnchoMenuInicial / kTwipsPorPixel, PIC_PRINCIPAL->height());
}

void NARO_FR_MENU::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!cargado_)
        MDIForm_Load();
}

void NARO_FR_MENU::MDIForm_Load()
{
    if (cargado_)
        return;
    cargado_ = true;
    Proceso p(QStringLiteral("MDI_Form_load"));
    Inicializa_Pantalla();
    Inicializa_Imagenes();
    const int proyecto = Busca_Ultimo_Proyecto();
    Carga_Proyecto_Completo(proyecto);
    trap([] { Carga_Servidor_Activo(); });
    CB_CLAVE->setEnabled(TB_TIPO_BASE_DATOS->text() != QLatin1String("SL"));
    Esta_Documento_Abierto(1, nullptr, 0, {}, 0, {});
}

void NARO_FR_MENU::Inicializa_Pantalla()
{
    Proceso p(QStringLiteral("Inicializa_Pantalla"));
    Menu_Oculto = false;
    CB_USUARIO->setText(G_Usuario.CODIGO);
    CB_Perfil->setText(G_Usuario.Descripcion_Perfil);
    // The panel keeps the width the user left it at (within the widths a drag accepts).
    G_Ancho_Menu = Lee_Valor_Ventana(QStringLiteral("NARO_FR_MENU_ANCHO_MENU"), kAnchoMenuInicial);
    if (G_Ancho_Menu <= 200 || G_Ancho_Menu >= 7000)
        G_Ancho_Menu = kAnchoMenuInicial;
    SPL_MENU->setSizes({G_Ancho_Menu / kTwipsPorPixel, qMax(1, width() - G_Ancho_Menu / kTwipsPorPixel)});

    const QString tipo = G_Conexion_Actual.trimmed().toUpper();
    if (tipo == QLatin1String("LOCAL"))
        pintaBoton(CB_BBDD, QColor(255, 255, 255), QColor(255, 128, 0));
    else if (tipo == QLatin1String("SERVIDOR TEMPORAL"))
        pintaBoton(CB_BBDD, QColor(128, 255, 128), QColor(0, 128, 128));

    trap([] { globales_menu::cargaConexion(); });
    // The database's own name, which users never need, is there for whoever supports them.
    CB_NOMBRE_BD->setToolTip(QStringLiteral("Base de datos actual: ") + G_Conexion_Base_Datos);
    CB_NOMBRE_BD->setText(nombreBaseParaUsuario(TB_TIPO_BASE_DATOS->text()));
    CB_BBDD->setText(tipo == QLatin1String("LOCAL") ? G_Conexion_Actual : G_Conexion_Servidor);
    Carga_Clientes_Usuario();
}

// Closing the frame ends the program. The open windows are closed first, each with its own close: one
// that keeps unsaved changes asks, and when it stays open the program goes on.
void NARO_FR_MENU::closeEvent(QCloseEvent* e)
{
    if (!Cerrar_Formularios()) {
        e->ignore();
        return;
    }
    e->accept();
    Guarda_Geometria(this, objectName());
    Guarda_Valor_Ventana(QStringLiteral("NARO_FR_MENU_ANCHO_MENU"), G_Ancho_Menu);
    Descarga();
    Fin_Programa_Normal();
}

void NARO_FR_MENU::Descarga()
{
    Proceso p(QStringLiteral("MDIForm_Unload"));
    try {
        Esta_Documento_Abierto(1, nullptr, 0, {}, 0, {});
    } catch (const ErrorEjecucion&) {
        // The frame is going away and the program with it: a registration it could not remove is left
        // for the next start, which removes it.
    }
    G_Conexion.cerrar();
}

// Closes every window but the frame, the last loaded first. A window that keeps unsaved changes asks its
// question; when it stays open the pass stops there and the result is false.
bool NARO_FR_MENU::Cerrar_Formularios()
{
    WindowRegistry& r = WindowRegistry::instance();
    QList<QWidget*> ventanas = r.loadedWindows();
    for (auto it = ventanas.crbegin(); it != ventanas.crend(); ++it) {
        QWidget* w = *it;
        if (w == this || r.windowName(w) == QLatin1String("NARO_FR_MENU"))
            continue;
        if (r.closeWindow(w) == WindowRegistry::CloseResult::Refused)
            return false;
        if (r.isLoaded(w) && !r.unload(w))
            return false;
    }
    return true;
}

// The splitter: a drag sets the panel's width; a click on it that moved nothing puts the default width back.
bool NARO_FR_MENU::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::MouseButtonRelease)
        for (std::size_t i = 1; i < Arbol_Menu.size(); ++i)
            if (objeto == Arbol_Menu[i]->viewport())
                Arbol_Menu_MouseUp(static_cast<int>(i));
    // The area narrows (the menu panel widens to its longest entry, the main window shrinks): the open
    // windows stay inside it, their right edges and buttons not pushed off the screen.
    if (objeto == MDI->viewport() && evento->type() == QEvent::Resize)
        for (QMdiSubWindow* m : MDI->subWindowList())
            if (m->isVisible() && !m->isMinimized() && !m->isMaximized())
                encajaEnArea(m, m->size());
    if (objeto == SPL_MENU->handle(1)) {
        if (evento->type() == QEvent::MouseButtonPress) {
            arrastrando_ = false;
        } else if (evento->type() == QEvent::MouseButtonRelease && !arrastrando_ && !Menu_Oculto) {
            G_Ancho_Menu = kAnchoMenuInicial;
            SPL_MENU->setSizes(
                {G_Ancho_Menu / kTwipsPorPixel, qMax(1, SPL_MENU->width() - G_Ancho_Menu / kTwipsPorPixel)});
        }
    }
    return QMainWindow::eventFilter(objeto, evento);
}

// A drag is accepted between 200 and 7000 twips, both excluded; outside them the panel goes back to the
// last accepted width.
void NARO_FR_MENU::cambiaAnchoMenu(int px)
{
    arrastrando_ = true;
    if (Menu_Oculto)
        return;
    const int twips = px * kTwipsPorPixel;
    if (twips > 200 && twips < 7000)
        G_Ancho_Menu = twips;
    else
        SPL_MENU->setSizes({G_Ancho_Menu / kTwipsPorPixel, qMax(1, SPL_MENU->width() - G_Ancho_Menu / kTwipsPorPixel)});
}
