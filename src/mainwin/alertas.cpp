#include "mainwin/alertas.h"

#include "core/bd_datos.h"

namespace alertas {

namespace {

bool hay(const QString& sql, const QVector<QVariant>& p)
{
    Recordset rs = BD_Datos::Abre_Recordset(sql, G_Error_SQL, cursor::adOpenKeyset, cursor::adLockReadOnly, p);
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
