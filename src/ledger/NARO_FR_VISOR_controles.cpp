#include "ledger/NARO_FR_VISOR.h"

#include "core/mensajes.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>

#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QLineEdit* visorCampo(QWidget* padre, const char* nombre, int ancho = 0)
{
    auto* c = new QLineEdit(padre);
    c->setObjectName(QString::fromUtf8(nombre));
    c->setReadOnly(true);
    if (ancho > 0)
        c->setFixedWidth(ancho);
    return c;
}

// Shows a whole amount in its field: when the text would not fit, its font shrinks (down to 6 points)
// rather than the field cutting its first digits, which would read as a smaller balance.
class EncajeImporte : public QObject {
public:
    explicit EncajeImporte(QLineEdit* campo)
        : QObject(campo),
          campo_(campo),
          puntos_(campo->font().pointSizeF())
    {
        campo->installEventFilter(this);
        connect(campo, &QLineEdit::textChanged, this, [this] { encaja(); });
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize && campo_->width() != ancho_)
            encaja();
        return false;
    }

private:
    void encaja()
    {
        if (puntos_ <= 0)
            return;
        ancho_ = campo_->width();
        QFont f = campo_->font();
        f.setPointSizeF(puntos_);
        const int disponible = campo_->contentsRect().width() - 8;
        while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(campo_->text()) > disponible)
            f.setPointSizeF(f.pointSizeF() - 0.5);
        if (f != campo_->font())
            campo_->setFont(f);
    }
    QLineEdit* campo_;
    qreal puntos_;
    int ancho_ = -1;
};

QLabel* visorEtiqueta(QWidget* padre, const QString& texto, const char* nombre = nullptr)
{
    auto* l = new QLabel(texto, padre);
    if (nombre)
        l->setObjectName(QString::fromUtf8(nombre));
    return l;
}

QCheckBox* visorCaja(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* c = new QCheckBox(texto, padre);
    c->setObjectName(QString::fromUtf8(nombre));
    return c;
}

QPushButton* visorBoton(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda = {})
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromUtf8(nombre));
    b->setToolTip(ayuda);
    return b;
}

}  // namespace

namespace {

// The same colour in the palette roles of text (or of background) of fields, labels and buttons alike.
void visorColorEnRoles(QWidget* w, std::initializer_list<QPalette::ColorRole> roles, const QColor& c)
{
    QPalette p = w->palette();
    for (QPalette::ColorRole r : roles)
        p.setColor(r, c);
    w->setPalette(p);
}

}  // namespace

void visorColorTexto(QWidget* w, const QColor& c)
{
    visorColorEnRoles(w, {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}, c);
}

void visorColorFondo(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    visorColorEnRoles(w, {QPalette::Base, QPalette::Window, QPalette::Button}, c);
}

void NARO_FR_VISOR::construyeResumen(QWidget* panel, QGridLayout* l, QHBoxLayout* filaVersion)
{
    LB_Plan = visorCampo(panel, "LB_Plan");
    LB_TOTAL_ASTOS = visorCampo(panel, "LB_TOTAL_ASTOS", 48);
    new EncajeImporte(LB_TOTAL_ASTOS);  // a count of six digits shrinks rather than losing one
    // The entries' count goes beside the version, where there is room, so that the chart's name has the
    // whole row: the shipped chart's name shows whole even with the tree side at its narrowest.
    filaVersion->addWidget(visorEtiqueta(panel, QStringLiteral("Asientos:")));
    filaVersion->addWidget(LB_TOTAL_ASTOS);
    l->addWidget(visorEtiqueta(panel, QStringLiteral("Plan Contable")), 2, 0);
    l->addWidget(LB_Plan, 2, 1, 1, 5);
    LB_Apertura = visorCampo(panel, "LB_Apertura");
    LB_REGULARIZACION = visorCampo(panel, "LB_REGULARIZACION");
    LB_CIERRE = visorCampo(panel, "LB_CIERRE");
    l->addWidget(visorEtiqueta(panel, QStringLiteral("Ape.:")), 3, 0);
    auto* especiales = new QHBoxLayout;
    especiales->addWidget(LB_Apertura);
    especiales->addWidget(visorEtiqueta(panel, QStringLiteral("Reg.:")));
    especiales->addWidget(LB_REGULARIZACION);
    especiales->addWidget(visorEtiqueta(panel, QStringLiteral("Cie.:")));
    especiales->addWidget(LB_CIERRE);
    l->addLayout(especiales, 3, 1, 1, 5);
    LB_DESC = visorEtiqueta(panel, QStringLiteral("Descuadrados:"), "LB_DESC");
    LB_DESCUADRADOS = visorCampo(panel, "LB_DESCUADRADOS");
    CK_MARCAR_SIN_ASTOS = visorCaja(panel, "CK_MARCAR_SIN_ASTOS", QStringLiteral("Marcar ctas. sin astos."));
    l->addWidget(LB_DESC, 4, 0);
    l->addWidget(LB_DESCUADRADOS, 4, 1, 1, 2);
    l->addWidget(CK_MARCAR_SIN_ASTOS, 4, 3, 1, 3);
}

QWidget* NARO_FR_VISOR::construyePanelIzquierdo()
{
    auto* panel = new QWidget(this);
    auto* l = new QGridLayout(panel);
    l->setContentsMargins(2, 2, 2, 2);
    CBB_DATOS = new MultiColumnCombo(panel);
    CBB_DATOS->setObjectName(QStringLiteral("CBB_DATOS"));
    CBB_DATOS->setColumns({QStringLiteral("Fichero"), QStringLiteral("Versión"), QStringLiteral("Fecha Datos"),
                           QStringLiteral("# Registros"), QStringLiteral("# Rechazados"),
                           QStringLiteral("# No críticos"), QStringLiteral("Importado por"), QStringLiteral("Revisado"),
                           QStringLiteral("CONCATENADO"), QStringLiteral("PROYECTO")});
    CBB_DATOS->setColumnHidden(8, true);
    CBB_DATOS->setColumnHidden(9, true);
    CBB_DATOS->setBoundColumn(8);
    CBB_DATOS->setDisplayColumn(0);
    l->addWidget(visorEtiqueta(panel, QStringLiteral("Versión datos:")), 0, 0);
    l->addWidget(CBB_DATOS, 0, 1, 1, 5);
    LB_AÑO = visorCampo(panel, "LB_AÑO", 45);
    LB_VERSION = visorCampo(panel, "LB_VERSION", 30);
    LB_REVISADO = visorCampo(panel, "LB_REVISADO", 30);
    LB_Copia = visorEtiqueta(panel, QStringLiteral("Copia"), "LB_Copia");
    IMG_BLOQUEO = visorEtiqueta(panel, {}, "IMG_BLOQUEO");
    IMG_BLOQUEO->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    LB_Copia->hide();
    IMG_BLOQUEO->hide();
    l->addWidget(visorEtiqueta(panel, QStringLiteral("Año:")), 1, 0);
    auto* fila = new QHBoxLayout;
    fila->addWidget(LB_AÑO);
    fila->addWidget(visorEtiqueta(panel, QStringLiteral("Versión:")));
    fila->addWidget(LB_VERSION);
    fila->addWidget(LB_REVISADO);
    fila->addWidget(IMG_BLOQUEO);
    fila->addWidget(LB_Copia);
    fila->addStretch();
    l->addLayout(fila, 1, 1, 1, 5);
    construyeResumen(panel, l, fila);
    auto* niveles = new QHBoxLayout;
    const char* caps[] = {"1", "2", "3", "*"};
    for (int i = 0; i < 4; ++i) {
        CB_NIVEL[i] = visorBoton(panel, "CB_NIVEL", QString::fromLatin1(caps[i]));
        CB_NIVEL[i]->setProperty("Index", i);
        CB_NIVEL[i]->setFixedWidth(28);
        niveles->addWidget(CB_NIVEL[i]);
    }
    LB_TOT_CTAS = visorCampo(panel, "LB_TOT_CTAS", 50);
    CB_IMPRIMIR_ARBOL = visorBoton(panel, "CB_IMPRIMIR_ARBOL", QStringLiteral("Imprimir"));
    niveles->addWidget(LB_TOT_CTAS);
    niveles->addWidget(CB_IMPRIMIR_ARBOL);
    niveles->addStretch();
    l->addLayout(niveles, 5, 0, 1, 6);
    Arbol = new Tree(panel);
    Arbol->setObjectName(QStringLiteral("Arbol"));
    Arbol->setHeaderHidden(true);
    l->addWidget(Arbol, 6, 0, 1, 6);
    l->setRowStretch(6, 1);

    l->addWidget(construyeTotales(panel), 7, 0, 1, 6);
    return panel;
}

QGroupBox* NARO_FR_VISOR::construyeTotales(QWidget* padre)
{
    FR_DATOS = new QGroupBox(padre);
    FR_DATOS->setObjectName(QStringLiteral("FR_DATOS"));
    auto* t = new QGridLayout(FR_DATOS);
    t->setContentsMargins(3, 3, 3, 3);
    t->setSpacing(2);
    LB_TOTAL_1_5_SUM = visorCampo(FR_DATOS, "LB_TOTAL_1_5_SUM");
    LB_TOTAL_6_7_SUM = visorCampo(FR_DATOS, "LB_TOTAL_6_7_SUM");
    LB_TOTAL_8_9_SUM = visorCampo(FR_DATOS, "LB_TOTAL_8_9_SUM");
    LB_TOTAL_1_5_REG = visorCampo(FR_DATOS, "LB_TOTAL_1_5_REG");
    LB_TOTAL_6_7_REG = visorCampo(FR_DATOS, "LB_TOTAL_6_7_REG");
    LB_TOTAL_8_9_REG = visorCampo(FR_DATOS, "LB_TOTAL_8_9_REG");
    LB_BENEFICIO_SUM = visorCampo(FR_DATOS, "LB_BENEFICIO_SUM");
    LB_BENEFICIO_REG = visorCampo(FR_DATOS, "LB_BENEFICIO_REG");
    for (QLineEdit* c :
         {LB_TOTAL_1_5_SUM, LB_TOTAL_6_7_SUM, LB_TOTAL_8_9_SUM, LB_TOTAL_1_5_REG, LB_TOTAL_6_7_REG, LB_TOTAL_8_9_REG}) {
        c->setAlignment(Qt::AlignRight);
        new EncajeImporte(c);
    }
    CB_89 = new QToolButton(FR_DATOS);
    CB_89->setObjectName(QStringLiteral("CB_89"));
    CB_89->setText(QStringLiteral("8 y 9"));
    CB_89->setCheckable(true);
    CB_89->setToolTip(
        QStringLiteral("<b>Suma grupos 8 y 9</b><br>Suma el saldo de los grupos 8 y 9 al saldo de los grupos 1 y 5"));
    CB_SUM_REG = visorBoton(FR_DATOS, "CB_SUM_REG", {});
    CB_SUM_REG->setFixedSize(18, 18);
    CB_SUM_REG->setFocusPolicy(Qt::NoFocus);
    t->addWidget(visorEtiqueta(FR_DATOS, QStringLiteral("1 a 5:")), 0, 1);
    t->addWidget(visorEtiqueta(FR_DATOS, QStringLiteral("6 y 7:")), 0, 2);
    t->addWidget(CB_89, 0, 3);
    t->addWidget(CB_SUM_REG, 0, 4);
    t->addWidget(visorEtiqueta(FR_DATOS, QStringLiteral("Acum. Astos.")), 1, 0);
    t->addWidget(LB_TOTAL_1_5_SUM, 1, 1);
    t->addWidget(LB_TOTAL_6_7_SUM, 1, 2);
    t->addWidget(LB_TOTAL_8_9_SUM, 1, 3);

    t->addWidget(visorEtiqueta(FR_DATOS, QStringLiteral("Asto. Regulariza.")), 2, 0);
    t->addWidget(LB_TOTAL_1_5_REG, 2, 1);
    t->addWidget(LB_TOTAL_6_7_REG, 2, 2);
    t->addWidget(LB_TOTAL_8_9_REG, 2, 3);
    // The result words on a row of their own, so that the three class totals take the box's width.
    t->addWidget(visorEtiqueta(FR_DATOS, QStringLiteral("Resultado:")), 3, 0);
    t->addWidget(LB_BENEFICIO_SUM, 3, 1);
    t->addWidget(visorEtiqueta(FR_DATOS, QStringLiteral("Regulariz.:")), 3, 2, Qt::AlignRight);
    t->addWidget(LB_BENEFICIO_REG, 3, 3);
    return FR_DATOS;
}

QVBoxLayout* NARO_FR_VISOR::construyeComandos(QWidget* panel)
{
    // two rows of commands: in one row they would make the viewer wider than the screen beside the menu
    auto* comandos = new QVBoxLayout;
    auto* versiones = new QHBoxLayout;
    auto* asientos = new QHBoxLayout;
    CB_Alta = visorBoton(panel, "CB_Alta", QStringLiteral("Crear versión"),
                         QStringLiteral("Crea una nueva versión de datos"));
    CB_IMPORTAR = visorBoton(panel, "CB_IMPORTAR", QStringLiteral("Importar"),
                             QStringLiteral("Activar la pantalla de importación"));
    CB_REVISAR = visorBoton(panel, "CB_REVISAR", QStringLiteral("Revisión importac."),
                            QStringLiteral("Revisar y actualiza los asientos previamente importados"));
    CB_ELIMINAR_IMPORTACIONES = visorBoton(panel, "CB_ELIMINAR_IMPORTACIONES", QStringLiteral("Versiones de datos"),
                                           QStringLiteral("Activa la pantalla de importaciones realizadas"));
    CB_ASIENTOS =
        visorBoton(panel, "CB_ASIENTOS", QStringLiteral("Asientos"), QStringLiteral("Activa la pantalla de asientos"));
    CB_ASIENTOS_ESPECIALES = visorBoton(panel, "CB_ASIENTOS_ESPECIALES", QStringLiteral("Asientos especiales"),
                                        QStringLiteral("Activa la pantalla de asientos especiales"));
    CB_ANALIZAR = visorBoton(panel, "CB_ANALIZAR", QStringLiteral("Análisis"));
    CB_IMPRIMIR = visorBoton(panel, "CB_IMPRIMIR", QStringLiteral("Imprimir"), QStringLiteral("Imprime los asientos"));
    CB_SALIR = visorBoton(panel, "CB_SALIR", QStringLiteral("Salir"));
    for (QPushButton* b : {CB_Alta, CB_IMPORTAR, CB_REVISAR, CB_ELIMINAR_IMPORTACIONES})
        versiones->addWidget(b);
    versiones->addStretch();
    versiones->addWidget(CB_SALIR);
    for (QPushButton* b : {CB_ASIENTOS, CB_ASIENTOS_ESPECIALES, CB_ANALIZAR, CB_IMPRIMIR})
        asientos->addWidget(b);
    asientos->addStretch();
    comandos->addLayout(versiones);
    comandos->addLayout(asientos);
    return comandos;
}

QHBoxLayout* NARO_FR_VISOR::construyePie(QWidget* panel)
{
    auto* pie = new QHBoxLayout;
    LB_ASTOS_SELECT = visorCampo(panel, "LB_ASTOS_SELECT", 80);
    LB_APUNTES = visorCampo(panel, "LB_APUNTES", 80);
    LB_CUENTA = visorCampo(panel, "LB_CUENTA");
    CK_SUBCTA_SIN_ALTA = visorCaja(panel, "CK_SUBCTA_SIN_ALTA", QStringLiteral("Subctas sin alta"));
    LB_SUBCTA_SIN_ALTA = visorEtiqueta(panel, QStringLiteral("Sin alta:"), "LB_SUBCTA_SIN_ALTA");
    TB_SUBCTA_SIN_ALTA = visorCampo(panel, "TB_SUBCTA_SIN_ALTA", 50);
    CB_ALTA_CTAS = visorBoton(panel, "CB_ALTA_CTAS", QStringLiteral("Alta de subcuentas"));
    LB_SUBCTA_SIN_ALTA->hide();
    TB_SUBCTA_SIN_ALTA->hide();
    CB_ALTA_CTAS->hide();
    pie->addWidget(visorEtiqueta(panel, QStringLiteral("Asientos:")));
    pie->addWidget(LB_ASTOS_SELECT);
    pie->addWidget(visorEtiqueta(panel, QStringLiteral("Apuntes:")));
    pie->addWidget(LB_APUNTES);
    pie->addWidget(LB_CUENTA, 1);
    pie->addWidget(CK_SUBCTA_SIN_ALTA);
    pie->addWidget(LB_SUBCTA_SIN_ALTA);
    pie->addWidget(TB_SUBCTA_SIN_ALTA);
    pie->addWidget(CB_ALTA_CTAS);
    return pie;
}

QWidget* NARO_FR_VISOR::construyePanelDerecho()
{
    auto* panel = new QWidget(this);
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(2, 2, 2, 2);
    l->addLayout(construyeComandos(panel));

    auto* opciones = new QHBoxLayout;
    CK_VER_CONTRAPARTIDAS = visorCaja(panel, "CK_VER_CONTRAPARTIDAS", QStringLiteral("Ver contrapartidas"));
    CK_VER_AJUSTES = visorCaja(panel, "CK_VER_AJUSTES", QStringLiteral("Ver Ajustes/Reclasific."));
    CK_ASTO_APERTURA = visorCaja(panel, "CK_ASTO_APERTURA", QStringLiteral("No ver asto. apertura"));
    CK_ASTO_REG = visorCaja(panel, "CK_ASTO_REG", QStringLiteral("Ver astos. Reg."));
    CK_VER_DESCRIPCION = visorCaja(panel, "CK_VER_DESCRIPCION", QStringLiteral("Ver descripción cta."));
    CK_ASTO_REG->hide();
    // Two rows of options: in one row they would make the viewer wider than the main window's area at
    // 1366 pixels, cutting "Salir" and the grid's last columns.
    auto* opciones2 = new QHBoxLayout;
    for (QCheckBox* c : {CK_VER_CONTRAPARTIDAS, CK_VER_AJUSTES, CK_ASTO_REG})
        opciones->addWidget(c);
    for (QCheckBox* c : {CK_ASTO_APERTURA, CK_VER_DESCRIPCION})
        opciones2->addWidget(c);
    opciones->addStretch();
    opciones2->addStretch();
    l->addLayout(opciones);
    l->addLayout(opciones2);

    auto* grupos = new QHBoxLayout;
    CBB_NIVEL_SUBTOTALES = new QComboBox(panel);
    CBB_NIVEL_SUBTOTALES->setObjectName(QStringLiteral("CBB_NIVEL_SUBTOTALES"));
    CBB_NIVEL_SUBTOTALES->addItem(QStringLiteral("2"));
    CK_SUBTOTALIZAR = visorCaja(panel, "CK_SUBTOTALIZAR", QStringLiteral("Aplicar subtotales"));
    CK_SUBTOTALIZAR->setChecked(true);
    CK_COMPRIMIR = visorCaja(panel, "CK_COMPRIMIR", QStringLiteral("Comprimir Astos."));
    CK_AUTO_ANCHO = visorCaja(panel, "CK_AUTO_ANCHO", QStringLiteral("Auto ancho columnas"));
    grupos->addWidget(visorEtiqueta(panel, QStringLiteral("Nivel de subtotales:")));
    grupos->addWidget(CBB_NIVEL_SUBTOTALES);
    grupos->addWidget(CK_SUBTOTALIZAR);
    grupos->addWidget(CK_COMPRIMIR);
    grupos->addWidget(CK_AUTO_ANCHO);
    grupos->addStretch();
    l->addLayout(grupos);

    PN_LEER = new QProgressBar(panel);
    PN_LEER->setObjectName(QStringLiteral("PN_LEER"));
    PN_LEER->setRange(0, 100);
    PN_LEER->setTextVisible(true);
    PN_LEER->hide();
    l->addWidget(PN_LEER);
    Grid_ = new Grid(panel);
    Grid_->setObjectName(QStringLiteral("Grid"));
    l->addWidget(Grid_, 1);

    l->addLayout(construyePie(panel));
    return panel;
}

void NARO_FR_VISOR::construyeControles()
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    PN_MOVER = new QSplitter(Qt::Horizontal, this);
    PN_MOVER->setObjectName(QStringLiteral("PN_MOVER"));
    QWidget* izquierdo = construyePanelIzquierdo();
    // the tree side keeps at most 11000 twips, and never less than its labels and boxes need, so that
    // none of them is cut (the splitter would otherwise shrink it to its 345-twip floor)
    izquierdo->setMinimumWidth(std::max(24, izquierdo->minimumSizeHint().width()));
    izquierdo->setMaximumWidth(733);
    PN_MOVER->addWidget(izquierdo);
    PN_MOVER->addWidget(construyePanelDerecho());
    PN_MOVER->setChildrenCollapsible(false);
    PN_MOVER->setStretchFactor(1, 1);
    // wide enough at first for class totals of hundreds of millions at a readable size
    PN_MOVER->setSizes({440, 920});
    PN_MOVER->handle(1)->installEventFilter(this);
    l->addWidget(PN_MOVER);
}

void NARO_FR_VISOR::conectaControles()
{
    connect(CBB_DATOS, qOverload<int>(&QComboBox::activated), this, [this](int) { CBB_DATOS_SelChange(); });
    connect(CB_SALIR, &QPushButton::clicked, this, [this] { close(); });
    connect(CB_89, &QToolButton::clicked, this, [this] { CB_89_Click(); });
    connect(Arbol, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { Arbol_NodeClick(n); });
    for (int i = 0; i < 4; ++i)
        connect(CB_NIVEL[i], &QPushButton::clicked, this, [this, i] { CB_NIVEL_Click(i); });
    connect(CK_MARCAR_SIN_ASTOS, &QCheckBox::clicked, this,
            [this] { Dame_Total_Asientos_Por_Cuenta(CK_MARCAR_SIN_ASTOS->isChecked()); });
    connect(CB_IMPRIMIR_ARBOL, &QPushButton::clicked, this, [this] { CB_IMPRIMIR_ARBOL_Click(); });
    for (QCheckBox* c : {CK_ASTO_APERTURA, CK_ASTO_REG, CK_VER_CONTRAPARTIDAS, CK_VER_AJUSTES, CK_VER_DESCRIPCION})
        connect(c, &QCheckBox::clicked, this, [this, c] { Opcion_Cambiada(c); });
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, [this] { CB_IMPRIMIR_Click(); });
    connect(CBB_NIVEL_SUBTOTALES, qOverload<int>(&QComboBox::activated), this,
            [this](int) { CBB_NIVEL_SUBTOTALES_Click(); });
    connect(CK_SUBTOTALIZAR, &QCheckBox::clicked, this, [this] { Agrupar_Grid(); });
    connect(CK_AUTO_ANCHO, &QCheckBox::clicked, this, [this] { Agrupar_Grid(); });
    connect(CK_COMPRIMIR, &QCheckBox::clicked, this, [this] { Compresion(CK_COMPRIMIR->isChecked()); });
    connect(Grid_, &Grid::dblClick, this, [this] { Grid_DblClick(); });
    connect(CB_ANALIZAR, &QPushButton::clicked, this, [this] { Analizar_Asientos(); });
    connect(CK_SUBCTA_SIN_ALTA, &QCheckBox::clicked, this, [this] { CK_SUBCTA_SIN_ALTA_Click(); });
    connect(CB_ALTA_CTAS, &QPushButton::clicked, this, [this] { CB_ALTA_CTAS_Click(); });
    connect(CB_Alta, &QPushButton::clicked, this, [this] { CB_Alta_Click(); });
    connect(CB_IMPORTAR, &QPushButton::clicked, this, [this] { CB_IMPORTAR_Click(); });
    connect(CB_REVISAR, &QPushButton::clicked, this, [this] { CB_REVISAR_Click(); });
    connect(CB_ELIMINAR_IMPORTACIONES, &QPushButton::clicked, this, [this] { CB_ELIMINAR_IMPORTACIONES_Click(); });
    connect(CB_ASIENTOS, &QPushButton::clicked, this, [this] {
        if (CBB_DATOS->rows() == 0 || Version_Nombre.isEmpty()) {
            MsgBox(QStringLiteral("Seleccione la procedencia de datos"), Boton::Aceptar, Icono::Informacion);
            return;
        }
        Abre_Asiento(-1);
    });
    connect(CB_ASIENTOS_ESPECIALES, &QPushButton::clicked, this, [this] { CB_ASIENTOS_ESPECIALES_Click(); });
}
