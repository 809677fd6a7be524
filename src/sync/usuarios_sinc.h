#pragma once
// The application users and their server accounts brought from the origin to the destination.
#include "sync/contexto.h"

#include <QStringList>

namespace sinc {

// What became of each user's account on the destination's server in a copy with the accounts.
struct CuentasCopiadas {
    QStringList hechas;     // made, or given the origin's password, as this database's
    QStringList adoptadas;  // "CODE (cuenta X)": left by a database of the server that no longer exists, same password
    QStringList sinCuenta;  // "CODE (cuenta X): why", each with the step to take (pasoSinCuenta)
    // "CODE (cuenta X)" whose account on the origin still holds the password of an earlier version, which is
    // never copied: the user logs in once on the origin, which gives it the derived one (pasoSinConvertir)
    QStringList sinConvertir;
};

// Makes the destination's users (USU_USUARIOS, all but the shipped "Admin") equal to the origin's and
// drops the accounts of users the origin no longer has. With `conCuentas` (an administrator's session on
// both sides) each user's account gets the origin's authentication through the account routines (made when
// missing) and the rows their stored hash; without it (an ordinary user's session on the origin) neither
// moves: the rows keep the destination's hash (none for a new user) and the only account a machine needs
// is its own user's, which it has. The rows move by column name; no password is read, sent or written.
// The users and their accounts are one outcome: account statements commit on their own, so they come
// first, and when they or the rows fail, the accounts made, changed or adopted are put back as they were
// and no row is written. An account of the same name that another database of the destination's server made
// is adopted when that database no longer exists and the account opens with the origin's password for that
// user (the server compares what it stores); otherwise it is left alone and its user named with the reason.
// Needs the administrator role on the destination. Raises ErrorEjecucion on failure.
CuentasCopiadas Copia_Usuarios(Contexto& ctx, bool conCuentas);

// The step that gives a user named in CuentasCopiadas::sinCuenta an account here, in the user's words.
QString pasoSinCuenta();
// The same for a user named in CuentasCopiadas::sinConvertir.
QString pasoSinConvertir();

// Why an initial synchronisation run by this session must not start, in the user's words and saying what to
// do; empty when it may. The copy of the users makes this machine's users those of the origin as the
// session reads them: a runner the origin does not hold in force today would lose his user here, and with
// it his account, and nobody could enter this machine. `conCuentas`: the session administers the origin.
// Reads only.
QString motivoSinEntrada(Contexto& ctx, bool conCuentas);

}  // namespace sinc
