#include "mainwin/entrega_documentos.h"

QString G_Doc_Ini_Preparado;
QString G_Doc_Fecha_Preparado;
QString G_Doc_Ini_Revisado;
QString G_Doc_Fecha_Revisado;
QString G_Id_Seleccionado;
