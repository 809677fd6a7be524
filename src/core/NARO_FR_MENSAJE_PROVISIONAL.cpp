#include "core/NARO_FR_MENSAJE_PROVISIONAL.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NARO_FR_MENSAJE_PROVISIONAL::NARO_FR_MENSAJE_PROVISIONAL(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NARO_FR_MENSAJE_PROVISIONAL"));
    setWindowTitle(QStringLiteral("Mensaje de Velmo"));
    setModal(true);
    QFont letra(QStringLiteral("Verdana"));
    setFont(letra);
    auto* capa = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Opción desactivada temporalmente."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    capa->addWidget(Label1);
    CB_GRABAR = new QPushButton(QStringLiteral("Cerrar"), this);
    CB_GRABAR->setObjectName(QStringLiteral("CB_GRABAR"));
    capa->addWidget(CB_GRABAR, 0, Qt::AlignCenter);
    connect(CB_GRABAR, &QPushButton::clicked, this, &QDialog::accept);
}
