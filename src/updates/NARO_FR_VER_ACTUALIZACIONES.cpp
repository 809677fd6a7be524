#include "updates/NARO_FR_VER_ACTUALIZACIONES.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/reloj.h"
#include "platform/widgets/grid.h"
#include "updates/actualizaciones.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NARO_FR_VER_ACTUALIZACIONES::NARO_FR_VER_ACTUALIZACIONES(QWidget* parent)
    : Ventana(parent)
{
    setObjectName(QStringLiteral("NARO_FR_VER_ACTUALIZACIONES"));
    setWindowTitle(QStringLiteral("Actualizaciones realizadas"));
    setAttribute(Qt::WA_DeleteOnClose);
    GRD_ACTUALIZACIONES = new Grid(this);
    GRD_ACTUALIZACIONES->setObjectName(QStringLiteral("GRD_ACTUALIZACIONES"));
    struct Columna {
        const char* titulo;
        int ancho;
    };
    const Columna columnas[] = {{"Fecha", 2300},  {"Paquete", 4200},     {"Tipo", 700},    {"Versión BD", 1200},
                                {"Errores", 900}, {"Descripción", 4500}, {"Usuario", 1800}};
    GRD_ACTUALIZACIONES->setCols(7);
    for (int c = 0; c < 7; ++c) {
        GRD_ACTUALIZACIONES->setColumnCaption(c, QString::fromUtf8(columnas[c].titulo));
        GRD_ACTUALIZACIONES->setColumnWidthTwips(c, columnas[c].ancho);
    }
    GRD_ACTUALIZACIONES->setColumnAlignment(4, Qt::AlignRight);
    GRD_ACTUALIZACIONES->setRowSelection(true);
    LB_VACIO = new QLabel(QStringLiteral("No se ha aplicado ninguna actualización a esta base de datos."), this);
    LB_VACIO->setObjectName(QStringLiteral("LB_VACIO"));
    CB_ACTUALIZAR = new QPushButton(QStringLiteral("Actualizar"), this);
    CB_ACTUALIZAR->setObjectName(QStringLiteral("CB_ACTUALIZAR"));
    CB_ACTUALIZAR->setToolTip(QStringLiteral("Vuelve a leer el histórico"));
    CB_SALIR = new QPushButton(QStringLiteral("Salir"), this);
    CB_SALIR->setObjectName(QStringLiteral("CB_SALIR"));
    CB_SALIR->setToolTip(QStringLiteral("Salir de la pantalla actual"));
    auto* botones = new QHBoxLayout;
    botones->addWidget(CB_ACTUALIZAR);
    botones->addStretch();
    botones->addWidget(CB_SALIR);
    auto* v = new QVBoxLayout(this);
    v->addWidget(LB_VACIO);
    v->addWidget(GRD_ACTUALIZACIONES, 1);
    v->addLayout(botones);
    connect(CB_ACTUALIZAR, &QPushButton::clicked, this, &NARO_FR_VER_ACTUALIZACIONES::Carga_Grid);
    connect(CB_SALIR, &QPushButton::clicked, this, &QWidget::close);
    Carga_Grid();
}

void NARO_FR_VER_ACTUALIZACIONES::Carga_Grid()
{
    Proceso p(QStringLiteral("Carga_Grid"));
    Reloj espera;
    GRD_ACTUALIZACIONES->clearRows();
    const auto h = trap([] { return actualizaciones::historico(G_Conexion); });
    const QList<actualizaciones::Aplicacion> filas = h.value_or(QList<actualizaciones::Aplicacion>{});
    for (const auto& a : filas)
        GRD_ACTUALIZACIONES->addRow({a.fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), a.fichero, a.tipo,
                                     a.version, a.errores, a.descripcion, a.usuario});
    LB_VACIO->setVisible(h && filas.isEmpty());
}
