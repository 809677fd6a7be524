#include "startup/NARO_FR_CONFIG_INICIAL.h"

#include "core/errores.h"
#include "core/mensajes.h"
#include "core/salida.h"
#include "core/ui/limite_textos.h"
#include "startup/config_inicial.h"

#include <QDate>
#include <QTimer>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NARO_FR_CONFIG_INICIAL::NARO_FR_CONFIG_INICIAL(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_CONFIG_INICIAL");
    setWindowTitle(QStringLiteral("Alta del usuario administrador"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QString crlf = QStringLiteral("\r\n");
    LB_INICIO = new QLabel(this);
    LB_INICIO->setObjectName("LB_INICIO");
    LB_INICIO->setWordWrap(true);
    LB_INICIO->setText(QStringLiteral("Es la primera vez que utiliza este programa. ") + crlf + crlf +
                       QStringLiteral("Antes de continuar, y por su seguridad, debe de dar de alta un nuevo usuario "
                                      "administrador.") +
                       crlf + crlf + QStringLiteral("El usuario Admin quedará inutilizado a partir de este momento. ") +
                       crlf + crlf + QStringLiteral("ES MUY IMPORTANTE QUE RECUERDE LOS DATOS DEL NUEVO USUARIO ") +
                       crlf + QStringLiteral("SI LOS OLVIDA NO PODRÁ ACCEDER A LA APLICACIÓN."));
    const auto campo = [this](const char* nombre) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nombre);
        e->installEventFilter(this);
        return e;
    };
    TB_CODIGO = campo("TB_CODIGO");
    TB_PASSWORD = campo("TB_PASSWORD");
    TB_PASSWORD->setEchoMode(QLineEdit::Password);
    TB_PASSWORD_2 = campo("TB_PASSWORD_2");
    TB_PASSWORD_2->setEchoMode(QLineEdit::Password);
    TB_NOMBRE = campo("TB_NOMBRE");
    TB_APELLIDO_1 = campo("TB_APELLIDO_1");
    TB_APELLIDO_2 = campo("TB_APELLIDO_2");
    TB_Iniciales = campo("TB_Iniciales");
    TB_FECHA = campo("TB_FECHA");
    TB_FECHA->setText(QDate::currentDate().toString("dd/MM/yyyy"));
    // The user's texts take no more characters than their columns hold.
    Limita_Textos(QStringLiteral("USU_USUARIOS"), {{TB_CODIGO, QStringLiteral("CODIGO")},
                                                   {TB_NOMBRE, QStringLiteral("NOMBRE")},
                                                   {TB_APELLIDO_1, QStringLiteral("APELLIDO1")},
                                                   {TB_APELLIDO_2, QStringLiteral("APELLIDO2")},
                                                   {TB_Iniciales, QStringLiteral("INICIALES")}});

    Frame2 = new QGroupBox(QStringLiteral("Datos para entrar en la aplicación:"), this);
    Frame2->setObjectName("Frame2");
    auto* f2 = new QFormLayout(Frame2);
    f2->addRow(QStringLiteral("Usuario:"), TB_CODIGO);
    f2->addRow(QStringLiteral("Password:"), TB_PASSWORD);
    f2->addRow(QStringLiteral("Repita password:"), TB_PASSWORD_2);
    Frame1 = new QGroupBox(QStringLiteral("Otros datos del usuario:"), this);
    Frame1->setObjectName("Frame1");
    auto* f1 = new QFormLayout(Frame1);
    f1->addRow(QStringLiteral("Nombre:"), TB_NOMBRE);
    f1->addRow(QStringLiteral("Apellido 1:"), TB_APELLIDO_1);
    f1->addRow(QStringLiteral("Apellido 2:"), TB_APELLIDO_2);
    f1->addRow(QStringLiteral("Iniciales:"), TB_Iniciales);
    f1->addRow(QStringLiteral("Fecha Inicial:"), TB_FECHA);
    GGCommand1 = new QPushButton(QStringLiteral("Grabar"), this);
    GGCommand1->setObjectName("GGCommand1");
    GGCommand1->setToolTip(QStringLiteral("Grabar los datos actuales"));
    Label9 = new QLabel(QStringLiteral("* Para completar el resto de los datos del usuario utilice el mantenimiento de "
                                       "usuarios de la aplicación."),
                        this);
    Label9->setObjectName("Label9");
    Label9->setWordWrap(true);
    auto* v = new QVBoxLayout(this);
    v->addWidget(LB_INICIO);
    v->addWidget(Frame2);
    v->addWidget(Frame1);
    v->addWidget(GGCommand1, 0, Qt::AlignRight);
    v->addWidget(Label9);
    int longitud = 15;
    Pinta_Fondo(longitud);
    connect(GGCommand1, &QPushButton::clicked, this, &NARO_FR_CONFIG_INICIAL::GGCommand1_Click);
    connect(TB_Iniciales, &QLineEdit::textEdited, this, [this] { inicialesTecleadas_ = true; });
}

bool NARO_FR_CONFIG_INICIAL::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn && objeto == TB_Iniciales)
        TB_Iniciales_GotFocus();
    if (evento->type() == QEvent::KeyPress)
        if (SaltaCampo(static_cast<QKeyEvent*>(evento), static_cast<QWidget*>(objeto)))
            return true;
    return Ventana::eventFilter(objeto, evento);
}

void NARO_FR_CONFIG_INICIAL::TB_Iniciales_GotFocus()
{
    if (inicialesTecleadas_)
        return;
    TB_Iniciales->setText(config_inicial::iniciales(TB_NOMBRE->text(), TB_APELLIDO_1->text(), TB_APELLIDO_2->text(),
                                                    TB_Iniciales->text()));
    // The proposal is selected, so that initials typed over it replace it instead of following it; the
    // selection waits for the click that gave the focus, which would otherwise place the cursor.
    QTimer::singleShot(0, TB_Iniciales, [caja = TB_Iniciales] {
        if (caja->hasFocus())
            caja->selectAll();
    });
}

void NARO_FR_CONFIG_INICIAL::GGCommand1_Click()
{
    Proceso p("GGCommand1_Click");
    const config_inicial::Administrador d{TB_CODIGO->text(),    TB_PASSWORD->text(),   TB_PASSWORD_2->text(),
                                          TB_NOMBRE->text(),    TB_APELLIDO_1->text(), TB_APELLIDO_2->text(),
                                          TB_Iniciales->text(), TB_FECHA->text()};
    const QString errores = config_inicial::compruebaDatos(d);
    if (!errores.isEmpty()) {
        MsgBox(errores);
        return;
    }
    bool tomada = false;
    const bool creado = config_inicial::Guarda_Usuario(d, &tomada);
    // An account the server already had (made by this machine's earlier database) was taken, with the
    // password it already had, which is the one typed: the user is told it was not made anew.
    if (creado && tomada)
        MsgBox(QStringLiteral("Usuario dado de alta con éxito. No se ha creado una cuenta nueva: la suya ya existía "
                              "en el servidor de base de datos (la creó la base de datos que esta máquina tenía antes) "
                              "y esta base de datos la ha tomado, con la misma password.\r\n\r\nAhora la aplicación se "
                              "cerrará para que inicie el "
                              "programa con el nuevo usuario."),
               Boton::Aceptar, Icono::Informacion);
    else if (creado)
        MsgBox(QStringLiteral("Usuario creado con éxito.\r\n\r\nAhora la aplicación se cerrará para que inicie el "
                              "programa con el nuevo usuario."),
               Boton::Aceptar, Icono::Informacion);
    else
        MsgBox(QStringLiteral("El usuario no se ha creado.\r\n\r\nConsulte con su administrador para comprobar los "
                              "permisos de acceso a la base de datos."),
               Boton::Aceptar, Icono::Critico);
    if (creado)
        Fin_Programa_Normal();
    else
        Fin_Programa();
    Descargar();
}
