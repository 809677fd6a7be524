#include "core/tanda_diario.h"

#include "core/conexion.h"
#include "core/recordset.h"

namespace tanda_diario {

qint64 actual(Conexion& con, int proyecto, int agno, int version)
{
    return con
        .consulta(QStringLiteral("SELECT COALESCE((SELECT TANDA FROM PRO_ASIENTOS_TANDAS WHERE ID_PROYECTO = ? AND "
                                 "AGNO = ? AND VERSION = ?), 0)"),
                  {proyecto, agno, version})
        .Fields(0)
        .toLongLong();
}

}  // namespace tanda_diario
