#include "schedules/referencias_sumaria.h"

#include "core/conexion.h"

namespace referencias_sumaria {

std::vector<CeldaReferida> celdasReferidas(Conexion& con, const QString& proyecto, const QString& codigo)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT HOJA_DOC, FILA_DOC, COL_DOC FROM PRO_REFERENCIAS "
                                               "WHERE ID_PROYECTO = ? AND REF_DOC = ?"),
                                {proyecto.toInt(), codigo});
    std::vector<CeldaReferida> out;
    for (; !rs.Eof(); rs.MoveNext())
        out.push_back({rs.Fields(0).toInt(), rs.Fields(1).toInt(), rs.Fields(2).toInt()});
    return out;
}

}  // namespace referencias_sumaria
