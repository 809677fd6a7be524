#include "ledger/NARO_FR_VISOR.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "ledger/visor_totales.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"
#include "platform/widgets/tree.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kVisorGrisOscuro{64, 64, 64};
const QColor kVisorRojo{255, 0, 0};
const QColor kVisorAzul{0, 0, 255};
const QColor kVisorVerdeAzulado{0, 128, 128};

QLineEdit* visorCampo(QWidget* padre, const char* nombre, int ancho = 0)
{
    auto* c = new QLineEdit(padre);
    c->setObjectName(QString::fromUtf8(nombre));
    c->setReadOnly(true);
    if (ancho > 0)
        c->setFixedWidth(ancho);
    return c;
}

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

// Text colour of a field or label of the viewer.
void visorColorTexto(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

void visorColorFondo(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    w->setAutoFillBackground(true);
    w->setPalette(p);
}

NARO_FR_VISOR::NARO_FR_VISOR(QWidget* parent) : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_VISOR"));
    construyeControles();
    conectaControles();
    resize(1366, 700);
    Form_Load();
}

QWidget* NARO_FR_VISOR::construyePanelIzquierdo()
{
    auto* panel = new QWidget(this);
    auto* l = new QGridLayout(panel);
    l->setContentsMargins(2, 2, 2, 2);
    CBB_DATOS = new MultiColumnCombo(panel);
    CBB_DATOS->setObjectName(QStringLiteral("CBB_DATOS"));
    CBB_DATOS->setColumns({QStringLiteral("Fichero"), QStringLiteral("Versión"), QStringLiteral("Fecha Datos"),
                           QStringLiteral("# Registros"), QStringLiteral("# Rechazados"), QStringLiteral("# No críticos"),
                           QStringLiteral("Importado por"), QStringLiteral("Revisado"), QStringLiteral("CONCATENADO"),
                           QStringLiteral("PROYECTO")});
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
    LB_Plan = visorCampo(panel, "LB_Plan");
    LB_TOTAL_ASTOS = visorCampo(panel, "LB_TOTAL_ASTOS");
    l->addWidget(visorEtiqueta(panel, QStringLiteral("Plan Contable")), 2, 0);
    l->addWidget(LB_Plan, 2, 1, 1, 2);
    l->addWidget(visorEtiqueta(panel, QStringLiteral("Asientos:")), 2, 3);
    l->addWidget(LB_TOTAL_ASTOS, 2, 4, 1, 2);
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

    FR_DATOS = new QGroupBox(panel);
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
    for (QLineEdit* c : {LB_TOTAL_1_5_SUM, LB_TOTAL_6_7_SUM, LB_TOTAL_8_9_SUM, LB_TOTAL_1_5_REG, LB_TOTAL_6_7_REG,
                         LB_TOTAL_8_9_REG})
        c->setAlignment(Qt::AlignRight);
    CB_89 = new QToolButton(FR_DATOS);
    CB_89->setObjectName(QStringLiteral("CB_89"));
    CB_89->setText(QStringLiteral("8 y 9"));
    CB_89->setCheckable(true);
    CB_89->setToolTip(QStringLiteral("<b>Suma grupos 8 y 9</b><br>Suma el saldo de los grupos 8 y 9 al saldo de los grupos 1 y 5"));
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
    t->addWidget(LB_BENEFICIO_SUM, 1, 4);
    t->addWidget(visorEtiqueta(FR_DATOS, QStringLiteral("Asto. Regulariza.")), 2, 0);
    t->addWidget(LB_TOTAL_1_5_REG, 2, 1);
    t->addWidget(LB_TOTAL_6_7_REG, 2, 2);
    t->addWidget(LB_TOTAL_8_9_REG, 2, 3);
    t->addWidget(LB_BENEFICIO_REG, 2, 4);
    LB_BENEFICIO_SUM->setFixedWidth(72);
    LB_BENEFICIO_REG->setFixedWidth(72);
    l->addWidget(FR_DATOS, 7, 0, 1, 6);
    return panel;
}

QWidget* NARO_FR_VISOR::construyePanelDerecho()
{
    auto* panel = new QWidget(this);
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(2, 2, 2, 2);
    auto* comandos = new QHBoxLayout;
    CB_Alta = visorBoton(panel, "CB_Alta", QStringLiteral("Crear versión"), QStringLiteral("Crea una nueva versión de datos"));
    CB_IMPORTAR = visorBoton(panel, "CB_IMPORTAR", QStringLiteral("Importar"), QStringLiteral("Activar la pantalla de importación"));
    CB_REVISAR = visorBoton(panel, "CB_REVISAR", QStringLiteral("Revisión importac."),
                            QStringLiteral("Revisar y actualiza los asientos previamente importados"));
    CB_ELIMINAR_IMPORTACIONES = visorBoton(panel, "CB_ELIMINAR_IMPORTACIONES", QStringLiteral("Versiones de datos"),
                                           QStringLiteral("Activa la pantalla de importaciones realizadas"));
    CB_ASIENTOS = visorBoton(panel, "CB_ASIENTOS", QStringLiteral("Asientos"), QStringLiteral("Activa la pantalla de asientos"));
    CB_ASIENTOS_ESPECIALES = visorBoton(panel, "CB_ASIENTOS_ESPECIALES", QStringLiteral("Asientos especiales"),
                                        QStringLiteral("Activa la pantalla de asientos especiales"));
    CB_ANALIZAR = visorBoton(panel, "CB_ANALIZAR", QStringLiteral("Análisis"));
    CB_IMPRIMIR = visorBoton(panel, "CB_IMPRIMIR", QStringLiteral("Imprimir"), QStringLiteral("Imprime los asientos"));
    CB_SALIR = visorBoton(panel, "CB_SALIR", QStringLiteral("Salir"));
    for (QPushButton* b : {CB_Alta, CB_IMPORTAR, CB_REVISAR, CB_ELIMINAR_IMPORTACIONES, CB_ASIENTOS,
                           CB_ASIENTOS_ESPECIALES, CB_ANALIZAR, CB_IMPRIMIR})
        comandos->addWidget(b);
    comandos->addStretch();
    comandos->addWidget(CB_SALIR);
    l->addLayout(comandos);

    auto* opciones = new QHBoxLayout;
    CK_VER_CONTRAPARTIDAS = visorCaja(panel, "CK_VER_CONTRAPARTIDAS", QStringLiteral("Ver contrapartidas"));
    CK_VER_AJUSTES = visorCaja(panel, "CK_VER_AJUSTES", QStringLiteral("Ver Ajustes/Reclasific."));
    CK_ASTO_APERTURA = visorCaja(panel, "CK_ASTO_APERTURA", QStringLiteral("No ver asto. apertura"));
    CK_ASTO_REG = visorCaja(panel, "CK_ASTO_REG", QStringLiteral("Ver astos. Reg."));
    CK_VER_DESCRIPCION = visorCaja(panel, "CK_VER_DESCRIPCION", QStringLiteral("Ver descripción cta."));
    CK_ASTO_REG->hide();
    for (QCheckBox* c : {CK_VER_CONTRAPARTIDAS, CK_VER_AJUSTES, CK_ASTO_APERTURA, CK_ASTO_REG, CK_VER_DESCRIPCION})
        opciones->addWidget(c);
    opciones->addStretch();
    l->addLayout(opciones);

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
    l->addLayout(pie);
    return panel;
}

void NARO_FR_VISOR::construyeControles()
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    PN_MOVER = new QSplitter(Qt::Horizontal, this);
    PN_MOVER->setObjectName(QStringLiteral("PN_MOVER"));
    QWidget* izquierdo = construyePanelIzquierdo();
    // the tree side keeps between 345 and 11000 twips
    izquierdo->setMinimumWidth(24);
    izquierdo->setMaximumWidth(733);
    PN_MOVER->addWidget(izquierdo);
    PN_MOVER->addWidget(construyePanelDerecho());
    PN_MOVER->setStretchFactor(1, 1);
    PN_MOVER->setSizes({380, 980});
    PN_MOVER->handle(1)->installEventFilter(this);
    l->addWidget(PN_MOVER);
}

bool NARO_FR_VISOR::eventFilter(QObject* objeto, QEvent* e)
{
    // a double-click on the splitter gives the tree its first width back (3735 twips)
    if (objeto == PN_MOVER->handle(1) && e->type() == QEvent::MouseButtonDblClick) {
        const int total = PN_MOVER->sizes().value(0) + PN_MOVER->sizes().value(1);
        PN_MOVER->setSizes({249, std::max(0, total - 249)});
        return true;
    }
    return Ventana::eventFilter(objeto, e);
}

void NARO_FR_VISOR::showEvent(QShowEvent* e)
{
    Ventana::showEvent(e);
    if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget()))
        QTimer::singleShot(0, marco, [marco] {
            if (!marco->isMaximized())
                marco->showMaximized();
        });
}

void NARO_FR_VISOR::Espera(const QString& texto)
{
    PN_LEER->setFormat(texto + QStringLiteral(" %p%"));
    PN_LEER->setValue(0);
    PN_LEER->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void NARO_FR_VISOR::FinEspera()
{
    PN_LEER->setFormat(QString());
    PN_LEER->hide();
}

void NARO_FR_VISOR::Form_Load()
{
    Reloj reloj;
    Incializa_Grid(0);
    Grid_->clearRows();
    LB_Plan->setText(G_Proyecto.Plan_Contable_Inicial);
    setWindowTitle(QStringLiteral("VISOR ->") + G_Proyecto.ID + QStringLiteral(" (") + G_Proyecto.Descripcion +
                   QStringLiteral(") "));
    Posicion_Reseleccion = -1;
    Carga_Cuentas();
    Carga_Importaciones();
}

visor_versiones::VersionVisor NARO_FR_VISOR::versionSeleccionada() const
{
    return {Version_Proyecto, Version_Año.toInt(), Version_Numero.toInt()};
}

bool NARO_FR_VISOR::hayVersion() const
{
    return !Version_Nombre.isEmpty() && !Version_Año.isEmpty() && !Version_Numero.isEmpty();
}

void NARO_FR_VISOR::Carga_Importaciones()
{
    Proceso p(QStringLiteral("Carga_Importaciones"));
    const auto filas = trap([&] {
        return visor_versiones::lista(G_Conexion, G_Proyecto.ID.toInt(), G_Proyecto.Proyecto_Padre.toInt());
    });
    CBB_DATOS->clearRows();
    if (filas)
        for (const auto& f : *filas)
            CBB_DATOS->addRow(f.celdas);
    if (CBB_DATOS->rows() > 0)
        CBB_DATOS->setCurrentIndex(0);
    if (Posicion_Reseleccion >= 0) {
        if (CBB_DATOS->rows() > Posicion_Reseleccion)
            CBB_DATOS->selectByKey(CBB_DATOS->cell(Posicion_Reseleccion, 8));
        else if (CBB_DATOS->rows() > 0)
            CBB_DATOS->selectByKey(CBB_DATOS->cell(0, 8));
    } else if (filas && !filas->isEmpty()) {
        // no operative version: the first row stays selected
        const QString operativa = visor_versiones::claveOperativa(*filas);
        if (!operativa.isEmpty())
            CBB_DATOS->selectByKey(operativa);
    }
    CBB_DATOS_SelChange();
    Posicion_Reseleccion = 0;
}

void NARO_FR_VISOR::CBB_DATOS_SelChange()
{
    Proceso p(QStringLiteral("CBB_DATOS_SelChange"));
    Reloj reloj;
    Grid_->clearSubtotals();
    Grid_->clearRows();
    Cuenta_Seleccionada = QStringLiteral("-1");
    LB_ASTOS_SELECT->setText(QStringLiteral("0"));
    LB_APUNTES->setText(QStringLiteral("0"));
    LB_CUENTA->setText(QString());
    CK_SUBCTA_SIN_ALTA->setChecked(false);
    TB_SUBCTA_SIN_ALTA->hide();
    LB_SUBCTA_SIN_ALTA->hide();
    CB_ALTA_CTAS->hide();
    if (CBB_DATOS->rows() == 0 || CBB_DATOS->currentIndex() < 0) {
        // nothing to select: the version indicators say so instead of showing the last version's
        Version_Nombre.clear();
        Version_Año.clear();
        Version_Numero.clear();
        LB_AÑO->clear();
        LB_VERSION->clear();
        LB_REVISADO->hide();
        LB_Copia->hide();
        IMG_BLOQUEO->hide();
        return;
    }
    Version_Nombre = CBB_DATOS->columnValue(0);
    Version_Fecha = CBB_DATOS->columnValue(2);
    const QDate fecha = QDate::fromString(Version_Fecha, QStringLiteral("dd/MM/yyyy"));
    Version_Año = fecha.isValid() ? QString::number(fecha.year()) : QString();
    LB_AÑO->setText(Version_Año);
    Version_Numero = CBB_DATOS->columnValue(1);
    LB_VERSION->setText(Version_Numero);
    if (!CBB_DATOS->columnValue(9).isEmpty())
        Version_Proyecto = CBB_DATOS->columnValue(9).toInt();
    Version_Revisado = CBB_DATOS->columnValue(7);
    if (Version_Revisado.isEmpty()) {
        LB_REVISADO->hide();
    } else {
        LB_REVISADO->setText(Version_Revisado);
        visorColorFondo(LB_REVISADO, Version_Revisado == QLatin1String("SI")   ? QColor(192, 255, 192)
                                     : Version_Revisado == QLatin1String("ER") ? QColor(255, 0, 0)
                                                                               : QColor(255, 157, 111));
        LB_REVISADO->show();
    }
    Busca_Version();
    Calcula_15_vs_67();
    Dame_Asientos_Descuadrados();
    Comprobar_Si_Es_Copia();
}

void NARO_FR_VISOR::Comprobar_Si_Es_Copia()
{
    Proceso p(QStringLiteral("Comprobar_Si_Es_Copia"));
    const auto copia = trap([&] { return visor_versiones::esCopia(G_Conexion, versionSeleccionada()); });
    const bool es = copia && *copia;
    IMG_BLOQUEO->setVisible(es);
    LB_Copia->setVisible(es);
}

void NARO_FR_VISOR::Bloquear_Botones(int modo)
{
    if (LB_VERSION->text().isEmpty() || LB_AÑO->text().isEmpty())
        return;
    if (modo == 1)
        for (QPushButton* b : {CB_ASIENTOS, CB_ASIENTOS_ESPECIALES, CB_ALTA_CTAS})
            b->setEnabled(false);
}

void NARO_FR_VISOR::Busca_Version()
{
    if (LB_VERSION->text().isEmpty() || LB_AÑO->text().isEmpty())
        return;
    Proceso p(QStringLiteral("Busca_Version"));
    Reloj reloj;
    const auto v = versionSeleccionada();
    if (const auto total = trap([&] { return visor_versiones::totalAsientos(G_Conexion, v); }))
        LB_TOTAL_ASTOS->setText(QLocale(QLocale::Spanish).toString(*total));
    if (CK_MARCAR_SIN_ASTOS->isChecked())
        Dame_Total_Asientos_Por_Cuenta(true);
    const auto especiales = trap([&] { return visor_versiones::asientosEspeciales(G_Conexion, v); });
    if (!especiales)
        return;
    LB_Apertura->setText(especiales->apertura);
    LB_REGULARIZACION->setText(especiales->regularizacion);
    LB_CIERRE->setText(especiales->cierre);
    if (especiales->regularizacion.isEmpty())
        CK_ASTO_REG->setChecked(false);
    CK_ASTO_REG->setVisible(!especiales->regularizacion.isEmpty());
}

qint32 NARO_FR_VISOR::Dame_Asientos_Descuadrados()
{
    if (!hayVersion()) {
        MsgBox(QStringLiteral("Seleccione la procedencia de datos"), Boton::Aceptar, Icono::Informacion);
        return 0;
    }
    Proceso p(QStringLiteral("Dame_Asientos_Descuadrados"));
    Reloj reloj;
    visorColorTexto(LB_DESC, kVisorGrisOscuro);
    visorColorTexto(LB_DESCUADRADOS, kVisorGrisOscuro);
    LB_DESCUADRADOS->setText(QStringLiteral("0"));
    const auto d = trap([&] { return visor_versiones::descuadrados(G_Conexion, versionSeleccionada()); });
    if (!d)
        return 0;
    LB_DESCUADRADOS->setText(QString::number(d->numero));
    LB_DESCUADRADOS->setToolTip(d->lista);
    if (d->numero != 0) {
        visorColorTexto(LB_DESC, kVisorRojo);
        visorColorTexto(LB_DESCUADRADOS, kVisorRojo);
    }
    return d->numero;
}

void NARO_FR_VISOR::Pon_Asientos_Especiales(const QString& apertura, const QString& regularizacion, const QString& cierre)
{
    LB_Apertura->setText(apertura);
    LB_REGULARIZACION->setText(regularizacion);
    LB_CIERRE->setText(cierre);
}

void NARO_FR_VISOR::Calcula_15_vs_67()
{
    Reloj reloj;
    if (!hayVersion()) {
        MsgBox(QStringLiteral("Seleccione la procedencia de datos"), Boton::Aceptar, Icono::Informacion);
        Cargando = false;
        return;
    }
    Proceso p(QStringLiteral("Calcula_15_vs_67"));
    for (QLineEdit* c : {LB_TOTAL_1_5_SUM, LB_TOTAL_6_7_SUM, LB_TOTAL_8_9_SUM, LB_TOTAL_1_5_REG, LB_TOTAL_6_7_REG,
                         LB_TOTAL_8_9_REG})
        c->setText(QStringLiteral("0"));
    Total_1_5_SUM = Total_8_9_SUM = Total_1_5_REG = Total_8_9_REG = 0;
    LB_BENEFICIO_SUM->clear();
    LB_BENEFICIO_REG->clear();
    visorColorFondo(CB_SUM_REG, Qt::white);
    const auto t = trap([&] {
        return visor_totales::calcula(G_Conexion, versionSeleccionada(), LB_REGULARIZACION->text().trimmed());
    });
    if (!t)
        return;
    Total_1_5_SUM = t->acumulado.grupos15;
    Total_8_9_SUM = t->acumulado.grupos89;
    Total_1_5_REG = t->regularizacion.grupos15;
    Total_8_9_REG = t->regularizacion.grupos89;
    LB_TOTAL_1_5_SUM->setText(visor_totales::formato(t->acumulado.grupos15));
    LB_TOTAL_6_7_SUM->setText(visor_totales::formato(t->acumulado.grupos67));
    LB_TOTAL_8_9_SUM->setText(visor_totales::formato(t->acumulado.grupos89));
    visorColorTexto(LB_TOTAL_1_5_SUM, t->acumulado.grupos15 < 0 ? kVisorRojo : kVisorAzul);
    visorColorTexto(LB_TOTAL_6_7_SUM, t->acumulado.grupos67 > 0 ? kVisorRojo : kVisorAzul);
    LB_BENEFICIO_SUM->setText(visor_totales::resultadoAcumulado(t->acumulado.grupos67));
    visorColorTexto(LB_BENEFICIO_SUM, t->acumulado.grupos67 > 0 ? kVisorRojo : kVisorVerdeAzulado);
    if (t->conRegularizacion) {
        LB_TOTAL_1_5_REG->setText(visor_totales::formato(t->regularizacion.grupos15));
        LB_TOTAL_6_7_REG->setText(visor_totales::formato(t->regularizacion.grupos67));
        LB_TOTAL_8_9_REG->setText(visor_totales::formato(t->regularizacion.grupos89));
        visorColorTexto(LB_TOTAL_1_5_REG, t->regularizacion.grupos15 >= 0 ? kVisorRojo : kVisorAzul);
        visorColorTexto(LB_TOTAL_6_7_REG, t->regularizacion.grupos67 <= 0 ? kVisorRojo : kVisorAzul);
        LB_BENEFICIO_REG->setText(visor_totales::resultadoRegularizacion(t->regularizacion.grupos67));
        visorColorTexto(LB_BENEFICIO_REG, t->regularizacion.grupos67 < 0 ? kVisorRojo : kVisorVerdeAzulado);
    }
    visorColorFondo(CB_SUM_REG, visor_totales::cuadra(*t) ? QColor(0, 255, 0) : kVisorRojo);
}

void NARO_FR_VISOR::CB_89_Click()
{
    const bool pulsado = CB_89->isChecked();
    LB_TOTAL_1_5_SUM->setText(visor_totales::formatoSuma(pulsado ? Total_1_5_SUM + Total_8_9_SUM : Total_1_5_SUM));
    LB_TOTAL_1_5_REG->setText(visor_totales::formatoSuma(pulsado ? Total_1_5_REG + Total_8_9_REG : Total_1_5_REG));
    LB_TOTAL_8_9_SUM->setText(visor_totales::formatoSuma(pulsado ? 0 : Total_8_9_SUM));
    LB_TOTAL_8_9_REG->setText(visor_totales::formatoSuma(pulsado ? 0 : Total_8_9_REG));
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
    connect(CBB_NIVEL_SUBTOTALES, qOverload<int>(&QComboBox::activated), this, [this](int) { CBB_NIVEL_SUBTOTALES_Click(); });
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
