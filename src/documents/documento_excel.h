#pragma once
// Widget-free work of the spreadsheet working-paper window: cell addresses, the referenced cells of a
// stored workbook (drawn over the workbook, never written into its formats) and storing the workbook.
#include "core/conexion.h"

#include <QString>
#include <functional>
#include <set>
#include <tuple>

namespace documento_excel {

// Column letters of column n (1 is A, 27 AA, 703 AAA); empty for n < 1.
QString Dame_Letra_Columna(int n);

struct Celda {
    int hoja = 0;
    int fila = 0;
    int columna = 0;
    auto operator<=>(const Celda&) const = default;
};

// The places of the stored file `idFichero` that are ends of a cross-reference in the project.
std::set<Celda> Carga_Referencias(Conexion& con, const QString& proyecto, const QString& idFichero);

// Replaces the stored bytes of `idFichero` by the content of `ruta`, in one transaction. The file is read
// whole first; raises ErrorEjecucion ("Error grabando documento.") when it cannot be read or the project
// has no such stored file, and then nothing is written.
void Graba_Documento_Excel(Conexion& con, const QString& proyecto, const QString& idFichero, const QString& ruta);

// The number a save meets when the workbook could not be written to its working copy (the copy held a
// moment by another program, a full disk): the save then starts once more from the write.
inline constexpr long kErrorEscrituraLibro = 20011;

// The window's save: `escribe` writes the workbook shown to `ruta`, then the copy is stored as
// Graba_Documento_Excel does. A write that raises kErrorEscrituraLibro starts the save once more from the
// write; a second such failure, and any other error, is raised with nothing stored.
void Graba_Libro(Conexion& con, const QString& proyecto, const QString& idFichero, const QString& ruta,
                 const std::function<void()>& escribe);

// The project tree's text of the document whose stored file is `idFichero` ("[A.1] - Caja", "[A.1]/B2 -
// Caja"); empty when no document of the project has that file.
QString textoNodoDocumento(Conexion& con, const QString& proyecto, const QString& idFichero);

// A printout's title from a tree node's text: what follows the first "-" after the first "]" (searched
// from the start when there is no "]"), trimmed; without such a "-" the whole text, trimmed.
QString tituloImpresion(const QString& textoNodo);

}  // namespace documento_excel
