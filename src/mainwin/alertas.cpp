#include "mainwin/alertas.h"

#include "core/conexion.h"

namespace alertas {

namespace {

bool hay(const QString& sql, const QVector<QVariant>& p)
{
    Recordset rs = Consulta_Controlada(sql, p);
    const bool si = rs.estaAbierto() && !rs.Eof();
    rs.Close();
    return si;
}

}  // namespace

Senales tareasAbiertas(const QString& proyecto, const QString& usuario)
{
    bool ok = false;
    const long long id = proyecto.trimmed().toLongLong(&ok);
    if (!ok)
        return {};
    Senales s;
    s.proyecto = hay(QStringLiteral("SELECT ID FROM PRO_TAREAS WHERE PROYECTO = ? AND FECHA_CIERRE IS NULL"
                                    " AND UPPER(LEFT(ID, 3)) IN ('TAR', 'ALE') LIMIT 1"),
                     {id});
    s.usuario = hay(QStringLiteral("SELECT ID FROM PRO_TAREAS WHERE PROYECTO = ? AND FECHA_CIERRE IS NULL"
                                   " AND ASIGNADA_A = ? AND UPPER(LEFT(ID, 3)) = 'TAR' LIMIT 1"),
                    {id, usuario});
    return s;
}

}  // namespace alertas
