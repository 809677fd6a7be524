#include "startup/NARO_FR_ACT_MENU.h"

#include "core/conexion.h"

#include <QDateTime>

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

NARO_FR_ACT_MENU::NARO_FR_ACT_MENU(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("NARO_FR_ACT_MENU");
    setWindowTitle(QStringLiteral("Lanzador de actualizaciones"));
    setAttribute(Qt::WA_DeleteOnClose);
    LST_ACTUALIZACIONES = new QListWidget(this);
    LST_ACTUALIZACIONES->setObjectName("LST_ACTUALIZACIONES");
    CB_ACEPTAR = new QPushButton(QStringLiteral("Aceptar"), this);
    CB_ACEPTAR->setObjectName("CB_ACEPTAR");
    auto* v = new QVBoxLayout(this);
    v->addWidget(LST_ACTUALIZACIONES);
    v->addWidget(CB_ACEPTAR);
    Recordset rs = Consulta_Controlada(
        "SELECT FECHA, DESCRIPCION, OBLIGATORIO FROM APP_ACTUALIZA_MENUS ORDER BY FECHA DESC, ID DESC");
    for (; rs.estaAbierto() && !rs.Eof(); rs.MoveNext())
        LST_ACTUALIZACIONES->addItem(rs.Fields("FECHA").toDateTime().toString("dd/MM/yyyy hh:mm") + "  " +
                                     rs.Fields("DESCRIPCION").toString());
    if (LST_ACTUALIZACIONES->count() > 0)
        LST_ACTUALIZACIONES->setCurrentRow(0);
    connect(CB_ACEPTAR, &QPushButton::clicked, this, &QWidget::close);
}
