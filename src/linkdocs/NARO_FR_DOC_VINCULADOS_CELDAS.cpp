#include "linkdocs/NARO_FR_DOC_VINCULADOS_CELDAS.h"

#include "core/conexion.h"
#include "core/interfaces/documentos_vinculados.h"
#include "core/interfaces/entrega.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/servidor.h"
#include "core/ui/limite_textos.h"
#include "core/usuario.h"
#include "core/utilidades.h"
#include "linkdocs/modelos.h"
#include "linkdocs/ui/controles.h"
#include "platform/spreadsheet/spreadsheet_view.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_registry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDrag>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using asignaciones::Asignacion;
using namespace vinculados_ui;

namespace {

// Whole digits of an assignment's multiplier (MULTIPLICADOR, DECIMAL(24,8)).
constexpr int kCifrasEnterasMultiplicador = 16;

const QString kMimeFuente = QStringLiteral("application/x-velmo-fuente");

QRadioButton* radio(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* r = new QRadioButton(texto, padre);
    r->setObjectName(QString::fromLatin1(nombre));
    return r;
}

QCheckBox* casilla(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* c = new QCheckBox(texto, padre);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}

struct ColumnaCelda {
    const char* titulo;
    const char* clave;
};
const ColumnaCelda kColumnasCeldas[] = {
    {"Hoja", "HOJA"},           {"Fila", "FILA"},     {"Columna", "COLUMNA"},      {"Propiedad", "PROPIEDAD"},
    {"Valor", "VALOR"},         {"Bloque", "BLOQUE"}, {"Juego datos", "JUEGO"},    {"Asto. apertura", "APERTURA"},
    {"Con ajustes", "AJUSTES"}, {"Multi.", "MULTI"},  {"Cambio moneda", "MONEDA"}, {"Orden", "ORDEN"},
};

}  // namespace

NARO_FR_DOC_VINCULADOS_CELDAS::NARO_FR_DOC_VINCULADOS_CELDAS(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_DOC_VINCULADOS_CELDAS"));
    setWindowTitle(QStringLiteral("Asignación de valores en celdas"));
    construir();
    construirGuardar();
    conectar();
    const QColor naranja = spreadsheet::colorFromBgr(0x0080FF);
    for (spreadsheet::Edge e :
         {spreadsheet::Edge::Top, spreadsheet::Edge::Left, spreadsheet::Edge::Bottom, spreadsheet::Edge::Right}) {
        asignada_.setBorder(e, spreadsheet::LineStyle::Medium, naranja);
        sinMarca_.setBorder(e, spreadsheet::LineStyle::None);
    }
    // A typed constant is stored as the assignment's value; the model saved as a new one takes its code,
    // reference and description: none takes more characters than its column holds.
    Limita_Textos(QStringLiteral("USU_DOCUMENTOS_VINCULADOS_DET"), {{TB_Valor, QStringLiteral("VALOR")}});
    Limita_Textos(QStringLiteral("USU_DOCUMENTOS_VINCULADOS_CAB"),
                  {{LB_Nombre_Plantilla, QStringLiteral("CODIGO")},
                   {LB_Valor_Ref, QStringLiteral("REF_DOCUMENTO")},
                   {LB_Nueva_Descripcion, QStringLiteral("DESCRIPCION_CORTA")}});
}

void NARO_FR_DOC_VINCULADOS_CELDAS::construir()
{
    F1 = new spreadsheet::SpreadsheetView(this);
    F1->setObjectName(QStringLiteral("F1"));
    F1->table()->viewport()->setAcceptDrops(true);
    TB_CODIGO = new QLineEdit(this);
    TB_CODIGO->setObjectName(QStringLiteral("TB_CODIGO"));
    TB_CODIGO->setReadOnly(true);
    TB_NOMBRE = new QLineEdit(this);
    TB_NOMBRE->setObjectName(QStringLiteral("TB_NOMBRE"));
    TB_NOMBRE->setReadOnly(true);
    LB_Fila = etiqueta(this, "LB_Fila", {});
    LB_Columna = etiqueta(this, "LB_Columna", {});
    LB_Bloqueo = etiqueta(this, "LB_Bloqueo", QStringLiteral("Documento del sistema."));
    LB_Bloqueo->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold"));

    SSFrame1 = new QGroupBox(QStringLiteral("Opciones de contenido:"), this);
    SSFrame1->setObjectName(QStringLiteral("SSFrame1"));
    opt_Cuentas = radio(SSFrame1, "opt_Cuentas", QStringLiteral("Ctas. Mayor"));
    opt_Subcuentas = radio(SSFrame1, "opt_Subcuentas", QStringLiteral("Ctas. Auxiliares"));
    opt_Sumarias = radio(SSFrame1, "opt_Sumarias", QStringLiteral("Sumarias"));
    opt_Valor = radio(SSFrame1, "opt_Valor", QStringLiteral("Valor constante"));
    auto* l1 = new QGridLayout(SSFrame1);
    l1->addWidget(opt_Cuentas, 0, 0);
    l1->addWidget(opt_Subcuentas, 0, 1);
    l1->addWidget(opt_Sumarias, 1, 0);
    l1->addWidget(opt_Valor, 1, 1);

    frm_DHS = new QGroupBox(QStringLiteral("Valor:"), this);
    frm_DHS->setObjectName(QStringLiteral("frm_DHS"));
    opt_Debe = radio(frm_DHS, "opt_Debe", QStringLiteral("Debe"));
    opt_Haber = radio(frm_DHS, "opt_Haber", QStringLiteral("Haber"));
    opt_Saldo = radio(frm_DHS, "opt_Saldo", QStringLiteral("Saldo"));
    auto* l2 = new QHBoxLayout(frm_DHS);
    l2->addWidget(opt_Debe);
    l2->addWidget(opt_Haber);
    l2->addWidget(opt_Saldo);

    frm_Parametros = new QGroupBox(QStringLiteral("Juego de datos origen:"), this);
    frm_Parametros->setObjectName(QStringLiteral("frm_Parametros"));
    opt_Actual = radio(frm_Parametros, "opt_Actual", QStringLiteral("Año actual"));
    opt_Anterior = radio(frm_Parametros, "opt_Anterior", QStringLiteral("Año anterior"));
    opt_Pre_Actual = radio(frm_Parametros, "opt_Pre_Actual", QStringLiteral("Preliminar actual"));
    opt_Pre_Anterior = radio(frm_Parametros, "opt_Pre_Anterior", QStringLiteral("Preliminar anterior"));
    CK_Apertura = casilla(frm_Parametros, "CK_Apertura", QStringLiteral("Con asto. de apertura"));
    CK_Ajustes = casilla(frm_Parametros, "CK_Ajustes", QStringLiteral("Con ajustes"));
    auto* l3 = new QGridLayout(frm_Parametros);
    l3->addWidget(opt_Actual, 0, 0);
    l3->addWidget(opt_Anterior, 0, 1);
    l3->addWidget(opt_Pre_Actual, 1, 0);
    l3->addWidget(opt_Pre_Anterior, 1, 1);
    l3->addWidget(CK_Apertura, 2, 0);
    l3->addWidget(CK_Ajustes, 2, 1);

    frm_Multiplicador = new QGroupBox(QStringLiteral("Multiplicador"), this);
    frm_Multiplicador->setObjectName(QStringLiteral("frm_Multiplicador"));
    opt_Su_Valor = radio(frm_Multiplicador, "opt_Su_Valor", QStringLiteral("Con su valor"));
    opt_Menos_Uno = radio(frm_Multiplicador, "opt_Menos_Uno", QStringLiteral("Su valor por -1"));
    opt_Por_Valor = radio(frm_Multiplicador, "opt_Por_Valor", QStringLiteral("Por valor:"));
    TB_Multiplicador = new QLineEdit(frm_Multiplicador);
    TB_Multiplicador->setObjectName(QStringLiteral("TB_Multiplicador"));
    CK_Moneda = casilla(frm_Multiplicador, "CK_Moneda", QStringLiteral("Cambio moneda"));
    auto* l4 = new QGridLayout(frm_Multiplicador);
    l4->addWidget(opt_Su_Valor, 0, 0);
    l4->addWidget(opt_Menos_Uno, 0, 1);
    l4->addWidget(opt_Por_Valor, 1, 0);
    l4->addWidget(TB_Multiplicador, 1, 1);
    l4->addWidget(CK_Moneda, 2, 0, 1, 2);

    LB_Valor = etiqueta(this, "LB_Valor", QStringLiteral("Valor:"));
    TB_Valor = new QLineEdit(this);
    TB_Valor->setObjectName(QStringLiteral("TB_Valor"));

    GRID_CTAS = new Grid(this);
    GRID_CTAS->setObjectName(QStringLiteral("GRID_CTAS"));
    GRID_CTAS->setEditable(false);
    GRID_CTAS->setRowSelection(true);
    GRID_CELDAS = new Grid(this);
    GRID_CELDAS->setObjectName(QStringLiteral("GRID_CELDAS"));
    GRID_CELDAS->setEditable(false);
    GRID_CELDAS->setRowSelection(true);
    GRID_CELDAS->setAcceptDrops(true);
    GRID_CELDAS->viewport()->setAcceptDrops(true);
    GRD_IMP = new Grid(this);
    GRD_IMP->setObjectName(QStringLiteral("GRD_IMP"));
    GRD_IMP->hide();

    CB_Soltar = boton(this, "CB_Soltar", QStringLiteral("Asignar"));
    CB_DESASIGNAR = boton(this, "CB_DESASIGNAR", QStringLiteral("Desasignar"));
    CB_GRABAR = boton(this, "CB_GRABAR", QStringLiteral("Grabar"));
    CB_IMPRIMIR =
        boton(this, "CB_IMPRIMIR", QStringLiteral("Imprimir asignaciones"), QStringLiteral("Imprimir contenido"));
    CB_CTAS_CIN_ASIGNAR =
        boton(this, "CB_CTAS_CIN_ASIGNAR", QStringLiteral("Cuentas sin Asignar"),
              QStringLiteral("Busca las cuentas no están asignadas en este documento vinculado en la hoja activa."));
    CB_SIGUIENTE = boton(this, "CB_SIGUIENTE", QStringLiteral("Siguiente sin asig."));
    CB_COMPROBAR = boton(this, "CB_COMPROBAR", QStringLiteral("Comprobar cálculos"));
    CB_SALIR = boton(this, "CB_SALIR", QStringLiteral("Salir"), QStringLiteral("Salir de la pantalla actual"));
    mnuOpciones = new QMenu(QStringLiteral("Opciones"), this);
    mnuOpciones->setObjectName(QStringLiteral("mnuOpciones"));
    mnuEliminar = mnuOpciones->addAction(QStringLiteral("Eliminar"));
    mnuEliminar->setObjectName(QStringLiteral("mnuEliminar"));

    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(new QLabel(QStringLiteral("Código:"), this));
    cabecera->addWidget(TB_CODIGO);
    cabecera->addWidget(new QLabel(QStringLiteral("Nombre:"), this));
    cabecera->addWidget(TB_NOMBRE, 1);
    cabecera->addWidget(new QLabel(QStringLiteral("FILA"), this));
    cabecera->addWidget(LB_Fila);
    cabecera->addWidget(new QLabel(QStringLiteral("COLUMNA"), this));
    cabecera->addWidget(LB_Columna);
    cabecera->addWidget(LB_Bloqueo);
    auto* botones = new QHBoxLayout;
    for (QPushButton* b :
         {CB_Soltar, CB_DESASIGNAR, CB_GRABAR, CB_IMPRIMIR, CB_CTAS_CIN_ASIGNAR, CB_SIGUIENTE, CB_COMPROBAR, CB_SALIR})
        botones->addWidget(b);
    botones->addStretch(1);
    auto* valor = new QHBoxLayout;
    valor->addWidget(LB_Valor);
    valor->addWidget(TB_Valor, 1);
    auto* panel = new QVBoxLayout;
    panel->addWidget(SSFrame1);
    panel->addWidget(frm_DHS);
    panel->addWidget(frm_Parametros);
    panel->addWidget(frm_Multiplicador);
    panel->addLayout(valor);
    panel->addWidget(GRID_CTAS, 1);
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(F1, 3);
    derecha->addWidget(new QLabel(QStringLiteral("Celdas asignadas"), this));
    derecha->addWidget(GRID_CELDAS, 2);
    auto* cuerpo = new QHBoxLayout;
    cuerpo->addLayout(panel, 2);
    cuerpo->addLayout(derecha, 5);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(botones);
    todo->addLayout(cabecera);
    todo->addLayout(cuerpo, 1);
    resize(1250, 660);
}

void NARO_FR_DOC_VINCULADOS_CELDAS::conectar()
{
    for (QRadioButton* r : {opt_Cuentas, opt_Subcuentas, opt_Sumarias, opt_Valor})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !cargando_)
                tipoFuente();
        });
    for (QRadioButton* r : {opt_Su_Valor, opt_Menos_Uno, opt_Por_Valor})
        connect(r, &QRadioButton::toggled, this, [this] { TB_Multiplicador->setEnabled(opt_Por_Valor->isChecked()); });
    connect(GRID_CTAS, &Grid::keyPress, this, [this](int& ch) {
        if (ch < 32 || ch == 127)
            return;
        buscaTecleado(QChar(ch));
        ch = 0;
    });
    connect(F1, &spreadsheet::SpreadsheetView::selectionChanged, this, [this] { Sigue_Hoja(); });
    connect(F1, &spreadsheet::SpreadsheetView::cellClicked, this, [this](int, int) { Sigue_Hoja(); });
    connect(F1, &spreadsheet::SpreadsheetView::startEdit, this, [this](int, int, bool& cancel) {
        if (L_Bloqueado)
            cancel = true;
    });
    // A cell typed into the template sheet is unsaved work (the save frame stores it as a new template):
    // leaving asks as for an assignment.
    connect(F1, &spreadsheet::SpreadsheetView::endEdit, this, [this](int, int, QString&, bool& cancelar) {
        if (!cancelar && !cargando_)
            cambios_ = true;
    });
    connect(GRID_CELDAS, &Grid::afterRowColChange, this, [this](int anterior, int, int nueva, int) {
        if (anterior != nueva)
            muestraCeldaDeFila();
    });
    connect(GRID_CELDAS, &Grid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete) {
            key = 0;
            Eliminar_Celda();
        }
    });
    GRID_CELDAS->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GRID_CELDAS, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (GRID_CELDAS->rows() > 1)
            mnuOpciones->popup(GRID_CELDAS->viewport()->mapToGlobal(p));
    });
    connect(mnuEliminar, &QAction::triggered, this, [this] { Eliminar_Celda(); });
    connect(CB_Soltar, &QPushButton::clicked, this, [this] { Asigna_Celda(); });
    connect(CB_DESASIGNAR, &QPushButton::clicked, this, [this] { CB_DESASIGNAR_Click(); });
    connect(CB_GRABAR, &QPushButton::clicked, this, [this] { CB_GRABAR_Click(); });
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, [this] { CB_Imprimir_Click(); });
    connect(CB_CTAS_CIN_ASIGNAR, &QPushButton::clicked, this, [this] { CB_CTAS_CIN_ASIGNAR_Click(); });
    connect(CB_SIGUIENTE, &QPushButton::clicked, this, [this] { CB_SIGUIENTE_Click(); });
    connect(CB_COMPROBAR, &QPushButton::clicked, this, [this] { CB_COMPROBAR_Click(); });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { Salir(); });
    GRID_CTAS->viewport()->installEventFilter(this);
    F1->table()->viewport()->installEventFilter(this);
    GRID_CELDAS->viewport()->installEventFilter(this);
}

bool NARO_FR_DOC_VINCULADOS_CELDAS::Abrir(const Entrada& e)
{
    if (isVisible() && cambios_ && e.L_ID != L_ID) {
        MsgBox(QStringLiteral("Existen modificaciones sin guardar en el modelo abierto. Grábelas o descártelas "
                              "antes de abrir otro."),
               Boton::Aceptar, Icono::Exclamacion);
        raise();
        return false;
    }
    if (isVisible() && e.L_ID == L_ID)
        return true;
    Proceso p(QStringLiteral("Form_Load"));
    Reloj espera;
    cargando_ = true;
    G_Ruta_Archivo = e.G_Ruta_Archivo;
    L_ID = e.L_ID;
    L_Nombre_Archivo = e.L_Nombre_Archivo;
    L_Bloqueado = e.L_Bloqueado;
    int longitud = 0;
    Pinta_Fondo(longitud);
    FR_GUARDAR->hide();
    PB1->hide();
    LB_Proceso->clear();
    LB_Proceso->hide();
    LB_Fila->clear();
    LB_Columna->clear();
    CB_SIGUIENTE->setEnabled(false);
    Prepara_Grid_Celdas();
    const int proyecto = G_Proyecto.ID.toInt();
    ctasA_ = trap([&] {
                 return asignaciones::cuentas(G_Conexion, proyecto, QStringLiteral("A"));
             }).value_or(decltype(ctasA_){});
    ctasM_ = trap([&] {
                 return asignaciones::cuentas(G_Conexion, proyecto, QStringLiteral("M"));
             }).value_or(decltype(ctasM_){});
    sumarias_ = trap([&] { return asignaciones::sumarias(G_Conexion, proyecto); }).value_or(decltype(sumarias_){});
    trap([&] {
        try {
            F1->read(G_Ruta_Archivo);
        } catch (const std::exception& ex) {
            throw ErrorEjecucion(errores::kTipoNoValido, QString::fromUtf8(ex.what()));
        }
    });
    Prepara_Grid_Ctas(QStringLiteral("VALOR"));
    Carga_Celdas();
    TB_Multiplicador->setEnabled(false);
    cambios_ = false;
    opt_Cuentas->setChecked(true);
    Prepara_Grid_Ctas(QStringLiteral("CTAS"));
    Carga_Grid(QStringLiteral("CTAS_M"));
    TB_CODIGO->setText(e.L_Nombre_Modelo);
    TB_NOMBRE->setText(e.L_Nombre_Vinculado);
    cargando_ = false;
    ponBloqueo();
    return true;
}

void NARO_FR_DOC_VINCULADOS_CELDAS::ponBloqueo()
{
    LB_Bloqueo->setVisible(L_Bloqueado);
    for (QWidget* w : {static_cast<QWidget*>(SSFrame1), static_cast<QWidget*>(frm_Parametros),
                       static_cast<QWidget*>(frm_DHS), static_cast<QWidget*>(frm_Multiplicador),
                       static_cast<QWidget*>(CB_Soltar), static_cast<QWidget*>(CB_DESASIGNAR)})
        w->setEnabled(!L_Bloqueado);
    F1->setEditable(!L_Bloqueado);
    mnuEliminar->setEnabled(!L_Bloqueado);
    CB_GRABAR->setEnabled(G_Servidor_Activo == QLatin1String("SERVIDOR_CENTRAL"));
}

void NARO_FR_DOC_VINCULADOS_CELDAS::Prepara_Grid_Celdas()
{
    GRID_CELDAS->clearRows();
    GRID_CELDAS->setFixedRows(1);
    GRID_CELDAS->setCols(12);
    for (int c = 0; c < 12; ++c) {
        GRID_CELDAS->setColumnCaption(c, QString::fromUtf8(kColumnasCeldas[c].titulo));
        GRID_CELDAS->setColumnKey(c, QString::fromLatin1(kColumnasCeldas[c].clave));
    }
    GRID_CELDAS->autoSize(0, 11);
}

void NARO_FR_DOC_VINCULADOS_CELDAS::Prepara_Grid_Ctas(const QString& tipo)
{
    for (QWidget* w :
         {static_cast<QWidget*>(frm_Parametros), static_cast<QWidget*>(frm_DHS),
          static_cast<QWidget*>(frm_Multiplicador), static_cast<QWidget*>(TB_Valor), static_cast<QWidget*>(LB_Valor)})
        w->hide();
    CK_Apertura->setChecked(true);
    CK_Ajustes->setChecked(true);
    CK_Moneda->setChecked(true);
    TB_Multiplicador->clear();
    TB_Valor->clear();
    opt_Su_Valor->setChecked(true);
    opt_Actual->setChecked(true);
    opt_Saldo->setChecked(true);
    GRID_CTAS->clearRows();
    GRID_CTAS->setFixedRows(1);
    if (tipo == QLatin1String("VALOR")) {
        TB_Valor->show();
        LB_Valor->show();
        GRID_CTAS->setEnabled(false);
        return;
    }
    const bool sumaria = tipo == QLatin1String("SUMARIAS");
    const QStringList titulos =
        sumaria ? QStringList{QStringLiteral("Sumaria"), QStringLiteral("Bloque"), QStringLiteral("Descripción")}
                : QStringList{QStringLiteral("Cuenta"), QStringLiteral("Descripción")};
    const QStringList claves =
        sumaria ? QStringList{QStringLiteral("SUMARIA"), QStringLiteral("BLOQUE"), QStringLiteral("DESCRIPCION")}
                : QStringList{QStringLiteral("CUENTA"), QStringLiteral("DESCRIPCION")};
    GRID_CTAS->setCols(titulos.size());
    for (int c = 0; c < titulos.size(); ++c) {
        GRID_CTAS->setColumnCaption(c, titulos[c]);
        GRID_CTAS->setColumnKey(c, claves[c]);
    }
    frm_Parametros->show();
    frm_Multiplicador->show();
    frm_DHS->setVisible(!sumaria);
    GRID_CTAS->setEnabled(true);
}

void NARO_FR_DOC_VINCULADOS_CELDAS::Carga_Grid(const QString& lista)
{
    const std::vector<asignaciones::Fuente>* fuentes = lista == QLatin1String("CTAS_M")     ? &ctasM_
                                                       : lista == QLatin1String("CTAS_A")   ? &ctasA_
                                                       : lista == QLatin1String("SUMARIAS") ? &sumarias_
                                                                                            : nullptr;
    if (!fuentes)
        return;
    tecleado_.clear();
    for (const asignaciones::Fuente& f : *fuentes)
        GRID_CTAS->addRow(lista == QLatin1String("SUMARIAS") ? QVector<QVariant>{f.codigo, f.bloque, f.descripcion}
                                                             : QVector<QVariant>{f.codigo, f.descripcion});
    GRID_CTAS->autoSize(0, GRID_CTAS->cols() - 1, 4500);
    if (GRID_CTAS->rows() > 1)
        GRID_CTAS->setCurrentCell(1, 0);
}

void NARO_FR_DOC_VINCULADOS_CELDAS::tipoFuente()
{
    if (opt_Valor->isChecked()) {
        Prepara_Grid_Ctas(QStringLiteral("VALOR"));
    } else if (opt_Sumarias->isChecked()) {
        Prepara_Grid_Ctas(QStringLiteral("SUMARIAS"));
        Carga_Grid(QStringLiteral("SUMARIAS"));
    } else {
        const bool auxiliar = opt_Subcuentas->isChecked();
        Prepara_Grid_Ctas(auxiliar ? QStringLiteral("SUBCTAS") : QStringLiteral("CTAS"));
        Carga_Grid(auxiliar ? QStringLiteral("CTAS_A") : QStringLiteral("CTAS_M"));
    }
}

// Typing on the source list moves to the first row whose code starts with what was typed (572 among the
// chart's accounts), or else whose description does, whichever column was clicked; keys typed within the
// keyboard's input interval add to the same search.
void NARO_FR_DOC_VINCULADOS_CELDAS::buscaTecleado(QChar tecla)
{
    if (!ultimaTecla_.isValid() || ultimaTecla_.elapsed() > QApplication::keyboardInputInterval())
        tecleado_.clear();
    ultimaTecla_.start();
    tecleado_ += tecla;
    const QString buscado = Pliega_Texto(tecleado_);  // "conciliacion" finds "Conciliación"
    const int descripcion = GRID_CTAS->cols() - 1;
    for (int columna : {0, descripcion})
        for (int r = 1; r < GRID_CTAS->rows(); ++r)
            if (Pliega_Texto(GRID_CTAS->text(r, columna)).startsWith(buscado)) {
                GRID_CTAS->setCurrentCell(r, 0);  // in sight with its code, however long its description
                return;
            }
}

std::vector<Asignacion> NARO_FR_DOC_VINCULADOS_CELDAS::filas() const
{
    std::vector<Asignacion> lista;
    for (int r = 1; r < GRID_CELDAS->rows(); ++r) {
        QStringList c;
        for (int col = 0; col < 12; ++col)
            c << GRID_CELDAS->text(r, col);
        lista.push_back(Asignacion::deColumnas(c));
    }
    return lista;
}

void NARO_FR_DOC_VINCULADOS_CELDAS::marca(const QString& hoja, const QString& fila, const QString& columna,
                                          bool asignada)
{
    const int h = hoja.toInt();
    const int c = asignaciones::Dame_Numero_Columna(columna);
    const int f = fila.toInt();
    if (h < 1 || h > F1->sheetCount() || c < 1 || f < 1)
        return;
    F1->setSheet(h);
    F1->select(f, c, f, c);
    F1->applyFormat(asignada ? asignada_ : sinMarca_);
}

void NARO_FR_DOC_VINCULADOS_CELDAS::Carga_Celdas()
{
    Proceso p(QStringLiteral("Carga_Celdas"));
    const auto lista = trap([this] { return asignaciones::cargar(G_Conexion, L_ID); });
    if (!lista || lista->empty())
        return;
    for (const Asignacion& a : *lista) {
        QVector<QVariant> fila;
        for (const QString& t : a.columnas())
            fila << t;
        GRID_CELDAS->addRow(fila);
        marca(a.hoja, a.fila, a.columna, true);
    }
    GRID_CELDAS->autoSize(1, 11);
    F1->setSheet(1);
}

void NARO_FR_DOC_VINCULADOS_CELDAS::Sigue_Hoja()
{
    if (cargando_)
        return;
    LB_Fila->setText(QString::number(F1->row()));
    LB_Columna->setText(asignaciones::Dame_Letra_Columna(F1->col()));
    Seleccionar_Fila_Lista(F1->sheet(), F1->row(), LB_Columna->text());
}

void NARO_FR_DOC_VINCULADOS_CELDAS::Seleccionar_Fila_Lista(int hoja, int fila, const QString& columna)
{
    auto coincide = [&](int r) {
        return GRID_CELDAS->text(r, 0).toInt() == hoja && GRID_CELDAS->text(r, 1).toInt() == fila &&
               GRID_CELDAS->text(r, 2).compare(columna, Qt::CaseInsensitive) == 0;
    };
    const int actual = GRID_CELDAS->row();
    if (actual >= 1 && coincide(actual))
        return;
    const bool antes = cargando_;
    cargando_ = true;
    int encontrada = 0;
    for (int r = 1; r < GRID_CELDAS->rows() && !encontrada; ++r)
        if (coincide(r))
            encontrada = r;
    if (encontrada)
        GRID_CELDAS->setCurrentCell(encontrada, 0);
    else {
        GRID_CELDAS->setCurrentIndex(QModelIndex());  // no data row current: the heading row
        GRID_CELDAS->clearSelection();
    }
    cargando_ = antes;
}

void NARO_FR_DOC_VINCULADOS_CELDAS::muestraCeldaDeFila()
{
    const int r = GRID_CELDAS->row();
    if (cargando_ || r < 1)
        return;
    const int hoja = GRID_CELDAS->text(r, 0).toInt();
    const int c = asignaciones::Dame_Numero_Columna(GRID_CELDAS->text(r, 2));
    const int f = GRID_CELDAS->text(r, 1).toInt();
    if (hoja < 1 || hoja > F1->sheetCount() || c < 1 || f < 1)
        return;
    F1->setSheet(hoja);
    F1->select(f, c, f, c);
    Sigue_Hoja();
    if (F1->isEnabled())
        F1->setFocus();
}

void NARO_FR_DOC_VINCULADOS_CELDAS::Asigna_Celda()
{
    Proceso p(QStringLiteral("Asigna_Celda"));
    if (L_Bloqueado)
        return;
    const QString fila = LB_Fila->text().trimmed();
    const QString columna = LB_Columna->text().trimmed();
    if (fila.isEmpty()) {
        MsgBox(QStringLiteral("Debe seleccionar una celda."), Boton::Aceptar, Icono::Informacion);
        return;
    }
    if (columna.isEmpty())
        return;
    const QString hoja = QString::number(F1->sheet());
    int orden = 0;
    int cuenta = 0;
    for (int r = 1; r < GRID_CELDAS->rows(); ++r)
        if (GRID_CELDAS->text(r, 0) == hoja && GRID_CELDAS->text(r, 1).trimmed() == fila &&
            GRID_CELDAS->text(r, 2).trimmed() == columna) {
            ++cuenta;
            orden = std::max(orden, GRID_CELDAS->text(r, 11).toInt());
        }
    if (cuenta > 0) {
        if (MsgBox(
                QStringLiteral("La celda seleccionada ya se encuentra asignada.\r\n\r\nTiene asignados: %1 valor(es)."
                               "\r\n\r\n¿Desea hacer otra asignación sobre la celda?")
                    .arg(cuenta),
                Boton::Si | Boton::No, Icono::Informacion) != Boton::Si)
            return;
        ++orden;
    }
    Asignacion a{hoja, fila, columna, {}, {}, {}, {}, {}, {}, {}, {}, QString::number(orden)};
    if (opt_Valor->isChecked()) {
        a.valor = TB_Valor->text().trimmed();
        a.propiedad = QStringLiteral("VALOR");
        if (a.valor.isEmpty()) {
            MsgBox(QStringLiteral("Debe introducir un valor"), Boton::Aceptar, Icono::Informacion);
            TB_Valor->setFocus();
            return;
        }
    } else {
        // An empty source list has no row to take.
        const int r = GRID_CTAS->row();
        if (GRID_CTAS->rows() < 2 || r < 1) {
            MsgBox(QStringLiteral("Debe seleccionar un elemento de la lista."), Boton::Aceptar, Icono::Informacion);
            return;
        }
        a.valor = GRID_CTAS->text(r, 0);
        if (opt_Sumarias->isChecked()) {
            a.bloque = GRID_CTAS->text(r, 1);
            a.propiedad = QStringLiteral("SALDO SUMARIA");
        } else {
            const QString clase =
                opt_Subcuentas->isChecked() ? QStringLiteral("CTA. AUXILIAR") : QStringLiteral("CTA. MAYOR");
            const QString dhs = opt_Debe->isChecked()    ? QStringLiteral("DEBE")
                                : opt_Haber->isChecked() ? QStringLiteral("HABER")
                                                         : QStringLiteral("SALDO");
            a.propiedad = dhs + u' ' + clase;
        }
        a.juego = opt_Actual->isChecked()       ? QStringLiteral("Año actual")
                  : opt_Anterior->isChecked()   ? QStringLiteral("Año anterior")
                  : opt_Pre_Actual->isChecked() ? QStringLiteral("Preliminar actual")
                                                : QStringLiteral("Preliminar anterior");
        a.apertura = CK_Apertura->isChecked() ? asignaciones::kSi : asignaciones::kNo;
        a.ajustes = CK_Ajustes->isChecked() ? asignaciones::kSi : asignaciones::kNo;
    }
    if (opt_Su_Valor->isChecked()) {
        a.multi = QStringLiteral("1");
    } else if (opt_Menos_Uno->isChecked()) {
        a.multi = QStringLiteral("-1");
    } else {
        a.multi = TB_Multiplicador->text();
        const auto multi = asignaciones::leerMultiplicador(a.multi);
        if (!multi) {
            MsgBox(QStringLiteral("El contenido del multiplicadordebe ser numérico."), Boton::Aceptar,
                   Icono::Informacion);
            return;
        }
        // The multiplier is stored with 16 whole digits at most: a larger one is refused here, before the
        // server would refuse the whole model when it is saved.
        if (QString(*multi).section(u'.', 0, 0).remove(u'-').size() > kCifrasEnterasMultiplicador) {
            MsgBox(QStringLiteral("El multiplicador no puede tener más de %1 cifras enteras.")
                       .arg(kCifrasEnterasMultiplicador),
                   Boton::Aceptar, Icono::Informacion);
            TB_Multiplicador->setFocus();
            return;
        }
    }
    a.moneda = CK_Moneda->isChecked() ? asignaciones::kSi : asignaciones::kNo;
    if (a.apertura.isEmpty())
        a.apertura = asignaciones::kNo;
    if (a.ajustes.isEmpty())
        a.ajustes = asignaciones::kSi;
    QVector<QVariant> nueva;
    for (const QString& t : a.columnas())
        nueva << t;
    cargando_ = true;
    GRID_CELDAS->addRow(nueva);
    GRID_CELDAS->autoSize(0, 11);
    GRID_CELDAS->setCurrentCell(GRID_CELDAS->rows() - 1, 0);
    cargando_ = false;
    marca(hoja, fila, columna, true);
    F1->setFocus();
    TB_Valor->clear();
    TB_Multiplicador->clear();
    cambios_ = true;
}

void NARO_FR_DOC_VINCULADOS_CELDAS::CB_DESASIGNAR_Click()
{
    if (L_Bloqueado || GRID_CELDAS->rows() < 2 || GRID_CELDAS->row() < 1)
        return;
    if (MsgBoxBorrar(QStringLiteral("¿Desea eliinar la asignación seleccionada?"), Icono::Pregunta) != Boton::Si)
        return;
    GRID_CELDAS->removeRow(GRID_CELDAS->row());
}

void NARO_FR_DOC_VINCULADOS_CELDAS::Eliminar_Celda()
{
    Proceso p(QStringLiteral("Eliminar_Celda"));
    // A locked model's stored assignments are not deleted from here, whatever key or menu asks it.
    if (L_Bloqueado || GRID_CELDAS->rows() < 2 || GRID_CELDAS->row() < 1)
        return;
    if (MsgBoxBorrar(QStringLiteral("¿Eliminar fila seleccionada?"), Icono::Pregunta) != Boton::Si)
        return;
    // The deletion reaches the table at once: it asks the same right as the save.
    const auto rechazo = trap([&] {
        return modelos::rechazoModificacion(G_Conexion, modelos::TablaModelo::Vinculados, L_ID, G_Usuario.NIVEL);
    });
    if (!rechazo)
        return;
    if (!rechazo->isEmpty()) {
        MsgBox(*rechazo, Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    const int r = GRID_CELDAS->row();
    QStringList c;
    for (int col = 0; col < 12; ++col)
        c << GRID_CELDAS->text(r, col);
    const Asignacion a = Asignacion::deColumnas(c);
    if (!trap([&] { return asignaciones::eliminar(G_Conexion, L_ID, a); }))
        return;
    GRID_CELDAS->removeRow(r);
    bool otra = false;
    for (const Asignacion& b : filas())
        otra = otra || (b.hoja == a.hoja && b.fila == a.fila && b.columna == a.columna);
    if (!otra)
        marca(a.hoja, a.fila, a.columna, false);
    if (GRID_CELDAS->rows() > 1)
        muestraCeldaDeFila();
    cambios_ = true;
}

void NARO_FR_DOC_VINCULADOS_CELDAS::CB_SIGUIENTE_Click()
{
    for (;;) {
        if (GRID_CTAS->rows() < 2)
            return;
        const int arriba = std::max(1, GRID_CTAS->rowAt(0) + GRID_CTAS->fixedRows());
        for (int r = arriba + 1; r < GRID_CTAS->rows(); ++r)
            if (GRID_CTAS->cellStyle(r, 0).back == QColor(255, 0, 0)) {
                GRID_CTAS->setCurrentCell(r, 0);
                return;
            }
        if (MsgBox(
                QStringLiteral(
                    "Se ha llegado al final de los registros.\r\n\r\n¿Desea iniciar la busqueda desde el principio?"),
                Boton::Si | Boton::No, Icono::Pregunta) != Boton::Si)
            return;
        GRID_CTAS->setCurrentCell(1, 0);
        for (int r = 1; r < GRID_CTAS->rows(); ++r)
            if (GRID_CTAS->cellStyle(r, 0).back == QColor(255, 0, 0)) {
                GRID_CTAS->setCurrentCell(r, 0);
                return;
            }
    }
}

void NARO_FR_DOC_VINCULADOS_CELDAS::CB_CTAS_CIN_ASIGNAR_Click()
{
    Proceso p(QStringLiteral("CB_CTAS_CIN_ASIGNAR_Click"));
    CB_SIGUIENTE->setEnabled(false);
    GRID_CTAS->setEnabled(true);
    QStringList codigos;
    for (int r = 1; r < GRID_CTAS->rows(); ++r)
        codigos << GRID_CTAS->text(r, 0);
    const auto r = asignaciones::sinAsignar(codigos, filas(), F1->sheet());
    for (int i = 0; i < codigos.size(); ++i)
        for (int c = 0; c < GRID_CTAS->cols(); ++c)
            GRID_CTAS->setCellBackColor(i + 1, c, r.usado[i] ? QColor(255, 255, 255) : QColor(255, 0, 0));
    CB_SIGUIENTE->setEnabled(r.sinAsignar > 0);
    if (r.sinAsignar != 0) {
        for (int i = 0; i < codigos.size(); ++i)
            if (!r.usado[i]) {
                GRID_CTAS->setCurrentCell(i + 1, 0);
                break;
            }
        MsgBox(QStringLiteral("Existen %1 cuentas sin asignar.").arg(r.sinAsignar), Boton::Aceptar, Icono::Ninguno,
               QString());
    } else {
        MsgBox(QStringLiteral("No Existen cuentas sin asignar."), Boton::Aceptar, Icono::Ninguno, QString());
    }
}

void NARO_FR_DOC_VINCULADOS_CELDAS::CB_COMPROBAR_Click()
{
    if (cambios_) {
        MsgBox(
            QStringLiteral("Existen modificaciones sin guardar.\r\n\r\nEs necesario grabar las modificaciones antes de "
                           "recalcular."),
            Boton::Aceptar, Icono::Informacion);
        return;
    }
    QString error;
    QWidget* calc = WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_DOC_VINCULADOS_CALC"));
    if (!calc)
        calc = WindowRegistry::instance().create(QStringLiteral("NARO_FR_DOC_VINCULADOS_CALC"), &error);
    if (!calc) {
        MsgNoDisponible(QStringLiteral("Comprobar cálculos"));
        return;
    }
    // Through the window's own opening: a calculation window already open on another model (or on this
    // model before its last save) starts again on this one instead of keeping what it showed.
    auto* apertura = interfazDe<AperturaDocumentoVinculado>(calc, QStringLiteral("NARO_FR_DOC_VINCULADOS_CALC"));
    if (!apertura)
        return;
    ContextoVinculado d;
    d.idCabecera = L_ID;
    apertura->Prepara_Vinculado(d);
    muestra(calc);
}

bool NARO_FR_DOC_VINCULADOS_CELDAS::Salir()
{
    return close();
}

bool NARO_FR_DOC_VINCULADOS_CELDAS::Cerrar_Ventana_Pregunta()
{
    return close();
}

// Every way of closing asks about unsaved changes: Yes keeps the window open on its save frame, No lets
// the changes go, and Cancelar (the default, and Escape) keeps the window as it is.
void NARO_FR_DOC_VINCULADOS_CELDAS::closeEvent(QCloseEvent* evento)
{
    if (cambios_) {
        const Boton r = MsgBox(QStringLiteral("Existen modificaciones sin guardar.¿Grabar modificaciones?"),
                               Boton::Si | Boton::No | Boton::Cancelar, Icono::Informacion, TITULO_VELMO,
                               Boton::Cancelar);
        if (r != Boton::No) {
            evento->ignore();
            if (r == Boton::Si)
                muestraGuardar();
            return;
        }
    }
    cambios_ = false;
    FR_GUARDAR->hide();
    refrescaVisor();
    Ventana::closeEvent(evento);
}

bool NARO_FR_DOC_VINCULADOS_CELDAS::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == GRID_CTAS->viewport() && !L_Bloqueado && arrastraFila(GRID_CTAS, evento, kMimeFuente))
        return true;
    if (objeto == F1->table()->viewport() || objeto == GRID_CELDAS->viewport()) {
        if (evento->type() == QEvent::DragEnter || evento->type() == QEvent::DragMove) {
            auto* e = static_cast<QDropEvent*>(evento);
            if (e->mimeData()->hasFormat(kMimeFuente)) {
                e->acceptProposedAction();
                return true;
            }
        } else if (evento->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(evento);
            if (e->mimeData()->hasFormat(kMimeFuente)) {
                e->acceptProposedAction();
                Asigna_Celda();
                return true;
            }
        }
    }
    return Ventana::eventFilter(objeto, evento);
}
