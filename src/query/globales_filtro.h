#pragma once
// Hand-over between a list window and the filter window: the opener names the table, shows the window
// modally and reads the result and the description of its columns afterwards.
#include "core/catalogo_columnas.h"
#include "core/recordset.h"

#include <QString>
#include <QVector>

// The table the filter window works on; set by the opener, never written by the window.
extern QString G_Filtro_Tabla;
// The result: open after "Lanzar consulta", closed after "Cancelar" or when nothing could be opened.
extern Recordset G_Filtro_Recordset;
// Captions of the shown columns of the filter last saved or loaded, each followed by "$".
extern QString G_Filtro_SQL;
// The opener's grid columns before the window opens; the result's columns, in order, after a launch.
extern DescripcionesColumnas G_Descripciones_Columnas;
