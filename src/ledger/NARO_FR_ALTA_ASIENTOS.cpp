#include "ledger/NARO_FR_ALTA_ASIENTOS.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "ledger/ui/asientos_controles.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "printing/ui/impresion.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kAltaAsientosNumeroExistente{255, 157, 111};

}  // namespace

NARO_FR_ALTA_ASIENTOS::NARO_FR_ALTA_ASIENTOS(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_ALTA_ASIENTOS");
    setWindowTitle("Alta de asientos");
    construyeControles();
    conectaGrid();
    resize(1080, 640);
}

void NARO_FR_ALTA_ASIENTOS::construyeControles()
{
    CBB_DATOS = new MultiColumnCombo(this);
    CBB_DATOS->setObjectName("CBB_DATOS");
    CBB_DATOS->setColumns({"Fichero", "Versión", "Año", "Fecha datos", "Id"});
    CBB_DATOS->setColumnHidden(4, true);
    CBB_DATOS->setBoundColumn(4);
    CBB_DATOS->setDisplayColumn(0);
    CBB_DATOS->setMinimumWidth(320);
    LB_FECHA_DATOS = asientos_controles::caja(this, "LB_FECHA_DATOS", true);
    DT_FECHA_ASIENTO = new QDateEdit(this);
    DT_FECHA_ASIENTO->setObjectName("DT_FECHA_ASIENTO");
    DT_FECHA_ASIENTO->setDisplayFormat("dd/MM/yyyy");
    DT_FECHA_ASIENTO->setCalendarPopup(true);
    CBB_TIPO_ASIENTO = new MultiColumnCombo(this);
    CBB_TIPO_ASIENTO->setObjectName("CBB_TIPO_ASIENTO");
    CBB_TIPO_ASIENTO->setColumns({"Código", "Tipo"});
    CBB_TIPO_ASIENTO->setBoundColumn(0);
    CBB_TIPO_ASIENTO->setDisplayColumn(1);
    CBB_TIPO_ASIENTO->setMinimumWidth(220);
    LB_ASIENTO = asientos_controles::caja(this, "LB_ASIENTO", true);
    LB_ASIENTO->setMaximumWidth(110);

    Grid = new ::Grid(this);
    Grid->setObjectName("Grid");
    PN_PROGRESO = new QLabel(this);
    PN_PROGRESO->setObjectName("PN_PROGRESO");
    PN_PROGRESO->setAlignment(Qt::AlignCenter);
    PN_PROGRESO->setWordWrap(true);
    PN_PROGRESO->hide();

    FR_ULTIMO = new QGroupBox("Ultimo asiento grabado:", this);
    FR_ULTIMO->setObjectName("FR_ULTIMO");
    TB_ULTIMO_ASIENTO = asientos_controles::caja(FR_ULTIMO, "TB_ULTIMO_ASIENTO", true);
    TB_ULTIMO_DEBE = asientos_controles::caja(FR_ULTIMO, "TB_ULTIMO_DEBE", true);
    auto* lu = new QHBoxLayout(FR_ULTIMO);
    lu->addWidget(new QLabel("# Asiento:", FR_ULTIMO));
    lu->addWidget(TB_ULTIMO_ASIENTO);
    lu->addWidget(new QLabel("Debe:", FR_ULTIMO));
    lu->addWidget(TB_ULTIMO_DEBE);
    FR_ULTIMO->hide();

    CB_GUARDAR = asientos_controles::boton(this, "CB_GUARDAR", "Grabar", "Guarda el asiento actual");
    CB_ELIMINAR_ASIENTO =
        asientos_controles::boton(this, "CB_ELIMINAR_ASIENTO", "Eliminar asiento", "Eliminar asiento actual");
    CB_ELIMINAR = asientos_controles::boton(this, "CB_ELIMINAR", "Eliminar apunte", "Eliminar apunte actual");
    CB_BUSCAR_CTA = asientos_controles::boton(this, "CB_BUSCAR_CTA", "Buscar cuenta", "Busca una cuenta en el plan.");
    CB_ALTA_CTAS_5_DIG =
        asientos_controles::boton(this, "CB_ALTA_CTAS_5_DIG", "Alta de subcuentas", "Alta de  subcuentas en el plan.");
    CB_PLANES = asientos_controles::boton(this, "CB_PLANES", "Planes contables", "Acceder a planes contables");
    CB_IMPRIMIR = asientos_controles::boton(this, "CB_IMPRIMIR", "Imprimir", "Imprime el asiento actual");
    CB_SALIR = asientos_controles::boton(this, "CB_SALIR", "Salir", "Salir de la pantalla actual");

    auto* cabecera = new QGridLayout;
    cabecera->addWidget(new QLabel("Versión de datos:", this), 0, 0);
    cabecera->addWidget(CBB_DATOS, 0, 1);
    cabecera->addWidget(new QLabel("Fecha de datos:", this), 0, 2);
    cabecera->addWidget(LB_FECHA_DATOS, 0, 3);
    cabecera->addWidget(new QLabel("Numero asiento:", this), 0, 4);
    cabecera->addWidget(LB_ASIENTO, 0, 5);
    cabecera->addWidget(new QLabel("Tipo del asiento:", this), 1, 0);
    cabecera->addWidget(CBB_TIPO_ASIENTO, 1, 1);
    cabecera->addWidget(new QLabel("Fecha del asiento:", this), 1, 2);
    cabecera->addWidget(DT_FECHA_ASIENTO, 1, 3);
    cabecera->setColumnStretch(1, 1);

    auto* botones = new QHBoxLayout;
    for (QPushButton* b :
         {CB_GUARDAR, CB_ELIMINAR_ASIENTO, CB_ELIMINAR, CB_BUSCAR_CTA, CB_ALTA_CTAS_5_DIG, CB_PLANES, CB_IMPRIMIR})
        botones->addWidget(b);
    botones->addStretch();
    botones->addWidget(CB_SALIR);

    auto* pie = new QHBoxLayout;
    pie->addWidget(FR_ULTIMO);
    pie->addStretch();

    auto* l = new QVBoxLayout(this);
    l->addLayout(cabecera);
    l->addWidget(PN_PROGRESO);
    l->addWidget(Grid, 1);
    l->addLayout(pie);
    l->addLayout(botones);

    // The account picker opens over the grid.
    PN_CUENTAS = new QFrame(this);
    PN_CUENTAS->setObjectName("PN_CUENTAS");
    PN_CUENTAS->setFrameShape(QFrame::Panel);
    PN_CUENTAS->setFrameShadow(QFrame::Raised);
    PN_CUENTAS->setAutoFillBackground(true);
    TX_BUSQUEDA = asientos_controles::caja(PN_CUENTAS, "TX_BUSQUEDA", false);
    GRID_CUENTAS = new ::Grid(PN_CUENTAS);
    GRID_CUENTAS->setObjectName("GRID_CUENTAS");
    CB_Aceptar = asientos_controles::boton(PN_CUENTAS, "CB_Aceptar", "Aceptar", "Asignar la cuenta seleccionada");
    CB_CANCELAR_BUSCAR_CTA =
        asientos_controles::boton(PN_CUENTAS, "CB_CANCELAR_BUSCAR_CTA", "Cancelar", "Cancelar la búsqueda");
    auto* lc = new QGridLayout(PN_CUENTAS);
    lc->addWidget(new QLabel("Buscar por descripción", PN_CUENTAS), 0, 0);
    lc->addWidget(TX_BUSQUEDA, 0, 1, 1, 2);
    lc->addWidget(GRID_CUENTAS, 1, 0, 1, 3);
    lc->addWidget(CB_Aceptar, 2, 1);
    lc->addWidget(CB_CANCELAR_BUSCAR_CTA, 2, 2);
    PN_CUENTAS->hide();

    connect(CBB_DATOS, QOverload<int>::of(&QComboBox::activated), this, [this] { CBB_DATOS_Click(); });
    connect(CBB_TIPO_ASIENTO, QOverload<int>::of(&QComboBox::activated), this, [this] { Colorea_Asiento(); });
    connect(CB_GUARDAR, &QPushButton::clicked, this, [this] { CB_GUARDAR_Click(); });
    connect(CB_ELIMINAR_ASIENTO, &QPushButton::clicked, this, [this] { CB_ELIMINAR_ASIENTO_Click(); });
    connect(CB_ELIMINAR, &QPushButton::clicked, this, [this] { CB_ELIMINAR_Click(); });
    connect(CB_BUSCAR_CTA, &QPushButton::clicked, this, [this] { CB_BUSCAR_CTA_Click(); });
    connect(CB_ALTA_CTAS_5_DIG, &QPushButton::clicked, this, [this] { Alta_Cuentas_5_Digitos(); });
    connect(CB_PLANES, &QPushButton::clicked, this, [this] { Carga_Cuentas(); });
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, [this] { CB_IMPRIMIR_Click(); });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { Cerrar_Ventana_Pregunta(); });
    connect(CB_Aceptar, &QPushButton::clicked, this, [this] { Agregar_Cuenta(); });
    connect(GRID_CUENTAS, &::Grid::dblClick, this, [this] { Agregar_Cuenta(); });
    connect(CB_CANCELAR_BUSCAR_CTA, &QPushButton::clicked, PN_CUENTAS, &QWidget::hide);
    connect(TX_BUSQUEDA, &QLineEdit::textChanged, this, [this] { TX_BUSQUEDA_Change(); });
}

void NARO_FR_ALTA_ASIENTOS::Prepara_Asiento(const QString& modelo, const QString& año, qint32 asiento)
{
    Modelo_Datos = modelo;
    Año_Datos = año;
    ASIENTO_A_EDITAR = asiento;
    Form_Load();
}

void NARO_FR_ALTA_ASIENTOS::Form_Load()
{
    Proceso p("Form_Load");
    int bandas = 0;
    Pinta_Fondo(bandas);
    Asiento_Manual = "S";
    Cargando_Asiento = false;
    DT_FECHA_ASIENTO->setEnabled(true);
    CBB_DATOS->setEnabled(true);
    CB_ALTA_CTAS_5_DIG->setEnabled(true);
    CB_BUSCAR_CTA->setEnabled(true);
    FR_ULTIMO->hide();
    PN_CUENTAS->hide();
    LB_ASIENTO->setStyleSheet({});
    Carga_Importaciones();
    proponFecha();
    Prepara_Grid("ASIENTOS");
    Prepara_Grid("CUENTAS");
    if (ASIENTO_A_EDITAR == -1) {
        LB_ASIENTO->setText(QString::number(Dame_Numero_Asiento()));
    } else {
        LB_ASIENTO->setStyleSheet(QStringLiteral("background-color: %1").arg(kAltaAsientosNumeroExistente.name()));
        LB_ASIENTO->setText(QString::number(ASIENTO_A_EDITAR));
    }
    Carga_Cuentas();
    Carga_Tipos_Asiento();
    PN_PROGRESO->hide();
    if (ASIENTO_A_EDITAR != -1) {
        ponEstadoBotones(false);
        Carga_Asiento(ASIENTO_A_EDITAR);
        Cargando_Asiento = true;
        if (Grid->rows() > 2)
            Grid->setCurrentCell(2, 0);
        Cargando_Asiento = false;
    }
    ponEstadoBotones(Asiento_Manual == "S");
    Grid->setEditable(Asiento_Manual == "S");
    Grid->setFocus();
    VPF_SEMAFORO.clear();
}

void NARO_FR_ALTA_ASIENTOS::ponEstadoBotones(bool manual)
{
    CB_ELIMINAR_ASIENTO->setEnabled(manual);
    CB_ELIMINAR->setEnabled(manual);
}

void NARO_FR_ALTA_ASIENTOS::Carga_Importaciones()
{
    Proceso p("Carga_Importaciones");
    CBB_DATOS->clearRows();
    const auto versiones = trap([&] { return asientos::versionesDiario(G_Conexion, G_Proyecto.ID.toInt()); });
    for (const auto& v : versiones.value_or(QVector<asientos::VersionListada>()))
        CBB_DATOS->addRow({v.nombre, v.version, v.agno, v.fechaDatos, v.id});
    CBB_DATOS->setCurrentIndex(-1);
    if (!Modelo_Datos.isEmpty() && !Año_Datos.isEmpty())
        for (int i = 0; i < CBB_DATOS->rows(); ++i)
            if (CBB_DATOS->cell(i, 0) == Modelo_Datos && CBB_DATOS->cell(i, 2) == Año_Datos) {
                CBB_DATOS->setCurrentIndex(i);
                break;
            }
    if (CBB_DATOS->value().isEmpty()) {
        LB_FECHA_DATOS->clear();
        MsgBox("No se ha localizado la procedencia de datos", Boton::Aceptar, Icono::Critico);
    } else {
        LB_FECHA_DATOS->setText(CBB_DATOS->columnValue(3));
    }
}

void NARO_FR_ALTA_ASIENTOS::Carga_Tipos_Asiento()
{
    CBB_TIPO_ASIENTO->clearRows();
    for (const auto& t : asientos::tiposAsiento())
        CBB_TIPO_ASIENTO->addRow({t.codigo, t.titulo});
    CBB_TIPO_ASIENTO->selectByKey("NOR");
}

std::optional<asientos::Version> NARO_FR_ALTA_ASIENTOS::versionSeleccionada() const
{
    if (CBB_DATOS->value().isEmpty())
        return std::nullopt;
    bool okA = false;
    bool okV = false;
    const int agno = CBB_DATOS->columnValue(2).toInt(&okA);
    const int version = CBB_DATOS->columnValue(1).toInt(&okV);
    if (!okA || !okV)
        return std::nullopt;
    return asientos::Version{G_Proyecto.ID.toInt(), agno, version};
}

qint32 NARO_FR_ALTA_ASIENTOS::Dame_Numero_Asiento()
{
    Proceso p("Dame_Numero_Asiento");
    const auto v = versionSeleccionada();
    if (!v)
        return 1;
    return trap([&] { return asientos::Dame_Numero_Asiento(G_Conexion, *v); }).value_or(1);
}

void NARO_FR_ALTA_ASIENTOS::CBB_DATOS_Click()
{
    LB_FECHA_DATOS->setText(CBB_DATOS->columnValue(3));
    if (ASIENTO_A_EDITAR == -1) {
        LB_ASIENTO->setText(QString::number(Dame_Numero_Asiento()));
        proponFecha();
    }
}

void NARO_FR_ALTA_ASIENTOS::proponFecha()
{
    DT_FECHA_ASIENTO->setDate(
        asientos::fechaPropuesta(LB_FECHA_DATOS->text(), G_Proyecto.Fecha_Cierre, QDate::currentDate()));
}

bool NARO_FR_ALTA_ASIENTOS::Carga_Asiento(qint32 numero)
{
    Proceso p("Carga_Asiento");
    const auto v = versionSeleccionada();
    std::optional<asientos::AsientoLeido> leido;
    if (v)
        leido = trap([&] { return asientos::leeAsiento(G_Conexion, *v, numero); }).value_or(std::nullopt);
    if (!leido) {
        MsgBox("No se ha encontado el asiento: " + QString::number(numero), Boton::Aceptar, Icono::Critico);
        // Saved from here it is a new entry with a number of its own: the number asked for may be one
        // that now lives in the special-entries table.
        ASIENTO_A_EDITAR = -1;
        LB_ASIENTO->setStyleSheet({});
        LB_ASIENTO->setText(QString::number(Dame_Numero_Asiento()));
        return false;
    }
    Cargando_Asiento = true;
    while (Grid->rows() > 2)
        Grid->removeRow(Grid->rows() - 1);
    Asiento_Manual = leido->manual;
    Huella_Asiento = leido->huella;
    bool cargado = true;
    for (const auto& f : leido->filas) {
        Grid->addRow({f.cuenta, QString(), f.concepto, f.debe, f.haber, f.contrapartida, f.factura});
        const int fila = Grid->rows() - 1;
        for (int c = 0; c < Grid->cols() && cargado; ++c)
            cargado = Comprueba_Dato_Celda(fila, c, true);
        if (!cargado)
            break;
        if (asientos::esAjuste(leido->marca))
            coloreaFila(fila, leido->marca);
    }
    if (!cargado) {
        while (Grid->rows() > 1)
            Grid->removeRow(Grid->rows() - 1);
        Grid->setEditable(false);
        VPF_SEMAFORO.clear();
        PN_PROGRESO->setStyleSheet("background-color: rgb(255, 0, 0); color: white; font-weight: bold");
        PN_PROGRESO->setText(
            "El asiento no es editable. Faltan cuentas en el plan o el asiento contiene cuentas de "
            "mayor.");
        PN_PROGRESO->show();
        Cargando_Asiento = false;
        return false;
    }
    anadeLineaVacia();
    CBB_DATOS->setEnabled(false);
    CBB_TIPO_ASIENTO->selectByKey(leido->marca);
    Colorea_Asiento();
    DT_FECHA_ASIENTO->setDate(leido->fecha);
    DT_FECHA_ASIENTO->setEnabled(false);
    CB_ALTA_CTAS_5_DIG->setEnabled(false);
    CB_BUSCAR_CTA->setEnabled(Asiento_Manual == "S");
    Cargando_Asiento = false;
    return true;
}

void NARO_FR_ALTA_ASIENTOS::CB_IMPRIMIR_Click()
{
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    G_Imp_Tipo = 2;
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Con_Logotipo = G_Imp_Con_Cabecera = G_Imp_Con_Pie = true;
    G_Imp_Con_Fecha = G_Imp_Con_Paginacion = G_Imp_Con_Version = true;
    G_Imp_Titulo_2 =
        "Listado de asiento manual de datos " + CBB_DATOS->columnValue(0) + " - " + LB_FECHA_DATOS->text() + ".";
    G_Imp_Orientacion = 2;
    if (!v->INICIA_IMPRESION(true))
        MsgBox("Error al imprimir listado de asientos manuales.", Boton::Aceptar, Icono::Ninguno, QString());
    if (!v->Pintar_Grid(Grid, 0))
        MsgBox("Error al imprimir tabla.", Boton::Aceptar, Icono::Ninguno, QString());
    if (!v->FINALIZA_IMPRESION())
        MsgBox("Error al imprimir listado de asientos.", Boton::Aceptar, Icono::Ninguno, QString());
}

VisorContable* NARO_FR_ALTA_ASIENTOS::visor() const
{
    return dynamic_cast<VisorContable*>(WindowRegistry::instance().findLoaded("NARO_FR_VISOR"));
}

void NARO_FR_ALTA_ASIENTOS::avisaVisor(bool totales)
{
    if (VisorContable* v = visor()) {
        v->Pon_Recargar_ASTOS(true);
        if (totales)
            v->Calcula_15_vs_67();
    }
}
