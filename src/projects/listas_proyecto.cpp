#include "projects/listas_proyecto.h"

#include "core/conexion.h"

#include <QDate>

namespace listas_proyecto {

namespace {

QString t(const Recordset& rs, const char* campo)
{
    const QVariant v = rs.Fields(QString::fromLatin1(campo));
    return v.isNull() ? QString() : v.toString();
}

template <typename Fila>
Filas leer(Conexion& con, const QString& sql, Fila fila)
{
    Filas filas;
    for (Recordset rs = con.consulta(sql); !rs.Eof(); rs.MoveNext())
        filas << fila(rs);
    return filas;
}

}  // namespace

Filas clientes(Conexion& con)
{
    return leer(con,
                QStringLiteral("SELECT ID, CODIGO, NOMBRE, APELLIDOS, RAZON_SOCIAL, TIPO FROM USU_CLIENTES "
                               "WHERE CURDATE() BETWEEN FECHA_INICIO AND FECHA_FIN"),
                [](const Recordset& rs) {
                    const QString nombre = t(rs, "TIPO") == QLatin1String("S")
                                               ? t(rs, "RAZON_SOCIAL")
                                               : t(rs, "NOMBRE") + QLatin1Char(' ') + t(rs, "APELLIDOS");
                    return QStringList{t(rs, "ID"), t(rs, "CODIGO"), nombre};
                });
}

Filas proyectosPadre(Conexion& con)
{
    return leer(con,
                QStringLiteral("SELECT A.ID, A.CODIGO, A.DESCRIPCION, A.FECHA_CIERRE, B.NOMBRE, B.APELLIDOS, "
                               "B.RAZON_SOCIAL, B.TIPO FROM USU_PROYECTOS A, USU_CLIENTES B "
                               "WHERE A.CLIENTE = B.ID "
                               "ORDER BY B.NOMBRE, B.APELLIDOS, B.RAZON_SOCIAL, A.FECHA_CIERRE"),
                [](const Recordset& rs) {
                    const QString cliente = t(rs, "TIPO") == QLatin1String("P")
                                                ? t(rs, "NOMBRE") + QLatin1Char(' ') + t(rs, "APELLIDOS")
                                                : t(rs, "RAZON_SOCIAL");
                    const QVariant cierre = rs.Fields(QStringLiteral("FECHA_CIERRE"));
                    return QStringList{
                        t(rs, "ID"), t(rs, "CODIGO"), t(rs, "DESCRIPCION"), cliente,
                        cierre.isNull() ? QString() : cierre.toDate().toString(QStringLiteral("dd/MM/yyyy"))};
                });
}

Filas auditores(Conexion& con)
{
    return leer(con,
                QStringLiteral("SELECT ID, NOMBRE, APELLIDOS, RAZON_SOCIAL, TIPO FROM USU_AUDITORES "
                               "WHERE CURDATE() BETWEEN FECHA_INICIO AND FECHA_FIN"),
                [](const Recordset& rs) {
                    const QString nombre = t(rs, "TIPO") == QLatin1String("I")
                                               ? t(rs, "NOMBRE") + QLatin1Char(' ') + t(rs, "APELLIDOS")
                                               : t(rs, "RAZON_SOCIAL");
                    return QStringList{t(rs, "ID"), nombre};
                });
}

Filas tiposTrabajo(Conexion& con)
{
    return leer(con, QStringLiteral("SELECT ID, DESCRIPCION, COMENTARIO FROM USU_TIPOS_TRABAJO"),
                [](const Recordset& rs) {
                    return QStringList{t(rs, "ID"), t(rs, "DESCRIPCION"), t(rs, "COMENTARIO")};
                });
}

Filas planes(Conexion& con)
{
    return leer(con,
                QStringLiteral("SELECT CODIGO, NOMBRE FROM USU_CON_PLANES_CONTABLES WHERE ID_PROYECTO = -999 "
                               "AND (BLOQUEO_SISTEMA = 1 OR (BLOQUEO_SISTEMA = 0 AND BLOQUEO_USU_TODOS = 0)) "
                               "ORDER BY NOMBRE"),
                [](const Recordset& rs) {
                    return QStringList{t(rs, "CODIGO"), t(rs, "NOMBRE")};
                });
}

Filas provincias(Conexion& con)
{
    return leer(con, QStringLiteral("SELECT CODIGO, PROVINCIA FROM USU_PROVINCIAS"), [](const Recordset& rs) {
        return QStringList{t(rs, "CODIGO"), t(rs, "PROVINCIA")};
    });
}

Filas usuarios(Conexion& con)
{
    return leer(con,
                QStringLiteral("SELECT ID, NOMBRE, APELLIDO1, APELLIDO2 FROM USU_USUARIOS "
                               "WHERE CURDATE() BETWEEN FECHA_INICIO AND FECHA_FIN AND ID <> 1 "
                               "AND CODIGO <> 'Admin' "
                               "AND CATEGORIA IN (SELECT ID FROM USU_CATEGORIAS)"),
                [](const Recordset& rs) {
                    return QStringList{t(rs, "ID"), t(rs, "NOMBRE") + QLatin1Char(' ') + t(rs, "APELLIDO1") +
                                                        QLatin1Char(' ') + t(rs, "APELLIDO2")};
                });
}

Filas sistemas(Conexion& con)
{
    return leer(con, QStringLiteral("SELECT ID, DESCRIPCION FROM USU_SISTEMAS_REFERENCIAS"), [](const Recordset& rs) {
        return QStringList{t(rs, "ID"), t(rs, "DESCRIPCION")};
    });
}

}  // namespace listas_proyecto
