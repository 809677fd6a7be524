#include "admin/equipo_proyecto.h"

#include "core/conexion.h"

namespace equipo_proyecto {

QVector<Disponible> disponibles(Conexion& c)
{
    QVector<Disponible> r;
    for (Recordset rs =
             c.consulta("SELECT A.ID, A.NOMBRE, A.APELLIDO1, B.DESCRIPCION FROM USU_USUARIOS A, USU_PERFILES B "
                        "WHERE A.PERFIL = B.ID AND CURDATE() BETWEEN A.FECHA_INICIO AND A.FECHA_FIN "
                        "AND (A.ID <> 1 AND A.CODIGO <> 'Admin') ORDER BY A.NOMBRE");
         !rs.Eof(); rs.MoveNext())
        r.push_back(
            {rs.Fields(0).toInt(), rs.Fields(1).toString() + ' ' + rs.Fields(2).toString(), rs.Fields(3).toString()});
    return r;
}

QVector<Perfil> perfiles(Conexion& c)
{
    QVector<Perfil> r;
    for (Recordset rs = c.consulta("SELECT ID, DESCRIPCION FROM USU_PERFILES ORDER BY ID"); !rs.Eof(); rs.MoveNext())
        r.push_back({rs.Fields(0).toInt(), rs.Fields(1).toString()});
    return r;
}

QString filaMiembro(const Disponible& u, const Perfil& p)
{
    return QStringList{QString::number(u.id), u.nombre, p.descripcion, QStringLiteral(" "), QStringLiteral("0"),
                       QString::number(p.id)}
        .join('\t');
}

}  // namespace equipo_proyecto
