#include "updates/NARO_FR_ACERCA_DE.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "updates/actualizaciones.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NARO_FR_ACERCA_DE::NARO_FR_ACERCA_DE(QWidget* parent)
    : QDialog(parent)
{
    Proceso p(QStringLiteral("Form_Load"));
    setObjectName(QStringLiteral("NARO_FR_ACERCA_DE"));
    setWindowTitle(QStringLiteral("Acerca de Velmo"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto etiqueta = [this](const char* nombre) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(nombre));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    LB_PROGRAMA = etiqueta("LB_PROGRAMA");
    QFont grande = LB_PROGRAMA->font();
    grande.setPointSize(grande.pointSize() + 4);
    grande.setBold(true);
    LB_PROGRAMA->setFont(grande);
    LB_VERSION_BD = etiqueta("LB_VERSION_BD");
    LB_SERVIDOR = etiqueta("LB_SERVIDOR");
    LB_VERSION_SERVIDOR = etiqueta("LB_VERSION_SERVIDOR");
    LB_BASE_DATOS = etiqueta("LB_BASE_DATOS");
    LB_USUARIO = etiqueta("LB_USUARIO");
    CB_ACEPTAR = new QPushButton(QStringLiteral("Aceptar"), this);
    CB_ACEPTAR->setObjectName(QStringLiteral("CB_ACEPTAR"));

    auto* datos = new QFormLayout;
    datos->addRow(QStringLiteral("Versión de la base de datos:"), LB_VERSION_BD);
    datos->addRow(QStringLiteral("Servidor:"), LB_SERVIDOR);
    datos->addRow(QStringLiteral("Versión del servidor:"), LB_VERSION_SERVIDOR);
    datos->addRow(QStringLiteral("Base de datos:"), LB_BASE_DATOS);
    datos->addRow(QStringLiteral("Usuario:"), LB_USUARIO);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CB_ACEPTAR);
    auto* v = new QVBoxLayout(this);
    v->addWidget(LB_PROGRAMA);
    v->addWidget(new QLabel(QStringLiteral("Modulo de auditoria."), this));
    v->addLayout(datos);
    v->addLayout(botones);
    connect(CB_ACEPTAR, &QPushButton::clicked, this, &QDialog::close);

    const auto d = trap([] { return actualizaciones::acercaDe(G_Conexion); });
    if (!d)
        return;
    LB_PROGRAMA->setText(d->programa);
    LB_VERSION_BD->setText(d->versionBd);
    LB_SERVIDOR->setText(d->servidor);
    LB_VERSION_SERVIDOR->setText(d->versionServidor);
    LB_BASE_DATOS->setText(d->baseDatos);
    LB_USUARIO->setText(d->usuario);
}

bool NARO_FR_ACERCA_DE::Cerrar_Ventana_Pregunta()
{
    close();
    return true;
}
