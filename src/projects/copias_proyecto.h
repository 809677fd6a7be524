#pragma once
// What a new project copies into itself inside the save's transaction: its accounting plan (from a
// template or from the parent project), its folder tree, the dynamic documents of its reference
// system and the four standard ledger slots. None of these opens, commits or rolls back a transaction;
// each raises ErrorEjecucion on a database failure and leaves the undoing to the caller's transaction.
// Identifiers, plan codes and systems reach SQL only as bound values.
#include <QString>

class Conexion;

namespace copias_proyecto {

// Replaces every plan of the project by the template plan `plan` (nine tables, bloqueo_proyecto 1 in
// the plan and account rows) unless `traerPlan`, then deletes the project's economic data: journal
// lines (those waiting for their review too), special entries, balances, imported data and the DIARIO/CUENTAS
// versions. A `nuevo` project
// has nothing to replace or delete: only the inserts run. With `conservaDatos` (a project that had no
// plan receives its first one) the economic data stay: they belong to no earlier plan.
void Realizar_Copia(Conexion& con, int proyecto, const QString& plan, bool traerPlan, bool nuevo,
                    bool conservaDatos = false);

// Copies every plan row of the parent project (all its plans, its lead schedules and balance models)
// into a new project.
void Traer_Plan(Conexion& con, int proyecto, int padre);

// Copies the folders of reference system `sistema` (0: the built-in tree) into the project, keeping
// ID, PADRE and CLAVE. Nothing when no system is chosen or the folders are inherited (tipo 1 to 4).
void Sistema_Carpetas(Conexion& con, int proyecto, const QString& sistema, int tipoHerencia);

// One PRO_DOCUMENTOS_FICHEROS row per dynamic-document template of the system (SISTEMA = system + 1),
// filed in the folder with the template folder's reference, else in "SIN CLASIFICAR" (0 when the
// project has neither). Folders are looked for among the project's own folders, or the parent's when
// the project has none yet (it inherits them, identifiers included). False, after its message, when
// there is no folder at all; true otherwise (a system without templates tells so and writes nothing).
bool Copiar_Doc_Dinamicos(Conexion& con, int proyecto, int padre, const QString& sistema,
                          const QString& descripcionSistema);

// The folder among those of project `origenCarpetas` for a template folder; 0 (after "Error en referencias
// de carpetas") when the template folder is unknown, 0 without message when there is no folder to take it.
int Buscar_Carpeta(Conexion& con, int carpetaPlantilla, int origenCarpetas);

// The four DIARIO versions of the audited year and the year before (final ones operative); a version
// the project already has is left as it is, so a save that repeats the step adds nothing.
void Alta_asientos(Conexion& con, int proyecto, int ejercicio, const QString& importadoPor);

}  // namespace copias_proyecto
