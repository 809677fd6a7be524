#pragma once
// The files of a calculated document: the workbook names (the program writes xlsx workbooks, so a name
// ends in ".xlsx"), the data workbook of a merged document, and the check that keeps a stored protected
// document from being a program.
#include <QByteArray>
#include <QString>

class Conexion;

namespace fusionados {

// `nombre` without folder and ending in ".xlsx": a ".xls" or ".xlsx" ending (any case) is replaced, any
// other name gets ".xlsx" appended; an empty name becomes "libro.xlsx".
QString nombreLibro(const QString& nombre);
// The data workbook of a merged model: its FICHERO_DATOS when the model has one, else the template name,
// as a workbook name.
QString nombreDatos(Conexion& con, int fusionadoOrigen, const QString& plantilla);
// What the window shows: the data workbook, and "    (ORG:template)" when it differs from the template.
QString textoFusionado(const QString& datos, const QString& plantilla);
// True when the file is not one of the document kinds the program opens (core/tipos_documento.h): a
// program, a script, a launcher, a macro document or anything else the desktop might run.
bool esPrograma(const QByteArray& bytes, const QString& nombre);

}  // namespace fusionados
