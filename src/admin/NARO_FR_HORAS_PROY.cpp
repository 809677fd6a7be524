#include "admin/NARO_FR_HORAS_PROY.h"
#include "admin/horas_proyecto.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/mensajes.h"
#include "core/proyecto.h"
#include "platform/widgets/grid.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

NARO_FR_HORAS_PROY::NARO_FR_HORAS_PROY(QWidget* parent)
    : Ventana(parent)
{
    setObjectName("NARO_FR_HORAS_PROY");
    setWindowTitle(QStringLiteral("Horas por proyecto"));
    setAttribute(Qt::WA_DeleteOnClose);
    Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    cal = new QDateEdit(horas_proyecto::inicioDelAno(
                            QDate::fromString(G_Proyecto.Fecha_Cierre.left(10), QStringLiteral("dd/MM/yyyy")),
                            QDate::currentDate()),
                        Frame1);
    cal->setObjectName("cal");
    cal->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cal->setEnabled(false);
    Label1 = new QLabel(Frame1);
    Label1->setObjectName("Label1");
    LB_Aviso = new QLabel(QStringLiteral("Hoja de trabajo: las horas y los proyectos de esta ventana no se guardan; "
                                         "se pierden al cerrarla."),
                          Frame1);
    LB_Aviso->setObjectName("LB_Aviso");
    LB_Aviso->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
    auto* h = new QHBoxLayout(Frame1);
    h->addWidget(new QLabel(QStringLiteral("Desde:"), Frame1));
    h->addWidget(cal);
    h->addWidget(new QLabel(QStringLiteral("Hasta:"), Frame1));
    h->addWidget(Label1);
    h->addSpacing(20);
    h->addWidget(LB_Aviso, 1);

    GRD_HORAS = new Grid(this);
    GRD_HORAS->setObjectName("GRD_HORAS");
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addWidget(GRD_HORAS, 1);
    resize(1100, 600);

    connect(GRD_HORAS, &Grid::beforeEdit, this, [this](int fila, int columna, bool&) {
        GRD_HORAS->setColumnComboList(
            columna, fila % 2 == 1 ? horas_proyecto::listaHoras() : horas_proyecto::listaProyectos(proyectos_));
    });
    connect(GRD_HORAS, &Grid::afterRowColChange, this, [this](int filaAnterior, int columnaAnterior, int, int) {
        Comprueba_Celda(filaAnterior, columnaAnterior);
    });
    Form_Load();
}

void NARO_FR_HORAS_PROY::Form_Load()
{
    Proceso p(QStringLiteral("Form_Load"));
    QStringList usuarios;
    trap([&] {
        proyectos_ = horas_proyecto::proyectos(G_Conexion);
        usuarios = horas_proyecto::usuarios(G_Conexion);
    });
    const QDate inicio = cal->date();
    Label1->setText(inicio.addYears(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    const QVector<QDate> dias = horas_proyecto::dias(inicio);
    QStringList cabecera{QString()};
    for (const QDate& d : dias)
        cabecera << d.toString(QStringLiteral("dd/MM/yyyy"));
    while (cabecera.size() < 367)
        cabecera << QString();
    QVector<QVector<QVariant>> filas;
    for (const QString& u : usuarios) {
        QVector<QVariant> fila(367, QString());
        fila[0] = u;
        filas << fila << fila;
    }
    GRD_HORAS->setFixedRows(1);
    GRD_HORAS->load(filas, cabecera);
    GRD_HORAS->setFixedCols(1);
    GRD_HORAS->setColumnWidthTwips(0, 2000);
    for (int c = 1; c < GRD_HORAS->cols(); ++c) {
        GRD_HORAS->setColumnWidthTwips(c, 1400);
        GRD_HORAS->setColumnAlignment(c, Qt::AlignCenter);
    }
    GRD_HORAS->setColumnMerge(0, true);
    GRD_HORAS->setMergeCells(true);
    GRD_HORAS->setEditable(true);
    GRD_HORAS->setStyleSheet(QStringLiteral("QTableView { background-color: rgb(192, 192, 255); }"));
}

void NARO_FR_HORAS_PROY::Comprueba_Celda(int fila, int columna)
{
    if (fila < GRD_HORAS->fixedRows() || fila >= GRD_HORAS->rows() || columna < 1 || columna >= GRD_HORAS->cols())
        return;
    const QString texto = GRD_HORAS->text(fila, columna);
    const bool valida =
        fila % 2 == 1 ? horas_proyecto::horasValidas(texto) : horas_proyecto::proyectoValido(texto, proyectos_);
    if (valida)
        return;
    MsgBox(QStringLiteral("Valor erroneo"));
    GRD_HORAS->setText(fila, columna, QString());
}

void NARO_FR_HORAS_PROY::marcaTecleado()
{
    for (int f = GRD_HORAS->fixedRows(); f < GRD_HORAS->rows(); ++f)
        for (int c = 1; c < GRD_HORAS->cols(); ++c)
            if (!GRD_HORAS->text(f, c).trimmed().isEmpty()) {
                VPF_SEMAFORO = QStringLiteral("$GRD_HORAS$#");
                return;
            }
    VPF_SEMAFORO.clear();
}

bool NARO_FR_HORAS_PROY::Cerrar_Ventana_Pregunta()
{
    marcaTecleado();
    return Ventana::Cerrar_Ventana_Pregunta();
}

void NARO_FR_HORAS_PROY::closeEvent(QCloseEvent* evento)
{
    marcaTecleado();
    Ventana::closeEvent(evento);
}
