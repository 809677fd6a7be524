#include "documents/NARO_FR_ALTA_SIS_REF_EN_PROY.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/nodos_proyecto.h"
#include "core/proyecto.h"
#include "core/ui/limite_textos.h"
#include "documents/documentos_proyecto.h"
#include "documents/ui/arbol_principal.h"
#include "documents/ui/controles.h"
#include "platform/widgets/tree.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dp = documentos_proyecto;
using controles::crear;

NARO_FR_ALTA_SIS_REF_EN_PROY::NARO_FR_ALTA_SIS_REF_EN_PROY(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_ALTA_SIS_REF_EN_PROY"));
    setWindowTitle(QStringLiteral("Añadir carpeta"));
    TX_REFERENCIA = crear<QLineEdit>("TX_REFERENCIA", this);
    TX_NOMBRE = crear<QLineEdit>("TX_NOMBRE", this);
    TX_ORDEN_CARPETA = crear<QLineEdit>("TX_ORDEN_CARPETA", this);
    Limita_Textos(QStringLiteral("PRO_DOCUMENTOS_CARPETAS"),
                  {{TX_REFERENCIA, QStringLiteral("REFERENCIA")}, {TX_NOMBRE, QStringLiteral("NOMBRE")}});
    CB_GRABAR = crear<QPushButton>("CB_GRABAR", this);
    CB_GRABAR->setText(QStringLiteral("Añadir"));
    CB_GRABAR->setToolTip(QStringLiteral("Añade la carpeta en el arbol"));
    CB_SALIR = crear<QPushButton>("CB_SALIR", this);
    CB_SALIR->setText(QStringLiteral("Salir"));
    CB_SALIR->setToolTip(QStringLiteral("Salir de la pantalla actual"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Referencia:"), TX_REFERENCIA);
    campos->addRow(QStringLiteral("Nombre:"), TX_NOMBRE);
    campos->addRow(QStringLiteral("Orden:"), TX_ORDEN_CARPETA);
    auto* nota =
        new QLabel(QStringLiteral("** La carpeta se creara en la ubicación señalada en el arbol, si no se señala "
                                  "ubicación se creara en raíz."),
                   this);
    nota->setWordWrap(true);
    auto* botones = new QHBoxLayout;
    botones->addWidget(CB_GRABAR);
    botones->addStretch();
    botones->addWidget(CB_SALIR);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(botones);
    todo->addLayout(campos);
    todo->addWidget(nota);
    resize(436, 183);

    connect(CB_GRABAR, &QPushButton::clicked, this, &NARO_FR_ALTA_SIS_REF_EN_PROY::BN_GRABAR_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, &QWidget::close);
    Sigue_Cambios();
    CARGA_TAG();
}

void NARO_FR_ALTA_SIS_REF_EN_PROY::showEvent(QShowEvent* e)
{
    arbol_principal::colocaJuntoAlMenu(this);
    Ventana::showEvent(e);
}

// The row is stored first; the node joins the main tree only once the folder exists.
void NARO_FR_ALTA_SIS_REF_EN_PROY::BN_GRABAR_Click()
{
    Proceso p(QStringLiteral("BN_GRABAR_Click"));
    QTreeWidgetItem* nodo = arbol_principal::nodoElegido();
    std::optional<dp::NodoElegido> elegido;
    if (nodo)
        elegido = dp::NodoElegido{Tree::key(nodo), Tree::level(nodo), Tree::image(nodo)};
    const dp::NuevaCarpeta nueva{TX_REFERENCIA->text(), TX_NOMBRE->text(), TX_ORDEN_CARPETA->text()};
    const auto r = trap([&] { return dp::anadeCarpeta(G_Conexion, G_Proyecto.ID.toInt(), nueva, elegido); });
    if (!r)
        return;
    if (!r->rechazo.isEmpty()) {
        MsgBox(r->rechazo, Boton::Aceptar, r->critico ? Icono::Critico : Icono::Ninguno);
        return;
    }
    arbol_principal::anadeNodo(nodo, nodos_proyecto::claveCarpeta(r->id),
                               nodos_proyecto::textoCarpeta(nueva.referencia, nueva.nombre),
                               nodos_proyecto::kImagenCarpeta, nodos_proyecto::kImagenSubcarpeta);
    MsgBox(QStringLiteral("Carpeta agregada."), Boton::Aceptar, Icono::Informacion);
    TX_NOMBRE->clear();
    TX_REFERENCIA->clear();
    TX_ORDEN_CARPETA->clear();
    CARGA_TAG();  // added: the empty fields hold nothing unsaved
}
