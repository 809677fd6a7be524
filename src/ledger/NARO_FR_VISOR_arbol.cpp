#include "ledger/NARO_FR_VISOR.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/usuario.h"
#include "ledger/visor_arbol.h"
#include "platform/widgets/tree.h"
#include "printing/ui/impresion.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>

namespace {

QColor visorColorNodo(visor_arbol::TipoNodo t)
{
    switch (t) {
        case visor_arbol::TipoNodo::Todos:
            return {0, 128, 128};
        case visor_arbol::TipoNodo::Grupo1:
            return {128, 0, 128};
        case visor_arbol::TipoNodo::Grupo2:
            return {0, 0, 128};
        case visor_arbol::TipoNodo::Subcuenta:
            return {0, 128, 128};
        default:
            return QApplication::palette().color(QPalette::ButtonText);
    }
}

}  // namespace

QTreeWidgetItem* NARO_FR_VISOR::nodoDe(const QString& clave) const
{
    for (int i = 1; i <= Arbol->nodeCount(); ++i)
        if (Tree::key(Arbol->nodeAt(i)).trimmed() == clave)
            return Arbol->nodeAt(i);
    return nullptr;
}

void NARO_FR_VISOR::Carga_Cuentas()
{
    if (G_Proyecto.ID.isEmpty())
        return;
    Proceso p(QStringLiteral("Carga_Cuentas"));
    Espera(QStringLiteral("Cargando plan contable..."));
    Arbol->clearNodes();
    textoBase_.clear();
    const auto cuentas =
        trap([&] { return visor_arbol::leePlan(G_Conexion, G_Proyecto.ID.toInt(), G_Proyecto.Plan_Contable_Inicial); });
    const QList<visor_arbol::NodoPlan> nodos =
        visor_arbol::construye(cuentas ? *cuentas : QList<visor_arbol::CuentaPlan>{});
    int i = 0;
    for (const visor_arbol::NodoPlan& n : nodos) {
        QTreeWidgetItem* nodo =
            n.padre.isEmpty() ? Arbol->addNode(QString(), n.clave, n.texto) : Arbol->addNode(n.padre, n.clave, n.texto);
        Tree::setForeColor(nodo, visorColorNodo(n.tipo));
        Tree::setBold(nodo, n.tipo == visor_arbol::TipoNodo::Todos);
        textoBase_.insert(n.clave, n.texto);
        PN_LEER->setValue(int(qint64(++i) * 100 / nodos.size()));
    }
    FinEspera();
    LB_TOT_CTAS->setText(QString::number(std::max(0, Arbol->nodeCount() - 1)));
}

void NARO_FR_VISOR::Dame_Total_Asientos_Por_Cuenta(bool mostrar)
{
    if (!hayVersion()) {
        MsgBox(QStringLiteral("Seleccione la procedencia de datos"), Boton::Aceptar, Icono::Informacion);
        return;
    }
    Proceso p(QStringLiteral("Dame_Total_Asientos_Por_Cuenta"));
    Reloj reloj;
    QList<visor_arbol::NodoPlan> nodos;
    for (int i = 1; i <= Arbol->nodeCount(); ++i) {
        QTreeWidgetItem* n = Arbol->nodeAt(i);
        const QString clave = Tree::key(n);
        n->setText(0, textoBase_.value(clave, n->text(0)));
        Tree::setStruck(n, false);
        if (!clave.isEmpty())
            nodos << visor_arbol::NodoPlan{clave, Tree::key(n->parent()), {}, {}};
    }
    if (!mostrar)
        return;
    const auto porCuenta = trap([&] { return visor_arbol::asientosPorCuenta(G_Conexion, versionSeleccionada()); });
    if (!porCuenta)
        return;
    const QHash<QString, qint32> totales = visor_arbol::acumula(nodos, *porCuenta);
    for (auto it = porCuenta->cbegin(); it != porCuenta->cend(); ++it)
        if (QTreeWidgetItem* n = Arbol->node(it.key()))
            n->setText(0, textoBase_.value(it.key()) + QStringLiteral("  [%1]").arg(it.value()));
    for (const visor_arbol::NodoPlan& n : nodos)
        if (totales.value(n.clave) == 0)
            Tree::setStruck(Arbol->node(n.clave), true);
}

void NARO_FR_VISOR::Arbol_NodeClick(QTreeWidgetItem* nodo)
{
    if (Cargando)
        return;
    Cuenta_Seleccionada = QStringLiteral("-1");
    if (!nodo)
        return;
    LB_CUENTA->setText(nodo->text(0));
    visorColorTexto(LB_CUENTA, nodo->foreground(0).color());
    const QString clave = Tree::key(nodo);
    if (!clave.isEmpty()) {
        Cuenta_Seleccionada = clave;
        Carga_Asientos(clave, nodo->childCount());
        return;
    }
    if (MsgBox(QStringLiteral("¿Seguro que desea ver todos los asientos?"), Boton::Si | Boton::No, Icono::Pregunta,
               TITULO_VELMO, Boton::No) == Boton::Si)
        Carga_Asientos(QString(), nodo->childCount());
}

void NARO_FR_VISOR::CB_NIVEL_Click(int Index)
{
    const int limite = Index <= 2 ? Index : 9;
    for (int i = 1; i <= Arbol->nodeCount(); ++i) {
        QTreeWidgetItem* n = Arbol->nodeAt(i);
        n->setExpanded(Tree::level(n) <= limite);
    }
    const QList<QTreeWidgetItem*> seleccion = Arbol->selectedItems();
    if (!seleccion.isEmpty())
        Arbol->scrollToItem(seleccion.first());
    else if (Arbol->nodeCount() > 0)
        Arbol->scrollToItem(Arbol->nodeAt(1));
}

void NARO_FR_VISOR::CB_IMPRIMIR_ARBOL_Click()
{
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    G_Imp_Tipo = 1;
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Con_Logotipo = G_Imp_Con_Cabecera = G_Imp_Con_Pie = true;
    G_Imp_Orientacion = 1;
    G_Imp_Con_Fecha = G_Imp_Con_Usuario = G_Imp_Con_Paginacion = G_Imp_Con_Version = true;
    G_Imp_Cliente = G_Proyecto.Nombre_Cliente;
    G_Imp_Titulo_2 = QStringLiteral("Listado del plan contable: ") + LB_Plan->text();
    if (!v->INICIA_IMPRESION(true))
        return;
    // one line per node in the order the nodes were added, indented four blanks per level, in its colour
    impresion::TablaImpresion t;
    t.conCabecera = false;
    t.columnas = {impresion::ColumnaTabla{QString(), 10000, Qt::AlignLeft, QString()}};
    for (int i = 1; i <= Arbol->nodeCount(); ++i) {
        QTreeWidgetItem* n = Arbol->nodeAt(i);
        impresion::CeldaTabla c;
        c.texto = QString(4 * Tree::level(n), QLatin1Char(' ')) + n->text(0);
        c.valor = c.texto;
        c.color = n->foreground(0).color();
        t.filas.push_back({c});
    }
    v->trabajo().pintarTabla(t);
    v->FINALIZA_IMPRESION();
}
