#include "core/ui/compartidos.h"

#include "core/mensajes.h"
#include "platform/widgets/col_nodes.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/widget_error.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {
void anade(Tree* arbol, QTreeWidgetItem* n, const QString& padre, COL_Nodes& coleccion)
{
    coleccion.Add(n->text(0), arbol->nodeIndex(n), Tree::tag(n), padre, Tree::key(n), Tree::image(n),
                  Tree::selectedImage(n), Tree::key(n));
}

// Pre-order walk below `n`; false as soon as `destino` is met.
bool copiaHijos(Tree* arbol, QTreeWidgetItem* n, QTreeWidgetItem* destino, COL_Nodes& coleccion)
{
    for (int i = 0; i < n->childCount(); ++i) {
        QTreeWidgetItem* hijo = n->child(i);
        if (hijo == destino)
            return false;
        anade(arbol, hijo, Tree::key(n), coleccion);
        if (!copiaHijos(arbol, hijo, destino, coleccion))
            return false;
    }
    return true;
}
}  // namespace

bool Copia_Nodos(Tree* arbol, QTreeWidgetItem* inicio, QTreeWidgetItem* destino, COL_Nodes& coleccion)
{
    bool respuesta = true;
    try {
        anade(arbol, inicio, QString(), coleccion);
        respuesta = copiaHijos(arbol, inicio, destino, coleccion);
    } catch (const WidgetError& e) {
        MsgBox(QStringLiteral("ERROR n°") + QString::number(e.number()) + QStringLiteral("\r\n") + e.description(),
               Boton::Aceptar, Icono::Critico);
        respuesta = false;
    }
    return respuesta;
}

QString Pide_Codigo_Oculto(QWidget* padre, const QString& pregunta, bool& aceptado)
{
    Q_UNUSED(padre);  // the question goes over the active window, as every question of the service
    const auto codigo = PideTexto(pregunta, QCoreApplication::applicationName(), {}, true);
    aceptado = codigo.has_value();
    return codigo.value_or(QString());
}
