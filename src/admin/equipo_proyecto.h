#pragma once
// The users a project team can take (in force today, with an existing profile, never the shipped
// administrator) and the member row the project window's member list holds: ID, "Nombre Apellido1",
// profile description, the picture cell, access type "0" and the profile's ID, separated by tabs.
#include <QString>
#include <QVector>

class Conexion;

namespace equipo_proyecto {

struct Disponible {
    int id = 0;
    QString nombre;  // first name, one blank, first surname
    QString perfil;  // description of the user's own profile
};

struct Perfil {
    int id = 0;
    QString descripcion;
};

QVector<Disponible> disponibles(Conexion& c);
QVector<Perfil> perfiles(Conexion& c);
QString filaMiembro(const Disponible& u, const Perfil& p);

}  // namespace equipo_proyecto
