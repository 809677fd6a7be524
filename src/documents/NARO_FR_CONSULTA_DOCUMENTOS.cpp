#include "documents/NARO_FR_CONSULTA_DOCUMENTOS.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/nodos_proyecto.h"
#include "core/proyecto.h"
#include "documents/ui/arbol_principal.h"
#include "documents/ui/controles.h"
#include "platform/widgets/tree.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace np = nodos_proyecto;
using controles::crear;

namespace {

// Pictures are read from the stored bytes in memory; a type without a readable picture shows the
// standard one, so no type takes the picture of another.
QIcon icono(const QByteArray& datos, const QIcon& porDefecto)
{
    QPixmap p;
    return !datos.isEmpty() && p.loadFromData(datos) ? QIcon(p) : porDefecto;
}

}  // namespace

NARO_FR_CONSULTA_DOCUMENTOS::NARO_FR_CONSULTA_DOCUMENTOS(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NARO_FR_CONSULTA_DOCUMENTOS"));
    setWindowTitle(QStringLiteral("Sistema de referencia"));
    TV = crear<Tree>("TV", this);
    TV->setHeaderHidden(true);
    BN_SELECCIONAR = crear<QPushButton>("BN_SELECCIONAR", this);
    BN_SELECCIONAR->setText(QStringLiteral("Seleccionar"));
    BN_SALIR = crear<QPushButton>("BN_SALIR", this);
    BN_SALIR->setText(QStringLiteral("Salir"));
    auto* botones = new QHBoxLayout;
    botones->addWidget(BN_SELECCIONAR);
    botones->addStretch();
    botones->addWidget(BN_SALIR);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(TV, 1);
    todo->addLayout(botones);
    connect(BN_SELECCIONAR, &QPushButton::clicked, this, &NARO_FR_CONSULTA_DOCUMENTOS::BN_SELECCIONAR_Click);
    connect(BN_SALIR, &QPushButton::clicked, this, &QWidget::close);
    Form_Load();
}

void NARO_FR_CONSULTA_DOCUMENTOS::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    QStyle* s = style();
    const QIcon carpeta = s->standardIcon(QStyle::SP_DirIcon);
    const QIcon sistema = s->standardIcon(QStyle::SP_DirLinkIcon);
    ImageList2 = {carpeta, carpeta, sistema, sistema};
    tipos_.clear();
    const QIcon fichero = s->standardIcon(QStyle::SP_FileIcon);
    const QIcon alerta = s->standardIcon(QStyle::SP_MessageBoxWarning);
    if (const auto iconos = trap([] { return np::iconosTipos(G_Conexion); }))
        for (const np::IconosTipo& t : *iconos) {
            tipos_ << t.tipo;
            ImageList2 << icono(t.icono, fichero) << icono(t.alerta, alerta);
        }
    Cargar_Sistema_Referencia(TV, G_Proyecto.ID);
}

void NARO_FR_CONSULTA_DOCUMENTOS::Cargar_Sistema_Referencia(Tree* arbol, const QString& proyecto)
{
    Proceso p(QStringLiteral("Cargar_Sistema_Referencia"));
    arbol->setImageList(ImageList2);
    arbol->clearNodes();
    np::ImagenesTipos imagenes;
    for (int t : tipos_)
        imagenes.anadir(t);
    const auto nodos = trap([&] { return np::cargaArbol(G_Conexion, proyecto.trimmed().toInt(), imagenes, false); });
    if (!nodos)
        return;
    arbol->setUpdatesEnabled(false);
    for (const np::Nodo& n : *nodos) {
        QTreeWidgetItem* item = arbol->addNode(n.padre, n.clave, n.texto, n.imagen, n.imagen);
        if (n.color)
            Tree::setForeColor(item, *n.color);
        if (n.cursiva)
            arbol_principal::ponCursiva(item, *n.cursiva);
    }
    arbol->setUpdatesEnabled(true);
}

void NARO_FR_CONSULTA_DOCUMENTOS::BN_SELECCIONAR_Click()
{
    const QList<QTreeWidgetItem*> seleccion = TV->selectedItems();
    QTreeWidgetItem* nodo = seleccion.isEmpty() ? TV->currentItem() : seleccion.first();
    if (!nodo)
        return;
    const QChar cr(13);
    const QString tabla = Tree::image(nodo) > 4 ? QStringLiteral("TABLA: PRO_DOCUMENTOS_FICHEROS ")
                                                : QStringLiteral("TABLA: PRO_DOCUMENTOS_CARPETAS ");
    MsgBox(tabla + cr + QStringLiteral("ID: ") + np::idNodo(Tree::key(nodo)) + cr + QStringLiteral("ID_PROYECTO: ") +
           G_Proyecto.ID);
}
