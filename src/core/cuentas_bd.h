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
class ErrorEjecucion;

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

// Locks the accounts of the users of the connection's database whose validity has ended (no dated row
// in force today) and opens again those it locked whose user has one again (VELMO_CUENTAS_VIGENCIA). Any
// account of the application may run it; the login and the users' saves do.
void aplicarVigencias(Conexion& c);

// Longest user code: the users table's column, and its account name stays within the server's limit.
inline constexpr int kLargoCodigo = 50;
// Empty when a user code can name an account; otherwise why not, for the user. A code has letters,
// digits, '_', '.' and '-' only, as the account routines require: the server keeps account names in a
// 3-byte character set and would store a 4-byte character as '?', so two such codes would share one
// account, and no quote, backslash, '@' or '$' may reach an account statement. No letter whose capital is
// two letters ('ß', 'ﬀ'): the account, named in capitals, would not tie back to the user.
QString problemaCodigo(const QString& codigo);

// How the server of `c` authenticates an account of the application ("tipo digest administrador": the
// authentication kind, the stored digest and 1 for an administrator), for copying the account to another
// installation's server; no password is known or sent. Needs the administrator role. The server hands out
// only the digest of a derived password (contrasenas::claveDeServidor): for an account that still holds
// the password of an earlier version it refuses with kPasswordAnterior.
struct Autenticacion {
    QString tipo;
    QString digest;
    bool administrador = false;
    bool derivada = false;  // the digest is of a derived password
};
Autenticacion autenticacion(Conexion& c, const QString& cuenta);
inline constexpr const char* kPasswordAnterior =
    "La password de la cuenta es de una versión anterior de VELMO y no se copia";
// True when `e` is that refusal.
bool esPasswordAnterior(const ErrorEjecucion& e);
// Gives the account the same authentication on the server of `c` (made when missing, with the role of
// its kind), so it opens there with the same password.
void copiar(Conexion& c, const QString& cuenta, const Autenticacion& a);

// An account of the application's kind that the server holds and this database does not list (another
// database of the same server made it): why this database may not take it over, in the user's words ("la
// usa la base de datos X de este servidor, que sigue existiendo", "está bloqueada"...), or empty when it may
// on proof (adoptarUsuario). Needs the administrator role.
QString motivoAjena(Conexion& c, const QString& cuenta);
// Takes such an account over as this database's, with the role of `a`'s kind, on proof that `a` is the
// authentication the server stores for it (the account's own session showed it, or the firm's central
// server holds it for that user); its password stays, marked derived as `a.derivada` says. Refused,
// changing nothing, otherwise. Needs the administrator role.
void adoptarUsuario(Conexion& c, const QString& cuenta, const Autenticacion& a);
// Undoes an adoption of this database: the account leaves its list and roles, never dropped.
void soltar(Conexion& c, const QString& cuenta);
// The authentication the server stores for the connection's own account, as it shows it to that account.
Autenticacion autenticacionPropia(Conexion& c);
// Where an account name stands for the connection's database. Needs the administrator role.
enum class Situacion { Ninguna, DeEstaBase, DeOtraBase };
Situacion situacion(Conexion& c, const QString& cuenta);

// The stored password hash of the rows of user `id` (USU_USUARIOS.PASSWORD, which no account reads or
// writes itself): `hash`, an Argon2id hash, on every row; with `hash` empty, the rows without one take the
// hash of the user's other rows. Needs the administrator role.
void ponerHash(Conexion& c, int id, const QString& hash);
// The stored hash of user `id` on the server of `c`, to give to ponerHash on another installation's server
// in a synchronisation's copy of the users (empty when it has none). Needs the administrator role; the
// value is held for the copy only, never shown or logged.
QString hashParaCopia(Conexion& c, int id);

// Shortest password a user may choose (the account routines refuse a shorter one too).
inline constexpr int kLargoMinimoPassword = 8;
// The account routines take the password as VARCHAR(200): a longer one is refused before it is sent.
inline constexpr int kLargoMaximoPassword = 200;
// Empty when `tecleada` (as the user types it) may be a new password; otherwise why not, for the user.
QString problemaPassword(const QString& tecleada);

// Role of each kind of account on `baseDatos`.
QString rol(const QString& baseDatos, bool administrador);
// Moves the account to the role of the other kind.
void cambiarRol(Conexion& c, const QString& cuenta, bool administrador);

// The shipped administrator 'Admin', which the server already has (made for another database on the same
// server), serves `baseDatos` too, as administrator: see VELMO_CUENTA_ADOPTAR. When it was retired
// everywhere it served, it opens again with `password`. Needs the rights of the set-up.
void adoptar(Conexion& c, const QString& baseDatos, const QString& password);
// The account leaves the connection's database; once it serves no database of the server it gets
// `password` and is locked (see VELMO_CUENTA_RETIRAR).
void retirar(Conexion& c, const QString& cuenta, const QString& password);

}  // namespace cuentas_bd
