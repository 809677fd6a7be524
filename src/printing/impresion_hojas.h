#pragma once
// Printing a spreadsheet working paper: the temporary workbook the showing window writes, the print-job
// block of a working paper, the page set-up every printed sheet gets (margins, the frame's pictures in the
// header and footer, date, user, version and page numbers) and the print document made from it.
//
// A caller writes the workbook it shows to
//     G_Path_Exportacion + Dame_Nombre_Temporal() + kExtensionLibroTemporal
// and hands it to Imprime_Hoja_Calculo (imprime_hoja_calculo.h), which deletes it.
#include "platform/spreadsheet/workbook.h"
#include "printing/documento.h"
#include "printing/imagenes_plantilla.h"

#include <QDateTime>
#include <QString>
#include <QVector>

namespace impresion {

inline const QString kExtensionLibroTemporal = QStringLiteral(".xlsx");

// The reference and sign-off of the document being printed, for the frame's boxes.
struct FirmasDocumento {
    QString Referencia;
    QString Ini_Preparado;
    QString Fecha_Preparado;
    QString Ini_Revisado;
    QString Fecha_Revisado;
};

// A temporary base name, without folder or extension: the user's code, "_Temp_" and a number from 0 to
// 9999. Path separators and control characters of the code are dropped, so the code can never lead the
// file out of the export folder. A number whose workbook already exists in G_Path_Exportacion is passed
// over, so two prints never write the same file; raises ErrorEjecucion 58 when all are taken.
QString Dame_Nombre_Temporal();
// The same rule on a given code and folder, for tests.
QString nombreTemporal(const QString& codigoUsuario, const QString& carpeta);

// The open project's client in upper case: its company name, else first name, one blank and surnames;
// "" when no project is open or it has no client. Errors go to the handler under "Dame_Nombre_Cliente".
QString Dame_Nombre_Cliente();

// Fills the print-job block for a working paper: header kind 1, the open project's auditor, client and
// closing date, the user printing, the title and the document's reference and sign-off, every part of
// the frame on, output as the default configuration says. Orientation keeps its value; second title and
// description are cleared with the rest of an earlier paper.
void Rellena_Bloque_Hoja_Calculo(const QString& titulo, const FirmasDocumento& firmas);

// The sheets that print: every sheet for 0, else sheet `hoja` (from 1) alone. Raises ErrorEjecucion 9
// for a sheet the workbook does not have.
QVector<int> hojasAImprimir(const spreadsheet::Workbook& libro, int hoja);

// The page set-up of a printed working paper: margins 1.3 / 1.3 / 5.3 / 2.5 cm, header 1.3 cm, footer
// 1.0 cm, the pictures DOS (left header), UNO (right header) and TRES (centre footer), date and time,
// "Usuario: " and the initials, the program's name and version, and "Pág.: p/n". The sheet's orientation
// is kept. Without pictures (the job has no header band) those parts stay empty.
spreadsheet::PageSetup paginaHojaTrabajo(const spreadsheet::PageSetup& actual, const ImagenesCabecera& imagenes,
                                         const QString& iniciales, const QString& programa);

// Puts the working-paper page set-up on the sheets that print and lays them out as a print document.
DocumentoImpresion documentoHojaTrabajo(spreadsheet::Workbook& libro, const QVector<int>& hojas,
                                        const ImagenesCabecera& imagenes, const QString& iniciales,
                                        const QString& programa, const QDateTime& ahora, const QString& fichero);

}  // namespace impresion
