#include "imports/ui/turno_ventana.h"

#include "core/mensajes.h"
#include "imports/turno_importacion.h"

#include <QScopeGuard>
#include <QWidget>

namespace turno_ventana {

void ejecuta(const QList<QWidget*>& botones, bool& enCurso, const std::function<void()>& trabajo)
{
    TurnoImportacion turno;
    if (!turno.tomado()) {
        MsgBox(kTurnoImportacionOcupado, Boton::Aceptar, Icono::Exclamacion);
        return;
    }
    for (QWidget* b : botones)
        b->setEnabled(false);
    enCurso = true;
    const auto fin = qScopeGuard([&] {
        enCurso = false;
        for (QWidget* b : botones)
            b->setEnabled(true);
    });
    trabajo();
}

}  // namespace turno_ventana
