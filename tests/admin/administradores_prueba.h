#pragma once
// Administrators of the installation for the tests of two users on one record, each made through the
// users' save with the server account his login opens, so that what the server records of a save names
// him as it would in use.
#include "core/conexion.h"

#include <QString>

namespace administradores_prueba {

// Administrator `id` (profile 2) with code `codigo`, named `nombre` "Prueba"; a connection on his account.
Conexion alta(int id, const QString& codigo, const QString& nombre);

// Removes the users of ids `desde`..`hasta`, their rows and the accounts they made.
void retira(Conexion& con, int desde, int hasta);

// While it lives, the program works in `sesion` (G_Conexion is it); at its end the connection before comes
// back and the administrators `desde`..`hasta` are removed.
class EnSesion {
public:
    EnSesion(Conexion& sesion, int desde, int hasta);
    ~EnSesion();
    EnSesion(const EnSesion&) = delete;
    EnSesion& operator=(const EnSesion&) = delete;

private:
    Conexion& sesion_;
    int desde_, hasta_;
};

}  // namespace administradores_prueba
