#pragma once
// Placing copied documents in the destination project: its folders carry identifiers of their own, so a
// document's folder and a new folder's parent are translated through the pairing of the two folder lists
// (same reference, name and level). Everything works on the run's two connections, inside the run's
// transaction; nothing here commits.
#include "sync/contexto.h"

#include <QString>
#include <vector>

class Conexion;

namespace sinc {

// Folders this run created at the destination whose parent could not be given: the origin parent is not
// among the origin's folders, or has no destination counterpart. They are placed at the top (parent 0).
struct ReasignacionPadres {
    std::vector<int> sinPadre;  // destination identifiers
    bool correcta() const { return sinPadre.empty(); }
};

// Gives each folder of `destino` created by this run (`creada`, still holding its origin parent's number)
// the destination identifier of the origin parent's counterpart (its `ID_Destino` in `origen`). Folders read
// from the destination are never changed. The lists are not changed. Raises ErrorEjecucion on a database
// failure.
ReasignacionPadres Reasigna_Padres_a_Carpetas(const Contexto& ctx, const ListaCarpetas& origen,
                                              const ListaCarpetas& destino);

// Creates at the destination the origin folder `carpeta` (new identifier per project, the project's
// reference system of the origin, open validity dates), sets its `ID_Destino` and appends its record to
// `destino` (flagged `creada`, parent still in the origin's numbering). Raises ErrorEjecucion when the
// origin has no row of the project ("Error en sistema de referencias") or on a database failure.
void Crea_Carpeta_En_Destino(const Contexto& ctx, Nodo_Carpeta& carpeta, ListaCarpetas& destino);

// The folder step of a run: reads the project's folders on both sides into ctx.carpetasOrigen and
// ctx.carpetasDestino, pairs each origin folder with the first destination folder of the same reference,
// name and level (exactly, case included) not already paired with another, creates the origin folders
// left without a partner and re-points the parents of the created ones. A parent that cannot be given is
// reported ("Error reasignado padres a las carpetas") and the run goes on. Runs inside the run's
// transaction: a run undone leaves no folder behind. Raises ErrorEjecucion on failure.
void Carga_Estructuras_Arboles(Contexto& ctx);

// A document as the origin holds it, and the destination folder it goes to.
struct DocumentoOrigen {
    bool encontrado = false;
    int carpetaOrigen = 0;
    QString texto;                // the work programs' detail, otherwise the name; "0" when that is null
    QString nombre;               // the name, for the work programs only
    QString idDinamico;           // the dynamic document's identifier ("" when none)
    int codFichero = 0;           // its stored file's code (0 when none)
    int carpetaDestino = 0;       // the paired destination folder, 0 when it has none
    bool carpetaAmbigua = false;  // several destination records claim the origin folder: none is chosen
};

// Reads document `idDocumento` of the project at the origin and finds, in `destino`, the folder paired with
// its folder. `fila` is the element's row of the grid (its group tells the work programs apart). A document
// no longer at the origin, or an identifier that is not a whole number, is not found, without error.
DocumentoOrigen Busca_Carpeta_En_Donde_Se_Encuentra(const Contexto& ctx, const FilaElemento& fila,
                                                    const ListaCarpetas& destino, const QString& idDocumento);

struct DocumentoCreado {
    bool creado = false;  // false: the document is no longer at the origin, nothing written
    int id = 0;           // the new document's identifier at the destination
    int codFichero = 0;   // the code its stored file is to be copied under (0: no file to copy)
    QString clave;        // REFERENCIA "/" BIS of the origin document
};

// Writes a copy of the origin document `idDocumento` into the destination project, in folder `carpeta`,
// with a new identifier; with `siguienteBis` its bis number is the first above the origin's that no document
// of the destination project holds with that reference (the origin's plus one when that is free). Its stored file code:
// 0 for a work-program document (element code "TAREAS_PROGRAMAS"), the origin's for a protected document
// (type 15; `codFichero` when the origin has none), otherwise a new code of the destination project. Every
// other column is copied as it is. Raises ErrorEjecucion on a database failure.
DocumentoCreado Crea_Archivo_En_Carpeta(const Contexto& ctx, const FilaElemento& fila, const QString& idDocumento,
                                        int carpeta, int codFichero, bool siguienteBis);

// Description of the active balance-and-lead-schedule data source of a project for a year and a data
// version, read on `c`; "" when it has none.
QString Dame_Descripcion_Actual(Conexion& c, int proyecto, const QString& agno, int version);

}  // namespace sinc
