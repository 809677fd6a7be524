#pragma once
// The application users and their server accounts brought from the origin to the destination.
#include "sync/contexto.h"

namespace sinc {

// Makes the destination's users (USU_USUARIOS, all but the shipped "Admin") equal to the origin's, in one
// transaction, then gives each user's account the origin's authentication through the account routines
// (made when missing) and drops the accounts of users the origin no longer has. The rows move by column
// name; no password is read, sent or written. Account statements commit on their own, so they come after
// the rows' commit. Needs the administrator role on both sides. Raises ErrorEjecucion on failure.
void Copia_Usuarios(Contexto& ctx);

}  // namespace sinc
