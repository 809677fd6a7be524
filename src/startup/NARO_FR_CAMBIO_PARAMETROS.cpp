#include "startup/NARO_FR_CAMBIO_PARAMETROS.h"

#include "core/configuracion.h"
#include "core/direccion_servidor.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "core/usuario.h"
#include "core/ui/ventanas_modales.h"
#include "startup/NARO_FR_INICIO.h"
#include "startup/NARO_FR_SERVICIO_BD.h"
#include "startup/ajustes_ini.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kFin = QStringLiteral("\r\n");
const QColor kGrabarSinCambios{0xDD, 0xDD, 0xDD};
const QColor kGrabarConCambios{255, 0, 0};

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda = {})
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    if (!ayuda.isEmpty())
        b->setToolTip(ayuda);
    return b;
}

// A heading drawn as a flat button, as the other section titles of the program.
QPushButton* titulo(QWidget* padre, const char* nombre, const QString& texto)
{
    QPushButton* b = boton(padre, nombre, texto);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("text-align: left; font-weight: bold;"));
    return b;
}

QProgressBar* panel(QWidget* padre, const char* nombre)
{
    auto* p = new QProgressBar(padre);
    p->setObjectName(nombre);
    p->setRange(0, 100);
    p->setTextVisible(true);
    p->setVisible(false);
    return p;
}
}  // namespace

NARO_FR_CAMBIO_PARAMETROS::NARO_FR_CAMBIO_PARAMETROS(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_CAMBIO_PARAMETROS");
    setWindowTitle(QStringLiteral("Cambio de parámetros"));
    setAttribute(Qt::WA_DeleteOnClose);

    const auto campo = [this](const char* nombre) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nombre);
        e->installEventFilter(this);
        return e;
    };
    TB_PATH_LOCAL = campo("TB_PATH_LOCAL");
    TB_PATH_LOG = campo("TB_PATH_LOG");
    TB_PATH_CONTROL = campo("TB_PATH_CONTROL");
    TB_PATH_EXPORTACION = campo("TB_PATH_EXPORTACION");
    TB_MAQUINA_LOCAL = campo("TB_MAQUINA_LOCAL");
    TB_IP_LOCAL = campo("TB_IP_LOCAL");
    TB_NOMBRE_BD_LOCAL = campo("TB_NOMBRE_BD_LOCAL");
    TB_MAQUINA_SERVIDOR = campo("TB_MAQUINA_SERVIDOR");
    TB_IP_SERVIDOR = campo("TB_IP_SERVIDOR");
    TB_NOMBRE_BD_SERVIDOR = campo("TB_NOMBRE_BD_SERVIDOR");
    TB_MAQUINA_TEMPORAL = campo("TB_MAQUINA_TEMPORAL");
    TB_IP_TEMPORAL = campo("TB_IP_TEMPORAL");
    TB_NOMBRE_BD_TEMPORAL = campo("TB_NOMBRE_BD_TEMPORAL");
    TB_USUARIO_PRUEBA = campo("TB_USUARIO_PRUEBA");
    // The session's own user, as typed at the login; the password is typed again, never kept.
    TB_USUARIO_PRUEBA->setText(G_Usuario.CODIGO);
    TB_PASSWORD_PRUEBA = campo("TB_PASSWORD_PRUEBA");
    TB_PASSWORD_PRUEBA->setEchoMode(QLineEdit::Password);

    const QString comprobarTexto = QStringLiteral("Comprobar conexión");
    CB_COMPROBAR_LOCAL = boton(this, "CB_COMPROBAR_LOCAL", QStringLiteral("Comprobar  conexión"));
    CB_COMPROBAR_SERVIDOR = boton(this, "CB_COMPROBAR_SERVIDOR", comprobarTexto);
    CB_COMPROBAR_TEMPORAL = boton(this, "CB_COMPROBAR_TEMPORAL", comprobarTexto);
    PN_CONEXION_LOCAL = panel(this, "PN_CONEXION_LOCAL");
    PN_CONEXION_SERVIDOR = panel(this, "PN_CONEXION_SERVIDOR");
    PN_CONEXION_TEMPORAL = panel(this, "PN_CONEXION_TEMPORAL");
    CB_CLIENTE = titulo(this, "CB_CLIENTE", QStringLiteral(" Datos sobre la instalación local"));
    PowerButton1 = titulo(this, "PowerButton1", QStringLiteral("Datos acerca de las bases de datos"));
    PowerButton2 = titulo(this, "PowerButton2", QStringLiteral("Base de datos local:"));
    PowerButton3 = titulo(this, "PowerButton3", QStringLiteral("Base de datos del servidor:"));
    PowerButton4 = titulo(this, "PowerButton4", QStringLiteral("Base de datos temporal:"));
    CB_GRABAR = boton(this, "CB_GRABAR", QStringLiteral("Grabar"), QStringLiteral("Graba la configuración"));
    CB_IMPRIMIR =
        boton(this, "CB_IMPRIMIR", QStringLiteral("Imprimir"), QStringLiteral("Imprime la configuración actual"));
    CB_SALIR = boton(this, "CB_SALIR", QStringLiteral("Salir"), QStringLiteral("Salir de la pantalla actual"));
    CB_COMPROBAR_SERVICIO = boton(this, "CB_COMPROBAR_SERVICIO", QStringLiteral("Servicio"),
                                  QStringLiteral("Comprobar el servicio de base de datos"));

    colocaControles();

    for (QLineEdit* e : campos())
        connect(e, &QLineEdit::textChanged, this, &NARO_FR_CAMBIO_PARAMETROS::Marca_Cambio_Pantalla);
    connect(CB_COMPROBAR_LOCAL, &QPushButton::clicked, this, &NARO_FR_CAMBIO_PARAMETROS::CB_COMPROBAR_LOCAL_Click);
    connect(CB_COMPROBAR_SERVIDOR, &QPushButton::clicked, this,
            &NARO_FR_CAMBIO_PARAMETROS::CB_COMPROBAR_SERVIDOR_Click);
    connect(CB_COMPROBAR_TEMPORAL, &QPushButton::clicked, this,
            &NARO_FR_CAMBIO_PARAMETROS::CB_COMPROBAR_TEMPORAL_Click);
    connect(CB_COMPROBAR_SERVICIO, &QPushButton::clicked, this,
            &NARO_FR_CAMBIO_PARAMETROS::CB_COMPROBAR_SERVICIO_Click);
    connect(CB_GRABAR, &QPushButton::clicked, this, &NARO_FR_CAMBIO_PARAMETROS::CB_GRABAR_Click);
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, &NARO_FR_CAMBIO_PARAMETROS::CB_IMPRIMIR_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &NARO_FR_CAMBIO_PARAMETROS::CB_SALIR_Click);
}

void NARO_FR_CAMBIO_PARAMETROS::colocaControles()
{
    auto* v = new QVBoxLayout(this);
    v->addWidget(CB_CLIENTE);
    auto* rutas = new QGridLayout;
    const auto fila = [](QGridLayout* g, int f, const QString& etiqueta, QWidget* w) {
        g->addWidget(new QLabel(etiqueta), f, 0);
        g->addWidget(w, f, 1);
    };
    fila(rutas, 0, QStringLiteral("Ruta Local:"), TB_PATH_LOCAL);
    fila(rutas, 1, QStringLiteral("Ruta Log:"), TB_PATH_LOG);
    fila(rutas, 2, QStringLiteral("Ruta Control:"), TB_PATH_CONTROL);
    fila(rutas, 3, QStringLiteral("Ruta de exportación:"), TB_PATH_EXPORTACION);
    v->addLayout(rutas);
    v->addWidget(PowerButton1);
    const auto base = [&](QPushButton* cabecera, const QString& maquina, const QString& ip, QLineEdit* tbMaquina,
                          QLineEdit* tbIp, QLineEdit* tbNombre, QPushButton* comprobar, QProgressBar* progreso) {
        v->addWidget(cabecera);
        auto* g = new QGridLayout;
        fila(g, 0, maquina, tbMaquina);
        fila(g, 1, ip, tbIp);
        fila(g, 2, QStringLiteral("Nombre B.D.:"), tbNombre);
        g->addWidget(comprobar, 2, 2);
        g->addWidget(progreso, 3, 0, 1, 3);
        v->addLayout(g);
    };
    base(PowerButton2, QStringLiteral("Nombre de la máquina:"), QStringLiteral("Dirección IP Local:"), TB_MAQUINA_LOCAL,
         TB_IP_LOCAL, TB_NOMBRE_BD_LOCAL, CB_COMPROBAR_LOCAL, PN_CONEXION_LOCAL);
    base(PowerButton3, QStringLiteral("Nombre del servidor:"), QStringLiteral("Dirección IP del servidor:"),
         TB_MAQUINA_SERVIDOR, TB_IP_SERVIDOR, TB_NOMBRE_BD_SERVIDOR, CB_COMPROBAR_SERVIDOR, PN_CONEXION_SERVIDOR);
    base(PowerButton4, QStringLiteral("Nombre del servidor:"), QStringLiteral("Dirección IP del servidor:"),
         TB_MAQUINA_TEMPORAL, TB_IP_TEMPORAL, TB_NOMBRE_BD_TEMPORAL, CB_COMPROBAR_TEMPORAL, PN_CONEXION_TEMPORAL);
    auto* prueba = new QGroupBox(QStringLiteral("Cuenta para comprobar las conexiones (no se guarda):"), this);
    prueba->setObjectName("FR_PRUEBA");
    auto* gp = new QGridLayout(prueba);
    fila(gp, 0, QStringLiteral("Usuario:"), TB_USUARIO_PRUEBA);
    fila(gp, 1, QStringLiteral("Password:"), TB_PASSWORD_PRUEBA);
    v->addWidget(prueba);
    auto* botones = new QHBoxLayout;
    botones->addWidget(CB_COMPROBAR_SERVICIO);
    botones->addStretch();
    botones->addWidget(CB_GRABAR);
    botones->addWidget(CB_IMPRIMIR);
    botones->addWidget(CB_SALIR);
    v->addLayout(botones);
}

QHash<QString, QLineEdit*> NARO_FR_CAMBIO_PARAMETROS::campos() const
{
    QHash<QString, QLineEdit*> h;
    for (QLineEdit* e : {TB_PATH_LOCAL, TB_PATH_LOG, TB_PATH_CONTROL, TB_PATH_EXPORTACION, TB_MAQUINA_LOCAL,
                         TB_IP_LOCAL, TB_NOMBRE_BD_LOCAL, TB_MAQUINA_SERVIDOR, TB_IP_SERVIDOR, TB_NOMBRE_BD_SERVIDOR,
                         TB_MAQUINA_TEMPORAL, TB_IP_TEMPORAL, TB_NOMBRE_BD_TEMPORAL})
        h.insert(e->objectName(), e);
    return h;
}

void NARO_FR_CAMBIO_PARAMETROS::showEvent(QShowEvent* evento)
{
    Ventana::showEvent(evento);
    if (!cargada_) {
        cargada_ = true;
        Form_Load();
    }
}

bool NARO_FR_CAMBIO_PARAMETROS::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress)
        if (SaltaCampo(static_cast<QKeyEvent*>(evento), static_cast<QWidget*>(objeto)))
            return true;
    return Ventana::eventFilter(objeto, evento);
}

void NARO_FR_CAMBIO_PARAMETROS::pintaGrabar(bool cambios)
{
    const QColor fin = cambios ? kGrabarConCambios : kGrabarSinCambios;
    CB_GRABAR->setProperty(kPropiedadGradiente, fin);
    CB_GRABAR->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #404040; border-radius: 3px; padding: 3px "
                                            "12px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, "
                                            "stop:1 %2); }")
                                 .arg(fin.lighter(180).name(), fin.name()));
}

void NARO_FR_CAMBIO_PARAMETROS::Form_Load()
{
    Proceso p("Form_Load");
    resize(660, 570);
    VPF_SEMAFORO.clear();
    int longitud = 0;
    Pinta_Fondo(longitud);
    pintaGrabar(false);
    Inicia_Pantalla();
}

void NARO_FR_CAMBIO_PARAMETROS::Inicia_Pantalla()
{
    Proceso p("Inicia_Pantalla");
    cargando_ = true;
    const QString ruta = Ruta_Fichero_INI();
    bool crear = false;
    if (!QFileInfo::exists(ruta)) {
        if (MsgBox(QStringLiteral("El fichero de configuración: ") + ruta + QStringLiteral(" no existe.") + kFin +
                       kFin + QStringLiteral("¿Desea crearlo con valores por defecto?"),
                   Boton::Si | Boton::No, Icono::Exclamacion) == Boton::No) {
            cargando_ = false;
            return;
        }
        crear = true;
    }
    const auto valores = trap([&] { return ajustes_ini::leer(ruta, crear); });
    if (valores) {
        const auto c = campos();
        for (auto it = c.cbegin(); it != c.cend(); ++it)
            it.value()->setText(valores->value(it.key()));
    }
    cargando_ = false;
    if (!L_Modo.isEmpty())
        for (QWidget* w : std::initializer_list<QWidget*>{
                 TB_MAQUINA_LOCAL, TB_IP_LOCAL, TB_NOMBRE_BD_LOCAL, CB_COMPROBAR_LOCAL, PowerButton2,
                 TB_MAQUINA_SERVIDOR, TB_IP_SERVIDOR, TB_NOMBRE_BD_SERVIDOR, CB_COMPROBAR_SERVIDOR, PowerButton3})
            w->setEnabled(false);
}

void NARO_FR_CAMBIO_PARAMETROS::Marca_Cambio_Pantalla()
{
    if (cargando_)
        return;
    VPF_SEMAFORO = QStringLiteral("1");
    pintaGrabar(true);
}

void NARO_FR_CAMBIO_PARAMETROS::CB_COMPROBAR_LOCAL_Click()
{
    comprobar(TB_MAQUINA_LOCAL, TB_IP_LOCAL, TB_NOMBRE_BD_LOCAL, PN_CONEXION_LOCAL);
}

void NARO_FR_CAMBIO_PARAMETROS::CB_COMPROBAR_SERVIDOR_Click()
{
    comprobar(TB_MAQUINA_SERVIDOR, TB_IP_SERVIDOR, TB_NOMBRE_BD_SERVIDOR, PN_CONEXION_SERVIDOR);
}

void NARO_FR_CAMBIO_PARAMETROS::CB_COMPROBAR_TEMPORAL_Click()
{
    comprobar(TB_MAQUINA_TEMPORAL, TB_IP_TEMPORAL, TB_NOMBRE_BD_TEMPORAL, PN_CONEXION_TEMPORAL);
}

void NARO_FR_CAMBIO_PARAMETROS::comprobar(QLineEdit* maquina, QLineEdit* ip, QLineEdit* nombre, QProgressBar* panel)
{
    const QString servidor = ajustes_ini::maquina(maquina->text().trimmed(), ip->text().trimmed());
    if (servidor.isEmpty()) {
        MsgBox(QStringLiteral("Ha de rellenar el nombre de la máquina o su dirección IP"), Boton::Aceptar,
               Icono::Critico);
        return;
    }
    if (nombre->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Ha de rellenar el nombre de la base de datos"), Boton::Aceptar, Icono::Critico);
        return;
    }
    Prueba_Conexion(panel, servidor, nombre->text().trimmed());
}

void NARO_FR_CAMBIO_PARAMETROS::Prueba_Conexion(QProgressBar* panel, const QString& servidor, const QString& baseDatos)
{
    Proceso p("Prueba_Conexion");
    panel->setFormat(QStringLiteral("Intentado conexion con la base de datos..."));
    panel->setValue(0);
    panel->setVisible(true);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QString motivo;
    Conexion c;
    {
        Reloj r;
        c = ajustes_ini::conectarComoUsuario(servidor, baseDatos, TB_USUARIO_PRUEBA->text(),
                                             TB_PASSWORD_PRUEBA->text(), motivo);
    }
    panel->setVisible(false);
    if (!c.abierta()) {
        MsgBox(QStringLiteral("LA CONEXION NO HA PODIDO COMPLETARSE.") + kFin + kFin + motivo, Boton::Aceptar,
               Icono::Critico);
        return;
    }
    panel->setFormat(QStringLiteral("Un momento, comprobando velocidad de lectura... %p%"));
    panel->setVisible(true);
    QString error;
    const QString lectura = Prueba_Velocidad(panel, c, QStringLiteral("L"), error) ? QStringLiteral("Lectura correcta.")
                                                                                   : QStringLiteral("Lectura erronea");
    panel->setFormat(QStringLiteral("Un momento, comprobando velocidad de Escritura... %p%"));
    const QString escritura = Prueba_Velocidad(panel, c, QStringLiteral("E"), error)
                                  ? QStringLiteral("Escritura correcta.")
                                  : QStringLiteral("Escritura erronea") + kFin + kFin + error;
    panel->setFormat(QString());
    panel->setVisible(false);
    MsgBox(QStringLiteral("CONEXION ESTABLECIDA.") + kFin + kFin + QStringLiteral("Máquina :") +
               direccion_servidor::enPalabras(servidor) + kFin +
               kFin + QStringLiteral("Base de datos :") + baseDatos + kFin + kFin + QStringLiteral("Lectura :") +
               lectura + kFin + kFin + QStringLiteral("Escritura :") + escritura + kFin,
           Boton::Aceptar, Icono::Informacion);
    c.cerrar();
}

bool NARO_FR_CAMBIO_PARAMETROS::Prueba_Velocidad(QProgressBar* panel, Conexion& conexion, const QString& tipo,
                                                 QString& error)
{
    panel->setValue(0);
    const bool lectura = tipo == QStringLiteral("L");
    const auto progreso = [panel, lectura](int porcentaje) {
        // The read check lets the window repaint after every row; the write check does not.
        if (lectura)
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        panel->setValue(porcentaje);
    };
    const bool ok = lectura ? ajustes_ini::pruebaLectura(conexion, progreso, error)
                            : ajustes_ini::pruebaEscritura(conexion, progreso, error);
    panel->setValue(0);
    return ok;
}

void NARO_FR_CAMBIO_PARAMETROS::CB_GRABAR_Click()
{
    Proceso p("CB_GRABAR_Click");
    const QString ruta = Ruta_Fichero_INI();
    ajustes_ini::Valores valores;
    const auto c = campos();
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        valores.insert(it.key(), it.value()->text());
    try {
        ajustes_ini::grabar(ruta, valores);
    } catch (const ErrorEjecucion& e) {
        MsgBox(QStringLiteral("No se han grabado los datos.") + kFin + kFin + e.error().descripcion, Boton::Aceptar,
               Icono::Critico);
        return;
    }
    VPF_SEMAFORO.clear();
    pintaGrabar(false);
    Lerr_Fichero_INI(ruta);
    // The start-up window's list follows the new names, when that window is still there.
    if (L_Modo != QStringLiteral("T"))
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* inicio = qobject_cast<NARO_FR_INICIO*>(w))
                inicio->Carga_Bases_Datos();
    MsgBox(QStringLiteral("Datos Grabados"), Boton::Aceptar, Icono::Informacion);
}

void NARO_FR_CAMBIO_PARAMETROS::CB_IMPRIMIR_Click()
{
    Proceso p("CB_IMPRIMIR_Click");
    const QStringList lineas{
        {},
        {},
        QStringLiteral("PARAMETROS DE CONFIGURACION"),
        {},
        {},
        {},
        {},
        QStringLiteral("Ruta local:") + TB_PATH_LOCAL->text(),
        QStringLiteral("Ruta de log:") + TB_PATH_LOG->text(),
        QStringLiteral("Ruta de control:") + TB_PATH_CONTROL->text(),
        QStringLiteral("Ruta de exportación:") + TB_PATH_EXPORTACION->text(),
        {},
        {},
        QStringLiteral("Sobre de la base de datos local:"),
        {},
        QStringLiteral("Nombre B.D. local: ") + TB_NOMBRE_BD_LOCAL->text(),
        QStringLiteral("Nombre de la máquina local:") + TB_MAQUINA_LOCAL->text(),
        QStringLiteral("I.P. local:") + TB_IP_LOCAL->text(),
        {},
        {},
        QStringLiteral("Sobre de la base de datos del servidor central:"),
        {},
        QStringLiteral("Nombre B.D. servidor : ") + TB_NOMBRE_BD_SERVIDOR->text(),
        QStringLiteral("Nombre de la máquina servidor:") + TB_MAQUINA_SERVIDOR->text(),
        QStringLiteral("I.P. del servidor:") + TB_IP_SERVIDOR->text(),
        {},
        {},
        QStringLiteral("Sobre de la base de datos del servidor temporal:"),
        {},
        QStringLiteral("Nombre B.D. servidor temporal: ") + TB_NOMBRE_BD_TEMPORAL->text(),
        QStringLiteral("Nombre de la máquina servidor temporal:") + TB_MAQUINA_TEMPORAL->text(),
        QStringLiteral("I.P. del servidor  temporal:") + TB_IP_TEMPORAL->text(),
    };
    // One message for a print that cannot be made, not one per line.
    const QPrinterInfo impresora = QPrinterInfo::defaultPrinter();
    QPrinter printer(impresora);
    QPainter pintor;
    if (impresora.isNull() || !pintor.begin(&printer)) {
        MsgBox(QStringLiteral("Imposible imprimir el formulario."), Boton::Aceptar, Icono::Critico);
        return;
    }
    pintor.setFont(QFont(QStringLiteral("Verdana"), 11));
    const int alto = pintor.fontMetrics().lineSpacing();
    int y = alto;
    for (const QString& l : lineas) {
        pintor.drawText(0, y, l);
        y += alto;
    }
    if (!pintor.end()) {
        MsgBox(QStringLiteral("Imposible imprimir el formulario."), Boton::Aceptar, Icono::Critico);
        return;
    }
    MsgBox(QStringLiteral("Configuracion Impresa"), Boton::Aceptar, Icono::Ninguno, QString());
}

void NARO_FR_CAMBIO_PARAMETROS::CB_SALIR_Click()
{
    if (VPF_SEMAFORO == QStringLiteral("1") &&
        MsgBox(QStringLiteral("ATENCION:") + kFin + kFin +
                   QStringLiteral("Se han realizado cambios en la configuración y no han sido grabados.") + kFin +
                   kFin + QStringLiteral("¿Está seguro de salir sin grabar?"),
               Boton::Si | Boton::No, Icono::Informacion, QString(), Boton::No) == Boton::No)
        return;
    L_Modo.clear();
    Descargar();
}

void NARO_FR_CAMBIO_PARAMETROS::CB_COMPROBAR_SERVICIO_Click()
{
    Muestra_Modal(new NARO_FR_SERVICIO_BD, this);
}
