#pragma once
// The role of this database among the firm's (VELMO_PARAMETROS, TIPO_BASE_DE_DATOS) and the access code
// the synchronisation window asks before its administrator actions.
#include <QDate>
#include <QString>

class Conexion;

namespace sinc {

// The stored role; empty when the row is missing.
QString rolGuardado();
// Replaces the role row with `rol` in one transaction (the old row stays when the write fails). Only the
// administrator role may write the parameters: the server refuses anyone else.
void guardaRol(const QString& rol);

// Makes the database of `c` this machine's local database (role SERVIDOR_LOCAL), inside the caller's
// transaction: the database an initial synchronisation from the central server fills is a laptop's, whatever
// role its creation gave it. A temporary server keeps its role. Needs the administrator role on `c`.
void rolDeCopiaInicial(Conexion& c);

// The access code of a day: the date's eight digits, day, month and year (15 December 2026: 15122026).
// The firm's administrators read the rule in README; the code only opens the role dialog and the
// server-master action, whose changes the server lets only the application's administrators make.
QString codigoAcceso(const QDate& dia);

// Whether a user's profile code may change the role or make the server master (profiles 1 and 2).
bool perfilAdministrador(const QString& perfil);

}  // namespace sinc
