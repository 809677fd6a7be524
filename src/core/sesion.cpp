#include "core/sesion.h"

Sesion G_Sesion;

void Limpia_Sesion()
{
    G_Sesion = {};
}
