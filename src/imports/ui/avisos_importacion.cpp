#include "imports/ui/avisos_importacion.h"

#include "core/errores.h"
#include "core/proyecto.h"

QString textoErrorGrabacion(const ErrorEjecucion& e)
{
    if (e.error().nativo() != 1369)
        return e.error().descripcion;
    const QString proyecto = G_Proyecto.Codigo.trimmed().isEmpty() ? G_Proyecto.ID.trimmed() : G_Proyecto.Codigo.trimmed();
    return QStringLiteral("No puede importar en el proyecto %1: su usuario no está en el equipo del proyecto, y solo "
                          "su equipo puede importar o grabar datos en él.\r\n\r\nPida al administrador o al jefe del "
                          "proyecto que le incluya en su equipo (ficha del proyecto) y vuelva a intentarlo.")
        .arg(proyecto);
}
