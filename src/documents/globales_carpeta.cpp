#include "documents/globales_carpeta.h"

QString G_Carpeta_Modo;
QString G_Carpeta_Origen;
QString G_Carpeta_Seleccion;
