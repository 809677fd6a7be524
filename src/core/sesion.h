#pragma once
// State of the session set by the login: which database it is on and that database's parameters.
#include <QString>

extern QString G_Conexion_Actual;      // "Servidor central", "Local" or "Servidor temporal"
extern QString G_Tipo_Base_Datos;      // TIPO_BASE_DE_DATOS of VELMO_PARAMETROS
extern QString G_Version_BD;           // VERSION_BD
extern QString G_Modo_Funcionamiento;  // "VELMO" unless the parameters say "MODO_TALVIR"

// The parameter of the menu entry being opened ("" when the entry has none); the window opened from the
// menu reads it while it loads.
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
