#pragma once
// Database accounts of application users. Each user is an account 'NAME'@'%' of the server whose only
// right is one role of the application database (the user role or the administrator role, made by the
// database's creation; see db/schema/90_derechos.sql). Accounts are made and changed only through the
// database's account routines (db/schema/91_cuentas.sql), which act on the accounts that database made
// and refuse every other: an application administrator may run them and holds no right on the server
// itself. Apart from crear and adoptar, which name it, the application database is the connection's own.
// Account statements commit implicitly on the server: call these outside a transaction and undo by hand.
#include <QString>

class Conexion;

namespace cuentas_bd {

// A new account of the application (a name the server already has is an error, never taken over) holding
// the role of its kind as its default role, through the account routine of `baseDatos`.
void crear(Conexion& c, const QString& cuenta, const QString& password, const QString& baseDatos, bool administrador);
void cambiarPassword(Conexion& c, const QString& cuenta, const QString& password);
void bloquear(Conexion& c, const QString& cuenta);
// Drops an account the application made; any other name is left alone.
void borrar(Conexion& c, const QString& cuenta);
// True when the server has an account of that name (made by the application or not).
bool existe(Conexion& c, const QString& cuenta);
void desbloquear(Conexion& c, const QString& cuenta);
// Renames an account; its password and role go with it.
void renombrar(Conexion& c, const QString& de, const QString& a);
// The password of the connection's own account and, when `hash` is not empty, the stored hash of the
// user rows of that account's code; needs no right beyond the user role.
void cambiarPasswordPropia(Conexion& c, const QString& password, const QString& hash = {});

// Longest user code: the users table's column, and its account name stays within the server's limit.
inline constexpr int kLargoCodigo = 50;
// Empty when a user code can name an account; otherwise why not, for the user. The server keeps account
// names in a 3-byte character set and would store a 4-byte character as '?', so two such codes would
// share one account; control characters, '@' and '$' have a meaning of their own in an account name.
QString problemaCodigo(const QString& codigo);

// Role of each kind of account on `baseDatos`.
QString rol(const QString& baseDatos, bool administrador);
// Moves the account to the role of the other kind.
void cambiarRol(Conexion& c, const QString& cuenta, bool administrador);

// An account the server already has (the shipped administrator made for another database on the same
// server) joins this database's accounts with the role of its kind, and loses any right it held of its
// own. Needs the rights of the set-up.
void adoptar(Conexion& c, const QString& cuenta, const QString& baseDatos, bool administrador);

}  // namespace cuentas_bd
