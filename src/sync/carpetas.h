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

// One folder of a project as read from one database. In an origin record `ID_Destino` is the paired
// destination folder (0 while unpaired); in a destination record `ID_Origen` is the paired origin folder.
// `PADRE` is the parent's identifier in the database the record was read from (0: a top folder); a folder
// created at the destination for an origin folder still carries the origin's parent there.
struct Nodo_Carpeta {
    int ID_Origen = 0;
    int ID_Destino = 0;
    int ORDEN = 0;
    QString REFERENCIA;
    int NIVEL = 0;
    QString NOMBRE;
    int PADRE = 0;
};
using ListaCarpetas = std::vector<Nodo_Carpeta>;

// Folders of the destination that still carry the origin's parent number and could not be given their
// destination parent: none of the destination folders is the origin parent's counterpart, or several are
// (the parent is then left alone rather than guessed).
struct ReasignacionPadres {
    std::vector<int> sinPadre;  // destination identifiers
    std::vector<int> ambiguas;  // destination identifiers
    bool correcta() const { return sinPadre.empty() && ambiguas.empty(); }
};

// Gives each destination folder paired with an origin folder, and still holding that folder's origin parent
// number, the destination identifier of the origin parent's counterpart. A folder with the same identifier
// in both databases, and top folders, keep their parent. The lists are not changed. Raises ErrorEjecucion
// on a database failure.
ReasignacionPadres Reasigna_Padres_a_Carpetas(const Contexto& ctx, const ListaCarpetas& origen,
                                              const ListaCarpetas& destino);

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
// with a new identifier; with `siguienteBis` its bis number is the origin's plus one. Its stored file code:
// 0 for a work-program document (element code "TAREAS_PROGRAMAS"), the origin's for a protected document
// (type 15; `codFichero` when the origin has none), otherwise a new code of the destination project. Every
// other column is copied as it is. Raises ErrorEjecucion on a database failure.
DocumentoCreado Crea_Archivo_En_Carpeta(const Contexto& ctx, const FilaElemento& fila, const QString& idDocumento,
                                        int carpeta, int codFichero, bool siguienteBis);

// Description of the active balance-and-lead-schedule data source of a project for a year and a data
// version, read on `c`; "" when it has none.
QString Dame_Descripcion_Actual(Conexion& c, int proyecto, const QString& agno, int version);

}  // namespace sinc
