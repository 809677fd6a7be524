#pragma once
// Rows of a query as texts, the columns of each joined by `separador`: a whole table state in one value.
#include "core/conexion.h"
#include "core/recordset.h"
#include "imports/asientos_pendientes.h"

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

// Removes a test project's rows from `tablas`, and the journal lines its imports left waiting for a commit
// or its commits retired.
inline void borraProyecto(int proyecto, const QStringList& tablas)
{
    // the retired lines of its commits too, once the deletions running on their own have ended
    asientos_pendientes::esperaRetiradas();
    asientos_pendientes::quitaRetiradas(G_Conexion, proyecto);
    Recordset pendientes =
        G_Conexion.consulta("SELECT AGNO, VERSION FROM PRO_ASIENTOS_PENDIENTES WHERE ID_PROYECTO = ?", {proyecto});
    for (; !pendientes.Eof(); pendientes.MoveNext())
        asientos_pendientes::descarta(G_Conexion, proyecto, pendientes.Fields(0).toInt(), pendientes.Fields(1).toInt());
    for (const QString& t : tablas)
        G_Conexion.ejecuta(QString("DELETE FROM %1 WHERE ID_PROYECTO = ?").arg(t), {proyecto});
}
