#pragma once
// One step of a procedure under the central error handler, for procedures that leave (instead of ending
// the program) when the user gives up: 2 runs the step again, 3 reports Fallo so the caller goes on,
// 1 reports Abandono so the caller leaves, rolling back what it holds.
#include "core/errores.h"

enum class ResultadoPaso { Hecho, Fallo, Abandono };

template <class F>
ResultadoPaso pasoControlado(F&& paso)
{
    for (;;) {
        try {
            paso();
            return ResultadoPaso::Hecho;
        } catch (const ErrorEjecucion& e) {
            Pon_Error_Pendiente(e.error());
            const int r = Control_Errores(Proceso::actual());
            if (r == 2)
                continue;
            return r == 3 ? ResultadoPaso::Fallo : ResultadoPaso::Abandono;
        }
    }
}
