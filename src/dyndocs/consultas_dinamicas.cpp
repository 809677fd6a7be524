#include "dyndocs/consultas_dinamicas.h"

#include "core/conexion.h"

namespace consultas_dinamicas {

QString Dame_Ayuda(Conexion& con, const QString& id, const QDate& hoy)
{
    if (id.isEmpty())
        return {};
    bool esNumero = false;
    const long long n = id.trimmed().toLongLong(&esNumero);
    if (!esNumero)
        return {};
    Recordset rs = con.consulta(QStringLiteral("SELECT TEXTO FROM APP_AYUDAS_APLICACION WHERE ID = ? "
                                               "AND ? BETWEEN FECHA_INICIO AND FECHA_FIN ORDER BY FECHA_INICIO"),
                                {n, hoy});
    if (rs.Eof())
        return {};
    return rs.Fields(0).toString();
}

QStringList Dame_Datos_Dinamicos(Conexion& con, const QString& proyecto, const QString& referencia)
{
    QString r = referencia;
    if (r.startsWith(QLatin1String("@DATOS=")))
        r = r.mid(7);
    const QStringList items = r.split(u'*');
    QStringList valores(items.size() + 1);
    for (int i = 0; i < items.size(); ++i) {
        const QStringList partes = items[i].split(u'-');
        const QString codigo = partes.value(0);
        const QString orden = partes.value(1);
        if (codigo.isEmpty() || orden.isEmpty())
            continue;
        bool esNumero = false;
        const long long o = orden.trimmed().toLongLong(&esNumero);
        if (!esNumero)
            continue;
        Recordset rs = con.consulta(QStringLiteral("SELECT VALOR FROM PRO_DATOS_DOCUMENTOS_DINAMICOS "
                                                   "WHERE ID_PROYECTO = ? AND CODIGO = ? AND ORDEN = ? LIMIT 1"),
                                    {proyecto, codigo, o});
        if (!rs.Eof() && !rs.Fields(0).isNull())
            valores[i + 1] = rs.Fields(0).toString();
    }
    return valores;
}

QString Dame_Valores_Columna(Conexion& con, const QString& grupo, const QDate& hoy)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM APP_VALORES_Y_CONSTANTES "
                                               "WHERE GRUPO = ? AND ? BETWEEN FECHA_INICIO AND FECHA_FIN "
                                               "ORDER BY ORDEN"),
                                {grupo, hoy});
    QString lista;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant codigo = rs.Fields(0);
        if (codigo.isNull())
            continue;
        const QVariant descripcion = rs.Fields(1);
        lista += u'#' + codigo.toString() + u';' + (descripcion.isNull() ? codigo : descripcion).toString() + u'|';
    }
    return lista;
}

QString Dame_Nombre_Completo(Conexion& con, const QString& tipo, long long id)
{
    QString sql;
    if (tipo == QLatin1String("CLIENTE"))
        // A company is entered with its legal name only (no first name or surnames): that is its name.
        sql = QStringLiteral(
            "SELECT COALESCE(NULLIF(TRIM(CONCAT_WS(' ', NULLIF(NOMBRE, ''), NULLIF(APELLIDOS, ''))), ''), "
            "RAZON_SOCIAL) FROM USU_CLIENTES WHERE ID = ?");
    else if (tipo == QLatin1String("USUARIO"))
        sql = QStringLiteral("SELECT CONCAT(NOMBRE, ' ', APELLIDO1, ' ', APELLIDO2) FROM USU_USUARIOS WHERE ID = ?");
    else
        return {};
    QString nombre;
    for (Recordset rs = con.consulta(sql, {id}); !rs.Eof(); rs.MoveNext())
        nombre += rs.Fields(0).toString() + QStringLiteral("\r\n");
    return nombre;
}

}  // namespace consultas_dinamicas
