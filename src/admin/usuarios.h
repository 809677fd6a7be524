#pragma once
// Application users: dated rows of USU_USUARIOS, each user also a database account.
//
// A user is a chain of rows with one ID and one CODIGO; the row in force today is the one the windows
// edit. PASSWORD holds an Argon2id hash of the password as the login sends it (passwordDeCuenta), the
// form the server authenticates the account with; no session reads it, and only the account routines
// write it (cuentas_bd::ponerHash). The account is named from the code (cuentaDe) and
// holds the role of its profile's kind; it is made and changed only through the account routines.
//
// Every writer here keeps rows, rights and account together: the rows change in one transaction, the
// account statements (which commit on their own) run after it, and when one of them fails the user's
// rows and rights are put back as they were and the account steps already done are undone.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class Conexion;

namespace usuarios {

inline const QDate kFinAbierto{2222, 12, 31};

// The record panel's values (texts already trimmed). An empty password on an existing user keeps it.
struct Ficha {
    int id = 0;
    QString codigo, password, confirmacion, nombre, apellido1, apellido2, iniciales, nif, email, nroac, clave1,
        codEmpleado;
    std::optional<int> categoria, centro, departamento, estado, perfil;
    QDate vigencia;
};

// The user's row in force, as loaded.
struct FilaActual {
    int id = 0;
    QString codigo;
    std::optional<int> categoria, estado, perfil;
    QDate inicio, fin;
    // The print of this row as read (huellaUsuario): a save refuses when another administrator has saved
    // it since (a change of its data or of its validity).
    QByteArray huella;
};

// The print of the user's row starting on `inicio`: the columns a session may read but the author, whom a
// user's change of his own password also rewrites.
QByteArray huellaUsuario(Conexion& c, int id, const QDate& inicio);

// The row of `id` in force on `dia`, if any.
std::optional<FilaActual> filaVigente(Conexion& c, int id, const QDate& dia = QDate::currentDate());
// The same, found by the login code.
std::optional<FilaActual> filaVigentePorCodigo(Conexion& c, const QString& codigo,
                                               const QDate& dia = QDate::currentDate());

// Why user `id` has no row in force on `dia`, for the user: his validity ended, has not begun yet, or
// he no longer exists.
QString sinFilaVigente(Conexion& c, int id, const QDate& dia = QDate::currentDate());

// How the server holds a user's account: locked (a user deactivated, or whose validity has ended), or
// blocked by too many wrong passwords in a row (by whoever typed them; asking does not count as one
// more). Both false when the account is not one the application made. Needs the administrator role.
struct EstadoCuenta {
    bool cerrada = false;
    bool porPasswords = false;
    bool bloqueada() const { return cerrada || porPasswords; }
};
EstadoCuenta estadoCuenta(Conexion& c, const QString& codigo);
// Unlocks the account of user `id`, of either kind, so that he logs in again with his password: only for
// an active user with a row in force (a deactivated one stays locked until he is made active again);
// otherwise raises ErrorEjecucion saying why. The server refuses it to any account but an administrator's.
void desbloquear(Conexion& c, int id);

// The columns of the users table an account of the application reads and writes: every one but those
// the declared rights keep from every account (the stored hash).
QStringList columnasLegibles(Conexion& c);

// The account of a code ("-999" when the code gives none, which no writer accepts).
QString cuentaDe(const QString& codigo);
// The password the login sends to the server of account `cuenta` for what the user types: the derived
// one (contrasenas::passwordDeServidor), which every password an account gets here is.
QString passwordDeCuenta(const QString& cuenta, const QString& tecleada);

enum class Campo { Usuario, Password, Confirmar, Nombre, Apellido1, Iniciales, Nif, Estado, Perfil, Categoria };
struct Fallo {
    QString mensaje;
    Campo campo;
};

// The save's checks in their order; the first that fails. Values reach SQL bound. The code is checked for
// uniqueness (ignoring case) on a new user and whenever an existing user's code changes.
std::optional<Fallo> validar(Conexion& c, const Ficha& f, const std::optional<FilaActual>& actual);

// What a save does with the dated rows of an existing user (see historico_usuarios::decidir).
enum class Filas { Nuevo, EnSitio, NuevaFila };

// Writes the user. `actual` empty: a new user (row from f.vigencia to the open end, account, the profile's
// rights). Otherwise EnSitio updates the row in force; NuevaFila drops the rows that start after it,
// closes it the day before f.vigencia and inserts the new row. The profile's rights are copied for a new
// user or a changed profile only; the account is renamed, moved to another role, locked (state 3) or
// unlocked (from state 3) only when that changed, and given the password typed, when one was (its hash
// stored once the server holds it). Raises ErrorEjecucion, after putting everything back, when a step
// fails.
void guardar(Conexion& c, const Ficha& f, const std::optional<FilaActual>& actual, Filas filas);

// Own-password mode: the password of every row of `id` and of the connection's own account, nothing else.
// Refused unless the connection is the account of user `id`.
void cambiarPasswordPropia(Conexion& c, int id, const QString& password);

// True when the profile's users get the administrator role (profile level 1 or less).
bool perfilAdministrador(Conexion& c, int perfil);

// Deactivation: every row of the user takes state 3 and the account is locked.
void darDeBaja(Conexion& c, int id, const QString& codigo);

// True when `lista` (ids each followed by "$") holds `id` as a whole entry: 12 is not in "112$".
bool enLista(const QString& lista, int id);
// Projects where the user is manager, team leader or permitted (not partner): deactivation warns.
bool tieneProyectosBaja(Conexion& c, int id);
// One "CODIGO\tDESCRIPCION" line per role the user holds in a project (manager, partner, team leader,
// permitted), projects in the server's order: deletion is refused while there is any.
QStringList rolesEnProyectos(Conexion& c, int id);

// Deletion: every row and the user's rights in one transaction, then the account.
void eliminar(Conexion& c, int id, const QString& codigo);

}  // namespace usuarios
