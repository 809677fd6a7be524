#include "core/ui/dialogo_edicion.h"

#include "core/descarte.h"
#include "core/ui/ventana.h"

#include <QPointer>

void DialogoEdicion::Sigue_Ediciones(QWidget* raiz)
{
    sigueEdiciones(raiz ? raiz : this, this, [this] { Marca_Edicion(); });
}

void DialogoEdicion::reject()
{
    if (!decidido_ && !Confirma_Descarte(Hay_Cambios(), QStringLiteral("salir")))
        return;
    QDialog::reject();
}

void DialogoEdicion::Descargar()
{
    decidido_ = true;
    const QPointer<DialogoEdicion> yo(this);
    close();
    if (yo)
        decidido_ = false;
}
