#pragma once
// A print document on a printer.
#include "printing/documento.h"
#include "printing/trabajo.h"

#include <QPrinter>

#include <memory>

namespace impresion {

// Sends pages desde..hasta (from 1) to the printer, with the document's orientation and the given sheet
// mode as this job's duplex setting, one copy. Raises ErrorEjecucion when the printer refuses the job.
void imprimir(const DocumentoImpresion& doc, QPrinter& impresora, int desde, int hasta, ModoHoja modo);

// The machine's default printer, or nullptr when it has none. Says nothing: a print that can fall back
// on the preview must not complain; only a print the user asked for on paper calls avisarSinImpresora.
std::unique_ptr<QPrinter> impresoraDelSistema();

// Tells the user that there is no printer to print on.
void avisarSinImpresora();

// The printer's duplex setting for a sheet mode.
QPrinter::DuplexMode duplexImpresora(ModoHoja modo);

}  // namespace impresion
