#include "startup/NARO_FR_INICIO.h"
#include "core/interfaces/ventana_principal.h"

#include "core/ajustes_controles.h"
#include "core/configuracion.h"
#include "core/direccion_servidor.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/modulo.h"
#include "core/salida.h"
#include "core/secretos.h"
#include "core/sesion.h"
#include "core/ui/ventanas_modales.h"
#include "core/version.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "startup/NARO_FR_ACTUALIZADOR.h"
#include "startup/componentes.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

namespace {
const QString kFinInicio = QStringLiteral("\r\n");

// Waits on the single user-interface thread while the window shows the hourglass.
void esperar(int ms)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
}

bool tieneInterruptor(const QStringList& argumentos, const QString& interruptor)
{
    const QString linea = argumentos.mid(1).join(' ');
    return !linea.trimmed().isEmpty() && linea.contains(interruptor, Qt::CaseSensitive);
}
}  // namespace

void Muestra_Menu_Principal()
{
    WindowRegistry& r = WindowRegistry::instance();
    QWidget* menu = r.findLoaded("NARO_FR_MENU");
    if (!menu && r.isRegistered("NARO_FR_MENU"))
        menu = r.create("NARO_FR_MENU");
    if (!menu) {
        auto* marco = new QMainWindow;
        marco->setObjectName("NARO_FR_MENU");
        marco->setAttribute(Qt::WA_DeleteOnClose);
        marco->resize(1000, 700);
        r.track(marco, "NARO_FR_MENU");
        menu = marco;
    }
    menu->setWindowTitle(TITULO_VELMO);
    menu->show();
    menu->raise();
    Ejecuta_Tareas_Al_Entrar();
}

NARO_FR_INICIO::NARO_FR_INICIO(QStringList argumentos, QWidget* parent)
    : Ventana(parent),
      argumentos_(std::move(argumentos)),
      login_(login::Acciones{
          esperar, [this] { Abre_Modal("NARO_FR_CONFIG_INICIAL", this); }, Muestra_Menu_Principal,
          [] { Abre_Modal("NARO_FR_ACT_MENU"); },
          [](const QString& aviso) {
              if (auto* menu = dynamic_cast<VentanaPrincipal*>(WindowRegistry::instance().findLoaded("NARO_FR_MENU")))
                  menu->muestraAviso(aviso);
          },
          [this](const QString& ruta) { return ejecutarPaquete(ruta); }})
{
    setObjectName("NARO_FR_INICIO");
    setWindowTitle(TITULO_VELMO);
    Label1 = new QLabel(QStringLiteral("Usuario"), this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel(QStringLiteral("Password"), this);
    Label2->setObjectName("Label2");
    Label3 = new QLabel(QStringLiteral("Base de datos:"), this);
    Label3->setObjectName("Label3");
    for (int i = 0; i < 2; ++i) {
        TB_CAMPO[i] = new QLineEdit(this);
        TB_CAMPO[i]->setObjectName(QStringLiteral("TB_CAMPO_%1").arg(i));
        TB_CAMPO[i]->installEventFilter(this);
    }
    TB_CAMPO[1]->setEchoMode(QLineEdit::Password);
    // Enter in the password must reach this window before the program-wide field navigation takes it as
    // "next field": an application filter installed later runs first.
    qApp->installEventFilter(this);
    CBB_BASE = new MultiColumnCombo(this);
    CBB_BASE->setObjectName("CBB_BASE");
    CBB_BASE->setColumns({QStringLiteral("Código"), QStringLiteral("Base de datos"), QStringLiteral("Máquina")});
    CBB_BASE->setBoundColumn(0);
    CBB_BASE->setDisplayColumn(1);
    CB_Aceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    CB_Aceptar->setObjectName("CB_Aceptar");
    CB_Aceptar->setToolTip(
        QStringLiteral("<b>Inicio de la aplicación</b><br>Inicia la aplicación con el usuario y la "
                       "password actuales"));
    CB_CANCELAR = new QPushButton(QStringLiteral("Cancelar"), this);
    CB_CANCELAR->setObjectName("CB_CANCELAR");
    CB_CANCELAR->setToolTip(QStringLiteral("<b>Salir de la aplicación</b><br>No iniciar la sesión Velmo"));
    CB_CONEXIONES = new QPushButton(this);
    CB_CONEXIONES->setObjectName("CB_CONEXIONES");
    CB_CONEXIONES->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    CB_CONEXIONES->setToolTip(QStringLiteral("<b>Conexiones con las base de datos.</b><br>Comprobar las conexiones."));
    PN_TEXTO = new QLabel(this);
    PN_TEXTO->setObjectName("PN_TEXTO");
    PN_TEXTO->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Image2 = new QLabel(QStringLiteral("VELMO"), this);
    Image2->setObjectName("Image2");
    Image2->setStyleSheet("font-size: 28pt; font-weight: bold; color: #004040;");

    auto* g = new QGridLayout(this);
    g->addWidget(Image2, 0, 0, 1, 3);
    g->addWidget(Label1, 1, 0);
    g->addWidget(TB_CAMPO[0], 1, 1, 1, 2);
    g->addWidget(Label2, 2, 0);
    g->addWidget(TB_CAMPO[1], 2, 1, 1, 2);
    g->addWidget(Label3, 3, 0);
    g->addWidget(CBB_BASE, 3, 1);
    g->addWidget(CB_CONEXIONES, 3, 2);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CB_Aceptar);
    botones->addWidget(CB_CANCELAR);
    g->addLayout(botones, 4, 0, 1, 3);
    g->addWidget(PN_TEXTO, 5, 0, 1, 3);

    connect(CB_Aceptar, &QPushButton::clicked, this, &NARO_FR_INICIO::CB_Aceptar_Click);
    connect(CB_CANCELAR, &QPushButton::clicked, this, &NARO_FR_INICIO::CB_CANCELAR_Click);
    connect(CB_CONEXIONES, &QPushButton::clicked, this, &NARO_FR_INICIO::CB_CONEXIONES_Click);
}

bool NARO_FR_INICIO::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress && objeto == TB_CAMPO[1]) {
        // Enter in the last field is the user's "log me in": it presses Aceptar.
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
            (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            CB_Aceptar->click();
            return true;
        }
    }
    if (evento->type() == QEvent::KeyPress && (objeto == TB_CAMPO[0] || objeto == TB_CAMPO[1]))
        if (SaltaCampo(static_cast<QKeyEvent*>(evento), static_cast<QWidget*>(objeto)))
            return true;
    return Ventana::eventFilter(objeto, evento);
}

void NARO_FR_INICIO::abrirTraza()
{
    G_Fichero_Log.reset();
    if (!tieneInterruptor(argumentos_, "LOG"))
        return;
    // The trace goes to the user's data folder: the root of the disk is not writable for users here.
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (carpeta.isEmpty() || !QDir().mkpath(carpeta)) {
        MsgBox(QStringLiteral("No se ha encontrado una unidad de disco válida para abrir el fichero de LOG"),
               Boton::Aceptar, Icono::Critico);
        return;
    }
    auto f = std::make_unique<QFile>(carpeta + "/Velmo_Entrada.log");
    if (f->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        G_Fichero_Log = std::move(f);
}

bool NARO_FR_INICIO::Form_Load()
{
    Proceso p("Form_Load");
    Comprobar_MSINET();
    trap([&] { abrirTraza(); });
    Escribe_Log("Inicio de aplicacion");
    // No drive letters here: default paths start at the user's home folder, so USAR_C changes nothing.
    G_Unidad.clear();
    Escribe_Log("Inicio de aplicacion_X");
    Escribe_Log("Antes de comprobar Velmo");
    Escribe_Log("Después de comprobar Velmo");
    Escribe_Log("Añadiendo fondos");
    int longitud = 12;
    Pinta_Fondo(longitud);
    Escribe_Log("Iniciando aplicación");
    QString ruta = Ruta_Fichero_INI(argumentos_);
    if (!IniciaAplicacion(ruta))
        return false;
    Escribe_Log("Fin Iniciando aplicación");
    if (G_Direccion_Local.isEmpty()) {
        QString error;
        if (!Abre_Modal("NARO_FR_ALTA_BBDD", nullptr, &error)) {
            MsgBox(QStringLiteral("No hay ninguna base de datos local configurada (DIRECCION_LOCAL) en ") + ruta +
                       kFinInicio + kFinInicio + error,
                   Boton::Aceptar, Icono::Critico);
        } else {
            Pon_Salida_Normal();  // the set-up is done; the next start logs in
        }
        return false;
    }
    Escribe_Log("Asignado B.D.");
    Carga_Bases_Datos();
    Escribe_Log("Asignado Versión...");
    PN_TEXTO->setText(QStringLiteral("VERSION : ") + QString::fromLatin1(velmo::kVersion));
    Escribe_Log("Asignado Versión (1)");
    Escribe_Log("Asignado Versión (2)");
    G_Version = QString::fromLatin1(velmo::kVersion);
    Limpia_Variable_G_Usuario();
    Configura_Ventana(this);
    show();
    raise();
    TB_CAMPO[0]->setFocus();
    return true;
}

void NARO_FR_INICIO::Carga_Bases_Datos()
{
    // The machine in the user's words: a socket path is this machine's own server.
    const auto maquina = [](const QString& dir, const QString& ip) {
        const QString direccion = dir.isEmpty() ? ip : dir;
        return direccion_servidor::esLocal(direccion) ? QStringLiteral("Esta máquina") : direccion;
    };
    CBB_BASE->clearRows();
    CBB_BASE->addItemText("0\tSERVIDOR CENTRAL \t" + maquina(G_Direccion_Servidor, G_IP_Servidor));
    CBB_BASE->addItemText("1\tLOCAL \t" + maquina(G_Direccion_Local, G_IP_Local));
    CBB_BASE->addItemText("2\tSERVIDOR TEMPORAL \t" + maquina(G_Direccion_Temporal, G_IP_Temporal));
    CBB_BASE->selectByKey(G_Ultima_Entrada.isEmpty() ? QStringLiteral("1") : G_Ultima_Entrada);
}

void NARO_FR_INICIO::CB_Aceptar_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    bool ok = false;
    const QString codigo = CBB_BASE->value();
    bool numero = false;
    const int base = codigo.toInt(&numero);
    try {
        ok = login_.Inicia_Version(TB_CAMPO[0]->text(), TB_CAMPO[1]->text(), numero ? base : -1);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        setEnabled(true);
        throw;
    }
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    if (ok) {
        Muestra_Menu_Principal();
        Descargar();
    } else {
        TB_CAMPO[0]->setFocus();
    }
}

void NARO_FR_INICIO::CB_CANCELAR_Click()
{
    Descargar();
    Fin_Programa_Normal();
}

void NARO_FR_INICIO::CB_CONEXIONES_Click()
{
    const QString pregunta = QStringLiteral("¿Está usted seguro de cambiar los parámetros de aplicación?");
    if (MsgBox(
            QStringLiteral("ATENCION:") + kFinInicio + kFinInicio +
                QStringLiteral("El cambio de los parámetros y rutas de la aplicación es extremadamente peligroso.") +
                kFinInicio + kFinInicio +
                QStringLiteral("Esta opción NO HA DE EJECUTARSE si no está completamente seguro de las modificaciones "
                               "que va a realizar.") +
                kFinInicio + kFinInicio +
                QStringLiteral("Si realiza modificaciones en los parámetros de la aplicación es posible que esta deje "
                               "de funcionar correctamente.") +
                kFinInicio + kFinInicio + pregunta,
            Boton::Si | Boton::No, Icono::Critico, QStringLiteral("Velmo. NO EJECUTE ESTA OPCION SI NO ESTA SEGURO"),
            Boton::No) == Boton::No)
        return;
    if (MsgBox(
            QStringLiteral("ATENCION:") + kFinInicio + kFinInicio +
                QStringLiteral("La modificación de parámetros pueda causar la pérdida de datos y/o la conexión con sus "
                               "bases de datos.") +
                kFinInicio + kFinInicio + pregunta,
            Boton::Si | Boton::No, Icono::Critico, QStringLiteral("Velmo. ESTA OPCION ES EXTREMADAMENTE PELIGROSA"),
            Boton::No) == Boton::No)
        return;
    const std::optional<QString> clave = PideTexto(
        QStringLiteral("ATENCION:") + kFinInicio + kFinInicio +
            QStringLiteral("Teclee la palabra de paso para acceder al cambio de parámetros:") + kFinInicio +
            kFinInicio +
            QStringLiteral("(Le recomendamos que imprima y guarde los parámetros actuales antes de modificarlos)") +
            kFinInicio,
        QStringLiteral("Password para el cambio de parámetros"), {}, true);
    if (!clave || *clave != secretos::claveParametros())
        return;
    if (Abre_Modal("NARO_FR_CAMBIO_PARAMETROS"))
        Carga_Bases_Datos();
}

bool NARO_FR_INICIO::ejecutarPaquete(const QString& ruta)
{
    auto* runner = new NARO_FR_ACTUALIZADOR(this);
    runner->setWindowFlag(Qt::Dialog);
    runner->TB_FICHERO->setText(ruta);
    runner->CB_IMPRIMIR->setVisible(false);
    runner->Origen = QStringLiteral("Actualización de versión");
    runner->Modo_Automatico = true;
    return runner->ejecutarModal();
}
