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

}  // namespace cuentas_bd
