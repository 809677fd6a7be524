#include "core/sesion.h"

QString G_Conexion_Actual;
QString G_Tipo_Base_Datos;
QString G_Version_BD;
QString G_Modo_Funcionamiento = QStringLiteral("VELMO");
