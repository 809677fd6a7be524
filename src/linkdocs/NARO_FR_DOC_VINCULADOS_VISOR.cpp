#include "linkdocs/NARO_FR_DOC_VINCULADOS_VISOR.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/servidor.h"
#include "core/usuario.h"
#include "linkdocs/NARO_FR_DOC_VINCULADOS_ALTAS.h"
#include "linkdocs/NARO_FR_DOC_VINCULADOS_CELDAS.h"
#include "linkdocs/colocacion.h"
#include "linkdocs/modelos.h"
#include "linkdocs/ui/controles.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/widgets/grid.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

using namespace vinculados_ui;

namespace {

bool enServidorCentral()
{
    return G_Servidor_Activo == QLatin1String("SERVIDOR_CENTRAL");
}

}  // namespace

NARO_FR_DOC_VINCULADOS_VISOR::NARO_FR_DOC_VINCULADOS_VISOR(QWidget* parent)
    : VisorModelos(parent, {QStringLiteral("NARO_FR_DOC_VINCULADOS_ALTAS"), modelos::TablaModelo::Vinculados, 9,
                            modelos::esCopia, modelos::estadoBaja, modelos::retirar})
{
    setObjectName(QStringLiteral("NARO_FR_DOC_VINCULADOS_VISOR"));
    setWindowTitle(QStringLiteral("Visor de documentos vinculados."));
    CB_Alta = boton(this, "CB_Alta", QStringLiteral("Alta modelo"));
    CB_Agregar = boton(this, "CB_Agregar", QStringLiteral("Agregar documento vinculado"));
    CB_Baja = boton(this, "CB_Baja", QStringLiteral("Baja modelo"));
    CB_Modificar = boton(this, "CB_Modificar", QStringLiteral("Modificar modelo"));
    CB_Copiar = boton(this, "CB_Copiar", QStringLiteral("Copiar modelo"));
    CB_Vincular = boton(this, "CB_Vincular", QStringLiteral("Vincular celdas"));
    CB_SALIR = boton(this, "CB_SALIR", QStringLiteral("Salir"), QStringLiteral("Salir de la pantalla actual"));
    CK_Detalle = new QCheckBox(QStringLiteral("Visualizar documento"), this);
    CK_Detalle->setObjectName(QStringLiteral("CK_Detalle"));
    GRID_MODELOS = new Grid(this);
    GRID_MODELOS->setObjectName(QStringLiteral("GRID_MODELOS"));
    GRID_MODELOS->setEditable(false);
    GRID_MODELOS->setRowSelection(true);
    F1 = new spreadsheet::SpreadsheetView(this);
    F1->setObjectName(QStringLiteral("F1"));
    F1->setEditable(false);
    F1->hide();
    botonesDeModelo_ = {CB_Alta, CB_Baja, CB_Modificar, CB_Vincular};
    botonesDeCentral_ = {CB_Alta, CB_Baja, CB_Modificar, CB_Copiar, CB_Vincular, CB_Agregar};
    botonesDeCatalogo_ = {CB_Alta, CB_Baja, CB_Modificar, CB_Vincular};

    PIC1 = new QFrame(this);
    PIC1->setObjectName(QStringLiteral("PIC1"));
    PIC1->setFrameShape(QFrame::StyledPanel);
    LB_Titulo = etiqueta(PIC1, "LB_Titulo", {});
    lbl_Codigo = etiqueta(PIC1, "lbl_Codigo", QStringLiteral("Guardar como:"));
    TB_CODIGO = new QLineEdit(PIC1);
    TB_CODIGO->setObjectName(QStringLiteral("TB_CODIGO"));
    CB_GRABAR = boton(PIC1, "CB_GRABAR", QStringLiteral("Grabar"));
    CB_Volver = boton(PIC1, "CB_Volver", QStringLiteral("Volver"));
    auto* copia = new QHBoxLayout(PIC1);
    copia->addWidget(LB_Titulo);
    copia->addSpacing(12);
    copia->addWidget(lbl_Codigo);
    copia->addWidget(TB_CODIGO, 1);
    copia->addWidget(CB_GRABAR);
    copia->addWidget(CB_Volver);
    PIC1->hide();

    auto* botones = new QHBoxLayout;
    for (QWidget* b :
         {static_cast<QWidget*>(CB_Alta), static_cast<QWidget*>(CB_Agregar), static_cast<QWidget*>(CB_Baja),
          static_cast<QWidget*>(CB_Modificar), static_cast<QWidget*>(CB_Copiar), static_cast<QWidget*>(CB_Vincular),
          static_cast<QWidget*>(CB_SALIR)})
        botones->addWidget(b);
    botones->addStretch(1);
    botones->addWidget(CK_Detalle);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(botones);
    todo->addWidget(PIC1);
    todo->addWidget(GRID_MODELOS, 1);
    todo->addWidget(F1, 1);
    resize(980, 520);

    connect(CB_Alta, &QPushButton::clicked, this, [this] { CB_Alta_Click(); });
    connect(CB_Agregar, &QPushButton::clicked, this, [this] { BN_GRABAR_Click(); });
    connect(CB_Copiar, &QPushButton::clicked, this, [this] { CB_Copiar_Click(); });
    connect(CB_Vincular, &QPushButton::clicked, this, [this] { CB_Vincular_Click(); });
    connect(CB_GRABAR, &QPushButton::clicked, this, [this] { CB_GRABAR_Click(); });
    connect(CB_Volver, &QPushButton::clicked, this, [this] { CB_Volver_Click(); });
    connect(GRID_MODELOS, &Grid::dblClick, this, [this] { GRID_MODELOS_DblClick(); });
    connect(CK_Detalle, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            Abrir_Fichero();
        F1->setVisible(on);
    });
    conectaVisor();
}

std::vector<VisorModelos::FilaModelo> NARO_FR_DOC_VINCULADOS_VISOR::filasModelos()
{
    std::vector<FilaModelo> filas;
    for (const modelos::Cabecera& c : modelos::listarVigentes(G_Conexion, G_Proyecto.ID.toInt()))
        filas.push_back({{QString::number(c.id), c.codigo, c.descripcionCorta, c.referencia,
                          c.idDocumento ? QString::number(*c.idDocumento) : QString(),
                          c.inicio.toString(QStringLiteral("dd/MM/yyyy")), c.fin.toString(QStringLiteral("dd/MM/yyyy")),
                          QString::number(c.idProyecto), QString::number(c.bloqueoSistema)},
                         c.bloqueoSistema == 1});
    return filas;
}

void NARO_FR_DOC_VINCULADOS_VISOR::modeloElegido()
{
    if (CK_Detalle->isChecked())
        Abrir_Fichero();
}

void NARO_FR_DOC_VINCULADOS_VISOR::Abrir_Fichero()
{
    Proceso p(QStringLiteral("Abrir_Fichero"));
    if (!hayModelo())
        return;
    const QString documento = celda("ID_DOCUMENTO");
    if (documento.trimmed().isEmpty() || documento.toInt() == 0) {
        MsgBox(QStringLiteral("No existe el archivo en base de datos."), Boton::Aceptar, Icono::Critico);
        No_Existe = true;
        return;
    }
    const auto f = trap([&] { return modelos::leerFichero(G_Conexion, documento.toInt()); });
    if (!f)
        return;
    if (!*f) {
        MsgBox(QStringLiteral("No existe el archivo en base de datos"), Boton::Aceptar, Icono::Critico);
        No_Existe = true;
        return;
    }
    const auto ruta = trap([&] { return modelos::escribirEnCarpeta(G_Path_Exportacion, **f); });
    if (!ruta) {
        No_Existe = true;
        return;
    }
    L_Ruta_Archivo = *ruta;
    trap([&] {
        try {
            F1->read(L_Ruta_Archivo);
        } catch (const std::exception& e) {
            throw ErrorEjecucion(errores::kTipoNoValido, QString::fromUtf8(e.what()));
        }
    });
}

void NARO_FR_DOC_VINCULADOS_VISOR::CB_Alta_Click()
{
    if (auto* w =
            qobject_cast<NARO_FR_DOC_VINCULADOS_ALTAS*>(abreVentana(QStringLiteral("NARO_FR_DOC_VINCULADOS_ALTAS")))) {
        w->Abrir(false, 0, {});
        muestra(w);
    }
}

void NARO_FR_DOC_VINCULADOS_VISOR::CB_Copiar_Click()
{
    if (!hayModelo())
        return;
    LB_Titulo->setText(QStringLiteral("Copiar modelo: ") + celda("CODIGO"));
    PIC1->show();
    TB_CODIGO->clear();
    TB_CODIGO->setFocus();
}

void NARO_FR_DOC_VINCULADOS_VISOR::CB_Volver_Click()
{
    PIC1->hide();
}

void NARO_FR_DOC_VINCULADOS_VISOR::CB_GRABAR_Click()
{
    if (!hayModelo())
        return;
    Proceso p(QStringLiteral("CB_GRABAR_Click"));
    const QString codigo = TB_CODIGO->text().trimmed();
    if (codigo.isEmpty()) {
        MsgBox(QStringLiteral("Debe introducir un código de modelo."), Boton::Aceptar, Icono::Exclamacion);
        TB_CODIGO->setFocus();
        return;
    }
    const auto usado = trap([&] { return modelos::codigoUsado(G_Conexion, codigo); });
    if (!usado)
        return;
    if (*usado) {
        MsgBox(QStringLiteral("El código introducido ya existe registrado en BBDD."), Boton::Aceptar,
               Icono::Exclamacion);
        TB_CODIGO->setFocus();
        return;
    }
    Reloj espera;
    if (!trap([&] { return modelos::copiar(G_Conexion, idActual(), codigo, G_Usuario.NIVEL); }))
        return;
    PIC1->hide();
    Carga_Modelos();
}

void NARO_FR_DOC_VINCULADOS_VISOR::CB_Vincular_Click()
{
    abreEditorCeldas(true);
}

void NARO_FR_DOC_VINCULADOS_VISOR::GRID_MODELOS_DblClick()
{
    if (L_DESDE_MENU)
        BN_GRABAR_Click();
    else
        abreEditorCeldas(false);
}

void NARO_FR_DOC_VINCULADOS_VISOR::abreEditorCeldas(bool reglaServidor)
{
    if (!hayModelo())
        return;
    Proceso p(QStringLiteral("CB_Vincular_Click"));
    Reloj espera;
    No_Existe = false;
    Abrir_Fichero();
    if (No_Existe)
        return;
    // The lock is read from the database now, not from the state the buttons were left in.
    const int id = idActual();
    const auto cab = trap([&] { return modelos::cargarVigente(G_Conexion, id); });
    if (!cab || !*cab)
        return;
    const auto copia = trap([&] { return modelos::esCopia(G_Conexion, G_Proyecto.ID.toInt(), (*cab)->codigo); });
    NARO_FR_DOC_VINCULADOS_CELDAS::Entrada e;
    e.G_Ruta_Archivo = L_Ruta_Archivo;
    e.L_ID = id;
    e.L_ID_FICHERO = celda("ID_DOCUMENTO").toInt();
    e.L_Nombre_Archivo = celda("CODIGO");
    e.L_REF = celda("REFERENCIA");
    e.L_Nombre_Modelo = GRID_MODELOS->text(GRID_MODELOS->row(), std::max(1, GRID_MODELOS->col()));
    e.L_Nombre_Vinculado = celda("DESCRIPCION");
    e.L_Bloqueado = (*cab)->bloqueoSistema == 1 || !copia || *copia || (reglaServidor && !enServidorCentral());
    if (auto* w = qobject_cast<NARO_FR_DOC_VINCULADOS_CELDAS*>(
            abreVentana(QStringLiteral("NARO_FR_DOC_VINCULADOS_CELDAS")))) {
        if (!w->Abrir(e))
            return;
        muestra(w);
    }
}

void NARO_FR_DOC_VINCULADOS_VISOR::BN_GRABAR_Click()
{
    if (!hayModelo())
        return;
    Proceso p(QStringLiteral("BN_GRABAR_Click"));
    const int proyecto = G_Proyecto.ID.toInt();
    const colocacion::Modelo m{idActual(), celda("CODIGO"), celda("DESCRIPCION"), celda("REFERENCIA"),
                               celda("ID_DOCUMENTO").toInt()};
    QString clave;
    QTreeWidgetItem* nodo = carpetaElegida(clave);
    if (!nodo)
        return;
    std::optional<int> bis;
    {
        Reloj espera;
        const auto b = trap([&] { return colocacion::siguienteBis(G_Conexion, proyecto, m.referencia); });
        if (!b)
            return;
        bis = *b;
    }
    if (bis &&
        MsgBox(QStringLiteral("Ya existe un documento con esta referencia.\r\n\r\n¿Desea insertar el documento con "
                              "una referencia BIS (%1) ?")
                   .arg(*bis),
               Boton::Si | Boton::No, Icono::Pregunta) != Boton::Si)
        return;
    Reloj espera;
    if (colocaDocumento(nodo, clave, m, bis.value_or(0), colocacion::kImagenVinculado))
        MsgBox(QStringLiteral("Documento agregado"), Boton::Aceptar, Icono::Informacion);
}
