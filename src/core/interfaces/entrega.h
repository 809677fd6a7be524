#pragma once
// Hand-overs between areas. A window of another area is made by name through the window registry and
// then driven through one of the small interfaces of this folder, which the target window implements.
// A window that does not implement the interface asked for is a broken installation, not a silent
// nothing: the user is told which window refused.
#include "core/mensajes.h"

#include <QObject>
#include <QString>

// The interface `I` of `ventana`, or nullptr with a message naming `nombre` when it does not have it.
// A null `ventana` gives nullptr without a message: whoever made it has already said why there is none.
template <class I>
I* interfazDe(QObject* ventana, const QString& nombre)
{
    if (!ventana)
        return nullptr;
    if (auto* i = dynamic_cast<I*>(ventana))
        return i;
    MsgBox(QStringLiteral("La ventana %1 no admite esta operación.").arg(nombre), Boton::Aceptar, Icono::Critico);
    return nullptr;
}
