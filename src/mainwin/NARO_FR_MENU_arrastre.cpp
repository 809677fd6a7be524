// Drag and drop in the project tree: a document into another folder, a folder with everything below it
// under another folder.
#include "mainwin/NARO_FR_MENU.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "platform/widgets/tree.h"

#include <QScopeGuard>

using namespace arbol_proyecto;

namespace {

int proyectoActualMenuArrastre()
{
    return Proyecto_Abierto().value_or(0);
}

}  // namespace

void NARO_FR_MENU::terminaArrastre()
{
    Raton_X = 0;
    Raton_Y = 0;
    Nodo_Origen = nullptr;
    Nodo_Destino = nullptr;
    Arrastrando = false;
    if (Arbol_Menu.size() > 1)
        Arbol_Menu[1]->setDropHighlight(nullptr);
}

void NARO_FR_MENU::Arbol_Menu_MouseUp(int Index)
{
    Q_UNUSED(Index);
    terminaArrastre();
}

void NARO_FR_MENU::Arbol_Menu_DragDrop(int Index, QTreeWidgetItem* origen, QTreeWidgetItem* destino)
{
    Q_UNUSED(Index);
    Proceso p(QStringLiteral("Arbol_Menu_DragDrop"));
    if (Raton_X == -1 || !menuEspecial() || Arbol_Menu.size() < 2)
        return;
    Tree* arbol = Arbol_Menu[1];
    // The drag ends with the drop: the drag loop swallows the button's release, so the highlight goes here.
    const auto limpia = qScopeGuard([arbol] { arbol->setDropHighlight(nullptr); });
    if (origen && origen->treeWidget() != arbol)
        return;
    Nodo_Origen = origen;
    Arrastrando = origen != nullptr;
    if (destino && destino->treeWidget() == arbol) {
        Nodo_Destino = destino;
        if (Tree::level(destino) > 8) {
            MsgBox(QStringLiteral("No puede crear mas de nueve niveles de carpetas"));
            return;
        }
    }
    if (!Nodo_Origen || !Nodo_Destino)
        return;
    if (Tree::level(Nodo_Origen) == 1 && claseNodo(Tree::key(Nodo_Origen)) == QLatin1Char('C'))
        return;
    const QString textoOrigen = Nodo_Origen->text(0);
    const QString textoDestino = Nodo_Destino->text(0);
    if (Nodo_Origen == Nodo_Destino)
        return;
    if (esCarpetaSistema(textoOrigen) || esCarpetaSistema(textoDestino)) {
        MsgBox(QStringLiteral(
            "No puede mover las carpetas de sistema ('SIN CLASIFICAR' O 'CONFLICTOS') ni cambiar nada en ellas"));
        return;
    }
    if (claseNodo(Tree::key(Nodo_Destino)) != QLatin1Char('C')) {
        if (textoDestino.endsWith(QLatin1String("Ver")))
            return;
        MsgBox(QStringLiteral("El destino no es una carpeta"), Boton::Aceptar, Icono::Critico);
        terminaArrastre();
        return;
    }
    Nodo_Destino->setExpanded(true);
    const QString pregunta = QStringLiteral("¿Está seguro de que desea mover el elemento: \n\n") + textoOrigen +
                             QStringLiteral("\n\nsobre la carpeta : \n\n") + textoDestino + QStringLiteral("\n");
    if (MsgBox(pregunta, Boton::Si | Boton::No, Icono::Pregunta) != Boton::Si) {
        terminaArrastre();
        return;
    }
    Grabar_Nodo(arbol, Nodo_Origen, Nodo_Destino);
}

// Writes the new place first and moves the node only when the database took it, so the tree never
// shows a move that did not happen. The node is moved with everything below it as it stands (colours
// and italics included), the way the next load shows it.
bool NARO_FR_MENU::Grabar_Nodo(Tree* arbol, QTreeWidgetItem* origen, QTreeWidgetItem* destino)
{
    Proceso p(QStringLiteral("Grabar_Nodo"));
    if (origen == destino)
        return false;
    const QString claveOrigen = Tree::key(origen);
    const auto idOrigen = idNumerico(claveOrigen);
    const auto idDestino = idNumerico(Tree::key(destino));
    if (!idOrigen || !idDestino)
        return false;
    const int proyecto = proyectoActualMenuArrastre();
    if (claseNodo(claveOrigen) == QLatin1Char('F')) {
        const auto movido = trap([&] { return moverDocumento(G_Conexion, proyecto, *idOrigen, *idDestino); });
        if (!movido)
            return false;
        if (!*movido) {
            MsgBox(QStringLiteral("Error al localizar el item en este proyecto"), Boton::Aceptar, Icono::Critico);
            return false;
        }
    } else {
        const auto r =
            trap([&] { return moverCarpeta(G_Conexion, proyecto, *idOrigen, *idDestino, Tree::level(destino)); });
        if (!r)
            return false;
        switch (*r) {
            case Movimiento::Movido:
                break;
            case Movimiento::NoEncontrado:
                MsgBox(QStringLiteral("Error al grabar nodo en este proyecto"), Boton::Aceptar, Icono::Critico);
                return false;
            case Movimiento::Ciclo:
                return false;
            case Movimiento::DemasiadoHondo:
                MsgBox(QStringLiteral("No puede crear mas de nueve niveles de carpetas"));
                return false;
        }
    }
    const bool actual = arbol->currentItem() == origen;
    if (QTreeWidgetItem* padre = origen->parent())
        padre->takeChild(padre->indexOfChild(origen));
    else
        arbol->takeTopLevelItem(arbol->indexOfTopLevelItem(origen));
    destino->addChild(origen);
    origen->setExpanded(true);
    if (actual)
        arbol->setCurrentItem(origen);
    return true;
}
