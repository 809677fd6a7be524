// The frame's toolbar: the accounting drop-down, new tasks and review points, options, own password,
// mail capture, help, the miscellaneous drop-down and the arrangement of the windows.
#include "mainwin/NARO_FR_MENU.h"

#include "core/identificadores.h"

#include "core/catalogo_columnas.h"
#include "core/configuracion.h"
#include "core/errores.h"
#include "core/interfaces/documentos_vinculados.h"
#include "core/interfaces/tareas.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/ui/captura.h"
#include "core/ui/combos.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "core/utilidades.h"
#include "mainwin/globales_menu.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kWebVelmo = QStringLiteral("https://www.velmo.es/");
const QString kAsistencia = QStringLiteral("https://www.velmo.es/asistencia/");
// The help the settings name: a local file or a web address, opened by the desktop.
const QString kClaveAyuda = QStringLiteral("Ayuda");
const QString kSinAyuda = QStringLiteral("No hay ninguna ayuda instalada en este equipo.");
const QString kSinProyecto =
    QStringLiteral("No hay ningún proyecto abierto. Elija un proyecto en la lista de proyectos.");

struct Elemento {
    int id;
    const char* texto;
    const char* formulario;  // nullptr: no window of its own
};

// The accounting windows of BN_NUMEROS, by identifier.
const Elemento kNumeros[] = {
    {0, "Balance oficial", "NARO_FR_BALANCES_OFICIALES"},
    {1, "BT y Sumarias", "NARO_FR_BALANCES_PARAMETROS"},
    {2, "-", nullptr},
    {3, "Visor de asientos", "NARO_FR_VISOR"},
    {4, "-", nullptr},
    {5, "Importador", "NARO_FR_IMPORTADOR"},
    {6, "Importador desde Excel", "NARO_FR_EXCEL_IMPORTA_V2"},
    {7, "Importador OBX", "NARO_FR_IMPORTA_OBX"},
    {8, "-", nullptr},
    {9, "Editor de documentos vinculados", "NARO_FR_DOC_VINCULADOS_VISOR"},
    {10, "Editor de documentos fusionados", "NARO_FR_DOC_FUSIONADOS_VISOR"},
};

const Elemento kVarios[] = {
    {2, "Web de Velmo", nullptr},
    {3, "S.A.T. Online", nullptr},
    {7, "-", nullptr},
    {4, "Buscar actualizaciones", "NARO_FR_ACTUALIZA_VELMO"},
    {15, "Actualizaciones manuales", "NARO_FR_ACTUALIZADOR"},
    {19, "Ver actualizaciones realizadas", "NARO_FR_VER_ACTUALIZACIONES"},
    {17, "-", nullptr},
    {5, "Documentos abiertos", "NARO_FR_VER_DOCS_ABIERTOS"},
    {12, "-", nullptr},
    {13, "Acerca de Velmo", "NARO_FR_ACERCA_DE"},
};

const Elemento kVentanas[] = {
    {3, "Horizontal", nullptr},
    {2, "Vertical", nullptr},
    {0, "Cascada", nullptr},
};

template <std::size_t N>
const Elemento* busca(const Elemento (&lista)[N], int id)
{
    for (const Elemento& e : lista)
        if (e.id == id)
            return &e;
    return nullptr;
}

template <std::size_t N>
QMenu* creaLista(QToolButton* boton, const Elemento (&lista)[N], std::function<void(int)> elegido)
{
    auto* menu = new QMenu(boton);
    menu->setObjectName(boton->objectName() + QStringLiteral("_LISTA"));
    for (const Elemento& e : lista) {
        if (QLatin1String(e.texto) == QLatin1String("-")) {
            menu->addSeparator()->setData(e.id);
            continue;
        }
        QAction* a = menu->addAction(QString::fromUtf8(e.texto));
        a->setData(e.id);
    }
    QObject::connect(menu, &QMenu::triggered, boton, [elegido](QAction* a) { elegido(a->data().toInt()); });
    boton->setMenu(menu);
    boton->setPopupMode(QToolButton::MenuButtonPopup);
    return menu;
}

// A toolbar window is offered when a permitted menu entry opens it, or when no menu entry names it at all.
bool permitido(const char* formulario)
{
    if (!formulario)
        return true;
    const QString nombre = QLatin1String(formulario);
    return !menus::formularioDeMenu(nombre) ||
           menus::formularioPermitido({G_Usuario.ID.toInt(), Proyecto_Abierto()}, nombre);
}

// An envelope, for the mail button where the desktop has no icon theme.
QIcon sobre()
{
    QPixmap p(22, 22);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(QColor(40, 70, 120), 1.5));
    pintor.setBrush(QColor(250, 250, 240));
    pintor.drawRect(QRectF(2.5, 5.5, 17, 12));
    pintor.drawPolyline(QPolygonF({QPointF(2.5, 5.5), QPointF(11, 12.5), QPointF(19.5, 5.5)}));
    return QIcon(p);
}

}  // namespace

void NARO_FR_MENU::creaBarraHerramientas()
{
    QFrame* b = PIC_BARRA_SUPERIOR;
    auto herramienta = [&](const char* nombre, const QString& ayuda, QStyle::StandardPixmap icono) {
        auto* t = new QToolButton(b);
        t->setObjectName(QLatin1String(nombre));
        t->setToolTip(ayuda);
        t->setIcon(style()->standardIcon(icono));
        t->setIconSize(QSize(22, 22));
        t->setAutoRaise(true);
        t->setFocusPolicy(Qt::NoFocus);
        return t;
    };
    CB_OCULTAR_MENU = herramienta("CB_OCULTAR_MENU", QStringLiteral("Ocultar menú"), QStyle::SP_ArrowLeft);
    CB_MOSTRAR_MENU = herramienta("CB_MOSTRAR_MENU", QStringLiteral("Mostrar menú"), QStyle::SP_ArrowRight);
    BN_NUMEROS = herramienta("BN_NUMEROS", QStringLiteral("Menú de números"), QStyle::SP_FileDialogContentsView);
    BN_NUMEROS->setCheckable(true);
    BN_NUMEROS->setText(QStringLiteral("123"));
    BN_NUMEROS->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    CB_TAREAS = herramienta("CB_TAREAS", QStringLiteral("Añadir una tarea"), QStyle::SP_FileIcon);
    CB_PUNTOS = herramienta("CB_PUNTOS", QStringLiteral("Añadir un punto"), QStyle::SP_MessageBoxInformation);
    CB_PARAMETROS =
        herramienta("CB_PARAMETROS", QStringLiteral("Parámetros de la aplicación"), QStyle::SP_FileDialogDetailedView);
    CB_VENTANAS = herramienta("CB_VENTANAS", QStringLiteral("Vista de las ventanas"), QStyle::SP_TitleBarNormalButton);
    CB_EMAIL = herramienta("CB_EMAIL", QStringLiteral("Enviar ventana por correo"), QStyle::SP_DriveNetIcon);
    CB_Ayuda = herramienta("CB_Ayuda", QStringLiteral("Ayuda"), QStyle::SP_DialogHelpButton);
    CB_VARIOS = herramienta("CB_VARIOS", QStringLiteral("Vista de las ventanas"), QStyle::SP_ComputerIcon);
    CB_CLAVE->setToolTip(QStringLiteral("Usuario"));
    // The style has no picture for mail, and its help picture is a red cross: the desktop theme's
    // pictures where it has them, else ones that say what the buttons do.
    CB_EMAIL->setIcon(QIcon::fromTheme(QStringLiteral("mail-send"), sobre()));
    CB_Ayuda->setIcon(
        QIcon::fromTheme(QStringLiteral("help-browser"), style()->standardIcon(QStyle::SP_MessageBoxQuestion)));
    CB_TAREAS->setIcon(QIcon::fromTheme(QStringLiteral("document-new"), CB_TAREAS->icon()));

    QMenu* numeros = creaLista(BN_NUMEROS, kNumeros, [this](int id) { BN_NUMEROS_MenuItemClicked(id); });
    connect(numeros, &QMenu::aboutToShow, this, [numeros] {
        for (QAction* a : numeros->actions())
            if (const Elemento* e = busca(kNumeros, a->data().toInt()); e && e->formulario)
                a->setEnabled(permitido(e->formulario));
    });
    QMenu* varios = creaLista(CB_VARIOS, kVarios, [this](int id) { CB_VARIOS_MenuItemClicked(id); });
    for (QAction* a : varios->actions())
        if (a->data().toInt() == 5)
            a->setEnabled(false);
    connect(varios, &QMenu::aboutToShow, this, [this, varios] {
        for (QAction* a : varios->actions()) {
            const Elemento* e = busca(kVarios, a->data().toInt());
            if (!e || !e->formulario)
                continue;
            if (e->id == 5 && !CBB_PROYECTOS->currentText().isEmpty())
                a->setEnabled(true);
            if (e->id != 5 || a->isEnabled())
                a->setEnabled(permitido(e->formulario));
        }
    });
    creaLista(CB_VENTANAS, kVentanas, [this](int id) { CB_VENTANAS_MenuItemClicked(id); });

    connect(CB_OCULTAR_MENU, &QToolButton::clicked, this, [this] { Ocultar_Mostrar_Menu(true, false); });
    connect(CB_MOSTRAR_MENU, &QToolButton::clicked, this, [this] { Ocultar_Mostrar_Menu(false, true); });
    connect(BN_NUMEROS, &QToolButton::clicked, this, [this] { BN_NUMEROS_Click(); });
    connect(CB_TAREAS, &QToolButton::clicked, this, [this] { CB_TAREAS_Click(); });
    connect(CB_PUNTOS, &QToolButton::clicked, this, [this] { CB_PUNTOS_Click(); });
    connect(CB_PARAMETROS, &QToolButton::clicked, this, [this] { CB_PARAMETROS_Click(); });
    connect(CB_EMAIL, &QToolButton::clicked, this, [this] { CB_EMAIL_Click(); });
    connect(CB_Ayuda, &QToolButton::clicked, this, [this] { CB_Ayuda_Click(); });
    // F1 anywhere in the frame, its windows included, opens the same help as the button.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [this] { CB_Ayuda_Click(); });
    connect(CB_CLAVE, &QPushButton::clicked, this, [this] { CB_CLAVE_Click(); });
    connect(CB_CLIENTE, &QPushButton::clicked, this, [this] { CB_CLIENTE_Click(); });
    connect(CBB_PROYECTOS, qOverload<int>(&QComboBox::activated), this, [this] { CBB_PROYECTOS_Click(); });
    connect(CBB_CLIENTES, qOverload<int>(&QComboBox::activated), this, [this] { CBB_CLIENTES_Click(); });

    colocaBarraSuperior();
}

// The top bar: the logo, the project row over the toolbar, and the session indicators on the right.
void NARO_FR_MENU::colocaBarraSuperior()
{
    QFrame* b = PIC_BARRA_SUPERIOR;
    auto* h = new QHBoxLayout(b);
    h->setContentsMargins(4, 4, 4, 4);
    h->setSpacing(6);
    h->addWidget(Image1);
    auto* centro = new QVBoxLayout;
    centro->setSpacing(2);
    auto* fila1 = new QHBoxLayout;
    fila1->addWidget(CB_CLIENTE, 2);
    fila1->addWidget(CBB_CLIENTES);
    fila1->addWidget(CBB_PROYECTOS, 4);
    fila1->addWidget(CB_FECHA_CIERRE);
    centro->addLayout(fila1);
    auto* fila2 = new QHBoxLayout;
    fila2->setSpacing(2);
    for (QToolButton* t : {CB_OCULTAR_MENU, CB_MOSTRAR_MENU, BN_NUMEROS, CB_TAREAS, CB_PUNTOS, CB_PARAMETROS,
                           CB_VENTANAS, CB_EMAIL, CB_Ayuda, CB_VARIOS})
        fila2->addWidget(t);
    fila2->addStretch();
    fila2->addWidget(CB_REF1);
    fila2->addWidget(CB_REF2);
    centro->addLayout(fila2);
    h->addLayout(centro, 1);

    auto* derecha = new QGridLayout;
    derecha->setSpacing(2);
    derecha->addWidget(CB_USUARIO, 0, 0);
    derecha->addWidget(CB_CLAVE, 0, 1);
    derecha->addWidget(CB_BBDD, 0, 2, 1, 2);
    derecha->addWidget(CB_Perfil, 1, 0, 1, 2);
    derecha->addWidget(CB_NOMBRE_BD, 1, 2);
    derecha->addWidget(TB_TIPO_BASE_DATOS, 1, 3);
    derecha->addWidget(LB_MENSAJE_SISTEMA, 2, 0, 1, 4);
    derecha->setColumnMinimumWidth(0, 1500 / kTwipsPorPixel);

    h->addLayout(derecha);
}

void NARO_FR_MENU::BN_NUMEROS_Click()
{
    if (CBB_TIPOS_MENU->currentText().trimmed().toUpper() == QLatin1String("DOCUMENTOS")) {
        NIVEL_Click(3);
        return;
    }
    Reloj reloj;
    Pon_Valor_Combo(CBB_TIPOS_MENU, QStringLiteral("5"));
    if (CBB_TIPOS_MENU->currentText().trimmed().toUpper() == QLatin1String("DOCUMENTOS"))
        Carga_Menu_Tipo();
    BN_NUMEROS->setChecked(true);
    QApplication::processEvents();
    NIVEL_Click(3);
}

void NARO_FR_MENU::BN_NUMEROS_MenuItemClicked(int id)
{
    Proceso p(QStringLiteral("BN_NUMEROS_MenuItemClicked"));
    const Elemento* e = busca(kNumeros, id);
    if (!e || !e->formulario || !permitido(e->formulario))
        return;
    if (!hayProyectoAbierto())
        return;
    if (id == 9 || id == 10) {
        const QString nombre = QLatin1String(e->formulario);
        abreDesdeBarra(nombre, [nombre](QWidget* w) {
            if (auto* visor = interfazDe<AperturaVisorVinculados>(w, nombre))
                visor->Prepara_Visor(false);
        });
    } else
        abreDesdeBarra(QLatin1String(e->formulario));
}

void NARO_FR_MENU::CB_VARIOS_MenuItemClicked(int id)
{
    if (id == 2 || id == 3) {
        // Without a web browser on the desktop the link would do nothing at all: say so.
        const QString direccion = id == 2 ? kWebVelmo : kAsistencia;
        if (!abrirExterno(QUrl(direccion)))
            MsgBox(QStringLiteral("No se ha podido abrir la dirección ") + direccion, Boton::Aceptar,
                   Icono::Exclamacion);
        return;
    }
    const Elemento* e = busca(kVarios, id);
    if (e && e->formulario && permitido(e->formulario))
        abreDesdeBarra(QLatin1String(e->formulario));
}

// Tiles the frame's windows: "Horizontal" one above the other across the whole width, "Vertical" side by
// side, "Cascada" overlapping.
void NARO_FR_MENU::CB_VENTANAS_MenuItemClicked(int id)
{
    if (id == 0) {
        MDI->cascadeSubWindows();
        return;
    }
    if (id != 2 && id != 3)
        return;
    QList<QMdiSubWindow*> marcos;
    for (QMdiSubWindow* m : MDI->subWindowList())
        if (m->isVisible() && !m->isMinimized())
            marcos.append(m);
    if (marcos.isEmpty())
        return;
    const QRect area = MDI->viewport()->rect();
    const int n = static_cast<int>(marcos.size());
    for (int i = 0; i < n; ++i) {
        marcos[i]->showNormal();
        if (id == 3) {
            const int alto = area.height() / n;
            marcos[i]->setGeometry(0, i * alto, area.width(), alto);
        } else {
            const int ancho = area.width() / n;
            marcos[i]->setGeometry(i * ancho, 0, ancho, area.height());
        }
    }
}

// These windows work on the open project. Without one the click is not lost in silence: the user is told
// what is missing.
bool NARO_FR_MENU::hayProyectoAbierto()
{
    if (Proyecto_Abierto())
        return true;
    MsgBox(kSinProyecto, Boton::Aceptar, Icono::Informacion);
    return false;
}

// A new task or review point: the task window receives its context and opens a new entry under an
// identifier of the project's own, never handed out before, so two quick clicks (or two users at once) do
// not give two entries the same key. The task window refreshes the alert when it saves.
void NARO_FR_MENU::abreTarea(const QString& prefijo, const QString& tipo)
{
    if (!hayProyectoAbierto())
        return;
    const ContextoTarea tarea{Nuevo_Id_Tarea(prefijo), tipo, QStringLiteral("MENU"), true, {}};
    abreDesdeBarra(
        QStringLiteral("NARO_FR_TAREAS"),
        [tarea](QWidget* w) {
            if (auto* t = interfazDe<AperturaTarea>(w, QStringLiteral("NARO_FR_TAREAS")))
                t->Abrir_Tarea(tarea);
        },
        tipo == QLatin1String("TAR") ? QStringLiteral("Añadir una tarea") : QStringLiteral("Añadir un punto"));
}

void NARO_FR_MENU::CB_TAREAS_Click()
{
    abreTarea(QStringLiteral("TAR_"), QStringLiteral("TAR"));
}

void NARO_FR_MENU::CB_PUNTOS_Click()
{
    abreTarea(QStringLiteral("PTO_"), QStringLiteral("PTO"));
}

void NARO_FR_MENU::CB_PARAMETROS_Click()
{
    Abre_Modal(QStringLiteral("NARO_FR_PARAMETROS"), this);
}

void NARO_FR_MENU::CB_CLAVE_Click()
{
    Cambiar_Clave = true;
    abreDesdeBarra(QStringLiteral("NARO_FR_USUARIOS"));
}

void NARO_FR_MENU::CB_CLIENTE_Click()
{
    Carga_Tipos_Menu_Proyecto();
}

void NARO_FR_MENU::CB_EMAIL_Click()
{
    OutLook_Captura(QStringLiteral(" "), PIC1);
}

namespace {

QString rutaAyuda()
{
    const QString defecto = QCoreApplication::applicationDirPath() + QStringLiteral("/ayuda/Ayuda Velmo.chm");
    const auto valor =
        trap([&] { return Lee_INI(SECCION_PARAMETROS_APLICACION, kClaveAyuda, defecto, Ruta_Fichero_INI(), false); });
    return valor ? valor->trimmed() : QString();
}

}  // namespace

// The help named in the settings (key "Ayuda" of PARAMETROS_APLICACION; by default the help file in the
// program's "ayuda" folder): a web address, or a local file that exists. Without one the user is told
// that no help is installed, rather than the button doing nothing.
void NARO_FR_MENU::CB_Ayuda_Click()
{
    const QString ayuda = rutaAyuda();
    const QUrl direccion(ayuda, QUrl::StrictMode);
    const bool web = direccion.isValid() &&
                     (direccion.scheme() == QLatin1String("http") || direccion.scheme() == QLatin1String("https"));
    if (!web && (ayuda.isEmpty() || !QFileInfo(ayuda).isFile())) {
        MsgBox(kSinAyuda, Boton::Aceptar, Icono::Informacion);
        return;
    }
    const QUrl url = web ? direccion : QUrl::fromLocalFile(QFileInfo(ayuda).absoluteFilePath());
    if (!abrirExterno(url))
        MsgBox(QStringLiteral("No se ha podido abrir la ayuda: ") + ayuda, Boton::Aceptar, Icono::Exclamacion);
}
