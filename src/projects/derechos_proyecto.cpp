#include "projects/derechos_proyecto.h"

#include "core/conexion.h"
#include "projects/proyectos.h"

#include <QSet>

namespace derechos_proyecto {

void Asigna_Menus_Proyecto_Usuario(Conexion& con, int proyecto, const QString& usuario)
{
    // A plain read takes no locks, so saves of other projects are never held up by this one; the
    // inserts then lock only their own rows.
    QStringList filas;
    QVector<QVariant> valores;
    for (Recordset rs =
             con.consulta(QStringLiteral("SELECT DISTINCT B.ID_MENU FROM USU_USUARIOS_MENUS B, APP_MENUS A "
                                         "WHERE A.CODIGO = B.ID_MENU AND A.PROYECTO = 1 AND B.ID_USUARIO = ? "
                                         "AND B.VALOR IN ('S', 'L') AND NOT EXISTS (SELECT 1 FROM "
                                         "USU_USUARIO_MENU_PROYECTO M WHERE M.ID_USUARIO = B.ID_USUARIO "
                                         "AND M.ID_MENU = B.ID_MENU AND M.ID_PROYECTO = ?)"),
                          {usuario.trimmed(), proyecto});
         !rs.Eof(); rs.MoveNext()) {
        filas << QStringLiteral("(?, ?, ?)");
        valores << usuario.trimmed() << rs.Fields(0) << proyecto;
    }
    if (!filas.isEmpty())
        con.ejecuta(QStringLiteral("INSERT INTO USU_USUARIO_MENU_PROYECTO (ID_USUARIO, ID_MENU, ID_PROYECTO) VALUES ") +
                        filas.join(QStringLiteral(", ")),
                    valores);
}

void Quita_Menus_Proyecto_Usuario(Conexion& con, int proyecto, const QString& usuario)
{
    con.ejecuta(QStringLiteral("DELETE FROM USU_USUARIO_MENU_PROYECTO WHERE ID_PROYECTO = ? AND ID_USUARIO = ?"),
                {proyecto, usuario.trimmed()});
}

void Copia_Estructura(Conexion& con, int proyecto, const QVector<Persona>& miembros, const QStringList& roles,
                      const QString& usuariosIniciales)
{
    QSet<QString> actuales;
    for (const Persona& m : miembros) {
        actuales.insert(m.id.trimmed());
        if (m.estado == proyectos::kDenegado)
            Quita_Menus_Proyecto_Usuario(con, proyecto, m.id);
        else
            Asigna_Menus_Proyecto_Usuario(con, proyecto, m.id);
    }
    for (const QString& inicial : usuariosIniciales.split(QLatin1Char('$'))) {
        const QString id = inicial.trimmed();
        if (!id.isEmpty() && !actuales.contains(id))
            Quita_Menus_Proyecto_Usuario(con, proyecto, id);
    }
    for (const QString& rol : roles)
        if (!rol.trimmed().isEmpty())
            Asigna_Menus_Proyecto_Usuario(con, proyecto, rol);
}

}  // namespace derechos_proyecto
