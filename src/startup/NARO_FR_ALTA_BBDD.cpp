#include "startup/NARO_FR_ALTA_BBDD.h"

#include "core/configuracion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/reloj.h"
#include "startup/alta_bbdd.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kFinAltaBbdd = QStringLiteral("\r\n");
}  // namespace

NARO_FR_ALTA_BBDD::NARO_FR_ALTA_BBDD(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_ALTA_BBDD");
    setWindowTitle(QStringLiteral("Alta de la BBDD"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(600, 420);

    LB_TEXTO = new QLabel(this);
    LB_TEXTO->setObjectName("LB_TEXTO");
    LB_TEXTO->setWordWrap(true);
    LB_TEXTO->setText(
        QStringLiteral("En esta pantalla se configura la conexion inicial con la base de datos local "
                       "y con la base de datos del servidor.") +
        kFinAltaBbdd + kFinAltaBbdd +
        QStringLiteral("En una instalación estandar NO HAN DE MODIFICARSE los valores actuales.") + kFinAltaBbdd +
        kFinAltaBbdd + QStringLiteral("Esta configuración podrá ser modificada posteriormente.") + kFinAltaBbdd +
        kFinAltaBbdd +
        QStringLiteral("Se recomienda NO MODIFICAR LOS VALORES POR DEFECTO si no está Usted seguro de que "
                       "los parámetros son correctos.") +
        kFinAltaBbdd + kFinAltaBbdd +
        QStringLiteral("Su máquina, para la aplicación VELMO, siempre se llama 'localhost'.") + kFinAltaBbdd +
        kFinAltaBbdd);

    const auto campo = [this](const char* nombre, const QString& texto) {
        auto* e = new QLineEdit(texto, this);
        e->setObjectName(nombre);
        e->installEventFilter(this);
        return e;
    };
    TX_NOMBRE_SERVIDOR = campo("TX_NOMBRE_SERVIDOR", QStringLiteral("localhost"));
    TX_NOMBRE_LOCAL = campo("TX_NOMBRE_LOCAL", QStringLiteral("localhost"));
    TX_USUARIO_ADMIN = campo("TX_USUARIO_ADMIN", QStringLiteral("root"));
    TX_PASSWORD_ADMIN = campo("TX_PASSWORD_ADMIN", QString());
    TX_PASSWORD_ADMIN->setEchoMode(QLineEdit::Password);
    const QString ayudaAdmin = QStringLiteral(
        "Cuenta del servidor de base de datos local con la que se crea la base de "
        "datos si aún no existe. La password no se guarda.");
    TX_USUARIO_ADMIN->setToolTip(ayudaAdmin);
    TX_PASSWORD_ADMIN->setToolTip(ayudaAdmin);

    BN_COMPROBAR_1 = new QPushButton(QStringLiteral("Comprobar servidor"), this);
    BN_COMPROBAR_1->setObjectName("BN_COMPROBAR_1");
    BN_COMPROBAR_1->setToolTip(QStringLiteral("Comprueba la conexión con el servidor"));
    BN_COMPROBAR_2 = new QPushButton(QStringLiteral("Comprobar local"), this);
    BN_COMPROBAR_2->setObjectName("BN_COMPROBAR_2");
    BN_COMPROBAR_2->setToolTip(QStringLiteral("Comprueba la conexión con su máquina local"));
    CB_GRABAR = new QPushButton(QStringLiteral("Grabar configuración"), this);
    CB_GRABAR->setObjectName("CB_GRABAR");
    CB_GRABAR->setToolTip(QStringLiteral("Grabar la configuración de las máquinas"));
    PB_PROGRESO = new QProgressBar(this);
    PB_PROGRESO->setObjectName("PB_PROGRESO");
    PB_PROGRESO->setVisible(false);

    auto* maquinas = new QFormLayout;
    auto* filaServidor = new QHBoxLayout;
    filaServidor->addWidget(TX_NOMBRE_SERVIDOR);
    filaServidor->addWidget(BN_COMPROBAR_1);
    maquinas->addRow(QStringLiteral("Nombre servidor:"), filaServidor);
    auto* filaLocal = new QHBoxLayout;
    filaLocal->addWidget(TX_NOMBRE_LOCAL);
    filaLocal->addWidget(BN_COMPROBAR_2);
    maquinas->addRow(QStringLiteral("Nombre local:"), filaLocal);
    auto* admin = new QGroupBox(QStringLiteral("Administrador del servidor de base de datos local:"), this);
    admin->setObjectName("FR_ADMIN");
    auto* fa = new QFormLayout(admin);
    fa->addRow(QStringLiteral("Usuario:"), TX_USUARIO_ADMIN);
    fa->addRow(QStringLiteral("Password:"), TX_PASSWORD_ADMIN);

    auto* v = new QVBoxLayout(this);
    v->addWidget(LB_TEXTO);
    v->addLayout(maquinas);
    v->addWidget(admin);
    v->addWidget(PB_PROGRESO);
    v->addWidget(CB_GRABAR, 0, Qt::AlignRight);

    int longitud = 10;
    Pinta_Fondo(longitud);
    connect(BN_COMPROBAR_1, &QPushButton::clicked, this, &NARO_FR_ALTA_BBDD::BN_COMPROBAR_1_Click);
    connect(BN_COMPROBAR_2, &QPushButton::clicked, this, &NARO_FR_ALTA_BBDD::BN_COMPROBAR_2_Click);
    connect(CB_GRABAR, &QPushButton::clicked, this, &NARO_FR_ALTA_BBDD::CB_GRABAR_Click);
}

bool NARO_FR_ALTA_BBDD::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress)
        if (SaltaCampo(static_cast<QKeyEvent*>(evento), static_cast<QWidget*>(objeto)))
            return true;
    return Ventana::eventFilter(objeto, evento);
}

// The central database is already in use: it is tested with the shipped administrator's later password.
void NARO_FR_ALTA_BBDD::BN_COMPROBAR_1_Click()
{
    Proceso p("BN_COMPROBAR_1_Click");
    const QString servidor = TX_NOMBRE_SERVIDOR->text().trimmed();
    if (servidor.isEmpty()) {
        MsgBox(QStringLiteral("No ha indicado ningun nombre de maquina servidor"));
        return;
    }
    QString motivo;
    {
        Reloj r;
        motivo = alta_bbdd::probarServidor(servidor, G_Nombre_BD_Servidor);
    }
    if (motivo.isEmpty())
        MsgBox(QStringLiteral("Conexion correcta"));
    else
        MsgBox(QStringLiteral("No se encuentra el servidor de BBDD en el equipo indicado") + kFinAltaBbdd +
                   kFinAltaBbdd + motivo,
               Boton::Aceptar, Icono::Exclamacion);
}

// The local server is tested with what the save needs: the administrator's account typed here.
void NARO_FR_ALTA_BBDD::BN_COMPROBAR_2_Click()
{
    Proceso p("BN_COMPROBAR_2_Click");
    const QString local = TX_NOMBRE_LOCAL->text().trimmed();
    if (local.isEmpty()) {
        MsgBox(QStringLiteral("No ha indicado ningun nombre de maquina local"));
        return;
    }
    alta_bbdd::EstadoLocal e;
    {
        Reloj r;
        e = alta_bbdd::probarLocal(local, TX_USUARIO_ADMIN->text(), TX_PASSWORD_ADMIN->text(), G_Nombre_BD_Local);
    }
    if (e.motivo.isEmpty())
        MsgBox(QStringLiteral("Conexion correcta") + kFinAltaBbdd + kFinAltaBbdd +
               (e.existe ? QStringLiteral("La base de datos ") + G_Nombre_BD_Local + QStringLiteral(" ya existe.")
                         : QStringLiteral("La base de datos ") + G_Nombre_BD_Local +
                               QStringLiteral(" no existe: se creará al grabar la configuración.")));
    else
        MsgBox(QStringLiteral("No se encuentra el servidor de BBDD local en el equipo indicado") + kFinAltaBbdd +
                   kFinAltaBbdd + e.motivo,
               Boton::Aceptar, Icono::Exclamacion);
}

void NARO_FR_ALTA_BBDD::CB_GRABAR_Click()
{
    Proceso p("CB_GRABAR_Click");
    const alta_bbdd::Alta alta{TX_NOMBRE_SERVIDOR->text(), TX_NOMBRE_LOCAL->text(), TX_USUARIO_ADMIN->text(),
                               TX_PASSWORD_ADMIN->text()};
    alta_bbdd::Resultado r;
    {
        Reloj reloj;
        setEnabled(false);
        PB_PROGRESO->setValue(0);
        PB_PROGRESO->setVisible(true);
        r = alta_bbdd::grabar(Ruta_Fichero_INI(), alta, [this](int hechos, int total) {
            PB_PROGRESO->setMaximum(total);
            PB_PROGRESO->setValue(hechos);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        PB_PROGRESO->setVisible(false);
        setEnabled(true);
    }
    if (!r.rechazo.isEmpty()) {
        MsgBox(r.rechazo, Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    QString texto = QStringLiteral("Datos grabados correctamente");
    if (r.baseCreada)
        texto += kFinAltaBbdd + kFinAltaBbdd + QStringLiteral("Se ha creado la base de datos ") + r.baseDatos +
                 QStringLiteral(" en ") + alta.local.trimmed() + QStringLiteral(".");
    if (r.baseConvertida)
        texto += kFinAltaBbdd + kFinAltaBbdd + QStringLiteral("Se ha convertido la base de datos ") + r.baseDatos +
                 QStringLiteral(" a esta versión del programa.");
    if (r.baseReparada)
        texto += kFinAltaBbdd + kFinAltaBbdd + QStringLiteral("A la base de datos ") + r.baseDatos +
                 QStringLiteral(
                     " le faltaban en este servidor su cuenta de instalación, sus roles o sus vistas: se "
                     "han hecho de nuevo sin tocar sus datos.");
    if (!r.cuentasRehechas.isEmpty())
        texto += kFinAltaBbdd + kFinAltaBbdd + QStringLiteral("Las cuentas de usuario ") +
                 r.cuentasRehechas.join(QStringLiteral(", ")) +
                 QStringLiteral(
                     " no existían en este servidor: se han creado de nuevo, con su rol y una password que "
                     "nadie conoce. Un administrador debe darles una password nueva desde el "
                     "mantenimiento de usuarios.");
    if (!r.conservadas.isEmpty())
        texto += kFinAltaBbdd + kFinAltaBbdd +
                 QStringLiteral("Estos valores ya estaban en la configuración y no se han cambiado:") + kFinAltaBbdd +
                 r.conservadas.join(kFinAltaBbdd);
    MsgBox(texto);
    Descargar();
}
