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
}  // namespace contrasenas
