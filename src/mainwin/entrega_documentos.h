#pragma once
// Hand-over texts the main window fills for the document windows it opens, read by those windows while
// they load. They belong with the core's session state; they live here until the core declares them.
#include "core/referencia_documento.h"

#include <QString>

// The reference and sign-off of the document being opened, for the page headers of its printouts.
extern QString G_Doc_Ini_Preparado;
extern QString G_Doc_Fecha_Preparado;
extern QString G_Doc_Ini_Revisado;
extern QString G_Doc_Fecha_Revisado;

// The document the rich-text editor loads; empty for a new blank paper.
extern QString G_Id_Seleccionado;
