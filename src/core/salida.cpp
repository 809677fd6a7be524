#include "core/salida.h"

#include "core/errores.h"

namespace {
bool& salidaNormal()
{
    static bool normal = false;
    return normal;
}
}  // namespace

void Pon_Salida_Normal(bool normal)
{
    salidaNormal() = normal;
}

void Fin_Programa_Normal()
{
    Pon_Salida_Normal();
    // Where ending returns (a replaced end in tests), a later end is a failure unless marked again.
    struct Restaura {
        ~Restaura() { Pon_Salida_Normal(false); }
    } restaura;
    Fin_Programa();
}

int Estado_Salida()
{
    return salidaNormal() ? 0 : 1;
}
