#pragma once
// Lookups between the ways a user is named (identifier, code, initials) and of the projects a user
// takes part in. Both read through the global connection and write nothing.
#include <QString>

// Mode 1: `valor` is initials or a code; returns the user's ID.
// Mode 2: `valor` is an identifier, a code or initials; returns the user's INICIALES.
// Mode 3: as mode 2; returns the NIVEL of the user's profile.
// The lookups are tried in that order (mode 1: initials, code; modes 2 and 3: identifier, code,
// initials) and the first that finds a user decides. A user whose profile row is missing is never found.
// Any other mode, a blank value or no such user give empty text. Only a whole number is compared with
// identifiers, so a code that starts with digits is never taken for an identifier. Errors go to the
// handler under "Dame_Valor_Usuario".
QString Dame_Valor_Usuario(const QString& valor, int modo);

// Appends to `lista` the identifiers of the projects in which `usuario` is manager, partner, team
// leader or one of the "$"-separated permitted users (exact identifiers: 12 is not found inside 112),
// joined by commas, and returns how many. `cliente` -1 means every client, any other value only that
// client's projects. On an error answered with Abort the routine stops and returns 0 with whatever
// list it had built; the program goes on.
int Dame_Proyectos_Usuario(int usuario, QString& lista, int cliente);
