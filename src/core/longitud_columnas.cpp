#include "core/longitud_columnas.h"

#include "core/conexion.h"
#include "core/recordset.h"

namespace longitud_columnas {

namespace {
QHash<QString, QHash<QString, int>>& leidas()
{
    static QHash<QString, QHash<QString, int>> l;
    return l;
}
}  // namespace

QHash<QString, int> deTabla(Conexion& con, const QString& tabla)
{
    if (!con.abierta())
        return {};
    try {
        const QString base = con.consulta(QStringLiteral("SELECT DATABASE()")).valor(0, 0).toString();
        const QString clave = base + u'.' + tabla.toUpper();
        const auto hecha = leidas().constFind(clave);
        if (hecha != leidas().constEnd())
            return *hecha;
        QHash<QString, int> out;
        const Recordset rs =
            con.consulta(QStringLiteral("SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS "
                                        "WHERE TABLE_SCHEMA = DATABASE() AND UPPER(TABLE_NAME) = UPPER(?) "
                                        "AND DATA_TYPE IN ('char', 'varchar')"),
                         {tabla});
        for (long i = 0; i < rs.RecordCount(); ++i)
            out.insert(rs.valor(i, 0).toString().toUpper(), rs.valor(i, 1).toInt());
        if (!out.isEmpty())
            leidas().insert(clave, out);
        return out;
    } catch (const ErrorEjecucion&) {
        con.limpiarErrores();
        return {};
    }
}

void olvida()
{
    leidas().clear();
}

}  // namespace longitud_columnas
