#include "balances/ui/generador_oficial.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "core/proyecto.h"
#include "core/reloj.h"
#include "core/ui/versiones_importadas.h"
#include "platform/widgets/check_delegate.h"
#include "platform/widgets/grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class ProgresoGenerador : public Progreso {
public:
    explicit ProgresoGenerador(QProgressBar* barra)
        : barra_(barra)
    {
    }
    void inicio(const QString&, qint64 total) override
    {
        barra_->setRange(0, int(std::max<qint64>(total, 1)));
        barra_->setValue(0);
    }
    bool paso(qint64 hechos) override
    {
        barra_->setValue(int(hechos));
        return true;
    }
    // Finished, the bar stays full: the file is written.
    void fin() override { barra_->setValue(barra_->maximum()); }

private:
    QProgressBar* barra_;
};

}  // namespace

GeneradorOficial::GeneradorOficial(QWidget* parent)
    : Ventana(parent)
{
    setWindowTitle(QStringLiteral("Generador de balances oficiales"));
    FR_PRINCIPAL = new QFrame(this);
    FR_PRINCIPAL->setObjectName(QStringLiteral("FR_PRINCIPAL"));
    FR_PRINCIPAL->setFrameShape(QFrame::StyledPanel);
    Label3 = new QLabel(QStringLiteral("GENERADOR DE BALANCES OFICIALES"), FR_PRINCIPAL);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont negrita = Label3->font();
    negrita.setBold(true);
    Label3->setFont(negrita);
    Label1 = new QLabel(QStringLiteral("1990"), FR_PRINCIPAL);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(negrita);
    Label2 = new QLabel(QStringLiteral("2007"), FR_PRINCIPAL);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(negrita);
    GRD_Ver = new Grid(FR_PRINCIPAL);
    GRD_Ver->setObjectName(QStringLiteral("GRD_Ver"));
    PB1 = new QProgressBar(FR_PRINCIPAL);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->setValue(0);
    CB_Generar = new QPushButton(QStringLiteral("Generar"), FR_PRINCIPAL);
    CB_Generar->setObjectName(QStringLiteral("CB_Generar"));
    CB_Salir = new QPushButton(QStringLiteral("Salir"), FR_PRINCIPAL);
    CB_Salir->setObjectName(QStringLiteral("CB_Salir"));

    opciones_ = new QGridLayout;
    opciones_->addWidget(Label1, 0, 0);
    opciones_->addWidget(Label2, 0, 1);
    auto* botones = new QHBoxLayout;
    botones->addWidget(PB1, 1);
    botones->addWidget(CB_Generar);
    botones->addWidget(CB_Salir);
    auto* panel = new QVBoxLayout(FR_PRINCIPAL);
    panel->addWidget(Label3, 0, Qt::AlignHCenter);
    panel->addLayout(opciones_);
    panel->addWidget(GRD_Ver, 1);
    panel->addLayout(botones);
    auto* v = new QVBoxLayout(this);
    v->addWidget(FR_PRINCIPAL);
    resize(900, 560);

    Carga_Grid_Plan_Versiones(G_Proyecto.ID.toInt(), GRD_Ver, QStringLiteral("DIARIO"), true, true);
    nombraVersiones();
    QFont letra = GRD_Ver->font();
    letra.setFamily(QStringLiteral("Verdana"));
    GRD_Ver->setFont(letra);
    // The tick is the only thing the user changes in the list: pressing the left button (once for a
    // double click, whose second press comes as the double click itself) or the space bar on the "Sel."
    // cell turns it on or off; no editor opens.
    GRD_Ver->setEditable(false);
    GRD_Ver->setItemDelegateForColumn(0, new CheckDelegate(GRD_Ver));
    connect(GRD_Ver, &QAbstractItemView::pressed, this, [this](const QModelIndex& i) {
        if (i.column() == 0 && QGuiApplication::mouseButtons() == Qt::LeftButton)
            cambiaSeleccion(GRD_Ver->apiRow(i));
    });
    connect(GRD_Ver, &Grid::keyPress, this, [this](int& ch) {
        if (ch == ' ' && GRD_Ver->col() == 0) {
            cambiaSeleccion(GRD_Ver->row());
            ch = 0;
        }
    });
    connect(CB_Generar, &QPushButton::clicked, this, [this] { CB_Generar_Click(); });
    connect(CB_Salir, &QPushButton::clicked, this, [this] { Cerrar_Ventana(); });
    int bandas = 0;
    Pinta_Fondo(bandas);
}

void GeneradorOficial::nombraVersiones()
{
    columnaProyecto_ = GRD_Ver->cols();
    GRD_Ver->setCols(columnaProyecto_ + 2);
    GRD_Ver->setColHidden(columnaProyecto(), true);
    GRD_Ver->setColHidden(columnaPlan(), true);
    QHash<int, QString> codigos;
    QHash<QString, QString> planes;
    for (int r = GRD_Ver->fixedRows(); r < GRD_Ver->rows(); ++r) {
        const int proyecto = GRD_Ver->value(r, 1).toInt();
        const QString plan = GRD_Ver->text(r, 2);
        GRD_Ver->setValue(r, columnaProyecto(), proyecto);
        GRD_Ver->setValue(r, columnaPlan(), plan);
        if (!codigos.contains(proyecto))
            codigos.insert(proyecto, trap([&] { return Codigo_Proyecto(G_Conexion, proyecto); })
                                         .value_or(QString::number(proyecto)));
        // A chart is named among its own project's charts.
        const QString clavePlan = QString::number(proyecto) + u'|' + plan;
        if (!planes.contains(clavePlan))
            planes.insert(clavePlan,
                          trap([&] { return Nombre_Plan(G_Conexion, proyecto, plan); }).value_or(plan));
        GRD_Ver->setText(r, 1, codigos.value(proyecto));
        GRD_Ver->setText(r, 2, planes.value(clavePlan));
    }
    GRD_Ver->autoSize(0, columnaProyecto_ - 1);
}

QCheckBox* GeneradorOficial::casilla(const char* nombre, const QString& texto, int fila, int columna)
{
    auto* c = new QCheckBox(texto, FR_PRINCIPAL);
    c->setObjectName(QString::fromLatin1(nombre));
    opciones_->addWidget(c, fila, columna);
    return c;
}

void GeneradorOficial::cambiaSeleccion(int fila)
{
    if (fila < GRD_Ver->fixedRows() || fila >= GRD_Ver->rows())
        return;
    const int v = GRD_Ver->value(fila, 0).toInt();
    GRD_Ver->setValue(fila, 0, v == -1 || v == 1 ? 0 : -1);
}

void GeneradorOficial::Cerrar_Ventana()
{
    Descargar();
}

void GeneradorOficial::CB_Generar_Click()
{
    Proceso p(QStringLiteral("CB_Generar_Click"));
    QList<int> marcadas;
    for (int r = 1; r < GRD_Ver->rows(); ++r) {
        const int sel = GRD_Ver->value(r, 0).toInt();
        if (sel == -1 || sel == 1)
            marcadas << r;
    }
    if (marcadas.size() > 1) {
        MsgBox(QStringLiteral("Solo se permite seleccionar una versión."));
        return;
    }
    // Generating nothing in silence leaves the user guessing: say what is missing.
    if (marcadas.isEmpty()) {
        MsgBox(QStringLiteral("Seleccione en la lista la versión de la que se genera el balance."));
        return;
    }
    if (const QString falta = claseSinElegir(); !falta.isEmpty()) {
        MsgBox(falta);
        return;
    }
    const int r = marcadas.first();
    const balances_oficiales::VersionElegida v{GRD_Ver->value(r, columnaProyecto()).toInt(),
                                               GRD_Ver->text(r, columnaPlan()),
                                               GRD_Ver->text(r, 3),          GRD_Ver->value(r, 4).toInt(),
                                               GRD_Ver->text(r, 7),          GRD_Ver->value(r, 9).toInt()};
    generarElegida(v);
}

bool GeneradorOficial::genera(const balances_oficiales::VersionElegida& v, balances_oficiales::Tipo tipo,
                              const QString& aviso)
{
    Proceso p(QStringLiteral("Generar_Balance"));
    ProgresoGenerador progreso(PB1);
    const auto r = trap([&] {
        Reloj reloj;
        return balances_oficiales::generar(G_Conexion, v, tipo, G_Path_Local, QDate::currentDate(), progreso);
    });
    if (!r)
        return false;
    if (r->sinCliente)
        MsgBox(QStringLiteral("No existe información sobre el cliente activo."));
    else if (r->detalles == 0)
        // A file with the header alone is no balance: the message does not announce one without saying so.
        MsgBox(aviso + QDir::toNativeSeparators(r->ruta) +
               QStringLiteral("\n\nLa versión elegida no tiene saldos que llevar al fichero: solo contiene la "
                              "cabecera."));
    else
        MsgBox(aviso + QDir::toNativeSeparators(r->ruta));
    return true;
}
