#pragma once
// The first database set-up of an installation: which machines hold the local and the central
// database, and the local application database itself, built from the shipped files when the server
// does not have it yet.
#include <QString>
#include <QStringList>
#include <functional>

class Conexion;

namespace alta_bbdd {

// True when the server folds table names to lower case (lower_case_table_names = 1). The program's
// statements spell table names in mixed case, so no other server can serve it.
bool minusculasCorrectas(Conexion& c);
QString textoSinMinusculas();

// The connection test of one machine: an empty text when it connected (with the settings' password
// of the shipped administrator account), else why not. Nothing is kept open.
QString probarServidor(const QString& servidor, const QString& baseDatos);

// The local machine seen with the server administrator's account typed by the user: an empty `motivo`
// when it connected and folds table names to lower case; `existe` says whether it already holds
// `baseDatos`.
struct EstadoLocal {
    QString motivo;
    bool existe = false;
};
EstadoLocal probarLocal(const QString& servidor, const QString& usuario, const QString& password,
                        const QString& baseDatos);

struct Alta {
    QString servidor;       // the central database's machine
    QString local;          // the local database's machine
    QString usuarioAdmin;   // an account of the local server that may create databases and accounts
    QString passwordAdmin;  // its password: sent to the server only, never stored
};

struct Resultado {
    QString rechazo;              // not empty: nothing was written, this says why
    bool baseCreada = false;      // the local database was built now
    bool baseConvertida = false;  // the local database, of an earlier version, was converted now
    bool baseReparada = false;    // its installation account, roles and views were made again now
    QStringList cuentasRehechas;  // users' accounts made again now, with a password nobody knows
    QString baseDatos;
    QStringList conservadas;  // keys that kept a value other than the one typed
};

// Saves the set-up. In order: the settings file must admit writing; the local server must answer
// the administrator's account and fold table names to lower case; when it lacks the local database
// (NOMBRE_BD_LOCAL of the settings) the database is built from the shipped files and given the
// shipped administrator account 'Admin' with its first password (a database of an earlier version, whose
// tables are still its own, is converted, when the user says so, by esquema::Convierte_Base_Datos; a
// failed conversion drops nothing and is taken up again the next time); a complete database whose installation
// account, roles or views the server lacks (a copy restored on another server) gets them made again
// (esquema::Rehace_Instalacion), and the users' accounts it lists and the server lacks too
// (esquema::Rehace_Cuentas), every row kept; finally DIRECCION_LOCAL, IP_LOCAL,
// DIRECCION_SERVIDOR and IP_SERVIDOR are written where the file lacks them or holds them empty (so an
// empty DIRECCION_LOCAL can never bring every start back here), and a key with a value keeps it.
// A refusal leaves the settings file and the server as they were.
Resultado grabar(const QString& rutaIni, const Alta& alta, const std::function<void(int, int)>& progreso = {});

}  // namespace alta_bbdd
