#pragma once
// The application users and their server accounts brought from the origin to the destination.
#include "sync/contexto.h"

#include <QStringList>

namespace sinc {

// Makes the destination's users (USU_USUARIOS, all but the shipped "Admin") equal to the origin's, in one
// transaction, and drops the accounts of users the origin no longer has. With `conCuentas` (an
// administrator's session on both sides) each user's account gets the origin's authentication through the
// account routines (made when missing) and the rows their stored hash; without it (an ordinary user's
// session on the origin) neither moves: the rows keep the destination's hash (none for a new user) and the
// only account a machine needs is its own user's, which it has. The rows move by column name; no password
// is read, sent or written. Account statements commit on their own, so they come after the rows' commit.
// An account of the same name that another database of the destination's server made is neither taken
// over nor changed: that user gets no account here. Returns the codes of those users, sorted (empty when
// every account was copied). Needs the administrator role on the destination. Raises ErrorEjecucion on
// failure.
QStringList Copia_Usuarios(Contexto& ctx, bool conCuentas);

// Why an initial synchronisation run by this session must not start, in the user's words and saying what to
// do; empty when it may. The copy of the users makes this machine's users those of the origin as the
// session reads them: a runner the origin does not hold in force today would lose his user here, and with
// it his account, and nobody could enter this machine. `conCuentas`: the session administers the origin.
// Reads only.
QString motivoSinEntrada(Contexto& ctx, bool conCuentas);

}  // namespace sinc
