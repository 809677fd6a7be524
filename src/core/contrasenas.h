#pragma once
// Stored application passwords: an Argon2id hash (libsodium), never the password or a reversible form.
#include <QString>

namespace contrasenas {
// The hash in libsodium's own text form ("$argon2id$v=19$m=...").
QString hash(const QString& password);
// True when `password` matches the stored hash; false for anything else, an empty hash included.
bool verifica(const QString& password, const QString& almacenado);
}  // namespace contrasenas
