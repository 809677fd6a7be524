#pragma once
// The role of this database among the firm's (VELMO_PARAMETROS, TIPO_BASE_DE_DATOS) and the access code
// the synchronisation window asks before its administrator actions.
#include <QDate>
#include <QString>

namespace sinc {

// The stored role; empty when the row is missing.
QString rolGuardado();
// Replaces the role row with `rol` in one transaction (the old row stays when the write fails). Only the
// administrator role may write the parameters: the server refuses anyone else.
void guardaRol(const QString& rol);

// The access code of a day: digits the program builds from the date.
QString codigoAcceso(const QDate& dia);

// Whether a user's profile code may change the role or make the server master (profiles 1 and 2).
bool perfilAdministrador(const QString& perfil);

}  // namespace sinc
