#include "linkdocs/NARO_FR_DOC_FUSIONADOS_VISOR.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/usuario.h"
#include "linkdocs/NARO_FR_DOC_FUSIONADOS_ALTAS.h"
#include "linkdocs/colocacion.h"
#include "linkdocs/fusionados_modelos.h"
#include "linkdocs/ui/controles.h"
#include "platform/widgets/grid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace vinculados_ui;

NARO_FR_DOC_FUSIONADOS_VISOR::NARO_FR_DOC_FUSIONADOS_VISOR(QWidget* parent)
    : VisorModelos(parent, {QStringLiteral("NARO_FR_DOC_FUSIONADOS_ALTAS"), modelos::TablaModelo::Fusionados, 10,
                            modelos_fusionados::esCopia, modelos_fusionados::estadoBaja, modelos_fusionados::retirar})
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
    botonesDeModelo_ = {CB_Alta, CB_Baja, CB_Modificar};
    botonesDeCentral_ = {CB_Alta, CB_Baja, CB_Modificar, CB_Copiar};
    botonesDeCatalogo_ = {CB_Alta, CB_Baja, CB_Modificar};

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
    connect(CB_Copiar, &QPushButton::clicked, this, [this] { CB_Copiar_Click(); });
    conectaVisor();
}

std::vector<VisorModelos::FilaModelo> NARO_FR_DOC_FUSIONADOS_VISOR::filasModelos()
{
    std::vector<FilaModelo> filas;
    for (const modelos_fusionados::Fusionado& f : modelos_fusionados::listarVigentes(G_Conexion, G_Proyecto.ID.toInt()))
        filas.push_back(
            {{QString::number(f.id), f.codigo, f.descripcionCorta, f.referencia, QString::number(f.idVinculado),
              f.inicio.toString(QStringLiteral("dd/MM/yyyy")), f.fin.toString(QStringLiteral("dd/MM/yyyy")),
              QString::number(f.idProyecto), QString::number(f.bloqueoSistema), QString::number(f.idProtegido)},
             f.bloqueoSistema == 1});
    return filas;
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
    if (!hayModelo())
        return false;
    Proceso p(QStringLiteral("BN_GRABAR_Click"));
    const int proyecto = G_Proyecto.ID.toInt();
    colocacion::Modelo m{idActual(), celda("CODIGO"), celda("DESCRIPCION"), celda("REFERENCIA"),
                         celda("ID_DOCUMENTO").toInt()};
    m.tipo = colocacion::kTipoFusionado;
    m.protegido = celda("DOCUMENTO_DONEEX").toInt();
    QString clave;
    QTreeWidgetItem* nodo = carpetaElegida(clave);
    if (!nodo)
        return false;
    Reloj espera;
    const auto bis = trap([&] { return colocacion::siguienteBis(G_Conexion, proyecto, m.referencia); });
    if (!bis)
        return false;
    if (*bis)
        MsgBox(QStringLiteral("Ya existe un documento con esta referencia, se le insertara con referencia BIS"),
               Boton::Aceptar, Icono::Ninguno);
    return colocaDocumento(nodo, clave, m, bis->value_or(0), colocacion::kImagenFusionado);
}
