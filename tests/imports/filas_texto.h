#pragma once
// Rows of a query as texts, the columns of each joined by `separador`: a whole table state in one value.
#include "core/conexion.h"
#include "core/recordset.h"

#include <QStringList>

inline QStringList filasTexto(const QString& sql, const QVector<QVariant>& parametros, QChar separador = ' ')
{
    QStringList out;
    Recordset rs = G_Conexion.consulta(sql, parametros);
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList c;
        for (int i = 0; i < rs.FieldCount(); ++i)
            c << rs.Fields(i).toString();
        out << c.join(separador);
    }
    return out;
}

// Removes a test project's rows from `tablas`.
inline void borraProyecto(int proyecto, const QStringList& tablas)
{
    for (const QString& t : tablas)
        G_Conexion.ejecuta(QString("DELETE FROM %1 WHERE ID_PROYECTO = ?").arg(t), {proyecto});
}
