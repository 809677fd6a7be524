#pragma once
// Small pieces several windows share: copying a subtree of a tree into a node collection while a node is
// moved, and asking for an access code without showing it.
#include <QString>

class COL_Nodes;
class QTreeWidgetItem;
class QWidget;
class Tree;

// Adds `inicio` (with an empty Parent and its key as the collection key) and then its whole subtree, in
// pre-order, each node with its parent's key, to `coleccion`. False when `destino` lies inside the subtree:
// a node cannot be moved under itself; the collection then holds the nodes met before it. Nodes are told
// apart by identity, never by their caption, so captions that repeat neither cut the walk short nor stop
// a legitimate move. A failure of the collection (a key it already holds) shows "ERROR n°" with the number
// and the description, stops the walk and answers false: an incomplete copy must not be moved.
bool Copia_Nodos(Tree* arbol, QTreeWidgetItem* inicio, QTreeWidgetItem* destino, COL_Nodes& coleccion);

// Asks for an access code with the program's title, the typed characters shown as "*". `aceptado` is false
// when the user cancelled; the result is then empty.
QString Pide_Codigo_Oculto(QWidget* padre, const QString& pregunta, bool& aceptado);
