#include "core/ui/versiones_importadas.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/proyecto.h"
#include "platform/widgets/grid.h"

namespace {

const QStringList kCabecerasSeleccion = {QStringLiteral("Sel."),           QStringLiteral("Proyecto"),
                                         QStringLiteral("Plan contable"),  QStringLiteral("Año"),
                                         QStringLiteral("Versión"),        QStringLiteral("Nº regs."),
                                         QStringLiteral("Nº regs. rech."), QStringLiteral("Descripción"),
                                         QStringLiteral("Fecha cierre"),   QString()};
const QStringList kCabecerasSinSeleccion = {QStringLiteral("Año"),
                                            QStringLiteral("Versión"),
                                            QStringLiteral("Descripción"),
                                            QStringLiteral("Proyecto"),
                                            QStringLiteral("Plan contable"),
                                            QStringLiteral("Nº regs."),
                                            QStringLiteral("Nº regs. rech."),
                                            QStringLiteral("Fecha cierre"),
                                            QString()};

QVector<QVariant> linea(const VersionImportada& v, bool seleccion)
{
    const QVariant fecha = v.FECHA_CIERRE.isValid() ? QVariant(v.FECHA_CIERRE) : QVariant();
    if (seleccion)
        return {0,           v.ID_PROYECTO, v.PLAN_CONTABLE, v.AGNO, v.VERSION,
                v.REGISTROS, v.RECHAZADOS,  v.DESCRIPCION,   fecha,  v.PROYECTO_PADRE};
    return {v.AGNO,      v.VERSION,    v.DESCRIPCION, v.ID_PROYECTO,   v.PLAN_CONTABLE,
            v.REGISTROS, v.RECHAZADOS, fecha,         v.PROYECTO_PADRE};
}

}  // namespace

void Carga_Grid_Plan_Versiones(int idProyecto, Grid* grid, const QString& tipo, bool incluirPadres, bool seleccion)
{
    const QStringList& cabeceras = seleccion ? kCabecerasSeleccion : kCabecerasSinSeleccion;
    grid->setRedraw(false);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    grid->clearRows();
    QFont letra = grid->font();
    letra.setPointSize(10);
    grid->setFont(letra);
    grid->setEditable(seleccion);
    grid->setProperty("_versionesSeleccion", seleccion);
    if (!grid->property("_versionesConectado").toBool()) {
        grid->setProperty("_versionesConectado", true);
        // Only the ticks may be changed; the listed values come from the register.
        QObject::connect(grid, &Grid::beforeEdit, grid, [grid](int, int columna, bool& cancelar) {
            if (grid->property("_versionesSeleccion").toBool() && columna != 0)
                cancelar = true;
        });
    }
    grid->setCols(static_cast<int>(cabeceras.size()));
    for (int c = 0; c < cabeceras.size(); ++c) {
        grid->setColumnCaption(c, cabeceras[c]);
        grid->setColHidden(c, c == cabeceras.size() - 1);
        grid->setColumnComboList(c, {});
    }
    if (seleccion)
        grid->setColumnComboList(0, QStringLiteral("0\tNo|-1\tSí"));

    const int actual = G_Proyecto.ID.toInt();
    // The rows keep the project's number and the chart's key, which the callers read; the users read
    // the project's code and the chart's name.
    QHash<QString, QString> proyectos, planes;
    for (const VersionImportada& v : versiones::listar(idProyecto, tipo, incluirPadres, actual)) {
        grid->addRow(linea(v, seleccion));
        const QString id = QString::number(v.ID_PROYECTO);
        if (!proyectos.contains(id))
            proyectos.insert(id, trap([&] { return Codigo_Proyecto(G_Conexion, v.ID_PROYECTO); }).value_or(id));
        if (!planes.contains(v.PLAN_CONTABLE))
            planes.insert(v.PLAN_CONTABLE,
                          trap([&] { return Nombre_Plan(G_Conexion, v.ID_PROYECTO, v.PLAN_CONTABLE); })
                              .value_or(v.PLAN_CONTABLE));
    }
    grid->setColumnShownAs(seleccion ? 1 : 3, proyectos);
    grid->setColumnShownAs(seleccion ? 2 : 4, planes);
    grid->autoSize(0, grid->cols() - 1);
    grid->setRedraw(true);
}
