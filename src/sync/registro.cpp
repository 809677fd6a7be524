#include "core/configuracion.h"
#include "core/errores.h"
#include "core/sesion.h"
#include "platform/widgets/window_registry.h"
#include "sync/ejecucion.h"
#include "sync/NARO_FR_DEFINIR_BBDD.h"
#include "sync/NARO_FR_SINCRONIZAR.h"

#include <QThreadPool>

void registrarVentanas_sync()
{
    WindowRegistry::instance().registerWindow("NARO_FR_SINCRONIZAR", [] { return new NARO_FR_SINCRONIZAR; });
    WindowRegistry::instance().registerWindow("NARO_FR_DEFINIR_BBDD", [] { return new NARO_FR_DEFINIR_BBDD; });
    // A run that stopped between its commits left this machine's branch prepared: it is settled with each
    // server of the settings as soon as the user has entered, off the window's thread (a server that
    // cannot be reached takes the connection's time-out, and is left for later).
    Al_Entrar([] {
        const auto destinos = trap([] { return sinc::destinosRecuperacion(Ruta_Fichero_INI()); });
        if (!destinos)
            return;
        QThreadPool::globalInstance()->start([d = *destinos] {
            try {
                sinc::recuperaAlIniciar(d);
            } catch (const std::exception&) {
            }
        });
    });
}
