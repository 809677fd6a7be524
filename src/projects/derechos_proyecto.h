#pragma once
// The project-level menu rights of a project's people (USU_USUARIO_MENU_PROYECTO): a row per user,
// project-level entry (APP_MENUS.PROYECTO 1) and project. Runs inside the caller's transaction.
#include <QString>
#include <QVector>

class Conexion;

namespace derechos_proyecto {

// Grants the user in the project every project-level entry he holds at user level with "S" or "L".
// Rows already there stay; the table keeps one row per user, entry and project.
void Asigna_Menus_Proyecto_Usuario(Conexion& con, int proyecto, const QString& usuario);

// Removes every row of the user in the project.
void Quita_Menus_Proyecto_Usuario(Conexion& con, int proyecto, const QString& usuario);

struct Persona {
    QString id;
    QString estado;  // access state of a member: "0", "1" or "2"; empty for the roles
};

// Brings the project's rows in line with its people: each member is granted, except a denied member
// ("2"), whose rows go; a user of `usuariosIniciales` ("$" list as loaded) no longer among the members
// loses his rows; then the team leader, partner and manager (those chosen) are granted.
void Copia_Estructura(Conexion& con, int proyecto, const QVector<Persona>& miembros, const QStringList& roles,
                      const QString& usuariosIniciales);

}  // namespace derechos_proyecto
