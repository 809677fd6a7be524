#pragma once
// Passwords and codes that installations used to have built in. They are settings of section SEGURIDAD
// of the settings file, whose defaults are the values every installation had, so an installation can
// change them; they are never written back to the file nor shown in a message.
#include <QString>

namespace secretos {
QString passwordAdminInicial();   // the shipped administrator's first password
QString passwordAdminRetirado();  // what replaces it once the installation has its own administrator
QString claveParametros();        // the access code of the settings editor
}  // namespace secretos
