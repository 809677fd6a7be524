#include "linkdocs/ui/visor_modelos.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/servidor.h"
#include "core/usuario.h"
#include "documents/ui/arbol_principal.h"
#include "linkdocs/ui/alta_modelo.h"
#include "linkdocs/ui/controles.h"
#include "platform/spreadsheet/cell_format.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/tree.h"

#include <QColor>
#include <QEvent>
#include <QPushButton>
#include <QTreeWidgetItem>

using namespace vinculados_ui;

VisorModelos::VisorModelos(QWidget* parent, const Modelos& modelos)
    : Ventana(parent),
      modelos_(modelos)
{
}

void VisorModelos::Prepara_Visor(bool desdeMenu)
{
    if (!cargada_)
        L_DESDE_MENU = desdeMenu;
}

void VisorModelos::colocaBotones()
{
    for (QPushButton* b : botonesDeCatalogo_)
        b->setVisible(!L_DESDE_MENU);
    CB_Agregar->setVisible(L_DESDE_MENU);
}

bool VisorModelos::esCopia(const QString& codigo) const
{
    return modelos_.esCopia(G_Conexion, G_Proyecto.ID.toInt(), codigo);
}

void VisorModelos::showEvent(QShowEvent* e)
{
    if (!cargada_) {
        cargada_ = true;
        int longitud = 0;
        Pinta_Fondo(longitud);
        Carga_Modelos();
        colocaBotones();
    }
    Ventana::showEvent(e);
    Form_Activate();
}

void VisorModelos::changeEvent(QEvent* e)
{
    Ventana::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void VisorModelos::Inicializa_Grid_Modelos()
{
    preparaGridModelos(GRID_MODELOS, modelos_.columnas);
}

void VisorModelos::conectaVisor()
{
    connect(CB_Baja, &QPushButton::clicked, this, [this] { CB_Baja_Click(); });
    connect(CB_Modificar, &QPushButton::clicked, this, [this] { CB_Modificar_Click(); });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { Descargar(); });
    connect(GRID_MODELOS, &Grid::afterRowColChange, this, [this](int, int, int, int) { GRID_MODELOS_Click(); });
    Inicializa_Grid_Modelos();
}

void VisorModelos::Carga_Modelos()
{
    Proceso p(QStringLiteral("Carga_Modelos"));
    Reloj espera;
    Inicializa_Grid_Modelos();
    const auto lista = trap([this] { return filasModelos(); });
    if (!lista || lista->empty())
        return;
    const QColor sistema(224, 224, 224);
    for (const FilaModelo& f : *lista) {
        GRID_MODELOS->addRow(f.celdas);
        if (f.sistema)
            for (int col = 0; col < modelos_.columnas; ++col)
                GRID_MODELOS->setCellBackColor(GRID_MODELOS->rows() - 1, col, sistema);
    }
    GRID_MODELOS->autoSize(0, modelos_.columnas - 1, 4500);
    GRID_MODELOS->setCurrentCell(1, 1);
    GRID_MODELOS_Click();
}

bool VisorModelos::hayModelo() const
{
    return GRID_MODELOS->rows() > 1 && GRID_MODELOS->row() >= 1;
}

QString VisorModelos::celda(const char* clave) const
{
    return GRID_MODELOS->text(GRID_MODELOS->row(), GRID_MODELOS->columnIndex(QString::fromLatin1(clave)));
}

int VisorModelos::idActual() const
{
    return celda("ID").toInt();
}

void VisorModelos::GRID_MODELOS_Click()
{
    if (!hayModelo())
        return;
    modeloElegido();
    const auto copia = trap([this] { return esCopia(celda("CODIGO")); });
    if (copia && *copia) {
        CB_Baja->setEnabled(false);
        CB_Modificar->setEnabled(false);
        return;
    }
    for (QPushButton* b : botonesDeModelo_)
        b->setEnabled(true);
}

void VisorModelos::Form_Activate()
{
    if (L_Refrescar) {
        Reloj espera;
        L_Refrescar = false;
        const int id = hayModelo() ? idActual() : 0;
        Carga_Modelos();
        for (int r = 1; id != 0 && r < GRID_MODELOS->rows(); ++r)
            if (GRID_MODELOS->text(r, 0).toInt() == id) {
                GRID_MODELOS->setCurrentCell(r, 1);
                GRID_MODELOS_Click();
                break;
            }
    }
    if (G_Servidor_Activo != QLatin1String("SERVIDOR_CENTRAL"))
        for (QPushButton* b : botonesDeCentral_)
            b->setEnabled(false);
}

void VisorModelos::CB_Modificar_Click()
{
    if (!hayModelo())
        return;
    // The copy state is read now, not taken from the buttons' state.
    const auto copia = trap([this] { return esCopia(celda("CODIGO")); });
    if (!copia)
        return;
    if (*copia) {
        MsgBox(QStringLiteral("El modelo es una copia de otra base de datos y no se puede modificar aquí."),
               Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    // A system model, or one of a higher level than the user's, is not opened for a change.
    const auto rechazo =
        trap([&] { return modelos::rechazoModificacion(G_Conexion, modelos_.tabla, idActual(), G_Usuario.NIVEL); });
    if (!rechazo)
        return;
    if (!rechazo->isEmpty()) {
        MsgBox(*rechazo, Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    if (auto* w = qobject_cast<VentanaAltaModelo*>(abreVentana(modelos_.ventanaAlta))) {
        if (!w->Abrir(true, idActual(), celda("REFERENCIA")))
            return;
        muestra(w);
    }
}

void VisorModelos::CB_Baja_Click()
{
    if (!hayModelo())
        return;
    if (MsgBoxBorrar(QStringLiteral("¿Desea dar de baja el modelo seleccionado?"), Icono::Pregunta) != Boton::Si)
        return;
    Proceso p(QStringLiteral("CB_Baja_Click"));
    const int id = idActual();
    const auto b = trap([&] { return modelos_.estadoBaja(G_Conexion, id, G_Proyecto.ID.toInt(), G_Usuario.NIVEL); });
    if (!b)
        return;
    if (!sigueLaBaja(*b))
        return;
    trap([&] { return modelos_.retirar(G_Conexion, id); });
    Carga_Modelos();
}

QTreeWidgetItem* VisorModelos::carpetaElegida(QString& clave) const
{
    QTreeWidgetItem* nodo = arbol_principal::nodoElegido();
    clave = nodo ? Tree::key(nodo) : QString();
    // A document is filed in a folder: a document node or no node has no folder to give it.
    if (!clave.startsWith(u'C')) {
        MsgBox(QStringLiteral("Seleccione en el árbol del proyecto la carpeta donde agregar el documento."),
               Boton::Aceptar, Icono::Informacion);
        return nullptr;
    }
    return nodo;
}

bool VisorModelos::colocaDocumento(QTreeWidgetItem* nodo, const QString& clave, const colocacion::Modelo& m, int bis,
                                   int imagen)
{
    const int proyecto = G_Proyecto.ID.toInt();
    const auto sinClasificar =
        trap([&] { return colocacion::tieneSinClasificar(G_Conexion, proyecto, G_Proyecto.ID_Sistema_Ref); });
    if (!sinClasificar)
        return false;
    if (!*sinClasificar) {
        MsgBox(QStringLiteral("Error en el sistema de referencia de este proyecto, no se pueden agregar documentos"));
        return false;
    }
    const auto datos = trap([&] { return colocacion::datosDocumento(G_Conexion, m, G_Proyecto.ID_Sistema_Ref); });
    if (!datos)
        return false;
    const auto id =
        trap([&] { return colocacion::colocar(G_Conexion, proyecto, clave.mid(1).toInt(), m, *datos, bis); });
    if (!id)
        return false;
    // The node goes in only once the row is stored, so the tree never shows a document that is not there.
    if (QTreeWidgetItem* nuevo = arbol_principal::anadeNodo(nodo, QStringLiteral("F%1").arg(*id),
                                                            colocacion::textoNodo(m, bis), imagen, imagen))
        Tree::setForeColor(nuevo, spreadsheet::colorFromBgr(colocacion::kColorSinTocar));
    return true;
}
