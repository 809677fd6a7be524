#include "core/sesion.h"

QString G_Conexion_Actual;
QString G_Tipo_Base_Datos;
QString G_Version_BD;
QString G_Modo_Funcionamiento = QStringLiteral("VELMO");
QString G_Parametros_Menu;
QString G_Conexion_Driver;
QString G_Conexion_Base_Datos;
QString G_Conexion_Servidor;
QString G_Conexion_Usuario;
QString G_Conexion_Password;
int G_Ancho_Menu = kAnchoMenuInicial;
