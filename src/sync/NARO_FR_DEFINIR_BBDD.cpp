#include "sync/NARO_FR_DEFINIR_BBDD.h"

#include "core/errores.h"
#include "core/interfaces/entrega.h"
#include "core/interfaces/ventana_principal.h"
#include "core/mensajes.h"
#include "core/servidor.h"
#include "core/usuario.h"
#include "platform/widgets/window_registry.h"
#include "sync/rol_bd.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

NARO_FR_DEFINIR_BBDD::NARO_FR_DEFINIR_BBDD(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_DEFINIR_BBDD"));
    setWindowTitle(QStringLiteral("Definir modelo de base de datos actual."));
    const auto radio = [this](const char* nombre, const char* texto) {
        auto* r = new QRadioButton(QString::fromUtf8(texto), this);
        r->setObjectName(QLatin1String(nombre));
        return r;
    };
    chk_Serv_Central = radio("chk_Serv_Central", "Servidor central");
    chk_Serv_Local = radio("chk_Serv_Local", "Servidor local");
    chk_Serv_Temporal = radio("chk_Serv_Temporal", "Servidor temporal");
    // Exclusive among themselves, but none is selected before the stored role is read.
    auto* grupo = new QButtonGroup(this);
    for (QRadioButton* r : {chk_Serv_Central, chk_Serv_Local, chk_Serv_Temporal})
        grupo->addButton(r);
    CB_GRABAR = new QPushButton(QStringLiteral("Grabar"), this);
    CB_GRABAR->setObjectName(QStringLiteral("CB_GRABAR"));
    CB_GRABAR->setToolTip(QStringLiteral("Graba el modelo de la base de datos actual"));
    CB_SALIR = new QPushButton(QStringLiteral("Salir"), this);
    CB_SALIR->setObjectName(QStringLiteral("CB_SALIR"));
    CB_SALIR->setToolTip(QStringLiteral("Salir de la pantalla actual"));
    LB_SIN_PERMISO = new QLabel(
        QStringLiteral("Solo un administrador puede cambiar el modelo de la base de datos: su perfil permite verlo, "
                       "no cambiarlo."),
        this);
    LB_SIN_PERMISO->setObjectName(QStringLiteral("LB_SIN_PERMISO"));
    LB_SIN_PERMISO->setWordWrap(true);
    auto* l = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{chk_Serv_Central, chk_Serv_Local, chk_Serv_Temporal,
                                                      LB_SIN_PERMISO, CB_GRABAR, CB_SALIR})
        l->addWidget(w);
    resize(460, 260);
    int fondo = 0;
    Pinta_Fondo(fondo);
    const bool puede = sinc::perfilAdministrador(G_Usuario.Perfil);
    CB_GRABAR->setEnabled(puede);
    LB_SIN_PERMISO->setVisible(!puede);
    if (!puede)
        CB_GRABAR->setToolTip(LB_SIN_PERMISO->text());
    connect(CB_GRABAR, &QPushButton::clicked, this, &NARO_FR_DEFINIR_BBDD::CB_Grabar_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &NARO_FR_DEFINIR_BBDD::Descargar);
    Carga_Tipo_Base_Datos();
}

void NARO_FR_DEFINIR_BBDD::Carga_Tipo_Base_Datos()
{
    Proceso p(QStringLiteral("Carga_Tipo_Base_Datos"));
    const auto rol = trap([] { return sinc::rolGuardado(); });
    if (!rol)
        return;
    chk_Serv_Central->setChecked(*rol == QLatin1String("SERVIDOR_CENTRAL"));
    chk_Serv_Local->setChecked(*rol == QLatin1String("SERVIDOR_LOCAL"));
    chk_Serv_Temporal->setChecked(*rol == QLatin1String("SERVIDOR_TEMPORAL"));
}

void NARO_FR_DEFINIR_BBDD::CB_Grabar_Click()
{
    Proceso p(QStringLiteral("CB_Grabar_Click"));
    const QString crlf = QStringLiteral("\r\n");
    if (MsgBox(QStringLiteral("ATENCION:") + crlf + crlf +
                   QStringLiteral("La modificación del modelo de la base de datos actual puede provocar la pérdida de "
                                  "datos en la sincronización.") +
                   crlf + crlf +
                   QStringLiteral(
                       "¿ Está seguro de que quiere modificar el modelo de base de datos al que está conectado ?"),
               Boton::Si | Boton::No, Icono::Critico, TITULO_VELMO, Boton::No) != Boton::Si)
        return;
    QString rol;
    if (chk_Serv_Central->isChecked())
        rol = QStringLiteral("SERVIDOR_CENTRAL");
    else if (chk_Serv_Local->isChecked())
        rol = QStringLiteral("SERVIDOR_LOCAL");
    else if (chk_Serv_Temporal->isChecked())
        rol = QStringLiteral("SERVIDOR_TEMPORAL");
    if (rol.isEmpty()) {
        // A row without a role would read as the central server's.
        MsgBox(QStringLiteral("Debe seleccionar el modelo de la base de datos."), Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    if (!trap([&] { sinc::guardaRol(rol); }))
        return;
    if (QWidget* menu = WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_MENU")))
        if (auto* principal = interfazDe<VentanaPrincipal>(menu, QStringLiteral("NARO_FR_MENU")))
            principal->activaCambioClave(rol != QLatin1String("SERVIDOR_LOCAL"));
    Carga_Servidor_Activo();
}
