#include "admin/NARO_FR_AUDITORES.h"

#include "admin/ui/ficha_lista.h"
#include "admin/ui/grid_filas_hijas.h"
#include "core/catalogo_columnas.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/servidor.h"
#include "core/sesion.h"
#include "core/ui/limite_textos.h"
#include "core/ui/servidor.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "query/globales_filtro.h"

#include <QCoreApplication>
#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

using ficha_lista::boton;
using ficha_lista::campo;
using ficha_lista::etiqueta;

NARO_FR_AUDITORES::NARO_FR_AUDITORES(QWidget* parent)
    : VentanaFichaLista(parent, TITULO_VELMO)
{
    setObjectName(QStringLiteral("NARO_FR_AUDITORES"));
    setWindowTitle(QStringLiteral("Gestión de auditores."));
    crearControles();
    conectar();
    Form_Load();
}

NARO_FR_AUDITORES::~NARO_FR_AUDITORES() = default;

void NARO_FR_AUDITORES::crearControles()
{
    QWidget* ficha = crearFicha();
    GRD_Auditores = montaMarco(ficha, {QSize(11220 / 15, 9090 / 15), QStringLiteral("GRD_Auditores"),
                                       QStringLiteral("USU_AUDITORES"), QStringLiteral("Altas"), QStringLiteral("Bajas"),
                                       QStringLiteral("Listado de auditores del sistema."),
                                       QStringLiteral("Error al imprimir listado de auditores."), auditores::textoLista});
}

QWidget* NARO_FR_AUDITORES::crearFicha()
{
    auto* ficha = new QWidget;
    ficha->setObjectName(QStringLiteral("FICHA"));
    auto* g = new QGridLayout(ficha);

    TB_Id_Auditor = campo<QLineEdit>(QStringLiteral("TB_Id_Auditor"));
    TB_CODIGO = campo<QLineEdit>(QStringLiteral("TB_CODIGO"));
    CBB_Tipo_Auditor = campo<MultiColumnCombo>(QStringLiteral("CBB_Tipo_Auditor"));
    TB_Razon_Social = campo<QLineEdit>(QStringLiteral("TB_Razon_Social"));
    TB_NOMBRE = campo<QLineEdit>(QStringLiteral("TB_NOMBRE"));
    TB_Apellidos = campo<QLineEdit>(QStringLiteral("TB_Apellidos"));
    TB_Nif = campo<QLineEdit>(QStringLiteral("TB_Nif"));
    TB_Roac = campo<QLineEdit>(QStringLiteral("TB_Roac"));
    CBB_Corporacion = campo<MultiColumnCombo>(QStringLiteral("CBB_Corporacion"));
    DT_FechaIniVig = campo<QLineEdit>(QStringLiteral("DT_FechaIniVig"));
    DT_FechaFinVig = campo<QLineEdit>(QStringLiteral("DT_FechaFinVig"));
    TB_Id_Auditor->setEnabled(false);

    LB_Tipo_Auditor = etiqueta(QStringLiteral("Tipo auditor"), true);
    LB_Razon_Social = etiqueta(QStringLiteral("Razón Social:"));
    LB_Nombre = etiqueta(QStringLiteral("Nombre:"));
    LB_Apellidos = etiqueta(QStringLiteral("Apellidos:"));
    LB_Nif = etiqueta(QStringLiteral("Nif/Cif:"), true);
    LB_FechaIni = etiqueta(QStringLiteral("Fecha inicio vigencia:"), true);
    LB_FechaFin = etiqueta(QStringLiteral("Fecha fin vigencia:"), true);
    for (auto [l, n] : {std::pair{LB_Tipo_Auditor, "LB_Tipo_Auditor"},
                        {LB_Razon_Social, "LB_Razon_Social"},
                        {LB_Nombre, "LB_Nombre"},
                        {LB_Apellidos, "LB_Apellidos"},
                        {LB_Nif, "LB_Nif"},
                        {LB_FechaIni, "LB_FechaIni"},
                        {LB_FechaFin, "LB_FechaFin"}})
        l->setObjectName(QString::fromLatin1(n));

    g->addWidget(etiqueta(QStringLiteral("Id Auditor:"), true), 0, 0);
    g->addWidget(TB_Id_Auditor, 0, 1);
    g->addWidget(etiqueta(QStringLiteral("Código:"), true), 0, 2);
    g->addWidget(TB_CODIGO, 0, 3);
    const std::pair<QLabel*, QWidget*> izquierda[] = {{LB_Tipo_Auditor, CBB_Tipo_Auditor},
                                                      {LB_Razon_Social, TB_Razon_Social},
                                                      {LB_Nombre, TB_NOMBRE},
                                                      {LB_Apellidos, TB_Apellidos},
                                                      {LB_Nif, TB_Nif}};
    const std::pair<QLabel*, QWidget*> derecha[] = {{etiqueta(QStringLiteral("Nº Roac:"), true), TB_Roac},
                                                    {etiqueta(QStringLiteral("Corporación:")), CBB_Corporacion},
                                                    {LB_FechaIni, DT_FechaIniVig},
                                                    {LB_FechaFin, DT_FechaFinVig}};
    for (int i = 0; i < 5; ++i) {
        g->addWidget(izquierda[i].first, i + 1, 0);
        g->addWidget(izquierda[i].second, i + 1, 1);
        if (i < 4) {
            g->addWidget(derecha[i].first, i + 1, 2);
            g->addWidget(derecha[i].second, i + 1, 3);
        }
    }
    QWidget* orden[] = {CBB_Tipo_Auditor, TB_Razon_Social, TB_NOMBRE,      TB_Apellidos,   TB_Nif,
                        TB_Roac,          CBB_Corporacion, DT_FechaIniVig, DT_FechaFinVig, TB_CODIGO};
    for (int i = 1; i < 10; ++i)
        setTabOrder(orden[i - 1], orden[i]);

    SSTab1 = new QTabWidget;
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    crearGrids();
    g->addWidget(SSTab1, 6, 0, 1, 4);
    CB_Volver = boton(QStringLiteral("CB_Volver"), QStringLiteral("Cancelar"));
    g->addLayout(ficha_lista::filaBotones({}, {CB_Volver}), 7, 0, 1, 4);
    return ficha;
}

void NARO_FR_AUDITORES::crearGrids()
{
    const QString orden = QStringLiteral("Orden");
    GRD_Domicilio = new GridFilasHijas(orden, {{QStringLiteral("Domicilio"), 100},
                                               {QStringLiteral("Numero"), 0},
                                               {QStringLiteral("Escalera"), 0},
                                               {QStringLiteral("Piso"), 0},
                                               {QStringLiteral("Puerta"), 0},
                                               {QStringLiteral("Teléfono"), 10},
                                               {QStringLiteral("Fax"), 10},
                                               {QStringLiteral("Municipio"), 25},
                                               {QStringLiteral("Provincia"), 50},
                                               {QStringLiteral("CP"), 10},
                                               {QStringLiteral("E-Mail"), 25}});
    GRD_Comunicacion = new GridFilasHijas(orden, {{QStringLiteral("Domicilio"), 100},
                                                  {QStringLiteral("Teléfono"), 10},
                                                  {QStringLiteral("Fax"), 10},
                                                  {QStringLiteral("Municipio"), 25},
                                                  {QStringLiteral("Provincia"), 50},
                                                  {QStringLiteral("CP"), 10},
                                                  {QStringLiteral("E-Mail"), 25}});
    GRD_Oficina = new GridFilasHijas(orden, {{QStringLiteral("Domicilio"), 100},
                                             {QStringLiteral("Teléfono"), 10},
                                             {QStringLiteral("Fax"), 10},
                                             {QStringLiteral("Municipio"), 25},
                                             {QStringLiteral("Provincia"), 50},
                                             {QStringLiteral("CP"), 10},
                                             {QStringLiteral("Fecha inicio"), 10},
                                             {QStringLiteral("Fecha fin  "), 10}});
    GRD_Domicilio->setObjectName(QStringLiteral("GRD_Domicilio"));
    GRD_Comunicacion->setObjectName(QStringLiteral("GRD_Comunicacion"));
    GRD_Oficina->setObjectName(QStringLiteral("GRD_Oficina"));
    CB_Nueva_Dom = boton(QStringLiteral("CB_Nueva_Dom"), QStringLiteral("Nuevo"));
    CB_EliminarDom = boton(QStringLiteral("CB_EliminarDom"), QStringLiteral("Eliminar"));
    CB_Nueva_Com = boton(QStringLiteral("CB_Nueva_Com"), QStringLiteral("Nuevo"));
    CB_EliminarCom = boton(QStringLiteral("CB_EliminarCom"), QStringLiteral("Eliminar"));
    CB_Nuevo_Ofi = boton(QStringLiteral("CB_Nuevo_Ofi"), QStringLiteral("Nuevo"));
    CB_EliminarOfi = boton(QStringLiteral("CB_EliminarOfi"), QStringLiteral("Eliminar"));
    ficha_lista::pestana(SSTab1, QStringLiteral("Domicilio profesional"), GRD_Domicilio, CB_Nueva_Dom, CB_EliminarDom);
    ficha_lista::pestana(SSTab1, QStringLiteral("Comunicaciones"), GRD_Comunicacion, CB_Nueva_Com, CB_EliminarCom);
    ficha_lista::pestana(SSTab1, QStringLiteral("Oficinas"), GRD_Oficina, CB_Nuevo_Ofi, CB_EliminarOfi);
    for (auto* grid : {GRD_Domicilio, GRD_Comunicacion, GRD_Oficina})
        grid->setAnchoFijo(true);
}

void NARO_FR_AUDITORES::conectar()
{
    connect(CB_Nueva_Dom, &QPushButton::clicked, this, [this] { GRD_Domicilio->nuevaFila(); });
    connect(CB_Nueva_Com, &QPushButton::clicked, this, [this] { GRD_Comunicacion->nuevaFila(); });
    connect(CB_Nuevo_Ofi, &QPushButton::clicked, this, [this] {
        const QString hoy = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        GRD_Oficina->nuevaFila({{}, {}, {}, {}, {}, {}, hoy, QStringLiteral("31/12/2222")});
    });
    connect(CB_EliminarDom, &QPushButton::clicked, this, [this] {
        Elimina_Fila(GRD_Domicilio, auditores::kDirecciones,
                     {QStringLiteral("¿Eliminar domicilio.?"), QStringLiteral("¿Eliminar domicilio seleccionado?")});
    });
    connect(CB_EliminarCom, &QPushButton::clicked, this, [this] {
        Elimina_Fila(
            GRD_Comunicacion, auditores::kComunicaciones,
            {QStringLiteral("¿Eliminar comunicación.?"), QStringLiteral("¿Eliminar comunicación seleccionada?")});
    });
    connect(CB_EliminarOfi, &QPushButton::clicked, this,
            [this] { Elimina_Fila(GRD_Oficina, auditores::kOficinas, {QStringLiteral("¿Eliminar oficina?")}); });
    ficha_lista::vigilaHijas(*this, {GRD_Domicilio, GRD_Comunicacion, GRD_Oficina});
    connect(CBB_Tipo_Auditor, &QComboBox::currentIndexChanged, this, [this] { Pinta_Campos_Obligatorios(); });
    for (QWidget* w :
         std::initializer_list<QWidget*>{CBB_Tipo_Auditor, TB_Razon_Social, TB_NOMBRE, TB_Apellidos, TB_Nif, TB_Roac,
                                         CBB_Corporacion, DT_FechaIniVig, DT_FechaFinVig, TB_CODIGO, TB_Id_Auditor})
        w->installEventFilter(this);
    sigueFicha();
}

bool NARO_FR_AUDITORES::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return Ventana::eventFilter(objeto, evento);
    auto* tecla = static_cast<QKeyEvent*>(evento);
    auto* control = static_cast<QWidget*>(objeto);
    // The code field keeps Enter and the arrows for itself.
    if (control != TB_CODIGO && SaltaCampo(tecla, control))
        return true;
    return Ventana::eventFilter(objeto, evento);
}

void NARO_FR_AUDITORES::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    G_Filtro_SQL.clear();
    VPF_SEMAFORO.clear();
    trap([&] {
        const QString columnas = lista_->tomaParametroMenu(
            G_Parametros_Menu,
            QStringLiteral("'ID','TIPO','APELLIDOS','RAZON_SOCIAL','ROAC','CORPORACION','FECHA_INICIO'"));
        lista_->descripciones = Carga_Descripcion_Cabeceras(QStringLiteral("USU_AUDITORES"), columnas);
    });
    {
        Proceso c(QStringLiteral("Carga_Combos"));
        ficha_lista::llenaCombo(CBB_Corporacion, QStringLiteral("select id,codigo,descripcion from "
                                                                "app_auditores_corporacion    order by codigo"));
        ficha_lista::llenaCombo(
            CBB_Tipo_Auditor,
            QStringLiteral("select id,codigo,descripcion from app_auditores_tipos    order by codigo"));
    }
    // The card's text boxes take no more characters than their columns hold.
    Limita_Textos(this, QStringLiteral("USU_AUDITORES"));
    Carga_Lista_Auditores(QString());
    Limpia_Ficha();
    for (auto* grid : {GRD_Domicilio, GRD_Comunicacion, GRD_Oficina})
        grid->inicializa();
    lista_->muestraLista();
    CB_GRABAR->setEnabled(false);
    CARGA_TAG();
    Bloqueo_Pantalla_Servidor_Local(this);
}

void NARO_FR_AUDITORES::Carga_Lista_Auditores(const QString& idSeleccion)
{
    Proceso p(QStringLiteral("Carga_Lista_Auditores"));
    trap([&] { lista_->carga([] { return auditores::lista(G_Conexion); }, idSeleccion); });
}

void NARO_FR_AUDITORES::Limpia_Ficha()
{
    for (QLineEdit* t : {TB_Razon_Social, TB_NOMBRE, TB_Apellidos, TB_Nif, TB_Roac, TB_CODIGO})
        t->clear();
    TB_Id_Auditor->setText(QString::number(Dame_Max_Id(QStringLiteral("USU_AUDITORES"))));
    CBB_Tipo_Auditor->setCurrentIndex(-1);
    CBB_Corporacion->setCurrentIndex(-1);
    DT_FechaIniVig->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    DT_FechaFinVig->setText(auditores::kFinAbierto.toString(QStringLiteral("dd/MM/yyyy")));
    CB_GRABAR->setEnabled(true);
    Pinta_Campos_Obligatorios();
    const QString semaforo = VPF_SEMAFORO;
    CARGA_TAG();
    VPF_SEMAFORO = semaforo;  // a new record leaves the window as changed as it was
}

void NARO_FR_AUDITORES::Pinta_Campos_Obligatorios()
{
    const bool individual = CBB_Tipo_Auditor->columnValue(1) == QLatin1String("I");
    ficha_lista::pintaObligatoria(LB_Nombre, individual);
    ficha_lista::pintaObligatoria(LB_Apellidos, individual);
    ficha_lista::pintaObligatoria(LB_Nif, true);
    ficha_lista::pintaObligatoria(LB_Razon_Social, !individual);
}

void NARO_FR_AUDITORES::muestraRegistro(const Recordset& rs)
{
    RS_Auditor = rs;
    Auditor_Nuevo = RS_Auditor->RecordCount() == 0;
    for (auto* b : {CB_GRABAR, CB_NUEVO, CB_ELIMINAR})
        b->setEnabled(true);
    CB_FILTRAR->setEnabled(false);
    CB_Detalle->setEnabled(false);
    Bloqueo_Pantalla_Servidor_Local(this);
    Carga_Auditor();
    Carga_Hijas();
    SSTab1->setCurrentIndex(0);
}

void NARO_FR_AUDITORES::nuevoRegistro()
{
    Auditor_Nuevo = true;
    lista_->muestraFicha();
    Limpia_Ficha();
    CB_GRABAR->setEnabled(true);
    DT_FechaIniVig->setEnabled(true);
    DT_FechaFinVig->setEnabled(true);
    TB_Id_Auditor->setEnabled(false);
    for (auto* grid : {GRD_Domicilio, GRD_Comunicacion, GRD_Oficina})
        grid->inicializa();
    RS_Auditor.reset();
    TB_CODIGO->setFocus();
}
