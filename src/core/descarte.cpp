#include "core/descarte.h"

#include "core/mensajes.h"

QString Pregunta_Descarte(const QString& accion)
{
    return QStringLiteral("Tiene cambios sin grabar, ¿seguro que desea %1 sin grabar los cambios?").arg(accion);
}

bool Confirma_Descarte(bool sinGrabar, const QString& accion)
{
    if (!sinGrabar)
        return true;
    return MsgBoxBorrar(Pregunta_Descarte(accion), Icono::Pregunta) == Boton::Si;
}
