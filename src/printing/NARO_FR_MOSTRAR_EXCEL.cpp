#include "printing/NARO_FR_MOSTRAR_EXCEL.h"

#include "platform/spreadsheet/spreadsheet_view.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

NARO_FR_MOSTRAR_EXCEL::NARO_FR_MOSTRAR_EXCEL(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NARO_FR_MOSTRAR_EXCEL"));
    setWindowTitle(QStringLiteral("Ver fichero Excel"));
    setSizeGripEnabled(true);

    CB_SALIR = new QPushButton(QStringLiteral("Salir"), this);
    CB_SALIR->setObjectName(QStringLiteral("CB_SALIR"));
    CB_SALIR->setToolTip(QStringLiteral("Salir de la pantalla actual"));
    CB_SALIR->setFont(QFont(QStringLiteral("Verdana")));
    CB_SALIR->setAutoDefault(false);
    CB_SALIR->setMinimumSize(71, 37);

    F1Book1 = new spreadsheet::SpreadsheetView(this);
    F1Book1->setObjectName(QStringLiteral("F1Book1"));

    // The button stays at the top left; the sheet takes the rest of the window as it is resized.
    auto* botones = new QHBoxLayout;
    botones->addWidget(CB_SALIR);
    botones->addStretch();
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(4, 2, 4, 4);
    principal->addLayout(botones);
    principal->addWidget(F1Book1, 1);
    resize(690, 457);

    connect(CB_SALIR, &QPushButton::clicked, this, &QDialog::close);
}

bool NARO_FR_MOSTRAR_EXCEL::Cerrar_Ventana_Pregunta()
{
    close();
    return true;
}
