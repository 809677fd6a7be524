#include "startup/NARO_FR_SERVICIO_BD.h"

#include "core/ajustes_controles.h"
#include "core/catalogo_columnas.h"
#include "core/configuracion.h"
#include "core/mensajes.h"
#include "core/ui/combos.h"
#include "platform/widgets/multi_column_combo.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

NARO_FR_SERVICIO_BD::NARO_FR_SERVICIO_BD(QWidget* parent)
    : Ventana(parent),
      servicio_(servicio_bd::leerConfiguracion(Ruta_Fichero_INI()))
{
    setObjectName("NARO_FR_SERVICIO_BD");
    setWindowTitle(QStringLiteral("Servicio de base de datos"));
    setAttribute(Qt::WA_DeleteOnClose);

    Frame1 = new QGroupBox(QStringLiteral("Estado del servicio de la conexión de base de datos:"), this);
    Frame1->setObjectName("Frame1");
    const auto campo = [this](const char* nombre) {
        auto* e = new QLineEdit(Frame1);
        e->setObjectName(nombre);
        e->setReadOnly(true);
        return e;
    };
    TB_SERVICIO = campo("TB_SERVICIO");
    TB_SERVICIO->setText(servicio_.nombreServicio());
    TB_ESTADO = campo("TB_ESTADO");
    TB_NOMBRE = campo("TB_NOMBRE");
    TB_MAQUINA = campo("TB_MAQUINA");
    TB_PATH = campo("TB_PATH");
    CBB_INICIO = new MultiColumnCombo(Frame1);
    CBB_INICIO->setObjectName("CBB_INICIO");
    CBB_INICIO->setColumns({QStringLiteral("Código"), QStringLiteral("Tipo de inicio")});
    CBB_INICIO->setBoundColumn(0);
    CBB_INICIO->setDisplayColumn(1);
    CBB_INICIO->setEnabled(false);

    colocaControles();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, [this] { Comprueba_Servicio(false); });
    connect(CB_COMPROBAR, &QPushButton::clicked, this, &NARO_FR_SERVICIO_BD::CB_COMPROBAR_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &NARO_FR_SERVICIO_BD::CB_SALIR_Click);
    connect(&servicio_, &servicio_bd::Servicio::comprobado, this, &NARO_FR_SERVICIO_BD::muestra);
    connect(&servicio_, &servicio_bd::Servicio::peticionTerminada, this, [this] {
        libera();
        Comprueba_Servicio();
    });

    Carga_Combo_Inicio();
    Configura_Ventana(this);
    Comprueba_Servicio();
    Timer1->start();
}

void NARO_FR_SERVICIO_BD::colocaControles()
{
    const QStringList acciones{QStringLiteral("Iniciar"), QStringLiteral("Detener"), QStringLiteral("Pausa"),
                               QStringLiteral("Reanudar")};
    auto* filaAcciones = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        CB_ACCION[i] = new QPushButton(acciones[i], Frame1);
        CB_ACCION[i]->setObjectName(QStringLiteral("CB_ACCION_%1").arg(i));
        filaAcciones->addWidget(CB_ACCION[i]);
        connect(CB_ACCION[i], &QPushButton::clicked, this, [this, i] { CB_ACCION_Click(i); });
    }
    CB_ACCION[2]->setEnabled(false);
    CB_ACCION[3]->setEnabled(false);

    auto* g = new QGridLayout(Frame1);
    const QStringList etiquetas{QStringLiteral("Servicio:"),   QStringLiteral("Estado:"),
                                QStringLiteral("Nombre:"),     QStringLiteral("Máquina:"),
                                QStringLiteral("Ruta Local:"), QStringLiteral("Tipo de inicio:"),
                                QStringLiteral("Acciones:")};
    const QList<QWidget*> controles{TB_SERVICIO, TB_ESTADO, TB_NOMBRE, TB_MAQUINA, TB_PATH, CBB_INICIO};
    for (int i = 0; i < controles.size(); ++i) {
        g->addWidget(new QLabel(etiquetas[i], Frame1), i, 0);
        g->addWidget(controles[i], i, 1);
    }
    g->addWidget(new QLabel(etiquetas.last(), Frame1), controles.size(), 0);
    g->addLayout(filaAcciones, controles.size(), 1);

    CB_COMPROBAR = new QPushButton(QStringLiteral("Comprobar"), this);
    CB_COMPROBAR->setObjectName("CB_COMPROBAR");
    CB_COMPROBAR->setToolTip(QStringLiteral("Comprobar la conexión"));
    CB_SALIR = new QPushButton(QStringLiteral("Salir"), this);
    CB_SALIR->setObjectName("CB_SALIR");
    CB_SALIR->setToolTip(QStringLiteral("Salir de la pantalla actual"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CB_COMPROBAR);
    botones->addWidget(CB_SALIR);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addLayout(botones);
    resize(560, 330);
    int longitud = 0;
    Pinta_Fondo(longitud);
}

NARO_FR_SERVICIO_BD::~NARO_FR_SERVICIO_BD()
{
    if (reloj_)
        QApplication::restoreOverrideCursor();
}

void NARO_FR_SERVICIO_BD::Carga_Combo_Inicio()
{
    CBB_INICIO->clearRows();
    CBB_INICIO->addItemText(QStringLiteral("1\tDesconocido"));
    CBB_INICIO->addItemText(QStringLiteral("2\tAutomático"));
    CBB_INICIO->addItemText(QStringLiteral("3\tManual"));
    CBB_INICIO->addItemText(QStringLiteral("4\tDeshabilitado"));
}

void NARO_FR_SERVICIO_BD::ocupa()
{
    if (!reloj_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        reloj_ = true;
    }
    Frame1->setEnabled(false);
    CB_COMPROBAR->setEnabled(false);
}

void NARO_FR_SERVICIO_BD::libera()
{
    Frame1->setEnabled(true);
    CB_COMPROBAR->setEnabled(true);
    if (reloj_) {
        QApplication::restoreOverrideCursor();
        reloj_ = false;
    }
}

void NARO_FR_SERVICIO_BD::Comprueba_Servicio(bool avisar)
{
    if (servicio_.ocupado())
        return;  // a refresh or an action is under way; its result comes by itself
    avisar_ = avisar;
    ocupa();
    servicio_.comprobar();
}

void NARO_FR_SERVICIO_BD::muestra(const servicio_bd::Situacion& s)
{
    if (s.error != 0) {
        const QString texto =
            QStringLiteral("Error - ") + QString::number(s.error) +
            (s.descripcionError.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + s.descripcionError);
        libera();
        if (avisar_ || texto != ultimoFallo_)
            MsgBox(texto, Boton::Aceptar, Icono::Ninguno, QString());
        ultimoFallo_ = texto;
        return;
    }
    ultimoFallo_.clear();
    TB_ESTADO->setText(servicio_bd::textoEstado(s.estado));
    if (s.tipoInicio > 0)
        Pon_Valor_Combo(CBB_INICIO, QString::number(s.tipoInicio));
    TB_PATH->setText(s.ruta.trimmed());
    TB_NOMBRE->setText(s.nombre.trimmed());
    TB_MAQUINA->setText(s.cuenta.trimmed());
    libera();
}

void NARO_FR_SERVICIO_BD::Iniciar_Servicio()
{
    TB_ESTADO->setText(servicio_bd::textoEstado(servicio_bd::Iniciandose));
    servicio_.iniciar();
}

void NARO_FR_SERVICIO_BD::Detener_Servicio()
{
    TB_ESTADO->setText(servicio_bd::textoEstado(servicio_bd::Deteniendose));
    servicio_.detener();
}

void NARO_FR_SERVICIO_BD::CB_ACCION_Click(int indice)
{
    if (servicio_.ocupado())
        return;
    // Stopping the server ends every session on it, this program's own among them: asked first.
    if (indice == 1 &&
        MsgBox(QStringLiteral("Al detener el servidor de base de datos se cortará la sesión de este programa con él (y "
                              "la de cualquier otro programa o portátil conectado): lo que no se haya grabado no se "
                              "podrá grabar, y para seguir trabajando tendrá que volver a entrar en VELMO.\r\n\r\n"
                              "¿Desea detenerlo?"),
               Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si)
        return;
    ocupa();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    switch (indice) {
        case 0:
            Iniciar_Servicio();
            break;
        case 1:
            Detener_Servicio();
            break;
        default:
            break;  // "Pausa" and "Reanudar" stay disabled: a database server is started or stopped, never paused
    }
    if (!servicio_.ocupado()) {  // nothing was started: refresh at once
        libera();
        Comprueba_Servicio();
    }
}

void NARO_FR_SERVICIO_BD::CB_COMPROBAR_Click()
{
    Comprueba_Servicio(true);
}

void NARO_FR_SERVICIO_BD::CB_SALIR_Click()
{
    Timer1->stop();
    Descargar();
}
