#include "core/versiones_importadas.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/proyecto.h"

#include <QSet>

namespace {

qint64 cuentaAsientos(int idProyecto, int agno, int version)
{
    auto rs = trap([&] {
        return G_Conexion.consulta(QStringLiteral("SELECT COUNT(*) AS REGISTROS FROM PRO_CON_DATOS_ASIENTOS "
                                                  "WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ?"),
                                   {idProyecto, agno, version});
    });
    if (!rs || rs->Eof())
        return 0;
    return rs->Fields(QStringLiteral("REGISTROS")).toLongLong();
}

}  // namespace

QList<VersionImportada> Carga_Grid_Plan_Versiones_Padre(int idProyecto, int& padre, const QString& tipo)
{
    Proceso p(QStringLiteral("Carga_Grid_Plan_Versiones_Padre"));
    QString sql = QStringLiteral(
        "SELECT A.ID_PROYECTO, B.PROYECTO_PADRE, B.PLAN_CONTABLE_INICIAL AS PLAN_CONTABLE, A.AGNO, A.VERSION, "
        "A.REGISTROS, A.RECHAZADOS, A.DESCRIPCION, A.FECHA_DATOS AS FECHA_CIERRE "
        "FROM PRO_IMPORT_EXPORT A JOIN USU_PROYECTOS B ON A.ID_PROYECTO = B.ID "
        "WHERE A.ES = 'E' AND A.ID_PROYECTO = ?");
    QVector<QVariant> parametros{idProyecto};
    if (tipo != kTipoImportacionTodos) {
        sql += QStringLiteral(" AND A.TIPO = ?");
        parametros << tipo;
    }
    sql += QStringLiteral(" ORDER BY A.AGNO, A.VERSION");
    auto leidas = trap([&] { return G_Conexion.consulta(sql, parametros); });
    QList<VersionImportada> out;
    if (!leidas)
        return out;
    Recordset& rs = *leidas;
    for (; !rs.Eof(); rs.MoveNext()) {
        VersionImportada v;
        v.ID_PROYECTO = rs.Fields(QStringLiteral("ID_PROYECTO")).toInt();
        v.PROYECTO_PADRE = rs.Fields(QStringLiteral("PROYECTO_PADRE")).toInt();  // NULL reads as 0
        v.PLAN_CONTABLE = rs.Fields(QStringLiteral("PLAN_CONTABLE")).toString();
        v.AGNO = rs.Fields(QStringLiteral("AGNO")).toInt();
        v.VERSION = rs.Fields(QStringLiteral("VERSION")).toInt();
        v.RECHAZADOS = rs.Fields(QStringLiteral("RECHAZADOS")).toInt();
        v.DESCRIPCION = rs.Fields(QStringLiteral("DESCRIPCION")).toString();
        v.FECHA_CIERRE = rs.Fields(QStringLiteral("FECHA_CIERRE")).toDate();
        out.append(v);
    }
    if (!out.isEmpty() && out.first().PROYECTO_PADRE != 0)
        padre = out.first().PROYECTO_PADRE;
    return out;
}

QList<VersionImportada> versiones::listar(int idProyecto, const QString& tipo, bool incluirPadres, int idProyectoActual)
{
    Proceso p(QStringLiteral("Carga_Grid_Plan_Versiones"));
    QList<VersionImportada> out;
    QSet<int> vistos;
    int proyecto = idProyecto;
    while (!vistos.contains(proyecto)) {
        vistos.insert(proyecto);
        int padre = 0;
        QList<VersionImportada> propias = Carga_Grid_Plan_Versiones_Padre(proyecto, padre, tipo);
        // A parent of 0 is no project, so it never matches "no project open" (identifier 0).
        if (propias.isEmpty() || (padre != 0 && padre == idProyectoActual))
            break;
        for (VersionImportada& v : propias) {
            v.REGISTROS = cuentaAsientos(v.ID_PROYECTO, v.AGNO, v.VERSION);
            if (v.REGISTROS > 0 || v.ID_PROYECTO == idProyectoActual)
                out.append(v);
        }
        if (!incluirPadres || padre == 0)
            break;
        proyecto = padre;
    }
    return out;
}
