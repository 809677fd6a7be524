#include "documents/ui/arbol_principal.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/interfaces/ventana_principal.h"
#include "core/nodos_proyecto.h"
#include "core/proyecto.h"
#include "core/sesion.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"

#include <QScreen>
#include <QWidget>

namespace arbol_principal {

namespace {

QWidget* marco()
{
    return WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_MENU"));
}

VentanaPrincipal* principal()
{
    return dynamic_cast<VentanaPrincipal*>(marco());
}

}  // namespace

Tree* arbol()
{
    VentanaPrincipal* m = principal();
    return m ? m->arbolProyecto() : nullptr;
}

QTreeWidgetItem* nodoElegido()
{
    Tree* t = arbol();
    if (!t)
        return nullptr;
    const auto seleccion = t->selectedItems();
    return seleccion.isEmpty() ? nullptr : seleccion.first();
}

void colocaJuntoAlMenu(QWidget* ventana)
{
    QWidget* m = marco();
    VentanaPrincipal* p = principal();
    if (!m || !p)
        return;
    const int alto = p->altoCabecera();
    const int x = (G_Ancho_Menu + 50) * ventana->logicalDpiX() / 1440;
    ventana->move(m->mapToGlobal(QPoint(x, alto)));
}

QTreeWidgetItem* anadeNodo(QTreeWidgetItem* padre, const QString& clave, const QString& texto, int imagen,
                           int imagenElegida)
{
    Tree* t = arbol();
    if (!t || t->node(clave) || (padre && padre->treeWidget() != t))
        return nullptr;
    return t->addNode(padre, clave, texto, imagen, imagenElegida);
}

QTreeWidgetItem* anadeDocumento(const QString& claveCarpeta, int id, const QString& texto, int tipo)
{
    Tree* t = arbol();
    if (!t)
        return nullptr;
    nodos_proyecto::ImagenesTipos imagenes;
    if (const auto tipos = trap([] { return nodos_proyecto::iconosTipos(G_Conexion); }))
        for (const nodos_proyecto::IconosTipo& i : *tipos)
            imagenes.anadir(i.tipo);
    const int imagen = imagenes.normal(tipo);
    QTreeWidgetItem* n = anadeNodo(t->node(claveCarpeta), nodos_proyecto::claveDocumento(id), texto, imagen, imagen);
    if (n)
        Tree::setForeColor(n, *nodos_proyecto::colorEstado(0));
    return n;
}

void ponCursiva(QTreeWidgetItem* nodo, bool cursiva)
{
    QFont f = nodo->font(0);
    f.setItalic(cursiva);
    nodo->setFont(0, f);
}

void recargaArbol()
{
    VentanaPrincipal* m = principal();
    Tree* t = m ? m->arbolProyecto() : nullptr;
    if (!t)
        return;
    t->clearNodes();
    m->Cargar_Sistema_Referencia(t, 1, G_Proyecto.ID);
    // The frame's level buttons: 3 opens every level.
    QMetaObject::invokeMethod(marco(), "NIVEL_Click", Q_ARG(int, 3));
}

int ficheroElegido()
{
    VentanaPrincipal* m = principal();
    return m ? m->ficheroElegido() : 0;
}

}  // namespace arbol_principal
