#include "accounting/NARO_FR_CONFIGURA_BALANCES.h"

#include "accounting/planes_contables.h"
#include "accounting/ui/controles.h"
#include "core/conexion.h"
#include "core/descarte.h"
#include "core/errores.h"
#include "core/longitud_columnas.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/servidor.h"
#include "core/sesion.h"
#include "core/ui/limite_textos.h"
#include "core/ui/servidor.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace modelos_balance;
using contables_ui::crea;

namespace {

// The hidden column of each combo that its closed box shows.
constexpr int kTextoPlan = 3;
constexpr int kTextoBalance = 4;
constexpr int kTextoBalanceProyecto = 5;

// "Nombre (CÓDIGO)", or the code alone where there is no name.
QString conCodigo(const QString& nombre, const QString& codigo)
{
    return nombre.trimmed().isEmpty() ? codigo : nombre.trimmed() + QStringLiteral(" (") + codigo + u')';
}

}  // namespace

NARO_FR_CONFIGURA_BALANCES::NARO_FR_CONFIGURA_BALANCES(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_CONFIGURA_BALANCES");
    setWindowTitle("Configurador de balances");
    construir();
    conectar();
    Form_Load();
}

void NARO_FR_CONFIGURA_BALANCES::construir()
{
    crea<QRadioButton>(this, {{op_Proyecto, "op_Proyecto", "Balances de proyecto"},
                              {op_Generico, "op_Generico", "Balances genéricos"}});
    // The scope is fixed when the window opens; the buttons only show it.
    op_Proyecto->setEnabled(false);
    op_Generico->setEnabled(false);
    crea<MultiColumnCombo>(this, {{CBB_PLAN, "CBB_PLAN"},
                                  {CBB_GRUPO, "CBB_GRUPO"},
                                  {CBB_BALANCE, "CBB_BALANCE"},
                                  {CBB_BAL_PROYECTOS, "CBB_BAL_PROYECTOS"}});
    for (MultiColumnCombo* c : {CBB_PLAN, CBB_GRUPO, CBB_BALANCE, CBB_BAL_PROYECTOS})
        c->setBoundColumn(2);
    // Each list is headed in the users' words. The closed boxes of plans and models show the name with
    // the code after it in brackets (a last, hidden column made for that); a group has no name but its code.
    CBB_PLAN->setColumns({"Año", "Descripción", "Código", {}});
    for (int c : {0, 3})
        CBB_PLAN->setColumnHidden(c, true);
    CBB_GRUPO->setColumns({{}, {}, "Grupo"});
    CBB_GRUPO->setColumnHidden(0, true);
    CBB_GRUPO->setColumnHidden(1, true);
    CBB_BALANCE->setColumns({{}, "Descripción", "Código", {}, {}});
    for (int c : {0, 3, 4})
        CBB_BALANCE->setColumnHidden(c, true);
    CBB_BAL_PROYECTOS->setColumns({{}, {}, "Código", "Descripción", {}, {}});
    for (int c : {0, 1, 4, 5})
        CBB_BAL_PROYECTOS->setColumnHidden(c, true);
    // The names are the longer texts: their columns open wide, the code's takes the rest.
    CBB_PLAN->setColumnWidth(1, 320);
    CBB_BALANCE->setColumnWidth(1, 320);
    CBB_BAL_PROYECTOS->setColumnWidth(2, 250);
    CBB_PLAN->setDisplayColumn(kTextoPlan);
    CBB_GRUPO->setDisplayColumn(2);
    CBB_BALANCE->setDisplayColumn(kTextoBalance);
    CBB_BAL_PROYECTOS->setDisplayColumn(kTextoBalanceProyecto);
    crea<QLineEdit>(this, {{TB_Balance, "TB_Balance"}, {TB_DESCRIPCION, "TB_DESCRIPCION"}});
    crea<QCheckBox>(
        this, {{chk_Bloqueo, "chk_Bloqueo", "Bloqueo sistema"}, {CK_COMPRIMIR, "CK_COMPRIMIR", "Balance comprimido"}});
    chk_Bloqueo->setEnabled(false);
    CK_COMPRIMIR->setToolTip("Si no está activo es posible que la aplicación no esté instalada en su equipo.");
    crea<Grid>(this, {{GRID_BAL, "GRID_BAL"}});
    crea<QPushButton>(this, {{CBB_Cargar, "CBB_Cargar", "Cargar"},
                             {CB_NuevoBal, "CB_NuevoBal", "Nuevo balance"},
                             {CB_EliminarBal, "CB_EliminarBal", "Eliminar balance"},
                             {CB_GRABAR, "CB_GRABAR", "Guardar"},
                             {CB_Copiar_Desde_Proyecto, "CB_Copiar_Desde_Proyecto", "Copiar de proyecto a genérico"},
                             {CB_NUEVA_LINEA, "CB_NUEVA_LINEA", "Nueva línea"},
                             {CB_ELIMINAR_LINEA, "CB_ELIMINAR_LINEA", "Eliminar línea"},
                             {CB_Ordenar, "CB_Ordenar", "Ordenar"},
                             {CB_SALIR, "CB_SALIR", "Salir"}});

    auto* cabecera = new QGridLayout;
    cabecera->addWidget(op_Proyecto, 0, 0);
    cabecera->addWidget(op_Generico, 0, 1);
    const std::pair<const char*, QWidget*> filas[] = {
        {"Plan contable:", CBB_PLAN},       {"Grupo de sumarias:", CBB_GRUPO},
        {"Tipos de balance:", CBB_BALANCE}, {"Balances de proyecto:", CBB_BAL_PROYECTOS},
        {"Código balance:", TB_Balance},    {"Descripción:", TB_DESCRIPCION}};
    int f = 1;
    for (const auto& [etiqueta, control] : filas) {
        cabecera->addWidget(new QLabel(QString::fromUtf8(etiqueta), this), f, 0);
        cabecera->addWidget(control, f++, 1);
    }
    cabecera->addWidget(chk_Bloqueo, f, 0);
    cabecera->addWidget(CK_COMPRIMIR, f, 1);
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {CBB_Cargar, CB_NuevoBal, CB_GRABAR, CB_EliminarBal, CB_Copiar_Desde_Proyecto, CB_NUEVA_LINEA,
                           CB_ELIMINAR_LINEA, CB_Ordenar, CB_SALIR})
        botones->addWidget(b);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(cabecera);
    todo->addWidget(new QLabel("Detalle del balance", this));
    todo->addWidget(GRID_BAL, 1);
    todo->addLayout(botones);
}

void NARO_FR_CONFIGURA_BALANCES::conectar()
{
    using V = NARO_FR_CONFIGURA_BALANCES;
    // Every command that empties or refills the grid asks before lines typed since the last load go.
    const QString otroModelo = QStringLiteral("cambiar de modelo");
    connect(CBB_PLAN, &QComboBox::activated, this, [=, this] { siSePuedeDescartar(otroModelo, &V::CBB_PLAN_Change); });
    connect(CBB_GRUPO, &QComboBox::activated, this,
            [=, this] { siSePuedeDescartar(otroModelo, &V::CBB_GRUPO_Change); });
    connect(CBB_BALANCE, &QComboBox::activated, this,
            [=, this] { siSePuedeDescartar(otroModelo, &V::CBB_BALANCE_Change); });
    connect(TB_Balance, &QLineEdit::textEdited, this, &NARO_FR_CONFIGURA_BALANCES::TB_Balance_KeyUp);
    connect(CBB_Cargar, &QPushButton::clicked, this,
            [this] { siSePuedeDescartar(QStringLiteral("cargar el modelo"), &V::CBB_Cargar_Click); });
    connect(CB_NuevoBal, &QPushButton::clicked, this,
            [=, this] { siSePuedeDescartar(otroModelo, &V::CB_NuevoBal_Click); });
    connect(CB_EliminarBal, &QPushButton::clicked, this, &NARO_FR_CONFIGURA_BALANCES::CB_EliminarBal_Click);
    connect(CB_GRABAR, &QPushButton::clicked, this, [this] { Guardar_Balance(); });
    connect(CB_Copiar_Desde_Proyecto, &QPushButton::clicked, this,
            [=, this] { siSePuedeDescartar(otroModelo, &V::CB_Copiar_Desde_Proyecto_Click); });
    connect(CB_NUEVA_LINEA, &QPushButton::clicked, this, &NARO_FR_CONFIGURA_BALANCES::CB_NUEVA_LINEA_Click);
    connect(CB_ELIMINAR_LINEA, &QPushButton::clicked, this, &NARO_FR_CONFIGURA_BALANCES::CB_ELIMINAR_LINEA_Click);
    connect(CB_Ordenar, &QPushButton::clicked, this, &NARO_FR_CONFIGURA_BALANCES::CB_Ordenar_Click);
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { Cerrar_Ventana_Pregunta(); });
    // Check-box columns toggle on a click instead of opening an editor.
    connect(GRID_BAL, &Grid::beforeEdit, this, [](int, int c, bool& cancel) {
        if ((c >= cNivel0 && c <= cNivel3) || c == cCtaPyG)
            cancel = true;
    });
    connect(GRID_BAL, &QAbstractItemView::clicked, this,
            [this](const QModelIndex&) { GRID_BAL_Click(GRID_BAL->row(), GRID_BAL->col()); });
    connect(GRID_BAL, &Grid::keyDown, this, [this](int& tecla, Qt::KeyboardModifiers) {
        const int c = GRID_BAL->col();
        if (tecla != Qt::Key_Escape || (c != cDescripcion && c != cSumBloque))
            return;
        QList<int> filas = GRID_BAL->selectedRows();
        if (filas.isEmpty())
            filas << GRID_BAL->row();
        for (int r : filas)
            if (r >= 1)
                GRID_BAL->setText(r, c, QString());
    });
}

void NARO_FR_CONFIGURA_BALANCES::Form_Load()
{
    Proceso p("Form_Load");
    Bloqueo_Pantalla_Copia_Master(this, "PLAN_CONTABLE", "PLAN_CONTABLE");
    ambito_ = modelos_balance::ambito(G_Parametros_Menu, G_Proyecto.ID.toInt());
    (ambito_.proyecto ? op_Proyecto : op_Generico)->setChecked(true);
    // Code and description of the model take no more characters than its header's columns hold.
    Limita_Textos(ambito_.cabecera,
                  {{TB_Balance, QStringLiteral("CODIGO")}, {TB_DESCRIPCION, QStringLiteral("DESCRIPCION")}});
    Inicializa_Grid_Balance();
    Carga_Planes(G_Proyecto.Plan_Contable_Inicial);
    sinCambios();
    recuerdaEleccion();
}

QString NARO_FR_CONFIGURA_BALANCES::codigoPlan() const
{
    return CBB_PLAN->currentIndex() < 0 ? QString() : CBB_PLAN->columnValue(2);
}

QString NARO_FR_CONFIGURA_BALANCES::codigoGrupo() const
{
    return CBB_GRUPO->currentIndex() < 0 ? QString() : CBB_GRUPO->columnValue(2);
}

void NARO_FR_CONFIGURA_BALANCES::Inicializa_Grid_Balance()
{
    GRID_BAL->setRedraw(false);
    GRID_BAL->clearRows();
    GRID_BAL->setFixedRows(1);
    GRID_BAL->setCols(kColumnas);
    QStringList lineas;
    for (int n = 1; n <= 45; ++n)
        lineas << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    struct Col {
        const char* cabecera;
        int ancho;
        QString lista;
    };
    const Col columnas[kColumnas] = {{"Página", 900, "1|2|3|4|5|6|7|8|9|10"},
                                     {"Lado", 900, "1\tIzq|2\tDer"},
                                     {"Linea", 900, lineas.join('|')},
                                     {"Nivel0", 900, {}},
                                     {"Nivel1", 900, {}},
                                     {"Nivel2", 900, {}},
                                     {"Nivel3", 900, {}},
                                     {"Descripción", 2000, {}},
                                     {"Sum(Bloque)", 2000, {}},
                                     {"Fórmula", 3000, {}},
                                     {"Condición", 900, "+|-| "},
                                     {"Cta. PyG", 900, {}}};
    for (int c = 0; c < kColumnas; ++c) {
        GRID_BAL->setColumnCaption(c, QString::fromUtf8(columnas[c].cabecera));
        GRID_BAL->setColumnWidthTwips(c, columnas[c].ancho);
        GRID_BAL->setColumnComboList(c, columnas[c].lista);
    }
    // A line's description is typed in its cell: the editor takes no more than the lines' column holds.
    GRID_BAL->setColumnMaxLength(
        cDescripcion, longitud_columnas::deTabla(G_Conexion, ambito_.lineas).value(QStringLiteral("DESCRIPCION")));
    GRID_BAL->setEditable(true);
    GRID_BAL->setRedraw(true);
    modeloLeido_.clear();
    huellaLeida_.clear();
    sinCambios();
}

QVector<QStringList> NARO_FR_CONFIGURA_BALANCES::contenido() const
{
    QVector<QStringList> filas{{TB_DESCRIPCION->text()}};
    for (int r = 1; r < GRID_BAL->rows(); ++r) {
        QStringList fila;
        for (int c = 0; c < kColumnas; ++c)
            fila << GRID_BAL->text(r, c);
        filas << fila;
    }
    return filas;
}

void NARO_FR_CONFIGURA_BALANCES::sinCambios()
{
    guardado_ = contenido();
}

bool NARO_FR_CONFIGURA_BALANCES::lineasSinGrabar() const
{
    return contenido() != guardado_;
}

void NARO_FR_CONFIGURA_BALANCES::recuerdaEleccion()
{
    planElegido_ = CBB_PLAN->currentIndex();
    grupoElegido_ = CBB_GRUPO->currentIndex();
    balanceElegido_ = CBB_BALANCE->currentIndex();
}

void NARO_FR_CONFIGURA_BALANCES::siSePuedeDescartar(const QString& accion, void (NARO_FR_CONFIGURA_BALANCES::*orden)())
{
    if (!Confirma_Descarte(lineasSinGrabar(), accion)) {
        CBB_PLAN->setCurrentIndex(planElegido_);
        CBB_GRUPO->setCurrentIndex(grupoElegido_);
        CBB_BALANCE->setCurrentIndex(balanceElegido_);
        return;
    }
    (this->*orden)();
    recuerdaEleccion();
}

// The close request and the close box look at the lines themselves: the grid's edits mark nothing else.
bool NARO_FR_CONFIGURA_BALANCES::Cerrar_Ventana_Pregunta()
{
    ponMarca();
    return Ventana::Cerrar_Ventana_Pregunta();
}

void NARO_FR_CONFIGURA_BALANCES::closeEvent(QCloseEvent* evento)
{
    ponMarca();
    Ventana::closeEvent(evento);
}

void NARO_FR_CONFIGURA_BALANCES::ponMarca()
{
    VPF_SEMAFORO = lineasSinGrabar() ? QStringLiteral("$GRID_BAL$#") : QString();
}

void NARO_FR_CONFIGURA_BALANCES::Carga_Planes(const QString& plan)
{
    Proceso p("Carga_Planes");
    const auto lista = trap([&] { return planes(G_Conexion, ambito_); });
    CBB_PLAN->clearRows();
    if (!lista || lista->isEmpty())
        return;
    for (const auto& pl : *lista)
        CBB_PLAN->addRow({pl.agno, pl.nombre, pl.codigo, conCodigo(pl.nombre, pl.codigo)});
    if (plan.isEmpty())
        CBB_PLAN->setCurrentIndex(0);
    else
        CBB_PLAN->selectByKey(plan);
    if (!codigoPlan().isEmpty())
        Carga_Grupos(codigoPlan(), {});
    Carga_Balances_Proyectos(codigoPlan());
    sinCambios();
}

void NARO_FR_CONFIGURA_BALANCES::Carga_Grupos(const QString& plan, const QString& grupo)
{
    Proceso p("Carga_Grupos");
    const auto lista = trap([&] {
        return planes_contables::grupos(G_Conexion, planes_contables::tablas(ambito_.proyecto), plan,
                                        ambito_.idProyecto);
    });
    CBB_GRUPO->clearRows();
    if (!lista || lista->isEmpty())
        return;
    int fila = -1;
    for (const auto& g : *lista) {
        CBB_GRUPO->addRow({plan, g.porDefecto ? "1" : "0", g.codigo});
        if (fila < 0 && (grupo.isEmpty() ? g.porDefecto : g.codigo == grupo))
            fila = CBB_GRUPO->rows() - 1;
    }
    CBB_GRUPO->setCurrentIndex(fila);
    if (codigoGrupo().isEmpty())
        return;
    Carga_Balances(plan, codigoGrupo());
    Carga_Bloques();
}

void NARO_FR_CONFIGURA_BALANCES::Carga_Balances(const QString& plan, const QString& grupo)
{
    Proceso p("Carga_Balances");
    const auto comprimido = trap([&] { return tieneComprimido(G_Conexion, ambito_.cabecera); });
    CK_COMPRIMIR->setEnabled(comprimido && *comprimido);
    const auto lista = trap([&] { return listar(G_Conexion, ambito_, plan, grupo); });
    CBB_BALANCE->clearRows();
    if (!lista || lista->isEmpty()) {
        TB_Balance->clear();
        TB_DESCRIPCION->clear();
        return;
    }
    for (const auto& m : *lista)
        CBB_BALANCE->addRow(
            {plan, m.descripcion, m.codigo, QString::number(m.bloqueo), conCodigo(m.descripcion, m.codigo)});
    if (CK_COMPRIMIR->isEnabled())
        CK_COMPRIMIR->setChecked(lista->first().comprimido.toInt() != 0);
    CBB_BALANCE->setCurrentIndex(0);
    TB_Balance->setText(CBB_BALANCE->columnValue(2));
    TB_DESCRIPCION->setText(CBB_BALANCE->columnValue(1));
    Aplica_Bloqueo_Balance(CBB_BALANCE->columnValue(3) == "1");
}

void NARO_FR_CONFIGURA_BALANCES::Carga_Balances_Proyectos(const QString& plan)
{
    Proceso p("Carga_Balances_Proyectos");
    const auto lista = trap([&] { return modelosDeProyectos(G_Conexion, plan); });
    CBB_BAL_PROYECTOS->clearRows();
    if (lista)
        for (const auto& m : *lista)
            CBB_BAL_PROYECTOS->addRow({plan, m.grupo, m.codigo, m.descripcion, QString::number(m.idProyecto),
                                       conCodigo(m.descripcion, m.codigo)});
    CBB_BAL_PROYECTOS->setCurrentIndex(-1);
}

void NARO_FR_CONFIGURA_BALANCES::Carga_Bloques()
{
    Proceso p("Carga_Bloques");
    const auto lista = trap([&] { return sumariasII(G_Conexion, ambito_, codigoPlan(), codigoGrupo()); });
    if (!lista || lista->isEmpty())
        return;
    // The grid reads a trailing "|" as one more, empty, entry.
    GRID_BAL->setColumnComboList(cSumBloque, listaBloques(*lista).chopped(1));
}

void NARO_FR_CONFIGURA_BALANCES::Aplica_Bloqueo_Balance(bool bloqueado)
{
    for (QPushButton* b : {CB_EliminarBal, CB_GRABAR, CB_NUEVA_LINEA, CB_ELIMINAR_LINEA})
        b->setEnabled(!bloqueado);
    chk_Bloqueo->setChecked(bloqueado);
    CB_Copiar_Desde_Proyecto->setEnabled(!op_Proyecto->isChecked());
    if (bloqueado)
        Bloqueo_Pantalla_Servidor_Local(this);
    Bloqueo_Pantalla_Copia_Master(this, "PLAN_CONTABLE", "PLAN_CONTABLE");
}

void NARO_FR_CONFIGURA_BALANCES::CBB_Cargar_Click()
{
    Proceso p("CBB_Cargar_Click");
    const QString codigo = CBB_BALANCE->currentIndex() < 0 ? QString() : CBB_BALANCE->columnValue(2);
    if (codigo.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Seleccione en la lista el modelo de balance que desea cargar."));
        return;
    }
    GRID_BAL->clearRows();
    GRID_BAL->addRow();
    modeloLeido_.clear();
    huellaLeida_.clear();
    const auto huella = trap([&] { return huellaModelo(G_Conexion, ambito_, codigoPlan(), codigoGrupo(), codigo); });
    const auto ls = trap([&] { return lineas(G_Conexion, ambito_, codigoPlan(), codigoGrupo(), codigo); });
    if (huella && ls) {
        modeloLeido_ = normalizaCodigo(codigo);
        huellaLeida_ = *huella;
    }
    if (ls && !ls->isEmpty()) {
        ponLineas(*ls);
        GRID_BAL->autoSize(0, kColumnas - 1);
    }
    sinCambios();
}

void NARO_FR_CONFIGURA_BALANCES::CBB_PLAN_Change()
{
    Inicializa_Grid_Balance();
    Carga_Grupos(codigoPlan(), {});
    Carga_Balances_Proyectos(codigoPlan());
    sinCambios();
}

void NARO_FR_CONFIGURA_BALANCES::CBB_GRUPO_Change()
{
    Inicializa_Grid_Balance();
    Carga_Bloques();
    Carga_Balances(codigoPlan(), codigoGrupo());
    sinCambios();
}
