#include "documents/NARO_FR_OPCIONES_IMPRESION.h"

#include "core/errores.h"
#include "documents/impresion_rtf.h"
#include "documents/ui/controles.h"
#include "printing/NARO_FR_IMPRESION.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

using controles::crear;

NARO_FR_OPCIONES_IMPRESION::NARO_FR_OPCIONES_IMPRESION(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NARO_FR_OPCIONES_IMPRESION"));
    setWindowTitle(QStringLiteral("Opciones impresión"));
    setAttribute(Qt::WA_DeleteOnClose);
    CBB_TIPO_CAB = crear<QComboBox>("CBB_TIPO_CAB", this);
    CBB_TIPO_CAB->addItem(QStringLiteral("Con cabecera general"), 1);
    CBB_TIPO_CAB->addItem(QStringLiteral("Solo con titulo de cabecera"), 2);
    CBB_TIPO_CAB->addItem(QStringLiteral("Sin ninguna cabecera ni pie"), 3);
    CBB_ORIENTACION = crear<QComboBox>("CBB_ORIENTACION", this);
    CBB_ORIENTACION->addItem(QStringLiteral("Vertical"), 1);
    CBB_ORIENTACION->addItem(QStringLiteral("Horizontal"), 2);
    CBB_ORIENTACION->addItem(QStringLiteral("Por defecto impresora"), 0);
    CB_IMPRIMIR = crear<QPushButton>("CB_IMPRIMIR", this);
    CB_IMPRIMIR->setText(QStringLiteral("Imprimir"));
    CB_IMPRIMIR->setToolTip(QStringLiteral("Imprime el documento"));
    CB_SALIR = crear<QPushButton>("CB_SALIR", this);
    CB_SALIR->setText(QStringLiteral("Salir"));
    CB_SALIR->setToolTip(QStringLiteral("Salir de la pantalla actual"));
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Tipo de cabecera:"), this), 0, 0);
    g->addWidget(CBB_TIPO_CAB, 0, 1);
    g->addWidget(CB_IMPRIMIR, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Orientación:"), this), 1, 0);
    g->addWidget(CBB_ORIENTACION, 1, 1);
    g->addWidget(CB_SALIR, 1, 2);
    g->setColumnStretch(1, 1);
    resize(420, 100);
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, &NARO_FR_OPCIONES_IMPRESION::CB_IMPRIMIR_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &NARO_FR_OPCIONES_IMPRESION::CB_SALIR_Click);
}

void NARO_FR_OPCIONES_IMPRESION::CB_IMPRIMIR_Click()
{
    Proceso p(QStringLiteral("CB_IMPRIMIR_Click"));
    impresion_rtf::eligeOpciones(CBB_TIPO_CAB->currentData().toInt(), CBB_ORIENTACION->currentData().toInt());
    QPointer<QTextDocument> doc = documento;
    close();
    NARO_FR_IMPRESION* impresion = Nueva_Ventana_Impresion();
    // A job the print service refused to start has no document to write into; the service has said why.
    if (!impresion->INICIA_IMPRESION(true)) {
        impresion->close();
        return;
    }
    if (doc)
        trap([&] { impresion_rtf::pintaDocumento(impresion->trabajo(), *doc); });
    impresion->FINALIZA_IMPRESION();
}

void NARO_FR_OPCIONES_IMPRESION::CB_SALIR_Click()
{
    close();
}
