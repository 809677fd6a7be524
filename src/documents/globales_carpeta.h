#pragma once
// The hand-over texts of the folder pickers: the opener sets them before showing a picker, which reads
// them when it loads. They keep their values after the picker closes.
#include <QString>

extern QString G_Carpeta_Modo;       // what the picker chooses for ("LISTADO VELMO", "Listado_sistemas", ...)
extern QString G_Carpeta_Origen;     // the reference system whose folders are offered, as decimal text
extern QString G_Carpeta_Seleccion;  // the opener's list row that receives the choice, as decimal text
