#pragma once
// State of the session set by the login: which database it is on and that database's parameters.
#include <QString>
#include <functional>

// The width of the main window's menu panel when it is shown, in twips (1/1440 inch); windows that open
// beside the panel place themselves from it.
inline constexpr int kAnchoMenuInicial = 3500;

// The session's state in one place, so that a new session (or a test) starts from it in one statement.
// The defaults are the state before any login.
struct Sesion {
    QString Conexion_Actual;                                // "Servidor central", "Local" or "Servidor temporal"
    QString Tipo_Base_Datos;                                // TIPO_BASE_DE_DATOS of VELMO_PARAMETROS
    QString Version_BD;                                     // VERSION_BD
    QString Modo_Funcionamiento = QStringLiteral("VELMO");  // "VELMO" unless the parameters say "MODO_TALVIR"

    // The parameter of the menu entry being opened ("" when the entry has none); the window opened from
    // the menu reads it while it loads.
    QString Parametros_Menu;

    // The parts of the session's connection, for windows that open another connection to the same
    // database.
    QString Conexion_Driver;
    QString Conexion_Base_Datos;
    QString Conexion_Servidor;
    QString Conexion_Usuario;
    QString Conexion_Password;

    int Ancho_Menu = kAnchoMenuInicial;
};
extern Sesion G_Sesion;

// Back to the state before any login.
void Limpia_Sesion();

// Work an area registers at the program's start to run once the user has entered (the main window is
// shown), such as settling what a run that stopped left on this machine; each runs once per entry.
void Al_Entrar(std::function<void()> tarea);
void Ejecuta_Tareas_Al_Entrar();

// The session's state under the names the whole program reads it by.
inline QString& G_Conexion_Actual = G_Sesion.Conexion_Actual;
inline QString& G_Tipo_Base_Datos = G_Sesion.Tipo_Base_Datos;
inline QString& G_Version_BD = G_Sesion.Version_BD;
inline QString& G_Modo_Funcionamiento = G_Sesion.Modo_Funcionamiento;
inline QString& G_Parametros_Menu = G_Sesion.Parametros_Menu;
inline QString& G_Conexion_Driver = G_Sesion.Conexion_Driver;
inline QString& G_Conexion_Base_Datos = G_Sesion.Conexion_Base_Datos;
inline QString& G_Conexion_Servidor = G_Sesion.Conexion_Servidor;
inline QString& G_Conexion_Usuario = G_Sesion.Conexion_Usuario;
inline QString& G_Conexion_Password = G_Sesion.Conexion_Password;
inline int& G_Ancho_Menu = G_Sesion.Ancho_Menu;
