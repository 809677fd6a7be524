#pragma once
// Stored application passwords: an Argon2id hash (libsodium), never the password or a reversible form.
#include <QString>

namespace contrasenas {
// The hash in libsodium's own text form ("$argon2id$v=19$m=..."), at the interactive cost.
QString hash(const QString& password);
// From now on hashes are made at libsodium's lowest cost (the cost is written in each hash, so checking
// is unchanged). For test programs whose tests are not about the hash.
void usarCosteMinimo();
// True when `password` matches the stored hash; false for anything else, an empty hash included.
bool verifica(const QString& password, const QString& almacenado);

// One rule for a user's password: the login sends the server the typed password without surrounding
// blanks and in upper case, and the stored hash is of that same form.
QString formaDeCuenta(const QString& tecleada);
QString hashDeUsuario(const QString& tecleada);
// True when the typed password matches a user's stored hash, whether the hash is of the login's form or
// (hashes stored before the rule) of the password as typed.
bool verificaDeUsuario(const QString& tecleada, const QString& almacenado);

// True for the server account of an application user (code, '$', digits: usuarios::cuentaDe); false for
// the shipped 'Admin', the server's own accounts and anything else.
bool cuentaDeUsuario(const QString& cuenta);
// The server password of an application user's account for what he types: "V1$" and the base64 of an
// Argon2id derivation of formaDeCuenta(tecleada), salted by the account's name, at a fixed cost, so that
// the digest the server stores (which the synchronisation copies to other servers) costs an Argon2id per
// guess. Every process derives the same value: usarCosteMinimo does not touch it. Kept in memory per
// account and password for the life of the process.
QString claveDeServidor(const QString& cuenta, const QString& tecleada);
// What the server gets for `tecleada` on `cuenta`: claveDeServidor for an application user's account, the
// password as given for any other.
QString passwordDeServidor(const QString& cuenta, const QString& tecleada);
}  // namespace contrasenas
