#include "documents/listado_documentos.h"

#include "core/conexion.h"
#include "core/nodos_proyecto.h"

#include <QDate>

namespace listado_documentos {

QList<std::pair<QString, QString>> tipos(Conexion& con)
{
    QList<std::pair<QString, QString>> l{{kTodos, QStringLiteral("TODOS")}};
    const Recordset r = con.consulta(QStringLiteral("SELECT ID, TIPO FROM APP_TIPOS_FICHEROS"));
    for (long i = 0; i < r.RecordCount(); ++i)
        l.append({r.valor(i, 0).toString(), r.valor(i, 1).toString()});
    return l;
}

QString textoEstado(const QVariant& estado)
{
    bool numero = false;
    const int e = estado.toInt(&numero);
    return estado.isNull() || !numero ? QString() : nodos_proyecto::nombreEstado(e);
}

QString textoOriginal(const QVariant& original)
{
    if (original.isNull())
        return {};
    bool numero = false;
    const int o = original.toInt(&numero);
    if (!numero)
        return {};
    return o == 0 ? QStringLiteral("Original") : o == 1 ? QStringLiteral("Copia") : QString();
}

QList<QStringList> filas(Conexion& con, int proyecto, const QString& tipo, bool conFirmas, const QString& parametroMenu)
{
    QString sql = QStringLiteral("SELECT A.ID, A.REFERENCIA, A.NOMBRE, B.TIPO, C.NOMBRE, A.ESTADO, A.ORIGINAL");
    if (conFirmas)
        sql += QStringLiteral(", A.INI_PREPARADO, A.FECHA_PREPARADO, A.INI_REVISADO, A.FECHA_REVISADO");
    sql += QStringLiteral(
        " FROM PRO_DOCUMENTOS_FICHEROS A, APP_TIPOS_FICHEROS B, PRO_DOCUMENTOS_CARPETAS C "
        "WHERE A.TIPO = B.ID AND C.ID_PROYECTO = ? AND A.CARPETA = C.ID AND A.ID_PROYECTO = ?");
    QVector<QVariant> p{proyecto, proyecto};
    if (tipo != kTodos) {
        sql += QStringLiteral(" AND A.TIPO = ?");
        p.append(tipo.toLongLong());
    }
    if (conFirmas)
        // The menu entry's text is the administrator's stored SQL, as every window that takes one runs it.
        sql += parametroMenu.isEmpty() ? QStringLiteral(" ORDER BY A.REFERENCIA ") : parametroMenu;
    const Recordset r = con.consulta(sql, p);
    QList<QStringList> l;
    for (long i = 0; i < r.RecordCount(); ++i) {
        QStringList f;
        for (int c = 0; c < r.FieldCount(); ++c) {
            const QVariant v = r.valor(i, c);
            if (c == 5)
                f << textoEstado(v);
            else if (c == 6)
                f << textoOriginal(v);
            else if (v.isNull())
                f << QString();
            else if (v.typeId() == QMetaType::QDate)
                f << v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            else
                f << v.toString();
        }
        l.append(f);
    }
    return l;
}

}  // namespace listado_documentos
