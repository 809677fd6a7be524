#include "core/ui/dialogo_progreso.h"
#include "platform/widgets/window_registry.h"
#include "projects/NARO_FR_ALTA_PROYECTO.h"
#include "projects/NARO_FR_ALTA_PROYECTO_2.h"
#include "projects/NARO_FR_GESTION_PROYECTOS.h"
#include "projects/herencia.h"
#include "projects/herencia_proyecto.h"

#include <QApplication>

void registrarVentanas_projects()
{
    WindowRegistry::instance().registerWindow("NARO_FR_ALTA_PROYECTO", [] { return new NARO_FR_ALTA_PROYECTO; });
    WindowRegistry::instance().registerWindow("NARO_FR_GESTION_PROYECTOS",
                                              [] { return new NARO_FR_GESTION_PROYECTOS; });
    // The parent options belong to the project window that asks for them: the active one, else the last
    // one loaded.
    WindowRegistry::instance().registerWindow("NARO_FR_ALTA_PROYECTO_2", []() -> QWidget* {
        auto* proyecto = qobject_cast<NARO_FR_ALTA_PROYECTO*>(QApplication::activeWindow());
        const QList<QWidget*> cargadas = WindowRegistry::instance().findAllLoaded("NARO_FR_ALTA_PROYECTO");
        if (!proyecto && !cargadas.isEmpty())
            proyecto = qobject_cast<NARO_FR_ALTA_PROYECTO*>(cargadas.last());
        return proyecto ? new NARO_FR_ALTA_PROYECTO_2(proyecto) : nullptr;
    });
    // The save's inheritance shows its progress over the project window; a stop undoes the whole save.
    herencia_proyecto::ponCopiaHerencia([](Conexion& con, int tipo, int proyecto, int padre) {
        DialogoProgreso progreso(QApplication::activeWindow(), QStringLiteral("Proyectos"));
        try {
            return herencia::Copia_Herencia(con, tipo, proyecto, padre, progreso);
        } catch (const Cancelado&) {
            return false;
        }
    });
}
