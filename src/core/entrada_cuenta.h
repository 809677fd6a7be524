#pragma once
// A session of an application user's own account from the password he typed. The account's server
// password is contrasenas::passwordDeServidor; accounts made by earlier versions hold the typed password in
// the login's form (contrasenas::formaDeCuenta) and are given the derived one at their next session.
#include "core/conexion.h"

namespace entrada_cuenta {

// Opens `c` with `p`, whose password is the derived one. When the server refuses it as a wrong password
// (1045) for an application user's account and `anterior` (the typed password in the login's form) is
// given, `anterior` is tried once; when that opens, the account's own password becomes `p`'s at once, with
// the stored hash of the user's rows (VELMO_CUENTA_PASSWORD_PROPIA), and `c`'s further connections use it. A
// change the server refuses leaves `c` open with `anterior` (the next session tries again). When neither
// opens, raises the refusal of `anterior`; any other failure as it comes. A wrong password thus counts
// twice towards the server's block of an account after too many wrong passwords in a row.
// True when the account's password is now `p`'s.
bool abrir(Conexion& c, const ParametrosConexion& p, const QString& anterior);

}  // namespace entrada_cuenta
