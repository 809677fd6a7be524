#include "documents/NARO_FR_CONSULTA_CARPETAS.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "documents/globales_carpeta.h"
#include "documents/sistemas_referencia.h"
#include "documents/ui/controles.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/tree.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

using controles::crear;

NARO_FR_CONSULTA_CARPETAS::NARO_FR_CONSULTA_CARPETAS(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("NARO_FR_CONSULTA_CARPETAS");
    setWindowTitle(QStringLiteral("Sistema de referencias"));
    setAttribute(Qt::WA_DeleteOnClose);
    TV = crear<Tree>("TV", this);
    const QIcon cerrada = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon abierta = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    TV->setImageList({cerrada, abierta});
    BN_SELECCIONAR = crear<QPushButton>("BN_SELECCIONAR", this);
    BN_SELECCIONAR->setText(QStringLiteral("Seleccionar"));
    BN_SALIR = crear<QPushButton>("BN_SALIR", this);
    BN_SALIR->setText(QStringLiteral("Salir"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BN_SELECCIONAR);
    botones->addWidget(BN_SALIR);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(TV, 1);
    todo->addLayout(botones);
    connect(BN_SELECCIONAR, &QPushButton::clicked, this, &NARO_FR_CONSULTA_CARPETAS::BN_SELECCIONAR_Click);
    connect(BN_SALIR, &QPushButton::clicked, this, &NARO_FR_CONSULTA_CARPETAS::BN_SALIR_Click);
}

void NARO_FR_CONSULTA_CARPETAS::showEvent(QShowEvent* e)
{
    if (!cargada_)
        Form_Load();
    QDialog::showEvent(e);
}

void NARO_FR_CONSULTA_CARPETAS::Form_Load()
{
    Proceso p("Arbol_Menu_NodeClick");
    cargada_ = true;
    TV->clearNodes();
    int sistema = sistemas_referencia::kSistemaIncorporado;
    if (G_Carpeta_Modo == kModoCarpetaSistemas) {
        bool ok = false;
        sistema = G_Carpeta_Origen.trimmed().toInt(&ok);
        if (!ok)
            return;  // a row of the opener without system: nothing to offer
    } else if (G_Carpeta_Modo != kModoCarpetaVelmo) {
        return;
    }
    const auto nodos = trap([&] { return sistemas_referencia::nodosCarpetas(G_Conexion, sistema); });
    if (!nodos)
        return;
    for (const auto& n : *nodos)
        TV->addNode(n.padre, n.clave, n.texto, 1, 2);
}

void NARO_FR_CONSULTA_CARPETAS::BN_SELECCIONAR_Click()
{
    QTreeWidgetItem* nodo = TV->currentItem();
    if (!nodo || !Padre)
        return;
    const QString texto = nodo->text(0);
    const QString numero = Tree::key(nodo).mid(1);
    if (G_Carpeta_Modo == kModoCarpetaSistemas) {
        if (auto* lista = Padre->findChild<Grid*>(QStringLiteral("LST_SISTEMAS"))) {
            const int fila = G_Carpeta_Seleccion.toInt();
            lista->setText(fila, 4, texto);
            lista->setText(fila, 6, numero);
        }
    } else if (G_Carpeta_Modo == kModoCarpetaVelmo) {
        if (auto* tx = Padre->findChild<QLineEdit*>(QStringLiteral("TX_CARPETA")))
            tx->setText(texto);
        if (auto* lb = Padre->findChild<QLabel*>(QStringLiteral("LB_ID_CARPETA")))
            lb->setText(numero);
    }
    close();
}

void NARO_FR_CONSULTA_CARPETAS::BN_SALIR_Click()
{
    close();
}

void NARO_FR_CONSULTA_CARPETAS::enlazaCarpeta(QLineEdit* texto, QLabel* identificador)
{
    QObject::connect(texto, &QLineEdit::textChanged, identificador, [identificador] { identificador->clear(); });
}
