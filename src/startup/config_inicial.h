#pragma once
// First-run set-up: the installation's own first administrator replaces the shipped one.
#include <QString>

namespace config_inicial {

struct Administrador {
    QString codigo;
    QString password;
    QString password2;
    QString nombre;
    QString apellido1;
    QString apellido2;
    QString iniciales;
    QString fecha;  // first day of validity, dd/mm/yyyy
};

// The messages of every failed check, each after a line break; empty when the data can be saved.
QString compruebaDatos(const Administrador& d);

// The initials proposed from the names; `actual` when there is no first name.
QString iniciales(const QString& nombre, const QString& apellido1, const QString& apellido2, const QString& actual);

// Creates the administrator: database account (rights on this database, may create accounts), user row
// with an Argon2id hash of the password, the menu rights of profile 1; then retires the shipped `Admin`
// (stored password and account password replaced, account locked). Rows and rights land together or not
// at all; a failure after the account was made removes it. An account of that name that a database of the
// same server made and that no longer exists (this machine's database made again) is taken over when the
// password typed opens it (given back, never dropped, when a later step fails); any other account of that
// name is left alone and the message names it and the step to take. Shows its own failure messages.
// `tomada`, when given, says whether the account was taken over rather than made.
bool Guarda_Usuario(const Administrador& d, bool* tomada = nullptr);

bool Carga_Menus_Por_Defecto(long idUsuario, int perfil);

}  // namespace config_inicial
