#pragma once
// Rights fixtures shared by the menu tests: a restricted user and a project, on top of the shipped menu.
#include "core/conexion.h"

namespace datos_menu {

inline constexpr int kUsuario = 901;    // restricted user
inline constexpr int kProyecto = 9001;  // a project the restricted user belongs to
inline constexpr int kOtroProyecto = 9002;

// Entries added to the shipped menu under the button 100 "Proyectos":
//   10004 (PROYECTO 1: only ever granted inside a project), 10005 an edit window with an "SQL:" parameter,
//   10006 a window nobody registered, 10007 a viewer, 10008 FORMULARIO NULL,
//   1000000 (level 3, under 10000), 1000001 (level 3, under 10001, which the user is not granted),
//   2000000 (level 3 under 20000, another button).
// User rights of kUsuario: type 1 'S', button 100 'L', 101 'S', entries 10000 'S', 10001 'N', 10004 'S'
// (not counted: PROYECTO 1), 10005..10008 'S', 1000000 'S', 1000001 'S', 2000000 'S'.
// Project rights of kUsuario in kProyecto: types 1 and 2, buttons 101 and 200, entries 10004 and 20000.
void crear(Conexion& c);
void borrar(Conexion& c);

}  // namespace datos_menu
