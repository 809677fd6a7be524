#include "core/entrada_cuenta.h"

#include "core/contrasenas.h"
#include "core/cuentas_bd.h"
#include "core/errores_usuario.h"

namespace entrada_cuenta {

bool abrir(Conexion& c, const ParametrosConexion& p, const QString& anterior)
{
    try {
        c.abrir(p);
        return true;
    } catch (const ErrorEjecucion& e) {
        // Only a wrong password: a locked or blocked account, or one without access to the database, would
        // refuse the earlier form alike.
        if (anterior.isEmpty() || anterior == p.password || !contrasenas::cuentaDeUsuario(p.user) ||
            errores_usuario::cuentaRechazada(e.error()) != errores_usuario::kAccesoDenegado)
            throw;
    }
    ParametrosConexion previa = p;
    previa.password = anterior;
    c.abrir(previa);
    try {
        cuentas_bd::cambiarPasswordPropia(c, p.password, contrasenas::hashDeUsuario(anterior));
    } catch (const ErrorEjecucion&) {
        c.limpiarErrores();
        return false;
    }
    c.passwordCambiada(p.password);
    return true;
}

}  // namespace entrada_cuenta
