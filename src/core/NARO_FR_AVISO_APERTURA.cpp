#include "core/NARO_FR_AVISO_APERTURA.h"

#include "core/documentos_abiertos.h"
#include "core/mensajes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NARO_FR_AVISO_APERTURA::NARO_FR_AVISO_APERTURA(QWidget* parent)
    : QDialog(parent),
      CD_(new QLabel(QStringLiteral("Este documento está abierto por otro usuario. No podrá grabar."), this)),
      TB_PROPIETARIO(new QLineEdit(this)),
      TB_FECHA(new QLineEdit(this)),
      CB_CONTINUAR(new QPushButton(QStringLiteral("Continuar"), this)),
      CB_NO_CONTINUAR(new QPushButton(QStringLiteral("Salir"), this))
{
    setObjectName(QStringLiteral("NARO_FR_AVISO_APERTURA"));
    setWindowTitle(TITULO_VELMO);
    setModal(true);
    CD_->setObjectName(QStringLiteral("CD_"));
    TB_PROPIETARIO->setObjectName(QStringLiteral("TB_PROPIETARIO"));
    TB_FECHA->setObjectName(QStringLiteral("TB_FECHA"));
    TB_PROPIETARIO->setReadOnly(true);
    TB_FECHA->setReadOnly(true);
    CB_CONTINUAR->setObjectName(QStringLiteral("CB_CONTINUAR"));
    CB_NO_CONTINUAR->setObjectName(QStringLiteral("CB_NO_CONTINUAR"));
    CB_CONTINUAR->setToolTip(QStringLiteral("Continuar"));
    CB_NO_CONTINUAR->setToolTip(QStringLiteral("Salir de la pantalla actual"));
    CB_CONTINUAR->setAutoDefault(false);
    CB_NO_CONTINUAR->setAutoDefault(false);

    auto* campos = new QFormLayout;
    auto* usuario = new QLabel(QStringLiteral("Usuario propietario:"), this);
    usuario->setObjectName(QStringLiteral("LB_USUARIO"));
    auto* apertura = new QLabel(QStringLiteral("Fecha apertura:"), this);
    apertura->setObjectName(QStringLiteral("LB_Apertura"));
    campos->addRow(usuario, TB_PROPIETARIO);
    campos->addRow(apertura, TB_FECHA);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CB_CONTINUAR);
    botones->addWidget(CB_NO_CONTINUAR);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(CD_);
    raiz->addLayout(campos);
    raiz->addLayout(botones);

    connect(CB_CONTINUAR, &QPushButton::clicked, this, &NARO_FR_AVISO_APERTURA::CB_CONTINUAR_Click);
    connect(CB_NO_CONTINUAR, &QPushButton::clicked, this, &NARO_FR_AVISO_APERTURA::CB_NO_CONTINUAR_Click);
}

void NARO_FR_AVISO_APERTURA::showEvent(QShowEvent* e)
{
    if (!cargada_) {
        cargada_ = true;
        Form_Load();
    }
    QDialog::showEvent(e);
}

// Closing the notice by any other means than its buttons keeps the False set here: the caller gives up.
void NARO_FR_AVISO_APERTURA::Form_Load()
{
    G_Continuar_Apertura = false;
    TB_PROPIETARIO->setText(L_USUARIO);
    TB_FECHA->setText(L_FECHA);
}

void NARO_FR_AVISO_APERTURA::CB_CONTINUAR_Click()
{
    G_Continuar_Apertura = true;
    accept();
}

void NARO_FR_AVISO_APERTURA::CB_NO_CONTINUAR_Click()
{
    G_Continuar_Apertura = false;
    reject();
}
