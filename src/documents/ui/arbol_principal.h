#pragma once
// What the project-tree windows of this area need of the main window (the loaded frame "NARO_FR_MENU",
// through its VentanaPrincipal): its project tree and the height of its bars. The frame's tree is changed
// only after a save has been stored.
#include <QString>

class QTreeWidgetItem;
class QWidget;
class Tree;

namespace arbol_principal {

Tree* arbol();                   // nullptr when the frame or its project tree is not loaded
QTreeWidgetItem* nodoElegido();  // the tree's selected node, nullptr when none
// Right of the frame's menu panel and under its top bar.
void colocaJuntoAlMenu(QWidget* ventana);
// Adds a node as the last child of `padre` (top level when null); nothing when the tree is not loaded or
// already shows the key.
QTreeWidgetItem* anadeNodo(QTreeWidgetItem* padre, const QString& clave, const QString& texto, int imagen,
                           int imagenElegida);
// A new document's node, last under the folder node keyed `claveCarpeta`: its type's picture, as the
// tree's load gives it, and the colour of state 0. Nothing when the tree is not loaded.
QTreeWidgetItem* anadeDocumento(const QString& claveCarpeta, int id, const QString& texto, int tipo);
// Sets a node's italics.
void ponCursiva(QTreeWidgetItem* nodo, bool cursiva);
// Empties the frame's project tree and loads it again with the open project, expanded.
void recargaArbol();
// The stored file of the document last chosen in the frame's tree (0 when the frame is not loaded).
int ficheroElegido();

}  // namespace arbol_principal
