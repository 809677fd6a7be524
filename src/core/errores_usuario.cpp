#include "core/errores_usuario.h"

namespace errores_usuario {

Motivo motivo(const ErrorVelmo& e)
{
    const QString fin = QStringLiteral("\r\n\r\n");
    const Motivo perdida{Clase::Conexion,
                         QStringLiteral("Se ha perdido la conexión con el servidor de base de datos.") + fin +
                             QStringLiteral("Compruebe la red y vuelva a intentarlo; lo que no se haya grabado sigue "
                                            "en la ventana.")};
    if (e.numero == errores::kConexionPerdida)
        return perdida;
    switch (e.nativo()) {
        case 1406:  // data too long for the column
            return {Clase::Dato, QStringLiteral("Uno de los textos es más largo de lo que admite la base de datos.") +
                                     fin + QStringLiteral("Acórtelo y vuelva a grabar; no se ha grabado nada.")};
        case 1264:  // out of range
        case 1265:  // truncated
        case 1292:  // incorrect date or number
        case 1366:  // incorrect value
        case 1048:  // a required value missing
            return {Clase::Dato, QStringLiteral("Uno de los valores no es válido para la base de datos (demasiado "
                                                "grande, vacío o con un formato que no admite).") +
                                     fin + QStringLiteral("Corríjalo y vuelva a grabar; no se ha grabado nada.")};
        case 1644:  // the database's own refusal, already worded for the user
            return {Clase::Dato, e.proveedor.front().descripcion};
        case 1044:
        case 1142:
        case 1143:
        case 1227:
        case 1370:
        case 1095:
            return {Clase::Permiso, QStringLiteral("No tiene permiso para hacer esta operación.") + fin +
                                        QStringLiteral("Consulte con el administrador de VELMO.")};
        case 1356:  // a view whose invoker or definer lacks a right (or that reads what is gone)
            return {Clase::Permiso, QStringLiteral("No se pueden leer estos datos: su cuenta no tiene permiso, o la "
                                                   "base de datos necesita que su administrador la revise.") +
                                        fin + QStringLiteral("Consulte con el administrador de VELMO.")};
        case 1213:  // deadlock, once the silent retries are spent
            return {Clase::Bloqueo, QStringLiteral("Otro usuario está modificando estos mismos datos y los tiene "
                                                   "bloqueados.") +
                                        fin + QStringLiteral("Espere un momento y vuelva a intentarlo.")};
        case 2002:
        case 2003:
        case 2006:
        case 2013:
        case 4031:
            return perdida;
        default:
            return {};
    }
}

}  // namespace errores_usuario
