#include "documents/NARO_FR_CONSULTA_CARPETA_PROYECTO.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/proyecto.h"
#include "documents/globales_carpeta.h"
#include "documents/papeles_rtf.h"
#include "documents/ui/controles.h"
#include "platform/widgets/tree.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

using controles::crear;

NARO_FR_CONSULTA_CARPETA_PROYECTO::NARO_FR_CONSULTA_CARPETA_PROYECTO(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NARO_FR_CONSULTA_CARPETA_PROYECTO"));
    setWindowTitle(QStringLiteral("Selección de carpeta"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(340, 595);
    TV = crear<Tree>("TV", this);
    TV->setImageList({QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon),
                      QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon)});
    BN_SELECCIONAR = crear<QPushButton>("BN_SELECCIONAR", this);
    BN_SELECCIONAR->setText(QStringLiteral("Seleccionar"));
    BN_SELECCIONAR->setToolTip(QStringLiteral("Seleccionar la carpeta"));
    BN_SALIR = crear<QPushButton>("BN_SALIR", this);
    BN_SALIR->setText(QStringLiteral("Salir"));
    BN_SALIR->setToolTip(QStringLiteral("Salir de la pantalla actual"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BN_SELECCIONAR);
    botones->addWidget(BN_SALIR);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(TV, 1);
    todo->addLayout(botones);
    connect(BN_SELECCIONAR, &QPushButton::clicked, this, &NARO_FR_CONSULTA_CARPETA_PROYECTO::BN_SELECCIONAR_Click);
    connect(BN_SALIR, &QPushButton::clicked, this, &NARO_FR_CONSULTA_CARPETA_PROYECTO::BN_SALIR_Click);
    connect(TV, &QTreeWidget::itemDoubleClicked, this, &NARO_FR_CONSULTA_CARPETA_PROYECTO::BN_SELECCIONAR_Click);
}

void NARO_FR_CONSULTA_CARPETA_PROYECTO::showEvent(QShowEvent* e)
{
    if (!cargada_)
        Form_Load();
    QDialog::showEvent(e);
}

void NARO_FR_CONSULTA_CARPETA_PROYECTO::Form_Load()
{
    cargada_ = true;
    Cargar_Sistema_Referencia(TV);
}

void NARO_FR_CONSULTA_CARPETA_PROYECTO::Cargar_Sistema_Referencia(Tree* arbol)
{
    Proceso p(QStringLiteral("Cargar_Sistema_Referencia"));
    arbol->clearNodes();
    const auto nodos = trap([&] { return papeles_rtf::carpetasProyecto(G_Conexion, G_Proyecto.ID.toInt()); });
    if (!nodos)
        return;
    for (const papeles_rtf::NodoCarpeta& n : *nodos)
        arbol->addNode(n.padre, n.clave, n.texto, 1, 2);
    arbol->expandAll();
}

void NARO_FR_CONSULTA_CARPETA_PROYECTO::BN_SELECCIONAR_Click()
{
    QTreeWidgetItem* nodo = TV->currentItem();
    if (!nodo || !Padre)
        return;
    if (G_Carpeta_Modo == kModoCarpetaAnadirDoc) {
        if (auto* tx = Padre->findChild<QLineEdit*>(QStringLiteral("TX_CARPETA")))
            tx->setText(nodo->text(0));
        Padre->setProperty("ID_Carpeta", Tree::key(nodo));
    }
    close();
}

void NARO_FR_CONSULTA_CARPETA_PROYECTO::BN_SALIR_Click()
{
    close();
}
