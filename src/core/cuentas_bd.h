#pragma once
// Database accounts of application users. Each user is an account 'NAME'@'%' of the server with rights
// on the application database only; administrators may also create accounts and pass rights on.
// Account statements commit implicitly on the server: call these outside a transaction and undo by hand.
#include <QString>

class Conexion;

namespace cuentas_bd {

void crear(Conexion& c, const QString& cuenta, const QString& password, const QString& baseDatos, bool administrador);
void cambiarPassword(Conexion& c, const QString& cuenta, const QString& password);
void bloquear(Conexion& c, const QString& cuenta);
void borrar(Conexion& c, const QString& cuenta);
bool existe(Conexion& c, const QString& cuenta);
void desbloquear(Conexion& c, const QString& cuenta);
// Renames an account; its password and rights go with it.
void renombrar(Conexion& c, const QString& de, const QString& a);
// The password of the connection's own account; needs no right beyond the login.
void cambiarPasswordPropia(Conexion& c, const QString& password);

// Roles of the application database: the profile of a user decides which one the account holds.
// The user role reads and writes data; the administrator role also changes structure and makes accounts.
QString rol(const QString& baseDatos, bool administrador);
// Creates the role when missing and gives it its rights on `baseDatos` (both idempotent).
void asegurarRol(Conexion& c, const QString& baseDatos, bool administrador);
// A new account (an existing one of that name is an error, never taken over) whose only right is `rol`,
// active from its login on.
void crearConRol(Conexion& c, const QString& cuenta, const QString& password, const QString& rol);
// Moves the account from one role to another (revoking a role it does not hold is not an error).
void cambiarRol(Conexion& c, const QString& cuenta, const QString& deRol, const QString& aRol);

}  // namespace cuentas_bd
