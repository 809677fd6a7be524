#include "schedules/NARO_FR_BALANCES_PARAMETROS.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/ui/combos.h"
#include "core/ui/versiones_importadas.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/multi_column_combo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Columns of the versions grid that a source takes.
constexpr int kVerAgno = 0;
constexpr int kVerVersion = 1;
constexpr int kVerDescripcion = 2;
constexpr int kVerProyecto = 3;

// Widths of the five columns of a source grid, in twips; the year column takes four digits.
constexpr int kAnchosFuente[5] = {600, 3500, 700, 500, 1200};

QPushButton* botonParametros(QWidget* padre, const QString& nombre, const QString& texto, const QString& ayuda = {})
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setToolTip(ayuda.isEmpty() ? texto : ayuda);
    return b;
}

QLabel* etiquetaParametros(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    return l;
}

void Inicializa_Grid_Fuente(Grid* g)
{
    g->clearRows();
    g->setFixedRows(0);
    g->setFixedCols(0);
    g->setCols(5);
    g->setRows(1);
    QFont letra(QStringLiteral("Verdana"));
    letra.setPointSize(8);
    g->setFont(letra);
    const int anchos[5] = {kAnchosFuente[0], kAnchosFuente[1], kAnchosFuente[2], kAnchosFuente[3], kAnchosFuente[4]};
    for (int c = 0; c < 5; ++c) {
        g->setColumnWidthTwips(c, anchos[c]);
        g->setText(0, c, {});
    }
}

QString textoVersion(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.isNull() ? QString() : v.toString();
}

// A source keeps the project's number, which the save stores; the users read the project's code.
void muestraCodigoProyecto(Grid* g)
{
    const QString id = g->text(0, 0).trimmed();
    if (id.isEmpty())
        return;
    const auto codigo = trap([&] { return Codigo_Proyecto(G_Conexion, id.toInt()); });
    g->setColumnShownAs(0, {{g->text(0, 0), codigo.value_or(id)}});
}

}  // namespace

NARO_FR_BALANCES_PARAMETROS::NARO_FR_BALANCES_PARAMETROS(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_BALANCES_PARAMETROS"));
    setWindowTitle(QStringLiteral("Generador de balances y sumarias"));
    FR_PRINCIPAL = new QFrame(this);
    FR_PRINCIPAL->setObjectName(QStringLiteral("FR_PRINCIPAL"));
    Label3 =
        etiquetaParametros(FR_PRINCIPAL, "Label3", QStringLiteral("PARAMETROS DE GENERACION DE BALANCES Y SUMARIAS"));
    Label3->setStyleSheet(QStringLiteral("font-weight: bold"));
    Label1 = etiquetaParametros(FR_PRINCIPAL, "Label1", QStringLiteral("Seleccione fuentes de datos:"));
    CB_IMPRIMIR = botonParametros(FR_PRINCIPAL, QStringLiteral("CB_IMPRIMIR"), QStringLiteral("Imprimir"),
                                  QStringLiteral("Imprime la lista de versiones de datos"));
    CB_Ayuda = botonParametros(FR_PRINCIPAL, QStringLiteral("CB_Ayuda"), QStringLiteral("Ayuda"));
    GRD_Ver = new Grid(FR_PRINCIPAL);
    GRD_Ver->setObjectName(QStringLiteral("GRD_Ver"));
    GRD_Ver->setRowSelection(true);
    GRD_Ver->setMinimumHeight(200);

    const auto grid = [this](const char* nombre) {
        auto* g = new Grid(FR_PRINCIPAL);
        g->setObjectName(QString::fromLatin1(nombre));
        g->setFixedHeight(28);
        Inicializa_Grid_Fuente(g);
        return g;
    };
    GRD_Actual_Finales = grid("GRD_Actual_Finales");
    GRD_Actual_Preliminares = grid("GRD_Actual_Preliminares");
    GRD_Anterior_Finales = grid("GRD_Anterior_Finales");
    GRD_Anterior_Preliminares = grid("GRD_Anterior_Preliminares");
    for (int i = 0; i < 4; ++i) {
        CB_Abajo[i] = botonParametros(FR_PRINCIPAL, QStringLiteral("CB_Abajo%1").arg(i + 1), QStringLiteral("↓"),
                                      QStringLiteral("Toma la versión seleccionada"));
        CB_Arriba[i] = botonParametros(FR_PRINCIPAL, QStringLiteral("CB_Arriba%1").arg(i + 1), QStringLiteral("↑"),
                                       QStringLiteral("Quita la fuente de datos"));
        for (QPushButton* b : {CB_Abajo[i], CB_Arriba[i]})
            b->setFixedWidth(32);
        connect(CB_Abajo[i], &QPushButton::clicked, this, [this, i] { Copia_Version_Fuente(i + 1); });
        connect(CB_Arriba[i], &QPushButton::clicked, this, [this, i] { Inicializa_Grid_Fuente(fuente(i + 1)); });
    }
    LB_Modelo = etiquetaParametros(FR_PRINCIPAL, "LB_Modelo", QStringLiteral("Modelo balance a generar:"));
    CBB_BALANCE = new MultiColumnCombo(FR_PRINCIPAL);
    CBB_BALANCE->setObjectName(QStringLiteral("CBB_BALANCE"));
    CBB_BALANCE->setMinimumWidth(200);
    CB_Generar_BS = botonParametros(FR_PRINCIPAL, QStringLiteral("CB_Generar_BS"),
                                    QStringLiteral("&Generar sumarias y Balances de trabajo"));
    CB_SALIR = botonParametros(FR_PRINCIPAL, QStringLiteral("CB_SALIR"), QStringLiteral("Salir"),
                               QStringLiteral("Salir de la pantalla actual"));

    auto* v = new QVBoxLayout(FR_PRINCIPAL);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(Label3);
    arriba->addStretch();
    arriba->addWidget(CB_IMPRIMIR);
    arriba->addWidget(CB_Ayuda);
    v->addLayout(arriba);
    v->addWidget(Label1);
    v->addWidget(GRD_Ver, 1);
    const auto panel = [&](const char* nombre, const char* nombreTitulo, const QString& titulo,
                           std::array<std::tuple<const char*, Grid*, int>, 2> filas) {
        auto* p = new QFrame(FR_PRINCIPAL);
        p->setObjectName(QString::fromLatin1(nombre));
        p->setFrameShape(QFrame::StyledPanel);
        auto* g = new QGridLayout(p);
        g->addWidget(etiquetaParametros(p, nombreTitulo, titulo), 0, 0);
        auto* cabecera = new QHBoxLayout;
        cabecera->setSpacing(0);
        const QString titulos[5] = {QStringLiteral("Proy."), QStringLiteral("Plan"), QStringLiteral("Año"),
                                    QStringLiteral("Ver."), QStringLiteral("Fecha cierre")};
        for (int c = 0; c < 5; ++c) {
            auto* t = new QLabel(titulos[c], p);
            t->setFixedWidth(kAnchosFuente[c] / 15);
            cabecera->addWidget(t);
        }
        cabecera->addStretch();
        g->addLayout(cabecera, 0, 1);
        int r = 1;
        for (const auto& [etiqueta, rejilla, n] : filas) {
            g->addWidget(etiquetaParametros(p, etiqueta, QStringLiteral("Saldos finales:")), r, 0);
            g->addWidget(rejilla, r, 1);
            g->addWidget(CB_Abajo[n], r, 2);
            g->addWidget(CB_Arriba[n], r, 3);
            ++r;
        }
        g->setColumnStretch(1, 1);
        v->addWidget(p);
        return g;
    };
    auto* g1 = panel("SSPanel1", "Label2", QStringLiteral("Año actual:"),
                     {std::tuple{"Label5", GRD_Actual_Finales, 0}, std::tuple{"Label6", GRD_Actual_Preliminares, 1}});
    auto* g2 =
        panel("SSPanel2", "Label4", QStringLiteral("Año anterior:"),
              {std::tuple{"Label7", GRD_Anterior_Finales, 2}, std::tuple{"Label8", GRD_Anterior_Preliminares, 3}});
    for (QGridLayout* g : {g1, g2})
        qobject_cast<QLabel*>(g->itemAtPosition(2, 0)->widget())->setText(QStringLiteral("Saldos preliminares:"));
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(LB_Modelo);
    abajo->addWidget(CBB_BALANCE);
    abajo->addStretch();
    abajo->addWidget(CB_Generar_BS);
    abajo->addWidget(CB_SALIR);
    v->addLayout(abajo);
    auto* fuera = new QVBoxLayout(this);
    fuera->addWidget(FR_PRINCIPAL);
    resize(1000, 660);

    connect(CB_SALIR, &QPushButton::clicked, this, [this] { Cerrar_Ventana_Pregunta(); });
    connect(CB_Generar_BS, &QPushButton::clicked, this, [this] { CB_Generar_Click(); });
    connect(CB_IMPRIMIR, &QPushButton::clicked, this, [this] { CB_IMPRIMIR_Click(); });
    connect(CB_Ayuda, &QPushButton::clicked, this, [this] {
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(this, &f1);
    });
    cargar();
}

Grid* NARO_FR_BALANCES_PARAMETROS::fuente(int n) const
{
    Grid* const g[4] = {GRD_Actual_Finales, GRD_Actual_Preliminares, GRD_Anterior_Finales, GRD_Anterior_Preliminares};
    return g[n - 1];
}

void NARO_FR_BALANCES_PARAMETROS::cargar()
{
    Carga_Grid_Plan_Versiones(G_Proyecto.ID.toInt(), GRD_Ver, QStringLiteral("DIARIO"), true, false);
    if (GRD_Ver->rows() > 1)
        GRD_Ver->setCurrentCell(1, 0);
    Carga_Fuentes_Origen();
    Carga_Modelos_Balance();
    guardadas_ = fuentesElegidas();
    modeloGuardado_ = CBB_BALANCE->currentIndex() < 0 ? QString() : CBB_BALANCE->columnValue(2);
}

bool NARO_FR_BALANCES_PARAMETROS::eleccionSinGuardar() const
{
    const QString modelo = CBB_BALANCE->currentIndex() < 0 ? QString() : CBB_BALANCE->columnValue(2);
    return fuentesElegidas() != guardadas_ || modelo != modeloGuardado_;
}

// The sources are chosen in grids, which mark nothing: the close question looks at the choice itself.
void NARO_FR_BALANCES_PARAMETROS::ponMarca()
{
    VPF_SEMAFORO = eleccionSinGuardar() ? QStringLiteral("$FUENTES$#") : QString();
}

bool NARO_FR_BALANCES_PARAMETROS::Cerrar_Ventana_Pregunta()
{
    ponMarca();
    return Ventana::Cerrar_Ventana_Pregunta();
}

void NARO_FR_BALANCES_PARAMETROS::closeEvent(QCloseEvent* evento)
{
    ponMarca();
    Ventana::closeEvent(evento);
}

void NARO_FR_BALANCES_PARAMETROS::Carga_Fuentes_Origen()
{
    Proceso p(QStringLiteral("Carga_Fuentes_Origen"));
    for (int n = 1; n <= 4; ++n)
        Inicializa_Grid_Fuente(fuente(n));
    const auto activa = trap([] { return fuentes_datos::leeActiva(G_Conexion, G_Proyecto.ID.toInt()); });
    if (!activa || !*activa)
        return;
    for (int n = 1; n <= 4; ++n) {
        const fuentes_datos::Fuente& f = (**activa).fuentes[n - 1];
        const QString celdas[5] = {f.proyecto, f.descripcion, f.agno, f.version, f.fechaCierre};
        for (int c = 0; c < 5; ++c)
            fuente(n)->setText(0, c, celdas[c]);
        muestraCodigoProyecto(fuente(n));
    }
}

void NARO_FR_BALANCES_PARAMETROS::Carga_Modelos_Balance()
{
    Proceso p(QStringLiteral("Carga_Modelos_Balance"));
    trap([this] {
        Recordset rs =
            G_Conexion.consulta(QStringLiteral("SELECT ACTIVO, ID_PROYECTO, CODIGO, "
                                               "COALESCE(NULLIF(TRIM(DESCRIPCION), ''), CODIGO) AS DESCRIPCION "
                                               "FROM PRO_CON_BALANCES_CAB "
                                               "WHERE ID_PROYECTO = ? AND COD_PLAN = ? AND TIPO = ? "
                                               "ORDER BY CODIGO"),
                                {G_Proyecto.ID.toInt(), G_Proyecto.Plan_Contable_Inicial, fuentes_datos::kTipoBTS});
        Carga_Combo(CBB_BALANCE, rs);
    });
    CBB_BALANCE->setColumnHidden(0, true);
    CBB_BALANCE->setColumnHidden(1, true);
    // The model goes by its code and is shown by its description: the code is the plan's own key.
    CBB_BALANCE->setColumnHidden(2, true);
    CBB_BALANCE->setBoundColumn(2);
    CBB_BALANCE->setDisplayColumn(3);
    CBB_BALANCE->setCurrentIndex(-1);
    for (int r = 0; r < CBB_BALANCE->rows(); ++r) {
        if (CBB_BALANCE->cell(r, 0) == QLatin1String("1")) {
            CBB_BALANCE->setCurrentIndex(r);
            break;
        }
    }
}

// Copies the highlighted version into source n; the current-year final source takes only the open
// project's own versions.
void NARO_FR_BALANCES_PARAMETROS::Copia_Version_Fuente(int n)
{
    if (GRD_Ver->rows() <= 1 || GRD_Ver->row() < 1)
        return;
    Grid* g = fuente(n);
    Inicializa_Grid_Fuente(g);
    const int r = GRD_Ver->row();
    if (n == 1 && GRD_Ver->text(r, kVerProyecto).trimmed() != G_Proyecto.ID.trimmed()) {
        MsgBox(QStringLiteral("Esta versión de datos debe ser del proyecto actual."));
        return;
    }
    g->setText(0, 0, GRD_Ver->text(r, kVerProyecto));
    g->setText(0, 1, GRD_Ver->text(r, kVerDescripcion));
    g->setText(0, 2, GRD_Ver->text(r, kVerAgno));
    g->setText(0, 3, GRD_Ver->text(r, kVerVersion));
    g->setText(0, 4, textoVersion(GRD_Ver->value(r, GRD_Ver->cols() - 2)));
    muestraCodigoProyecto(g);
}

fuentes_datos::Fuentes NARO_FR_BALANCES_PARAMETROS::fuentesElegidas() const
{
    fuentes_datos::Fuentes f;
    for (int n = 1; n <= 4; ++n) {
        const Grid* g = fuente(n);
        f[n - 1] = {g->text(0, 0).trimmed(), g->text(0, 1).trimmed(), g->text(0, 2).trimmed(), g->text(0, 3).trimmed(),
                    g->text(0, 4).trimmed()};
    }
    return f;
}

bool NARO_FR_BALANCES_PARAMETROS::Guarda_Parametros_BTS()
{
    Proceso p(QStringLiteral("Guarda_Parametros_BTS"));
    Reloj reloj;
    if (fuente(1)->text(0, 0).trimmed().isEmpty()) {
        if (MsgBox(QStringLiteral("Si no selecciona proyecto en saldo final del año actual, se eliminará la "
                                  "configuración. ¿Continuar?"),
                   Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si) {
            Generar = false;
            return true;
        }
        for (int n = 1; n <= 4; ++n)
            Inicializa_Grid_Fuente(fuente(n));
    }
    const QString modelo = CBB_BALANCE->columnValue(2);
    const fuentes_datos::Fuentes elegidas = fuentesElegidas();
    if (!trap([&] { fuentes_datos::guarda(G_Conexion, G_Proyecto.ID.toInt(), modelo, elegidas); }))
        return false;  // not stored: the choice stays unsaved
    guardadas_ = elegidas;
    modeloGuardado_ = modelo;
    return true;
}
