#pragma once
// What a new project inherits from its parent project. The inheritance itself belongs to the parent
// project's options; until it is installed here, a project inherits nothing.
#include <functional>

class Conexion;

namespace herencia_proyecto {

// Inheritance option (0 nothing, 1 folders, 2 planning and folders, 3 all papers, 4 folders and
// permanent documents), the new project and its parent. Runs inside the save's transaction; false or
// ErrorEjecucion undoes the whole save.
using CopiaHerencia = std::function<bool(Conexion& con, int tipoHerencia, int proyecto, int padre)>;

// Installs the inheritance; an empty function restores the default, which copies nothing.
void ponCopiaHerencia(CopiaHerencia copia);

bool Copia_Herencia(Conexion& con, int tipoHerencia, int proyecto, int padre);

}  // namespace herencia_proyecto
