#pragma once
// How the main window fills the session globals it hands to the windows it opens (declared in core).
#include "core/sesion.h"

#include <QString>

inline constexpr int kTwipsPorPixel = 15;  // at 96 dots per inch

namespace globales_menu {

// Fills the G_Conexion_ globals from the session: the database the connection is on, the server of the
// kind chosen at login, the account and password of the current user and the driver of the connection.
void cargaConexion();

}  // namespace globales_menu
