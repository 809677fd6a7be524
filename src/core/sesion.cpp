#include "core/sesion.h"

#include <vector>

Sesion G_Sesion;

void Limpia_Sesion()
{
    G_Sesion = {};
}

namespace {
std::vector<std::function<void()>>& tareasAlEntrar()
{
    static std::vector<std::function<void()>> t;
    return t;
}
}  // namespace

void Al_Entrar(std::function<void()> tarea)
{
    tareasAlEntrar().push_back(std::move(tarea));
}

void Ejecuta_Tareas_Al_Entrar()
{
    for (const auto& t : tareasAlEntrar())
        t();
}
