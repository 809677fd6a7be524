#pragma once
// A project with folders three levels deep, documents of several types and stored files, for the
// project-tree tests.
//
//   C10 [A] - Activo            C11 [B] - Pasivo          C90 SIN CLASIFICAR     C91 CONFLICTOS
//     C20 [A.1] - Caja            C21 [B.1] - Proveedores   C40 (orphan: PADRE 999)
//       C30 [A.1.1] - Arqueo        F103 sumaria, 2 tasks    F104 word (CARPETA 555 missing)
//         F100 spreadsheet, file 500, Preparado, original
//       F101 pdf without file, BIS 2, En curso
//   F102 physical (999, state 3)  F105 TIPO NULL  F106 spreadsheet whose file 777 is missing
#include "core/conexion.h"

namespace datos_arbol {

inline constexpr int kProyecto = 9101;
// The stored files are real files of their kind: a workbook whose first cell holds `texto`, and the head
// of a compound file (the old Word documents, with a WordDocument stream) for the notes.
QByteArray libro(const QString& texto);
QByteArray cabeceraOle();

void crear(Conexion& c);
void borrar(Conexion& c);

}  // namespace datos_arbol
