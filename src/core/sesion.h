#pragma once
// State of the session set by the login: which database it is on and that database's parameters.
#include <QString>

extern QString G_Conexion_Actual;      // "Servidor central", "Local" or "Servidor temporal"
extern QString G_Tipo_Base_Datos;      // TIPO_BASE_DE_DATOS of VELMO_PARAMETROS
extern QString G_Version_BD;           // VERSION_BD
extern QString G_Modo_Funcionamiento;  // "VELMO" unless the parameters say "MODO_TALVIR"
