#pragma once
// The folder tree of one user reference system as the folder-tree editor works on it: loading in tree
// order, the in-memory edits with their row marks, and the save of the marked rows.
//
// Rows of a new folder carry a provisional identifier below 0 (in ID, CLAVE and in their children's
// PADRE): real identifiers come from the core allocation only when the save writes, so two editors open
// at once never hand out the same one.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

class Conexion;

namespace carpetas_sistema {

inline const QString kMarcaNueva = QStringLiteral("N");
inline const QString kMarcaModificada = QStringLiteral("M");
inline const QString kMarcaBorrada = QStringLiteral("B");
// Sub-folders are refused below a folder of this level.
inline constexpr int kNivelMaximoEditable = 8;

struct FilaCarpeta {
    QString nombre;
    QString orden;
    QString referencia;
    int clave = 0;
    int padre = 0;
    QString marca;
    int nivel = 1;
    int id = 0;
};

using Arbol = std::vector<FilaCarpeta>;

// The system's folders in pre-order (siblings by ORDEN, then NOMBRE), unmarked. System folders (SISTEMA 1
// or reference "$%&"), their subtrees and folders whose chain of parents does not reach level 1 inside the
// system are left out.
Arbol cargar(Conexion& con, int sistema);

// Index of the last row of the subtree of row `i`: the following rows whose level is greater.
int finSubarbol(const Arbol& arbol, int i);

// A new top-level folder at the end, with the provisional id `id`.
void crearRaiz(Arbol& arbol, int id);
// A new first child of row `i` with the provisional id `id`; false (nothing added) under level 8.
bool crearSubcarpeta(Arbol& arbol, int i, int id);
// Removes a new row with its subtree, or marks a stored row and its subtree for deletion.
void eliminar(Arbol& arbol, int i);
// A cell of row `i` edited from `anterior` (trimmed when the edit began) to `nuevo`: a change marks a
// stored row as modified; a new row stays new.
void marcarEdicion(Arbol& arbol, int i, const QString& anterior, const QString& nuevo);

// Every folder row of a system as read, one print per row by ID (the system folders included).
using Lectura = QHash<int, QByteArray>;
// `bloquear` locks the rows for the caller's transaction.
Lectura leer(Conexion& con, int sistema, bool bloquear = false);

struct Rechazo {
    int fila = 0;  // from 1, in grid order; 0 when the refusal is about the whole tree
    QString mensaje;
};

// Referencia_Repetida: another folder of the system holds the reference, letter case aside (blanks count).
// `excluirId` leaves out the row being rewritten.
bool referenciaRepetida(Conexion& con, int sistema, const QString& referencia, std::optional<int> excluirId);

// Checks the rows marked "N" or "M" in grid order and writes them, deleting a row marked "B" with its
// whole subtree, stored descendants included, when the walk reaches it; rows inside a deleted subtree are
// not written. All in one transaction, every statement scoped by the system: a stored id that the system
// no longer holds is inserted under a new identifier. The first refused row rolls back everything and is
// returned; the tree passed in is never changed. A tree read as `leida` is written only while the system's
// folders, locked, are still as read: otherwise nothing is written and the refusal (row 0) names the user
// who saved a changed folder last.
std::optional<Rechazo> grabar(Conexion& con, int sistema, const Arbol& arbol,
                              const std::optional<Lectura>& leida = std::nullopt);

}  // namespace carpetas_sistema
