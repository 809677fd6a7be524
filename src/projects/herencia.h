#pragma once
// What a new project takes over from its parent project, by inheritance option:
//   0 nothing; 1 the folder tree; 2 the folders, the documents of a dynamic type, every answer of the
//   dynamic documents and the stored files of the copied documents; 3 the folders, every document, the
//   answers, the cross-references, the stored files, then the work programs with their tasks, the free
//   tasks, the risks with the dynamic-document links and the controls; 4 the folders, the documents of
//   category 8 and their stored files, then the work programs with their tasks.
//
// Folders, documents and tasks keep their identifiers (a row is named by its ID and its project). Copied
// documents lose their sign-offs (state 0 too, except option 4); their file codes point at duplicates of
// the parent's stored files, numbered 1, 2, ... within the new project in document ID order, first code
// before second; a document of type 15 keeps "0" as its second code, and a code naming no stored file of
// the parent stays "0". Risks and controls get new identifiers, and the copied "RIESGO"/"CONTROL" links
// name the copies. File contents are copied inside the server, never read into the program.
//
// Runs inside the caller's transaction and never commits. The parent's rows are only read. A failed
// statement raises ErrorEjecucion; false when there is nothing to inherit from (the message is shown) or
// the work programs could not be copied. Either way the caller must roll back.
#include "core/progreso.h"

class Conexion;

namespace herencia {

bool Copia_Herencia(Conexion& con, int tipoHerencia, int proyecto, int padre, Progreso& progreso = sinProgreso());

// The parent's selected work programs and its tasks that belong to a program (PROGRAMA not NULL). False,
// after its message, when the programs cannot be copied.
bool Copiar_Programas_Padre(Conexion& con, int proyecto, int padre);
// The parent's tasks outside any program.
bool Copiar_Tareas_Padre(Conexion& con, int proyecto, int padre);
// The parent's risks under new identifiers and every dynamic-document link of the parent, the "RIESGO"
// links turned to the copies.
bool Copiar_Riesgos_Padre(Conexion& con, int proyecto, int padre);
// The parent's controls under new identifiers; the new project's "CONTROL" links turned to the copies.
bool Copiar_Controles_Padre(Conexion& con, int proyecto, int padre);

}  // namespace herencia
