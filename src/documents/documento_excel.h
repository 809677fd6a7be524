#pragma once
// Widget-free work of the spreadsheet working-paper window: cell addresses, the referenced cells of a
// stored workbook (drawn over the workbook, never written into its formats) and storing the workbook.
#include "core/conexion.h"

#include <QString>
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

}  // namespace documento_excel
