#include "projects/herencia_proyecto.h"

namespace herencia_proyecto {

namespace {

CopiaHerencia& instalada()
{
    static CopiaHerencia copia;
    return copia;
}

}  // namespace

void ponCopiaHerencia(CopiaHerencia copia)
{
    instalada() = std::move(copia);
}

bool Copia_Herencia(Conexion& con, int tipoHerencia, int proyecto, int padre)
{
    return instalada() ? instalada()(con, tipoHerencia, proyecto, padre) : true;
}

}  // namespace herencia_proyecto
