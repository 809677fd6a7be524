#include "workflow/NARO_FR_GESTION_TAREAS.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/interfaces/entrega.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/sesion.h"
#include "core/ui/captura.h"
#include "core/ui/combos.h"
#include "core/ui/documentos_abiertos.h"
#include "core/ui/servidor.h"
#include "core/ui/ventanas_modales.h"
#include "core/usuario.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/window_registry.h"
#include "printing/ui/impresion.h"
#include "workflow/NARO_FR_ASIGNA_TAREAS.h"
#include "workflow/ui/controles_tareas.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

struct ColumnaGestion {
    const char* clave;
    const char* titulo;
    int ancho;
    // How the column takes the grid's spare width: as wide as its texts (up to a limit), or a share of
    // what is left, so that the columns always fill the grid.
    enum Reparto { Fija, Contenido, Resto } reparto;
};

const ColumnaGestion kColumnasGestion[] = {
    {"ID", "ID", 100, ColumnaGestion::Fija},
    {"TIPO", "Tipo", 1050, ColumnaGestion::Contenido},  // as wide as the longest kind's name
    // initials and name: a name cut to a few letters says nothing
    {"ASIGNADA", "Asig.", 1500, ColumnaGestion::Contenido},
    {"CREADA", "Crea.", 1500, ColumnaGestion::Contenido},
    {"ESTADO", "Est.", 435, ColumnaGestion::Contenido},
    {"REFERENCIA", "Referencia", 1650, ColumnaGestion::Contenido},
    {"NOMBRE", "Título", 2000, ColumnaGestion::Resto},
    {"PRIORIDAD", "Prio.", 540, ColumnaGestion::Contenido},
    {"DESCRIPCION", "Descripción", 2500, ColumnaGestion::Resto},
    {"RESOLUCION", "Resolución", 2500, ColumnaGestion::Resto},
    {"F_ALTA", "F.Alta", 1200, ColumnaGestion::Contenido},
    {"F_REALIZADA", "F.realizada", 1200, ColumnaGestion::Contenido},
    {"F_CIERRE", "F.Cierre", 1200, ColumnaGestion::Contenido},
    {"DESCRIPCION_BLOQUE", "Descripción del bloque", 2500, ColumnaGestion::Resto},
};
// A column fitted to its texts grows up to this width (twips); a longer text wraps or is cut there.
constexpr int kAnchoMaximoContenido = 3900;
constexpr int kColumnasTotal = 14;

const char* const kMenuTareas[] = {
    "Asignar a", "Reabrir realizadas", "Reabrir cerradas", "Marcar como realizadas", "Marcar como cerradas",
    "Eliminar"};

using controles_tareas::control;

MultiColumnCombo* comboFiltro(QWidget* padre, const char* nombre)
{
    auto* c = control<MultiColumnCombo>(padre, nombre);
    c->setColumns({QStringLiteral("Código"), QStringLiteral("Descripción")});
    c->setColumnHidden(0, true);
    c->setDisplayColumn(1);
    c->setColumnWidth(1, 260);
    c->setMinimumWidth(150);
    return c;
}

QLineEdit* contador(QWidget* padre, const char* nombre)
{
    auto* t = control<QLineEdit>(padre, nombre);
    t->setReadOnly(true);
    t->setMaximumWidth(60);
    t->setAlignment(Qt::AlignRight);
    return t;
}

QString nombreUsuarioFiltro(const Recordset& rs)
{
    const auto campo = [&](const char* c) {
        const QVariant v = rs.Fields(QString::fromLatin1(c));
        return v.isNull() ? QString() : v.toString().trimmed();
    };
    return QLatin1Char('(') + campo("INICIALES") + QStringLiteral(") ") + campo("NOMBRE") + QLatin1Char(' ') +
           campo("APELLIDO1") + QLatin1Char(' ') + campo("APELLIDO2");
}

}  // namespace

NARO_FR_GESTION_TAREAS::NARO_FR_GESTION_TAREAS(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_GESTION_TAREAS"));
    setWindowTitle(QStringLiteral("Gestón de tareas"));
    setAttribute(Qt::WA_DeleteOnClose);

    SSFrame1 = control<QGroupBox>(this, "SSFrame1");
    SSFrame1->setTitle(QStringLiteral("Selección"));
    CBB_TIPOS = comboFiltro(SSFrame1, "CBB_TIPOS");
    CBB_ESTADO = comboFiltro(SSFrame1, "CBB_ESTADO");
    CBB_PRIORIDAD = comboFiltro(SSFrame1, "CBB_PRIORIDAD");
    CBB_CREADA_POR = comboFiltro(SSFrame1, "CBB_CREADA_POR");
    CBB_ASIGNADA = comboFiltro(SSFrame1, "CBB_ASIGNADA");
    auto* filtros = new QGridLayout(SSFrame1);
    const std::pair<const char*, MultiColumnCombo*> etiquetas[] = {{"Tipo :", CBB_TIPOS},
                                                                   {"Estado :", CBB_ESTADO},
                                                                   {"Prioridad :", CBB_PRIORIDAD},
                                                                   {"Creada por :", CBB_CREADA_POR},
                                                                   {"Asignada a :", CBB_ASIGNADA}};
    int i = 0;
    for (const auto& [texto, combo] : etiquetas) {
        filtros->addWidget(new QLabel(QString::fromUtf8(texto), SSFrame1), i / 3, (i % 3) * 2);
        filtros->addWidget(combo, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    CK_AJUSTAR = control<QCheckBox>(this, "CK_AJUSTAR");
    CK_AJUSTAR->setText(QStringLiteral("Ajuste automático de altura"));
    CK_INICIALES = control<QCheckBox>(this, "CK_INICIALES");
    CK_INICIALES->setText(QStringLiteral("Ver sólo iniciales en nombres"));
    CK_VER_FECHAS = control<QCheckBox>(this, "CK_VER_FECHAS");
    CK_VER_FECHAS->setText(QStringLiteral("Ver fechas aper./Realiz./Cier."));
    TB_TOTAL_TAREAS = contador(this, "TB_TOTAL_TAREAS");
    TB_PENDIENTES_ASIGNAR = contador(this, "TB_PENDIENTES_ASIGNAR");
    TB_PENDIENTES_CERRAR = contador(this, "TB_PENDIENTES_CERRAR");
    GRD_TAREAS = control<Grid>(this, "GRD_TAREAS");
    GRD_TAREAS->setWordWrap(true);
    IMG_BLOQUEO = control<QLabel>(this, "IMG_BLOQUEO");
    IMG_BLOQUEO->setText(QStringLiteral("Solo lectura"));
    IMG_BLOQUEO->setVisible(false);
    CB_ASIGNAR = controles_tareas::boton(this, "CB_ASIGNAR", QStringLiteral("Funciones"),
                                         QStringLiteral("Funciones con tareas"));
    CB_DETALLES = controles_tareas::boton(this, "CB_DETALLES", QStringLiteral("Ver Detalles"),
                                          QStringLiteral("Muestra los detalles de la tarea"));
    CB_IMPRIMIR =
        controles_tareas::boton(this, "CB_IMPRIMIR", QStringLiteral("Imprimir"), QStringLiteral("Imprime el grid"));
    CB_EMAIL =
        controles_tareas::boton(this, "CB_EMAIL", QStringLiteral("Email"), QStringLiteral("Enviar pantalla por email"));
    CB_REFRESCAR = controles_tareas::boton(this, "CB_REFRESCAR", QStringLiteral("Refrescar"),
                                           QStringLiteral("Recarga los datos del grid"));
    CB_Ayuda = controles_tareas::boton(this, "CB_Ayuda", QStringLiteral("Ayuda"), QStringLiteral("Ayuda"));
    CB_SALIR = controles_tareas::boton(this, "CB_SALIR", QStringLiteral("Salir"), QStringLiteral("Salir"));
    CB_DETALLES->setEnabled(false);

    MN_TAREAS = new QMenu(this);
    MN_TAREAS->setObjectName(QStringLiteral("MN_TAREAS"));
    for (int n = 0; n < 6; ++n) {
        MN_ASIGNAR[n] = MN_TAREAS->addAction(QString::fromUtf8(kMenuTareas[n]));
        MN_ASIGNAR[n]->setObjectName(QStringLiteral("MN_ASIGNAR_%1").arg(n));
        connect(MN_ASIGNAR[n], &QAction::triggered, this, [this, n] { Funciones_Con_Tareas(n); });
    }
    MN_ASIGNAR[5]->setEnabled(false);

    auto* marcas = new QVBoxLayout;
    for (QCheckBox* c : {CK_AJUSTAR, CK_INICIALES, CK_VER_FECHAS})
        marcas->addWidget(c);
    auto* cuentas = new QGridLayout;
    const std::pair<const char*, QLineEdit*> rotulos[] = {{"Total tareas:", TB_TOTAL_TAREAS},
                                                          {"Pendientes de asignar:", TB_PENDIENTES_ASIGNAR},
                                                          {"Pendientes de cerrar:", TB_PENDIENTES_CERRAR}};
    i = 0;
    for (const auto& [texto, caja] : rotulos) {
        cuentas->addWidget(new QLabel(QString::fromUtf8(texto), this), i, 0);
        cuentas->addWidget(caja, i, 1);
        ++i;
    }
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(SSFrame1, 1);
    arriba->addLayout(marcas);
    arriba->addLayout(cuentas);
    auto* botones = new QHBoxLayout;
    botones->addWidget(IMG_BLOQUEO);
    botones->addStretch();
    for (QPushButton* b : {CB_ASIGNAR, CB_DETALLES, CB_IMPRIMIR, CB_EMAIL, CB_REFRESCAR, CB_Ayuda, CB_SALIR})
        botones->addWidget(b);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addWidget(GRD_TAREAS, 1);
    todo->addLayout(botones);
    resize(1200, 620);

    const auto recarga = [this] {
        if (cargada_)
            CARGA_GRID_COMBOS(false, {});
    };
    for (MultiColumnCombo* c : {CBB_TIPOS, CBB_ESTADO, CBB_PRIORIDAD, CBB_CREADA_POR, CBB_ASIGNADA})
        connect(c, &QComboBox::activated, this, recarga);
    for (QCheckBox* c : {CK_AJUSTAR, CK_INICIALES, CK_VER_FECHAS})
        connect(c, &QCheckBox::clicked, this, recarga);
    connect(CB_REFRESCAR, &QPushButton::clicked, this, recarga);
    connect(CB_ASIGNAR, &QPushButton::clicked, this, [this] { Funciones_Con_Tareas(0); });
    connect(CB_DETALLES, &QPushButton::clicked, this, [this] { Ver_Detalle(); });
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, [this] { CB_IMPRIMIR_Click(); });
    connect(CB_EMAIL, &QPushButton::clicked, this, [this] { OutLook_Captura(QStringLiteral(" "), window()); });
    connect(CB_Ayuda, &QPushButton::clicked, this, [this] {
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(this, &f1);
    });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { Descargar(); });
    connect(GRD_TAREAS, &Grid::dblClick, this, [this] {
        if (GRD_TAREAS->row() >= 1)
            Ver_Detalle();
    });
    GRD_TAREAS->viewport()->installEventFilter(this);
    GRD_TAREAS->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GRD_TAREAS, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { menuGrid(p); });
}

NARO_FR_GESTION_TAREAS::~NARO_FR_GESTION_TAREAS()
{
    if (registrada_)
        Esta_Documento_Abierto(3, this, L_ID, referencia_, bis_, QString());
}

void NARO_FR_GESTION_TAREAS::Prepara_Tareas_Programa(const ContextoProgramaTareas& programa)
{
    GRUPO_PROGRAMA = programa.grupoPrograma;
    ID_PROGRAMA = programa.idPrograma;
    L_ID = programa.idDocumento;
    MODO = programa.grupoPrograma.isEmpty() && programa.idPrograma.isEmpty() ? QStringLiteral("TAR")
                                                                             : QStringLiteral("PRO");
    if (cargada_)
        CARGA_GRID_COMBOS(false, {});
}

void NARO_FR_GESTION_TAREAS::showEvent(QShowEvent* evento)
{
    Ventana::showEvent(evento);
    if (!cargada_) {
        cargada_ = true;
        Form_Load();
    }
}

void NARO_FR_GESTION_TAREAS::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    VPF_SEMAFORO.clear();
    setProperty(kPropiedadTag, QString::number(L_ID));
    // A work program's task document is registered as open while the list shows it, and a copy of it
    // (owned by another database) is shown read-only.
    if (L_ID != 0) {
        Comprueba_Estado_Documento_Master(this, QStringLiteral("PRO-TAR"), L_ID, QString(), referencia_, bis_, false);
        G_Continuar_Apertura = true;
        Esta_Documento_Abierto(2, this, L_ID, referencia_, bis_, QString());
        registrada_ = true;
        if (!G_Continuar_Apertura) {
            Descargar();
            return;
        }
    }
    if (Bloqueo_Pantalla_Copia_Master(this, QStringLiteral("PLAN_CONTABLE"), QStringLiteral("PLAN_CONTABLE")))
        IMG_BLOQUEO->setVisible(true);
    Carga_Combos(false);
    // Opened from a menu entry whose parameter carries a statement of its own (its first "$" field): that
    // statement gives the first list; any reload then goes back to the filtered list.
    const QString parametro = G_Parametros_Menu.trimmed();
    if (!MODO.isEmpty() || parametro.isEmpty() || !Carga_Lista_Menu(parametro.section(QLatin1Char('$'), 0, 0)))
        CARGA_GRID_COMBOS(false, {});
}

// The list of the menu entry's own statement. Only a single query of the tasks is run: anything else
// (a statement that writes, several statements) is refused with a message and the filtered list shown.
bool NARO_FR_GESTION_TAREAS::Carga_Lista_Menu(const QString& sentencia)
{
    Proceso p(QStringLiteral("Form_Load"));
    static const QRegularExpression consulta(QStringLiteral("^\\s*SELECT\\s[^;]*;?\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (!consulta.match(sentencia).hasMatch()) {
        MsgBox(QStringLiteral("La entrada de menú no lleva una consulta de tareas válida: se muestra la lista de "
                              "tareas del proyecto."),
               Boton::Aceptar, Icono::Exclamacion);
        return false;
    }
    Inicializa_Grid();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto filas = trap([&] {
        QString sql = sentencia.trimmed();
        if (sql.endsWith(QLatin1Char(';')))
            sql.chop(1);
        // The statement selects rows of the task table; the list's own columns are read from them.
        Recordset rs = G_Conexion.consulta(
            QStringLiteral("SELECT ID, CASE WHEN PROGRAMA IS NOT NULL THEN PROGRAMA ELSE ID END AS TIPO, ASIGNADA_A, "
                           "CREADA_POR, ESTADO, REFERENCIA, NOMBRE, PRIORIDAD, DESCRIPCION, RESOLUCION, NULL AS "
                           "DESCRIPCION_BLOQUE, FECHA_APERTURA, FECHA_CIERRE, FECHA_REALIZADA, PROGRAMA FROM (") +
            sql + QStringLiteral(") AS M"));
        return tareas::filasLista(G_Conexion, rs, CK_INICIALES->isChecked(), MODO);
    });
    QApplication::restoreOverrideCursor();
    if (!filas)
        return false;
    Carga_Grid(*filas, false);
    return true;
}

void NARO_FR_GESTION_TAREAS::Carga_Combos(bool refresco)
{
    Proceso p(QStringLiteral("Carga_Combos"));
    const long long proyecto = G_Proyecto.ID.trimmed().toLongLong();
    QString elegido;
    if (refresco) {
        elegido = CBB_ASIGNADA->value();
    } else {
        const auto fijas = [](MultiColumnCombo* c, const QStringList& filas) {
            c->clearRows();
            for (const QString& f : filas)
                c->addItemText(f);
            Pon_Valor_Combo(c, tareas::kSinFiltro);
        };
        fijas(CBB_TIPOS,
              {QStringLiteral("XXX\tTodos"), QStringLiteral("TAREA\tTareas"), QStringLiteral("ALERTA\tAlertas"),
               QStringLiteral("PTOS\tPuntos"), QStringLiteral("RIESGO\tRiesgos"), QStringLiteral("CTL\tControl")});
        fijas(CBB_ESTADO, {QStringLiteral("XXX\tTodas"), QStringLiteral("A\tAbiertas"), QStringLiteral("R\tRealizadas"),
                           QStringLiteral("N\tNo cerradas"), QStringLiteral("C\tCerradas")});
        fijas(CBB_PRIORIDAD, {QStringLiteral("XXX\tTodas"), QStringLiteral("A\tAlta"), QStringLiteral("M\tMedia"),
                              QStringLiteral("B\tBaja")});
        CBB_CREADA_POR->clearRows();
        CBB_CREADA_POR->addItemText(QStringLiteral("XXX\tTodos"));
        trap([&] {
            Recordset rs = G_Conexion.consulta(
                QStringLiteral("SELECT NOMBRE, APELLIDO1, APELLIDO2, CODIGO, INICIALES FROM USU_USUARIOS "
                               "WHERE ID IN (SELECT DISTINCT CREADA_POR FROM PRO_TAREAS WHERE PROYECTO = ?)"),
                {proyecto});
            for (; !rs.Eof(); rs.MoveNext())
                CBB_CREADA_POR->addRow({rs.Fields(QStringLiteral("CODIGO")).toString(), nombreUsuarioFiltro(rs)});
        });
        Pon_Valor_Combo(CBB_CREADA_POR, tareas::kSinFiltro);
    }
    CBB_ASIGNADA->clearRows();
    CBB_ASIGNADA->addItemText(QStringLiteral("XXX\tTodos"));
    trap([&] {
        Recordset rs = G_Conexion.consulta(
            QStringLiteral("SELECT NOMBRE, APELLIDO1, APELLIDO2, ID, INICIALES FROM USU_USUARIOS "
                           "WHERE ID IN (SELECT DISTINCT ASIGNADA_A FROM PRO_TAREAS WHERE PROYECTO = ?)"),
            {proyecto});
        // A user has several dated rows under one identifier: offered once.
        for (; !rs.Eof(); rs.MoveNext())
            if (CBB_ASIGNADA->findKey(rs.Fields(QStringLiteral("ID")).toString()) < 0)
                CBB_ASIGNADA->addRow({rs.Fields(QStringLiteral("ID")).toString(), nombreUsuarioFiltro(rs)});
    });
    if (refresco) {
        if (!Pon_Valor_Combo(CBB_ASIGNADA, elegido))
            Pon_Valor_Combo(CBB_ASIGNADA, tareas::kSinFiltro);
    } else if (!Pon_Valor_Combo(CBB_ASIGNADA, G_Usuario.ID)) {
        Pon_Valor_Combo(CBB_ASIGNADA, tareas::kSinFiltro);
    }
}

void NARO_FR_GESTION_TAREAS::Inicializa_Grid()
{
    GRD_TAREAS->setFixedRows(1);
    GRD_TAREAS->setRows(1);
    GRD_TAREAS->setCols(kColumnasTotal);
    GRD_TAREAS->setRowSelection(true);
    GRD_TAREAS->setEditable(false);
    for (int c = 0; c < kColumnasTotal; ++c) {
        GRD_TAREAS->setColumnKey(c, QString::fromLatin1(kColumnasGestion[c].clave));
        GRD_TAREAS->setColumnWidthTwips(c, kColumnasGestion[c].ancho);
        GRD_TAREAS->setColumnCaption(c, QString::fromUtf8(kColumnasGestion[c].titulo));
        GRD_TAREAS->setColumnType(c, c >= 10 && c <= 12 ? ColumnType::Date : ColumnType::Text);
    }
    GRD_TAREAS->setColumnFormat(10, QStringLiteral("dd/MM/yyyy"));
    GRD_TAREAS->setColumnFormat(11, QStringLiteral("dd/MM/yyyy"));
    GRD_TAREAS->setColumnFormat(12, QStringLiteral("dd/MM/yyyy"));
    GRD_TAREAS->setColHidden(0, true);
    GRD_TAREAS->setColumnAlignment(4, Qt::AlignCenter);
    GRD_TAREAS->setColumnAlignment(7, Qt::AlignCenter);
    // State and priority are read in words; the cells keep their codes for the counters and actions.
    GRD_TAREAS->setColumnShownAs(4, tareas::nombresEstado());
    GRD_TAREAS->setColumnShownAs(7, tareas::nombresPrioridad());
    GRD_TAREAS->setColHidden(13, MODO != QLatin1String("PRO"));
    for (int c = 10; c <= 12; ++c)
        GRD_TAREAS->setColHidden(c, !CK_VER_FECHAS->isChecked());
    mideColumnas();
}

// The short columns are as wide as their texts (never narrower than their own width); measured when the
// rows or the shown columns change. `altos`: the rows are new, so their heights are fitted in any case.
void NARO_FR_GESTION_TAREAS::mideColumnas(bool altos)
{
    Grid* g = GRD_TAREAS;
    const int dpi = g->logicalDpiX() > 0 ? g->logicalDpiX() : 96;
    anchos_.fill(0, kColumnasTotal);
    for (int c = 0; c < kColumnasTotal; ++c) {
        if (g->colHidden(c))
            continue;
        const ColumnaGestion& col = kColumnasGestion[c];
        anchos_[c] = (col.ancho * dpi + 720) / 1440;
        if (col.reparto == ColumnaGestion::Contenido) {
            g->autoSize(c, c, kAnchoMaximoContenido);
            anchos_[c] = std::max(anchos_[c], g->columnWidth(c));
        }
    }
    ajustaAnchos(altos);
}

// The columns fill the grid's width: the long texts (title, description, resolution, block) share what the
// short ones leave. Run as well when the grid changes size. With "Ajuste automático de altura" ticked the
// rows are fitted again to their wrapped texts whenever a width changes (or `altos` asks for it).
void NARO_FR_GESTION_TAREAS::ajustaAnchos(bool altos)
{
    Grid* g = GRD_TAREAS;
    if (anchos_.size() != kColumnasTotal)
        return;
    QVector<int> anchos = anchos_;
    int ocupado = 0;
    int resto = 0;
    for (int c = 0; c < kColumnasTotal; ++c) {
        if (g->colHidden(c))
            continue;
        ocupado += anchos[c];
        if (kColumnasGestion[c].reparto == ColumnaGestion::Resto)
            resto += anchos[c];
    }
    const int libre = g->viewport()->width() - ocupado;
    int ultima = -1;
    int repartido = 0;
    for (int c = 0; libre > 0 && resto > 0 && c < kColumnasTotal; ++c) {
        if (g->colHidden(c) || kColumnasGestion[c].reparto != ColumnaGestion::Resto)
            continue;
        const int parte = static_cast<int>(static_cast<long long>(libre) * anchos_[c] / resto);
        anchos[c] += parte;
        repartido += parte;
        ultima = c;
    }
    // What rounding leaves goes to the last long column, so that no gap stays at the right.
    if (ultima >= 0)
        anchos[ultima] += libre - repartido;
    bool cambia = false;
    for (int c = 0; c < kColumnasTotal; ++c)
        if (!g->colHidden(c) && g->columnWidth(c) != anchos[c]) {
            g->setColumnWidth(c, anchos[c]);
            cambia = true;
        }
    if ((cambia || altos) && CK_AJUSTAR->isChecked())
        g->resizeRowsToContents();
}

bool NARO_FR_GESTION_TAREAS::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == GRD_TAREAS->viewport() && evento->type() == QEvent::Resize)
        ajustaAnchos();
    return Ventana::eventFilter(objeto, evento);
}

tareas::FiltrosLista NARO_FR_GESTION_TAREAS::filtros() const
{
    tareas::FiltrosLista f;
    f.modo = MODO;
    f.grupoPrograma = GRUPO_PROGRAMA;
    f.idPrograma = ID_PROGRAMA;
    const auto codigo = [](const MultiColumnCombo* c) {
        const QString v = c->value();
        return v.isEmpty() ? tareas::kSinFiltro : v;
    };
    f.asignada = codigo(CBB_ASIGNADA);
    f.creadaPor = codigo(CBB_CREADA_POR);
    f.tipo = codigo(CBB_TIPOS);
    f.estado = codigo(CBB_ESTADO);
    f.prioridad = codigo(CBB_PRIORIDAD);
    return f;
}

void NARO_FR_GESTION_TAREAS::Refresca_Lista()
{
    if (!cargada_)
        return;
    const int r = GRD_TAREAS->row();
    const QString id = r >= 1 && r < GRD_TAREAS->rows() ? GRD_TAREAS->text(r, 0) : QString();
    CARGA_GRID_COMBOS(false, {});
    for (int i = 1; i < GRD_TAREAS->rows() && !id.isEmpty(); ++i)
        if (GRD_TAREAS->text(i, 0) == id)
            GRD_TAREAS->setCurrentCell(i, 1);
}

void NARO_FR_GESTION_TAREAS::CARGA_GRID_COMBOS(bool soloEsta, const QString& id)
{
    Proceso p(QStringLiteral("CARGA_GRID_COMBOS"));
    if (!soloEsta) {
        Inicializa_Grid();
        Carga_Combos(true);
    }
    const QStringList visibles = tareas::asignadosVisibles(G_Proyecto.Usuarios, G_Usuario.NIVEL);
    if (visibles.isEmpty()) {
        MsgBox(QStringLiteral("No exiten tareas para su perfil"), Boton::Aceptar, Icono::Informacion);
        return;
    }
    tareas::FiltrosLista f = filtros();
    if (soloEsta)
        f.soloId = id;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto filas = trap([&] {
        Recordset rs = tareas::consultaLista(G_Conexion, G_Proyecto.ID, f, visibles);
        return tareas::filasLista(G_Conexion, rs, CK_INICIALES->isChecked(), MODO);
    });
    QApplication::restoreOverrideCursor();
    if (filas)
        Carga_Grid(*filas, soloEsta);
}

void NARO_FR_GESTION_TAREAS::escribeFila(int r, const tareas::FilaLista& f)
{
    Grid* g = GRD_TAREAS;
    const auto pon = [&](const char* clave, const QVariant& v) {
        g->setValue(r, g->columnIndex(QString::fromLatin1(clave)), v);
    };
    pon("ID", f.id);
    pon("TIPO", tareas::nombreTipo(f.tipo));
    pon("ASIGNADA", f.asignada);
    pon("CREADA", f.creada);
    pon("ESTADO", f.estado);
    g->setCellForeColor(r, g->columnIndex(QStringLiteral("ESTADO")), f.colorEstado);
    pon("REFERENCIA", f.referencia);
    pon("NOMBRE", f.nombre);
    pon("PRIORIDAD", f.prioridad);
    g->setCellForeColor(r, g->columnIndex(QStringLiteral("PRIORIDAD")), f.colorPrioridad);
    pon("DESCRIPCION", f.descripcion);
    pon("RESOLUCION", f.resolucion);
    const bool fechas = CK_VER_FECHAS->isChecked();
    pon("F_ALTA", fechas && f.alta.isValid() ? QVariant(f.alta) : QVariant());
    pon("F_REALIZADA", fechas && f.realizada.isValid() ? QVariant(f.realizada) : QVariant());
    pon("F_CIERRE", fechas && f.cierre.isValid() ? QVariant(f.cierre) : QVariant());
    pon("DESCRIPCION_BLOQUE", f.bloque);
}

// A full load rebuilds the list and its counters; the refresh of one row rewrites that row (when the
// current row still holds that task) and corrects the counters by what the row counted before.
void NARO_FR_GESTION_TAREAS::Carga_Grid(const QVector<tareas::FilaLista>& filas, bool soloActual)
{
    if (!soloActual) {
        GRD_TAREAS->setRows(1);
        for (int r = 0; r < filas.size(); ++r) {
            GRD_TAREAS->addRow();
            escribeFila(r + 1, filas[r]);
        }
        contadores_ = tareas::cuenta(filas);
    } else {
        const int r = GRD_TAREAS->row();
        if (filas.isEmpty() || r < 1 || GRD_TAREAS->text(r, 0) != filas.first().id)
            return;
        const tareas::FilaLista& f = filas.first();
        const QString antesEstado = GRD_TAREAS->text(r, GRD_TAREAS->columnIndex(QStringLiteral("ESTADO")));
        const bool antesSinAsignar = sinAsignar_.contains(f.id);
        if (antesEstado == QLatin1String("A") || antesEstado == QLatin1String("R"))
            --contadores_.abiertas;
        if (antesSinAsignar)
            --contadores_.sinAsignar;
        if (f.abierta)
            ++contadores_.abiertas;
        if (f.sinAsignar)
            ++contadores_.sinAsignar;
        escribeFila(r, f);
    }
    // The unassigned rows, for the counters of a later refresh of one of them.
    if (!soloActual) {
        sinAsignar_.clear();
        for (const tareas::FilaLista& f : filas)
            if (f.sinAsignar)
                sinAsignar_.insert(f.id);
    } else {
        sinAsignar_.remove(filas.first().id);
        if (filas.first().sinAsignar)
            sinAsignar_.insert(filas.first().id);
    }
    mideColumnas(true);
    muestraContadores();
    if (GRD_TAREAS->rows() > 1 && !IMG_BLOQUEO->isVisible())
        CB_DETALLES->setEnabled(true);
}

void NARO_FR_GESTION_TAREAS::muestraContadores()
{
    TB_TOTAL_TAREAS->setText(QString::number(contadores_.total));
    TB_PENDIENTES_ASIGNAR->setText(QString::number(contadores_.sinAsignar));
    TB_PENDIENTES_CERRAR->setText(QString::number(contadores_.abiertas));
}

void NARO_FR_GESTION_TAREAS::menuGrid(const QPoint& donde)
{
    if (GRD_TAREAS->selectedRows().isEmpty())
        return;
    Prepara_Menu_Tareas();
    MN_TAREAS->popup(GRD_TAREAS->viewport()->mapToGlobal(donde));
}

void NARO_FR_GESTION_TAREAS::Prepara_Menu_Tareas()
{
    const int r = GRD_TAREAS->row();
    bool si = r >= 1;
    if (si) {
        const QString tipo = tareas::tipoDeNombre(GRD_TAREAS->text(r, 1));
        const QString crea = GRD_TAREAS->text(r, 3);
        const QString iniciales = crea.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
        si = (tipo == QLatin1String("TAR") || tipo == QLatin1String("PUN")) &&
             (G_Usuario.NIVEL == 1 || iniciales == G_Usuario.Iniciales) && GRD_TAREAS->text(r, 11).isEmpty() &&
             GRD_TAREAS->text(r, 12).isEmpty();
    }
    MN_ASIGNAR[5]->setEnabled(si);
}

void NARO_FR_GESTION_TAREAS::Funciones_Con_Tareas(int n)
{
    Proceso p(QStringLiteral("Funciones_Con_Tareas"));
    const QList<int> seleccion = GRD_TAREAS->selectedRows();
    if (seleccion.isEmpty() || (seleccion.size() == 1 && seleccion.first() == 0)) {
        MsgBox(n == 5 ? QStringLiteral("Seleccione la(s) tarea(s) a eliminar")
                      : QStringLiteral("Seleccione la(s) tarea(s) a asignar"),
               Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    if (n >= 0 && n <= 4) {
        auto* v = new NARO_FR_ASIGNA_TAREAS;
        v->Formulario_Tareas = GRD_TAREAS;
        v->LB_NUM_TAREAS->setText(QString::number(seleccion.size()));
        v->OP_OPCIONES[n]->setChecked(true);
        Muestra_Modal(v, this);
    } else if (n == 5) {
        const int r = GRD_TAREAS->row();
        const QString tipo = tareas::tipoDeNombre(GRD_TAREAS->text(r, 1));
        if (tipo == QLatin1String("TAR") || tipo == QLatin1String("PUN")) {
            QString pregunta = tipo == QLatin1String("TAR")
                                   ? QStringLiteral(
                                         "Va a eliminar definitivamente esta tarea, ¿seguro que desea "
                                         "realizar esta operación?")
                                   : QStringLiteral(
                                         "Va a eliminar definitivamente este punto, ¿seguro que desea "
                                         "realizar esta operación?");
            // Deleting acts on the current row alone: with several rows selected the question says so.
            if (seleccion.size() > 1)
                pregunta += QStringLiteral(
                    "\r\n\r\nSólo se eliminará la de la fila actual; las demás filas "
                    "seleccionadas no se eliminan.");
            if (MsgBox(pregunta, Boton::Si | Boton::No, Icono::Ninguno, QString(), Boton::No) != Boton::Si)
                return;
            const QString id = GRD_TAREAS->text(r, 0);
            const bool hecho = trap([&] {
                G_Conexion.ejecuta(QStringLiteral("DELETE FROM PRO_TAREAS WHERE ID = ? AND PROYECTO = ?"),
                                   {id, G_Proyecto.ID.trimmed().toLongLong()});
            });
            if (!hecho)
                return;
        }
    }
    const int r = GRD_TAREAS->row();
    CARGA_GRID_COMBOS(false, {});
    if (r >= 1 && GRD_TAREAS->rows() - 1 >= r)
        GRD_TAREAS->setCurrentCell(r, 1);
}

void NARO_FR_GESTION_TAREAS::Ver_Detalle()
{
    const QList<int> seleccion = GRD_TAREAS->selectedRows();
    if (seleccion.isEmpty()) {
        MsgBox(QStringLiteral("Seleccione la tarea a visualizar"), Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    if (seleccion.size() >= 2) {
        MsgBox(QStringLiteral("Seleccione sólo una tarea a visualizar"), Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    const int r = GRD_TAREAS->row();
    ContextoTarea t;
    t.idTarea = GRD_TAREAS->text(r, 0);
    t.almacenada = true;
    const QString tipo =
        tareas::tipoDeNombre(GRD_TAREAS->text(r, GRD_TAREAS->columnIndex(QStringLiteral("TIPO"))));
    if (tipo == QLatin1String("TAR") || tipo == QLatin1String("PRO") || tipo == QLatin1String("RIE") ||
        tipo == QLatin1String("ALE"))
        t.tipo = tipo;
    else if (tipo == QLatin1String("PUN"))
        t.tipo = QStringLiteral("PTO");
    else if (tipo == QLatin1String("CON"))
        t.tipo = QStringLiteral("CTR");
    // The row follows the task: refreshed when the task is saved.
    QPointer<NARO_FR_GESTION_TAREAS> yo(this);
    const QString id = t.idTarea;
    t.grabada = [yo, id](const QString&) {
        if (!yo)
            return;
        const int fila = yo->GRD_TAREAS->row();
        for (int i = 1; i < yo->GRD_TAREAS->rows(); ++i)
            if (yo->GRD_TAREAS->text(i, 0) == id)
                yo->GRD_TAREAS->setCurrentCell(i, 1);
        yo->CARGA_GRID_COMBOS(true, id);
        if (fila >= 1 && fila < yo->GRD_TAREAS->rows())
            yo->GRD_TAREAS->setCurrentCell(fila, 1);
    };
    WindowRegistry& reg = WindowRegistry::instance();
    QWidget* w = reg.findLoaded(QStringLiteral("NARO_FR_TAREAS"));
    if (!w)
        w = reg.create(QStringLiteral("NARO_FR_TAREAS"));
    auto* ventana = interfazDe<AperturaTarea>(w, QStringLiteral("NARO_FR_TAREAS"));
    if (!ventana)
        return;
    ventana->Abrir_Tarea(t);
    if (QPointer<QWidget> vivo(w); vivo) {
        vivo->show();
        vivo->raise();
        vivo->activateWindow();
    }
    CARGA_GRID_COMBOS(true, t.idTarea);
    if (GRD_TAREAS->rows() - 1 >= r)
        GRD_TAREAS->setCurrentCell(r, 1);
}

void NARO_FR_GESTION_TAREAS::CB_IMPRIMIR_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    NARO_FR_IMPRESION* v = Nueva_Ventana_Impresion();
    // Every value of the page head is set here: nothing is left from the job printed before. Where the
    // job goes (preview or printer) is not the page head's and stays as chosen.
    const int salida = G_Imp_Salida;
    impresion::G_Bloque_Impresion = impresion::BloqueImpresion{};
    G_Imp_Salida = salida;
    G_Imp_Tipo = 1;
    G_Imp_Auditor = QString::number(G_Proyecto.AUDITOR);
    G_Imp_Cliente = G_Proyecto.Nombre_Cliente;
    G_Imp_Fecha_Examen = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    G_Imp_Usuario = G_Usuario.ID.toInt();
    G_Imp_Con_Logotipo = G_Imp_Con_Cabecera = G_Imp_Con_Pie = true;
    G_Imp_Con_Fecha = G_Imp_Con_Paginacion = G_Imp_Con_Version = true;
    QString titulo = QStringLiteral("Listado de tareas.");
    for (const MultiColumnCombo* c : {CBB_TIPOS, CBB_ESTADO, CBB_PRIORIDAD})
        if (c->value() != tareas::kSinFiltro)
            titulo += QStringLiteral(" (") + c->columnValue(1) + QStringLiteral(") ");
    if (CBB_ASIGNADA->value() != tareas::kSinFiltro)
        titulo += QStringLiteral(" Asignadas a :") + CBB_ASIGNADA->columnValue(1) + QLatin1Char(' ');
    if (CBB_CREADA_POR->value() != tareas::kSinFiltro)
        titulo += QStringLiteral(" Creadas por :") + CBB_CREADA_POR->columnValue(1) + QLatin1Char(' ');
    G_Imp_Titulo = titulo;
    G_Imp_Orientacion = 2;
    QApplication::restoreOverrideCursor();
    if (!v->INICIA_IMPRESION(true))
        MsgBox(QStringLiteral("Error al imprimir listado de tareas."), Boton::Aceptar, Icono::Ninguno, QString());
    if (!v->Pintar_Grid(GRD_TAREAS, 0))
        MsgBox(QStringLiteral("Error al imprimir tabla."), Boton::Aceptar, Icono::Ninguno, QString());
    if (!v->FINALIZA_IMPRESION())
        MsgBox(QStringLiteral("Error al imprimir listado de tareas."), Boton::Aceptar, Icono::Ninguno, QString());
}
