#pragma once
// Deleting a project and everything stored under it.
//
// Borra_Proyecto counts what hangs on the project, asks (the summary and "irreversible" when there is
// something, one question when there is nothing; No is the default) and then, in one transaction:
// deletes the project's rows of every project table (accounting, ledgers, balances, lead schedules,
// folders, documents, stored files, dynamic-document data, links, tasks, work programs, risks, controls,
// cross-references, open-document marks, linked documents, synchronisation), turns its child projects
// into projects without parent (PROYECTO_PADRE 0), empties the source slots of other projects' balance
// configurations that named it, and deletes the project row and every user's ULTIMO_PROYECTO naming it.
// USU_USUARIO_MENU_PROYECTO keeps its rows: they keep a later project from taking the same identifier.
//
// Refused, saying who and which paper, while another user has a document of the project open.
//
// True only when everything committed. False when the user declined (nothing written) or a statement
// failed or the work was stopped (everything rolled back); no message is shown for a failure.
#include "core/progreso.h"

#include <QString>

class Conexion;

namespace borrado_proyecto {

struct Resumen {
    QString texto;          // the first question: one line per counted table with rows
    bool conDatos = false;  // some counted table has rows
};

Resumen resumen(Conexion& con, int proyecto);

bool Borra_Proyecto(Conexion& con, int proyecto, Progreso& progreso = sinProgreso());

}  // namespace borrado_proyecto
