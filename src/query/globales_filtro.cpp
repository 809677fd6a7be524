#include "query/globales_filtro.h"

QString G_Filtro_Tabla;
Recordset G_Filtro_Recordset;
QString G_Filtro_SQL;
DescripcionesColumnas G_Descripciones_Columnas;
