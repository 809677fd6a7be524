// The account tree of the plans window: loading, review, moves and the context menu.
#include "accounting/NARO_FR_PLANES_CONTABLES.h"

#include "accounting/NARO_FR_ALTA_SIS_CUEN_EN_PROY.h"
#include "accounting/cambios_arbol.h"
#include "accounting/revision_plan.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/ui/ventanas_modales.h"
#include "platform/widgets/tree.h"
#include "platform/widgets/window_registry.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>

using arbol_plan::Nivel;
using arbol_plan::Nodo;

namespace {

const QString kBloqueado = QStringLiteral("Este plan contable esta bloqueado para cualquier modificación");

QColor colorDe(const Nodo& n)
{
    const QColor purpura(128, 0, 128), azul(0, 0, 128), granate(128, 0, 0);
    const QColor textoBoton = QApplication::palette().color(QPalette::ButtonText);
    switch (n.nivel) {
        case Nivel::Raiz:
            return {0, 128, 128};
        case Nivel::Sumaria:
            return purpura;
        case Nivel::SumariaII:
            return azul;
        case Nivel::Mayor:
            return textoBoton;
        case Nivel::Auxiliar:
            return granate;
        case Nivel::Carpeta:
            break;
    }
    if (n.clave == "C77774")
        return granate;
    if (n.clave == "C77773")
        return textoBoton;
    if (n.clave == "C77772")
        return azul;
    return purpura;
}

// The class word of the deletion messages, from the key of a "C" node.
QString claseDe(const QString& clave)
{
    if (clave.startsWith("C1|"))
        return QStringLiteral("sumaria");
    if (clave.startsWith("C2|"))
        return QStringLiteral("sumaria II");
    if (clave.startsWith("C3|"))
        return QStringLiteral("cuenta mayor");
    return QStringLiteral("cuenta auxiliar");
}

struct Descriptor {
    QString clave, padre, texto;
    QColor color;
    int imagen, imagenSeleccionada;
};

// The moved node and every node below it, parents before children.
void copiaNodos(QTreeWidgetItem* nodo, const QString& padre, QVector<Descriptor>& out)
{
    out.push_back({Tree::key(nodo), padre, nodo->text(0), nodo->foreground(0).color(), Tree::image(nodo),
                   Tree::selectedImage(nodo)});
    for (int i = 0; i < nodo->childCount(); ++i)
        copiaNodos(nodo->child(i), Tree::key(nodo), out);
}

}  // namespace

QTreeWidgetItem* NARO_FR_PLANES_CONTABLES::ponNodo(const Nodo& n)
{
    QTreeWidgetItem* nodo = Arbol_MenuPlan->addNode(n.padre, n.clave, n.texto);
    Tree::setSecondText(nodo, n.texto);
    Tree::setForeColor(nodo, colorDe(n));
    return nodo;
}

void NARO_FR_PLANES_CONTABLES::Carga_Cuentas()
{
    Proceso p("Carga_Cuentas");
    Arbol_MenuPlan->clearNodes();
    nodosCargados_.clear();
    planArbol_ = codPlan_;
    grupoArbol_ = codGrupo_;
    const auto nodos = trap([&] { return arbol_plan::cargar(G_Conexion, contexto(), Cont_Nod); });
    if (!nodos)
        return;
    nodosCargados_ = *nodos;
    for (const auto& n : nodosCargados_)
        ponNodo(n);
    if (auto* raiz = Arbol_MenuPlan->nodeAt(1))
        raiz->setExpanded(true);
    LB_TOT_CTAS->setText(QString::number(std::max(0, Arbol_MenuPlan->nodeCount() - 1)));
    if (MsgBox("¿Desea que revisemos su plan contable?  Este proceso puede tardar algunos segundos.",
               Boton::Si | Boton::No) == Boton::Si)
        Revisar_Planes();
}

void NARO_FR_PLANES_CONTABLES::Revisar_Planes()
{
    Proceso p("Revisar_Planes");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto r = trap([&] {
        return revision_plan::revisar(G_Conexion, contexto(), nodosCargados_, Cont_Nod, [this](long filas) {
            LB_TOT_CTAS->setText(QString::number(filas));
            QCoreApplication::processEvents();
        });
    });
    QApplication::restoreOverrideCursor();
    if (!r)
        return;
    for (const auto& n : r->nodos)
        ponNodo(n);
    MsgBox(r->problemas ? revision_plan::kConProblemas : revision_plan::kSinProblemas, Boton::Aceptar,
           Icono::Informacion);
    LB_TOT_CTAS->setText(QString::number(std::max(0, Arbol_MenuPlan->nodeCount() - 1)));
}

bool NARO_FR_PLANES_CONTABLES::Busca_Cuenta_En_Arbol(const QString& codigo)
{
    for (int i = 1; i <= Arbol_MenuPlan->nodeCount(); ++i) {
        QTreeWidgetItem* n = Arbol_MenuPlan->nodeAt(i);
        if (n->text(0).startsWith(codigo + ' ')) {
            Arbol_MenuPlan->setCurrentItem(n);
            return true;
        }
    }
    return false;
}

bool NARO_FR_PLANES_CONTABLES::bloqueadoParaCambios()
{
    if (planBloqueado_ == 0)
        return false;
    MsgBox(kBloqueado, Boton::Aceptar, Icono::Critico);
    return true;
}

void NARO_FR_PLANES_CONTABLES::mostrarMenu(QTreeWidgetItem* nodo, Qt::MouseButton boton)
{
    if (boton != Qt::RightButton)
        return;
    if (nodo)
        Arbol_MenuPlan->setCurrentItem(nodo);
    QTreeWidgetItem* sel = Arbol_MenuPlan->currentItem();
    mnu_agregar->setVisible(!(sel && Tree::key(sel).startsWith('F')));
    mnu_Eliminar->setVisible(true);
    mnu_1->popup(QCursor::pos());
}

void NARO_FR_PLANES_CONTABLES::Arbol_MenuPlan_DragDrop(QTreeWidgetItem* movido, QTreeWidgetItem* destino)
{
    if (bloqueadoParaCambios())
        return;
    if (destino && Tree::level(destino) >= 9) {
        MsgBox("No puede crear mas de nueve niveles de carpetas");
        return;
    }
    if (!movido || !destino)
        return;
    const QString km = Tree::key(movido);
    const QString kd = Tree::key(destino);
    if (Tree::level(movido) == 1 && (km.startsWith('C') || movido->text(0) == arbol_plan::kTextoRaiz))
        return;
    if (!kd.startsWith('C') || movido->text(0) == destino->text(0))
        return;
    for (const QString& carpeta : {QStringLiteral("SIN CLASIFICAR"), QStringLiteral("CONFLICTOS")})
        if (movido->text(0) == carpeta || destino->text(0) == carpeta) {
            MsgBox("No puede mover las carpetas de sistema ('SIN CLASIFICAR' O 'CONFLICTOS') ni cambiar nada en ellas");
            return;
        }
    if (km.startsWith('F') && !kd.startsWith("C3")) {
        MsgBox("Las cuentas auxiliares solo se pueden incluir en cuentas de mayor");
        return;
    }
    if (km.startsWith("C3") && !kd.startsWith("C2")) {
        MsgBox("Las cuentas de mayor solo se pueden incluir en cuentas sumarias II");
        return;
    }
    if (km.startsWith("C2") && !kd.startsWith("C1")) {
        MsgBox("Las cuentas sumarias II solo se pueden incluir en cuentas sumarias");
        return;
    }
    destino->setExpanded(true);
    const QString pregunta = "¿Está seguro de que desea mover el elemento: \n\n" + movido->text(0) +
                             "\n\nsobre la carpeta : \n\n" + destino->text(0) + "\n";
    if (MsgBox(pregunta, Boton::Si | Boton::No, Icono::Pregunta) != Boton::Si) {
        Arbol_MenuPlan->setDropHighlight(nullptr);
        return;
    }
    if (Grabar_Nodo(movido, destino))
        Arbol_MenuPlan->setDropHighlight(nullptr);
}

bool NARO_FR_PLANES_CONTABLES::Grabar_Nodo(QTreeWidgetItem* movido, QTreeWidgetItem* destino)
{
    Proceso p("Grabar_Nodo");
    if (movido == destino)
        return false;
    QVector<Descriptor> nodos;
    copiaNodos(movido, QString(), nodos);
    for (int i = 1; i < nodos.size(); ++i)
        if (nodos[i].texto == destino->text(0))
            return false;
    // The tables first: the tree moves only once the new link is stored, so a failed write leaves both
    // as they were.
    const QString claveDestino = Tree::key(destino);
    if (!trap([&] { cambios_arbol::grabarMovimiento(G_Conexion, contexto(), nodos[0].clave, claveDestino); }))
        return false;
    reponerSubarbol(movido, claveDestino, nodos[0].clave, nodos[0].texto)->setExpanded(true);
    return true;
}

QTreeWidgetItem* NARO_FR_PLANES_CONTABLES::reponerSubarbol(QTreeWidgetItem* nodo, const QString& padre,
                                                           const QString& clave, const QString& texto)
{
    QVector<Descriptor> nodos;
    copiaNodos(nodo, QString(), nodos);
    Arbol_MenuPlan->removeNode(nodo);
    for (int i = 1; i < nodos.size(); ++i)
        if (nodos[i].padre == nodos[0].clave)
            nodos[i].padre = clave;
    nodos[0].padre = padre;
    nodos[0].clave = clave;
    nodos[0].texto = texto;
    QTreeWidgetItem* primero = nullptr;
    for (const auto& d : nodos) {
        QTreeWidgetItem* n = Arbol_MenuPlan->addNode(d.padre, d.clave, d.texto, d.imagen, d.imagenSeleccionada);
        Tree::setSecondText(n, d.texto);
        Tree::setForeColor(n, d.color);
        if (!primero)
            primero = n;
    }
    return primero;
}

void NARO_FR_PLANES_CONTABLES::MNU_Agregar_Click()
{
    Proceso p("MNU_Agregar_Click");
    if (!bloqueadoParaCambios())
        abreElemento("NARO_FR_ALTA_SIS_CUEN_EN_PROY");
}

void NARO_FR_PLANES_CONTABLES::MNU_Modificar_Click()
{
    Proceso p("MNU_Modificar_Click");
    if (!bloqueadoParaCambios())
        abreElemento("NARO_FR_MODIF_SIS_CUEN_EN_PROY");
}

void NARO_FR_PLANES_CONTABLES::abreElemento(const QString& nombre)
{
    QWidget* w = WindowRegistry::instance().create(nombre);
    auto* elemento = qobject_cast<VentanaElementoPlan*>(w);
    if (!elemento || !elemento->Cargada()) {
        delete w;
        MsgBox("Primero deberá seleccionar una cuenta con el botón izquierdo del ratón");
        return;
    }
    Muestra_Modal(elemento, this);
}

void NARO_FR_PLANES_CONTABLES::MNU_ELIMINAR_Click()
{
    Proceso p("MNU_ELIMINAR_Click");
    if (bloqueadoParaCambios())
        return;
    QTreeWidgetItem* nodo = Arbol_MenuPlan->currentItem();
    if (!nodo)
        return;
    const QString clave = Tree::key(nodo);
    if (!clave.startsWith('C') && !clave.startsWith('F')) {
        MsgBox("Primero deberá seleccionar una cuenta con el botón izquierdo del ratón");
        return;
    }
    const QString clase = claseDe(clave);
    if (clave.startsWith('C') && nodo->childCount() > 0) {
        MsgBox("Esta " + clase +
               " no se puede borrar ya que tiene cuentas relacionadas, borre dichas cuentas antes "
               "de eliminarla");
        return;
    }
    if (MsgBox("¿Seguro que desea borrar la " + clase + " seleccionada (" + nodo->text(0) + ") ?",
               Boton::Si | Boton::No, Icono::Ninguno, TITULO_VELMO, Boton::No) != Boton::Si)
        return;
    const bool carpeta = arbol_plan::prefijo(clave).isEmpty();
    const QString clavePadre = nodo->parent() ? Tree::key(nodo->parent()) : QString();
    const auto filas = trap([&] { return cambios_arbol::eliminarElemento(G_Conexion, contexto(), clave, clavePadre); });
    if (!filas)
        return;
    // A review folder has no rows; an element of the plan must have lost at least one, or it was not
    // there to delete and the tree keeps it.
    if (!carpeta && *filas == 0) {
        MsgBox("La " + clase + " seleccionada no se ha encontrado en el plan contable; no se ha eliminado nada",
               Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    Arbol_MenuPlan->removeNode(nodo);
    MsgBox(clave.startsWith('F') ? "La " + clase + " seleccionada ha sido eliminada"
                                 : "La " + clase + " seleccionada ha eliminada");
}
