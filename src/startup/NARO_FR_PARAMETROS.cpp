#include "startup/NARO_FR_PARAMETROS.h"

#include "core/configuracion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/sesion.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "platform/widgets/window_registry.h"
#include "startup/NARO_FR_CAMBIO_PARAMETROS.h"
#include "startup/opciones_aplicacion.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kFinParametros = QStringLiteral("\r\n");
}  // namespace

NARO_FR_PARAMETROS::NARO_FR_PARAMETROS(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_PARAMETROS");
    setWindowTitle(QStringLiteral("Parámetros de aplicación"));
    setAttribute(Qt::WA_DeleteOnClose);

    const QString ayuda =
        QStringLiteral("Si no está activo es posible que la aplicación no esté instalada en su equipo.");
    const auto casilla = [&](const char* nombre, const QString& texto) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(nombre);
        c->setToolTip(ayuda);
        return c;
    };
    CK_USAR_EXCEL = casilla("CK_USAR_EXCEL", QStringLiteral("Utilizar Excel para abrir hojas de cálculo."));
    CK_USAR_OUTLOOK = casilla("CK_USAR_OUTLOOK", QStringLiteral("Utilizar Outlook para enviar correos."));
    CK_USAR_PREVIEW = casilla("CK_USAR_PREVIEW", QStringLiteral("Utilizar preview de Excel para imprimir"));
    Frame1 = new QGroupBox(QStringLiteral("Zoom de Impresión en Excel:"), this);
    Frame1->setObjectName("Frame1");
    auto* zoom = new QHBoxLayout(Frame1);
    for (int i = 0; i < 6; ++i) {
        OP_ZOOM[i] = new QRadioButton(QStringLiteral("x%1").arg(i + 1), Frame1);
        OP_ZOOM[i]->setObjectName(QStringLiteral("OP_ZOOM_%1").arg(i));
        zoom->addWidget(OP_ZOOM[i]);
    }
    FR_MODO = new QGroupBox(QStringLiteral("Modo de funcionamiento:"), this);
    FR_MODO->setObjectName("FR_MODO");
    TB_MODO_FUNCIONAMIENTO = new QLineEdit(FR_MODO);
    TB_MODO_FUNCIONAMIENTO->setObjectName("TB_MODO_FUNCIONAMIENTO");
    (new QVBoxLayout(FR_MODO))->addWidget(TB_MODO_FUNCIONAMIENTO);
    PN_PROCESO = new QLabel(this);
    PN_PROCESO->setObjectName("PN_PROCESO");
    PN_PROCESO->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PN_PROCESO->setVisible(false);
    const auto boton = [this](const char* nombre, const QString& texto, const QString& ayudaBoton = {}) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        if (!ayudaBoton.isEmpty())
            b->setToolTip(ayudaBoton);
        return b;
    };
    CB_GRABAR = boton("CB_GRABAR", QStringLiteral("Grabar y salir"));
    CB_SALIR = boton("CB_SALIR", QStringLiteral("Salir"), QStringLiteral("Salir de la pantalla actual"));
    CB_DEFINIR_INI = boton("CB_DEFINIR_INI", QStringLiteral("Modificar conexiones"),
                           QStringLiteral("Modifica las rutas de conexión de la aplicación (sólo administrador)"));
    CB_ARREGLA_MENU = boton("CB_ARREGLA_MENU", QStringLiteral("Reparar items de menú"));

    auto* v = new QVBoxLayout(this);
    v->addWidget(CK_USAR_EXCEL);
    v->addWidget(CK_USAR_OUTLOOK);
    v->addWidget(CK_USAR_PREVIEW);
    v->addWidget(Frame1);
    v->addWidget(FR_MODO);
    auto* otros = new QHBoxLayout;
    otros->addWidget(CB_DEFINIR_INI);
    otros->addWidget(CB_ARREGLA_MENU);
    otros->addStretch();
    v->addLayout(otros);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CB_GRABAR);
    botones->addWidget(CB_SALIR);
    v->addLayout(botones);
    v->addWidget(PN_PROCESO);

    int longitud = 0;
    Pinta_Fondo(longitud);
    TB_MODO_FUNCIONAMIENTO->setText(G_Modo_Funcionamiento);
    // The working mode and the connections belong to the installation: only profile 1 changes them.
    const bool administrador = opciones_aplicacion::esAdministrador();
    TB_MODO_FUNCIONAMIENTO->setReadOnly(!administrador);
    CB_DEFINIR_INI->setEnabled(administrador);

    const auto marca = [this] { VPF_SEMAFORO = QStringLiteral("S"); };
    connect(CK_USAR_EXCEL, &QCheckBox::toggled, this, marca);
    connect(CK_USAR_OUTLOOK, &QCheckBox::toggled, this, marca);
    connect(CK_USAR_PREVIEW, &QCheckBox::toggled, this, marca);
    for (auto* zoom : OP_ZOOM)
        connect(zoom, &QRadioButton::toggled, this, marca);
    connect(TB_MODO_FUNCIONAMIENTO, &QLineEdit::textEdited, this, marca);
    connect(CB_GRABAR, &QPushButton::clicked, this, &NARO_FR_PARAMETROS::CB_GRABAR_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &NARO_FR_PARAMETROS::CB_SALIR_Click);
    connect(CB_DEFINIR_INI, &QPushButton::clicked, this, &NARO_FR_PARAMETROS::CB_DEFINIR_INI_Click);
    connect(CB_ARREGLA_MENU, &QPushButton::clicked, this, &NARO_FR_PARAMETROS::CB_ARREGLA_MENU_Click);
    // Loaded once: reloading at every activation would drop ticks the user has not saved yet.
    Carga_Opciones();
}

void NARO_FR_PARAMETROS::Carga_Opciones()
{
    PN_PROCESO->setText(QStringLiteral("Buscando aplicaciones..."));
    PN_PROCESO->setVisible(true);
    const opciones_aplicacion::Opciones o = opciones_aplicacion::actuales();
    CK_USAR_EXCEL->setChecked(o.excel);
    CK_USAR_OUTLOOK->setChecked(o.outlook);
    CK_USAR_PREVIEW->setChecked(o.preview);
    OP_ZOOM[opciones_aplicacion::indiceZoom(o.zoom)]->setChecked(true);
    PN_PROCESO->setText(QStringLiteral("Leyendo fichero .INI"));
    PN_PROCESO->setVisible(false);
    VPF_SEMAFORO.clear();
}

void NARO_FR_PARAMETROS::CB_GRABAR_Click()
{
    Proceso p("CB_GRABAR_Click");
    int indice = 5;
    for (int i = 0; i < 6; ++i)
        if (OP_ZOOM[i]->isChecked()) {
            indice = i;
            break;
        }
    const opciones_aplicacion::Opciones o{CK_USAR_EXCEL->isChecked(), CK_USAR_OUTLOOK->isChecked(),
                                          CK_USAR_PREVIEW->isChecked(), opciones_aplicacion::zoomDeIndice(indice)};
    try {
        opciones_aplicacion::grabar(Ruta_Fichero_INI(), o);
    } catch (const ErrorEjecucion& e) {
        MsgBox(
            QStringLiteral("No se han grabado las opciones.") + kFinParametros + kFinParametros + e.error().descripcion,
            Boton::Aceptar, Icono::Critico);
        return;
    }
    if (opciones_aplicacion::esAdministrador()) {
        bool reconocido = false;
        const QString modo = opciones_aplicacion::normalizaModo(TB_MODO_FUNCIONAMIENTO->text(), reconocido);
        if (!reconocido) {
            MsgBox(QStringLiteral("ATENCIÓN: ") + kFinParametros + kFinParametros +
                       QStringLiteral("El modo de funcionamiento no está reconocido por la aplicación.") +
                       kFinParametros + kFinParametros +
                       QStringLiteral("Consulte con au administrador los modos de funcionamiento disponibles.") +
                       kFinParametros + kFinParametros +
                       QStringLiteral("El modo de funcionamiento se establecerá a VELMO."),
                   Boton::Aceptar, Icono::Critico);
            TB_MODO_FUNCIONAMIENTO->setText(modo);
        }
        opciones_aplicacion::grabarModo(modo);
    }
    if (!G_Proyecto.ID.isEmpty())
        Carga_Variable_G_Proyecto(G_Proyecto.ID);
    Descargar();
}

void NARO_FR_PARAMETROS::CB_SALIR_Click()
{
    // Options changed and not saved go only when the user says so ("No", the default, keeps them).
    Cerrar_Ventana_Pregunta();
}

void NARO_FR_PARAMETROS::CB_DEFINIR_INI_Click()
{
    if (!opciones_aplicacion::esAdministrador())
        return;
    auto* editor = new NARO_FR_CAMBIO_PARAMETROS;
    editor->L_Modo = QStringLiteral("T");
    QWidget* dueno = WindowRegistry::instance().findLoaded("NARO_FR_MENU");
    Muestra_Modal(editor, dueno ? dueno : this);
    activateWindow();
}

void NARO_FR_PARAMETROS::CB_ARREGLA_MENU_Click()
{
    Proceso p("CB_ARREGLA_MENU_Click");
    long n = 0;
    {
        Reloj r;
        n = opciones_aplicacion::reparaMenu(G_Usuario.ID, G_Proyecto.ID);
    }
    if (n != 0)
        MsgBox(QStringLiteral("Se han insertado ") + QString::number(n) +
                   QStringLiteral(" items de menú en el proyecto actual."),
               Boton::Aceptar, Icono::Informacion);
}
