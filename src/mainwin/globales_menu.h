#pragma once
// Globals the main window fills for the windows it opens. They belong with the session state of the
// core; they live here until the core declares them.
#include <QString>

// The parameter of the menu entry being opened ("" when the entry has none); the opened window reads it
// while it loads.
extern QString G_Parametros_Menu;

// The parts of the session's connection, for windows that open another connection to the same database.
extern QString G_Conexion_Driver;
extern QString G_Conexion_Base_Datos;
extern QString G_Conexion_Servidor;
extern QString G_Conexion_Usuario;
extern QString G_Conexion_Password;

// The width of the main window's menu panel when it is shown, in twips (1/1440 inch); windows that open
// beside the panel place themselves from it.
extern int G_Ancho_Menu;
inline constexpr int kAnchoMenuInicial = 3500;
inline constexpr int kTwipsPorPixel = 15;  // at 96 dots per inch

namespace globales_menu {

// Fills the G_Conexion_ globals from the session: the database the connection is on, the server of the
// kind chosen at login, the account and password of the current user and the driver of the connection.
void cargaConexion();

}  // namespace globales_menu
