#include "linkdocs/NARO_FR_DOC_FUSIONADOS_VISOR.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/servidor.h"
#include "core/usuario.h"
#include "documents/ui/arbol_principal.h"
#include "linkdocs/NARO_FR_DOC_FUSIONADOS_ALTAS.h"
#include "linkdocs/colocacion.h"
#include "linkdocs/fusionados_modelos.h"
#include "linkdocs/ui/controles.h"
#include "platform/spreadsheet/cell_format.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/tree.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

using namespace vinculados_ui;

namespace {

constexpr int kColumnasVisorFusionado = 10;

}  // namespace

NARO_FR_DOC_FUSIONADOS_VISOR::NARO_FR_DOC_FUSIONADOS_VISOR(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_DOC_FUSIONADOS_VISOR"));
    setWindowTitle(QStringLiteral("Visor de documentos fusionados."));
    CB_Alta = boton(this, "CB_Alta", QStringLiteral("Alta"), QStringLiteral("Alta modelo"));
    CB_Agregar = boton(this, "CB_Agregar", QStringLiteral("Agregar"), QStringLiteral("Agregar documento vinculado"));
    CB_Baja = boton(this, "CB_Baja", QStringLiteral("Baja"), QStringLiteral("Baja modelo"));
    CB_Modificar = boton(this, "CB_Modificar", QStringLiteral("Modificar"), QStringLiteral("Modificar modelo"));
    CB_Copiar = boton(this, "CB_Copiar", QStringLiteral("Copiar"), QStringLiteral("Copiar modelo"));
    CB_SALIR = boton(this, "CB_SALIR", QStringLiteral("Salir"), QStringLiteral("Salir de la pantalla actual"));
    GRID_MODELOS = new Grid(this);
    GRID_MODELOS->setObjectName(QStringLiteral("GRID_MODELOS"));
    GRID_MODELOS->setEditable(false);
    GRID_MODELOS->setRowSelection(true);

    auto* botones = new QHBoxLayout;
    for (QWidget* b :
         {static_cast<QWidget*>(CB_Alta), static_cast<QWidget*>(CB_Agregar), static_cast<QWidget*>(CB_Baja),
          static_cast<QWidget*>(CB_Modificar), static_cast<QWidget*>(CB_Copiar), static_cast<QWidget*>(CB_SALIR)})
        botones->addWidget(b);
    botones->addStretch(1);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(botones);
    todo->addWidget(GRID_MODELOS, 1);
    resize(900, 480);

    connect(CB_Alta, &QPushButton::clicked, this, [this] { CB_Alta_Click(); });
    connect(CB_Agregar, &QPushButton::clicked, this, [this] { CB_Agregar_Click(); });
    connect(CB_Baja, &QPushButton::clicked, this, [this] { CB_Baja_Click(); });
    connect(CB_Modificar, &QPushButton::clicked, this, [this] { CB_Modificar_Click(); });
    connect(CB_Copiar, &QPushButton::clicked, this, [this] { CB_Copiar_Click(); });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { Descargar(); });
    connect(GRID_MODELOS, &Grid::afterRowColChange, this, [this](int, int, int, int) { GRID_MODELOS_Click(); });
    Inicializa_Grid_Modelos();
}

void NARO_FR_DOC_FUSIONADOS_VISOR::Prepara_Visor(bool desdeMenu)
{
    if (!cargada_)
        L_DESDE_MENU = desdeMenu;
}

void NARO_FR_DOC_FUSIONADOS_VISOR::showEvent(QShowEvent* e)
{
    if (!cargada_) {
        cargada_ = true;
        int longitud = 0;
        Pinta_Fondo(longitud);
        Carga_Modelos();
        for (QWidget* b :
             {static_cast<QWidget*>(CB_Alta), static_cast<QWidget*>(CB_Baja), static_cast<QWidget*>(CB_Modificar)})
            b->setVisible(!L_DESDE_MENU);
        CB_Agregar->setVisible(L_DESDE_MENU);
    }
    Ventana::showEvent(e);
    Form_Activate();
}

void NARO_FR_DOC_FUSIONADOS_VISOR::changeEvent(QEvent* e)
{
    Ventana::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void NARO_FR_DOC_FUSIONADOS_VISOR::Inicializa_Grid_Modelos()
{
    preparaGridModelos(GRID_MODELOS, kColumnasVisorFusionado);
}

void NARO_FR_DOC_FUSIONADOS_VISOR::Carga_Modelos()
{
    Proceso p(QStringLiteral("Carga_Modelos"));
    Reloj espera;
    Inicializa_Grid_Modelos();
    const auto lista = trap([] { return modelos_fusionados::listarVigentes(G_Conexion, G_Proyecto.ID.toInt()); });
    if (!lista || lista->empty())
        return;
    const QColor sistema(224, 224, 224);
    for (const modelos_fusionados::Fusionado& f : *lista) {
        GRID_MODELOS->addRow({QString::number(f.id), f.codigo, f.descripcionCorta, f.referencia,
                              QString::number(f.idVinculado), f.inicio.toString(QStringLiteral("dd/MM/yyyy")),
                              f.fin.toString(QStringLiteral("dd/MM/yyyy")), QString::number(f.idProyecto),
                              QString::number(f.bloqueoSistema), QString::number(f.idProtegido)});
        if (f.bloqueoSistema == 1)
            for (int col = 0; col < kColumnasVisorFusionado; ++col)
                GRID_MODELOS->setCellBackColor(GRID_MODELOS->rows() - 1, col, sistema);
    }
    GRID_MODELOS->autoSize(0, kColumnasVisorFusionado - 1, 4500);
    GRID_MODELOS->setCurrentCell(1, 1);
    GRID_MODELOS_Click();
}

bool NARO_FR_DOC_FUSIONADOS_VISOR::hayFusionado() const
{
    return GRID_MODELOS->rows() > 1 && GRID_MODELOS->row() >= 1;
}

QString NARO_FR_DOC_FUSIONADOS_VISOR::celdaFusionado(const char* clave) const
{
    return GRID_MODELOS->text(GRID_MODELOS->row(), GRID_MODELOS->columnIndex(QString::fromLatin1(clave)));
}

void NARO_FR_DOC_FUSIONADOS_VISOR::GRID_MODELOS_Click()
{
    if (!hayFusionado())
        return;
    const auto copia = trap(
        [this] { return modelos_fusionados::esCopia(G_Conexion, G_Proyecto.ID.toInt(), celdaFusionado("CODIGO")); });
    if (copia && *copia) {
        CB_Baja->setEnabled(false);
        CB_Modificar->setEnabled(false);
        return;
    }
    for (QPushButton* b : {CB_Alta, CB_Baja, CB_Modificar})
        b->setEnabled(true);
}

void NARO_FR_DOC_FUSIONADOS_VISOR::Form_Activate()
{
    if (L_Refrescar) {
        Reloj espera;
        L_Refrescar = false;
        const int id = hayFusionado() ? celdaFusionado("ID").toInt() : 0;
        Carga_Modelos();
        for (int r = 1; id != 0 && r < GRID_MODELOS->rows(); ++r)
            if (GRID_MODELOS->text(r, 0).toInt() == id) {
                GRID_MODELOS->setCurrentCell(r, 1);
                GRID_MODELOS_Click();
                break;
            }
    }
    if (G_Servidor_Activo != QLatin1String("SERVIDOR_CENTRAL"))
        for (QPushButton* b : {CB_Alta, CB_Baja, CB_Modificar, CB_Copiar})
            b->setEnabled(false);
}

void NARO_FR_DOC_FUSIONADOS_VISOR::CB_Alta_Click()
{
    if (auto* w =
            qobject_cast<NARO_FR_DOC_FUSIONADOS_ALTAS*>(abreVentana(QStringLiteral("NARO_FR_DOC_FUSIONADOS_ALTAS")))) {
        if (!w->Abrir(false, 0, {}))
            return;
        muestra(w);
    }
}

void NARO_FR_DOC_FUSIONADOS_VISOR::CB_Modificar_Click()
{
    if (!hayFusionado())
        return;
    // The copy state is read now, not taken from the buttons' state.
    const auto copia = trap(
        [this] { return modelos_fusionados::esCopia(G_Conexion, G_Proyecto.ID.toInt(), celdaFusionado("CODIGO")); });
    if (!copia)
        return;
    if (*copia) {
        MsgBox(QStringLiteral("El modelo es una copia de otra base de datos y no se puede modificar aquí."),
               Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    // A system model, or one of a higher level than the user's, is not opened for a change.
    const auto rechazo = trap([&] {
        return modelos::rechazoModificacion(G_Conexion, modelos::TablaModelo::Fusionados, celdaFusionado("ID").toInt(), G_Usuario.NIVEL);
    });
    if (!rechazo)
        return;
    if (!rechazo->isEmpty()) {
        MsgBox(*rechazo, Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    if (auto* w =
            qobject_cast<NARO_FR_DOC_FUSIONADOS_ALTAS*>(abreVentana(QStringLiteral("NARO_FR_DOC_FUSIONADOS_ALTAS")))) {
        if (!w->Abrir(true, celdaFusionado("ID").toInt(), celdaFusionado("REFERENCIA")))
            return;
        muestra(w);
    }
}

void NARO_FR_DOC_FUSIONADOS_VISOR::CB_Baja_Click()
{
    if (!hayFusionado())
        return;
    if (MsgBoxBorrar(QStringLiteral("¿Desea dar de baja el modelo seleccionado?"), Icono::Pregunta) != Boton::Si)
        return;
    Proceso p(QStringLiteral("CB_Baja_Click"));
    const int id = celdaFusionado("ID").toInt();
    const auto b =
        trap([&] { return modelos_fusionados::estadoBaja(G_Conexion, id, G_Proyecto.ID.toInt(), G_Usuario.NIVEL); });
    if (!b)
        return;
    if (!sigueLaBaja(*b))
        return;
    trap([&] { modelos_fusionados::retirar(G_Conexion, id); });
    Carga_Modelos();
}

void NARO_FR_DOC_FUSIONADOS_VISOR::CB_Copiar_Click()
{
    MsgBox(QStringLiteral("Los modelos de documentos fusionados no se copian: cree uno nuevo con «Alta»."),
           Boton::Aceptar, Icono::Informacion);
}

void NARO_FR_DOC_FUSIONADOS_VISOR::CB_Agregar_Click()
{
    // The viewer closes whatever the filing did: a refusal has already been told.
    BN_GRABAR_Click();
    Descargar();
}

bool NARO_FR_DOC_FUSIONADOS_VISOR::BN_GRABAR_Click()
{
    if (!hayFusionado())
        return false;
    Proceso p(QStringLiteral("BN_GRABAR_Click"));
    const int proyecto = G_Proyecto.ID.toInt();
    colocacion::Modelo m{celdaFusionado("ID").toInt(), celdaFusionado("CODIGO"), celdaFusionado("DESCRIPCION"),
                         celdaFusionado("REFERENCIA"), celdaFusionado("ID_DOCUMENTO").toInt()};
    m.tipo = colocacion::kTipoFusionado;
    m.protegido = celdaFusionado("DOCUMENTO_DONEEX").toInt();
    QTreeWidgetItem* nodo = arbol_principal::nodoElegido();
    const QString clave = nodo ? Tree::key(nodo) : QString();
    if (!clave.startsWith(u'C')) {
        MsgBox(QStringLiteral("Seleccione en el árbol del proyecto la carpeta donde agregar el documento."),
               Boton::Aceptar, Icono::Informacion);
        return false;
    }
    Reloj espera;
    const auto bis = trap([&] { return colocacion::siguienteBis(G_Conexion, proyecto, m.referencia); });
    if (!bis)
        return false;
    if (*bis)
        MsgBox(QStringLiteral("Ya existe un documento con esta referencia, se le insertara con referencia BIS"),
               Boton::Aceptar, Icono::Ninguno);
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
    const int numeroBis = bis->value_or(0);
    const auto id =
        trap([&] { return colocacion::colocar(G_Conexion, proyecto, clave.mid(1).toInt(), m, *datos, numeroBis); });
    if (!id)
        return false;
    if (QTreeWidgetItem* nuevo =
            arbol_principal::anadeNodo(nodo, QStringLiteral("F%1").arg(*id), colocacion::textoNodo(m, numeroBis),
                                       colocacion::kImagenFusionado, colocacion::kImagenFusionado))
        Tree::setForeColor(nuevo, spreadsheet::colorFromBgr(colocacion::kColorSinTocar));
    return true;
}
