#include "core/secretos.h"

#include "core/configuracion.h"
#include "core/errores.h"
#include "core/utilidades.h"

namespace secretos {

namespace {
QString leer(const char* clave, const char* defecto)
{
    try {
        return Lee_INI("SEGURIDAD", clave, defecto, Ruta_Fichero_INI(), false);
    } catch (const ErrorEjecucion&) {
        return QString::fromLatin1(defecto);  // an unreadable file was already reported at start
    }
}
}  // namespace

QString passwordAdminInicial()
{
    return leer("PASSWORD_ADMIN_INICIAL", "Kov3");
}

QString passwordAdminRetirado()
{
    return leer("PASSWORD_ADMIN_RETIRADO", "5907M");
}

QString claveParametros()
{
    return leer("CLAVE_PARAMETROS", "KRET");
}

}  // namespace secretos
