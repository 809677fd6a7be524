#include "core/usuario.h"

CLS_USUARIO G_Usuario;
