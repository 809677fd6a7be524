#pragma once
// Printing a spreadsheet working paper with the page frame: the calls the windows that show a workbook
// make. The workbook's pages are laid out by the print service itself (sheet by sheet, by print area),
// with the frame's pictures in each page's header and footer, and go to the preview or to the printer as
// the setting Utilizar_Preview says.
#include "printing/impresion_hojas.h"

#include <QString>

class NARO_FR_IMPRESION;

// Prints the workbook at `ruta` (written by the caller to the export folder under Dame_Nombre_Temporal):
// every sheet for `hoja` 0, else sheet `hoja` (from 1) alone, as a working paper titled `titulo` with the
// document's reference and sign-off. Fills the print-job block, runs the job on a print window of its own
// and deletes the file however the print ends. A job the print service refuses is reported with
// "Error al imprimir documento. "; failures while printing go to the handler under "Imprime_Hoja_F1".
void Imprime_Hoja_Calculo(const QString& ruta, int hoja, const QString& titulo,
                          const impresion::FirmasDocumento& firmas);

// On a print window whose job has started: draws the frame's pictures, lays the workbook `Nombre_Fich`
// out as the window's document (every sheet for `Hoja` 0, else that sheet) and shows it in the preview,
// or prints it at once and closes the window; deletes the file. A paper that cannot reach the printer
// stays in the preview. False when the workbook could not be laid out (the handler has been asked); the
// window is then left as it was.
bool Imprime_Hoja_F1(NARO_FR_IMPRESION& ventana, const QString& Nombre_Fich, int Hoja);
