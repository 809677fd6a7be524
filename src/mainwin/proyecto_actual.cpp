#include "mainwin/proyecto_actual.h"

#include "core/conexion.h"
#include "core/proyecto.h"

#include <QDate>
#include <QVector>

namespace proyecto_actual {

namespace {

QString textoProyectoActual(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

std::optional<int> primerEntero(const QString& sql, const QVector<QVariant>& p, const QString& columna)
{
    Recordset rs = Consulta_Controlada(sql, p);
    if (!rs.estaAbierto() || rs.Eof())
        return std::nullopt;
    bool ok = false;
    const int n = rs.Fields(columna).toString().trimmed().toInt(&ok);
    rs.Close();
    return ok ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

QString nombreCliente(const QString& tipo, const QString& razonSocial, const QString& nombre, bool nombreNulo,
                      const QString& apellidos)
{
    if (tipo == QLatin1String("S"))
        return razonSocial;
    if (tipo == QLatin1String("P"))
        return nombreNulo ? QString() : nombre + QLatin1Char(' ') + apellidos;
    return {};
}

QList<Cliente> clientesUsuario(int usuario)
{
    QList<Cliente> out;
    Recordset rs = Consulta_Controlada(
        QStringLiteral("SELECT c.ID, c.CODIGO, c.TIPO, c.RAZON_SOCIAL, c.NOMBRE, c.APELLIDOS FROM USU_CLIENTES c"
                       " WHERE c.ID IN (SELECT p.CLIENTE FROM USU_PROYECTOS p WHERE ") +
            condicionMiembroProyecto(QStringLiteral("p")) + QStringLiteral(") ORDER BY c.CODIGO"),
        parametrosMiembroProyecto(usuario));
    if (!rs.estaAbierto())
        return out;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant nombre = rs.Fields("NOMBRE");
        out.append(
            {textoProyectoActual(rs.Fields("ID")), textoProyectoActual(rs.Fields("CODIGO")),
             nombreCliente(textoProyectoActual(rs.Fields("TIPO")), textoProyectoActual(rs.Fields("RAZON_SOCIAL")),
                           textoProyectoActual(nombre), nombre.isNull(), textoProyectoActual(rs.Fields("APELLIDOS")))});
    }
    rs.Close();
    return out;
}

QList<Proyecto> proyectosUsuario(int usuario, std::optional<int> cliente)
{
    QVector<QVariant> p = parametrosMiembroProyecto(usuario);
    QString sql =
        QStringLiteral(
            "SELECT p.ID, p.CODIGO, p.DESCRIPCION, p.FECHA_CIERRE,"
            " (SELECT COUNT(*) FROM PRO_DOCUMENTOS_CARPETAS c WHERE c.NIVEL = 1 AND c.ID_PROYECTO = p.ID) AS TOTAL"
            " FROM USU_PROYECTOS p WHERE ") +
        condicionMiembroProyecto(QStringLiteral("p"));
    if (cliente) {
        sql += QStringLiteral(" AND p.CLIENTE = ?");
        p << *cliente;
    }
    sql += QStringLiteral(" ORDER BY p.ID");

    QList<Proyecto> out;
    Recordset rs = Consulta_Controlada(sql, p);
    if (!rs.estaAbierto())
        return out;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant fecha = rs.Fields("FECHA_CIERRE");
        out.append({textoProyectoActual(rs.Fields("ID")), textoProyectoActual(rs.Fields("CODIGO")),
                    textoProyectoActual(rs.Fields("DESCRIPCION")),
                    fecha.isNull() ? QString() : fecha.toDate().toString(QStringLiteral("dd/MM/yyyy")),
                    rs.Fields("TOTAL").toLongLong() > 0});
    }
    rs.Close();
    return out;
}

bool esMiembro(int usuario, int proyecto)
{
    QVector<QVariant> p = parametrosMiembroProyecto(usuario);
    p << proyecto;
    return primerEntero(QStringLiteral("SELECT p.ID FROM USU_PROYECTOS p WHERE ") +
                            condicionMiembroProyecto(QStringLiteral("p")) + QStringLiteral(" AND p.ID = ?"),
                        p, QStringLiteral("ID"))
        .has_value();
}

std::optional<int> ultimoProyecto(int usuario)
{
    const auto guardado = primerEntero(
        QStringLiteral(
            "SELECT VALOR FROM USU_USUARIOS_PARAMETROS WHERE ID_USUARIO = ? AND PARAMETRO = 'ULTIMO_PROYECTO'"),
        {usuario}, QStringLiteral("VALOR"));
    if (guardado && *guardado != 0 && esMiembro(usuario, *guardado))
        return guardado;

    QVector<QVariant> p{usuario};
    p << parametrosMiembroProyecto(usuario);
    if (const auto conDerechos = primerEntero(
            QStringLiteral(
                "SELECT m.ID_PROYECTO FROM USU_USUARIO_MENU_PROYECTO m JOIN USU_PROYECTOS p ON p.ID = m.ID_PROYECTO"
                " WHERE m.ID_USUARIO = ? AND ") +
                condicionMiembroProyecto(QStringLiteral("p")) + QStringLiteral(" ORDER BY m.ID_PROYECTO LIMIT 1"),
            p, QStringLiteral("ID_PROYECTO")))
        return conDerechos;
    // A member holds no project-level rights where every menu entry is a general one (as shipped): the
    // first project of his teams, the one the project list starts on, rather than none.
    return primerEntero(QStringLiteral("SELECT p.ID FROM USU_PROYECTOS p WHERE ") +
                            condicionMiembroProyecto(QStringLiteral("p")) + QStringLiteral(" ORDER BY p.ID LIMIT 1"),
                        parametrosMiembroProyecto(usuario), QStringLiteral("ID"));
}

bool grabaUltimoProyecto(int usuario, const QString& proyecto)
{
    return trap([&] {
        G_Conexion.ejecuta(
            QStringLiteral("INSERT INTO USU_USUARIOS_PARAMETROS (ID_USUARIO, PARAMETRO, VALOR)"
                           " VALUES (?, 'ULTIMO_PROYECTO', ?) ON DUPLICATE KEY UPDATE VALOR = VALUES(VALOR)"),
            {usuario, proyecto});
    });
}

}  // namespace proyecto_actual
