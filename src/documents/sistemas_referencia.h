#pragma once
// Reference systems: the catalogue rows of USU_SISTEMAS_REFERENCIAS, their creation with the copy of
// another system's folder tree, their deletion, and the rules every writer of folder rows keeps.
//
// System 0 is the built-in one: its folders are the rows of APP_DOCUMENTOS_CARPETAS, it is never written
// here. Any other system owns the rows of USU_DOCUMENTOS_CARPETAS whose CODIGO_GRUPO is its ID.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

class Conexion;

namespace sistemas_referencia {

// The reference shared by the two system folders of a tree ("SIN CLASIFICAR", "CONFLICTOS").
inline const QString kReferenciaSistema = QStringLiteral("$%&");
inline constexpr int kOrdenCarpetaSistema = 9999999;
inline constexpr int kSistemaIncorporado = 0;

struct Sistema {
    int id = 0;
    QString codigo;
    QString descripcion;
    QDate fechaInicio;
    QDate fechaFin;
};

// Every system, the built-in one included, by ID.
std::vector<Sistema> listar(Conexion& con);

// DESCRIPCION of a system; empty when there is no such system.
QString descripcion(Conexion& con, int id);

// The checks before a creation, first failing one only: the message to show, or empty when the system
// may be created. The code is compared upper-cased and bound, so any typed text is safe.
QString validarAlta(Conexion& con, const QString& nombre, const QString& codigo);

struct NuevoSistema {
    QString codigo;       // stored upper-cased
    QString descripcion;  // stored as typed
    QDate fechaInicio;
    QDate fechaFin;
};

// A creation refused inside its transaction, nothing written: the source system is gone, or another
// session created a system with the same code since the checks.
class AltaRechazada : public std::runtime_error {
public:
    explicit AltaRechazada(const QString& mensaje);
    QString mensaje() const { return QString::fromStdString(what()); }
};

// Creates a system in one transaction: its row (code upper-cased), the copy of the folders of `origen`
// when given (0: the built-in tree) and its two system folders at level 1. Returns the new ID.
// A source that no longer exists, or a code taken meanwhile, raises AltaRechazada. The copy's per-folder
// messages do not stop it; a database error raises ErrorEjecucion and leaves nothing written.
int crear(Conexion& con, const NuevoSistema& nuevo, std::optional<int> origen);

// Copies the folder tree of `origen` into `destino`, which must hold no folder yet: level 1 without the
// source's system folders, then level by level, each folder hung under the folder of `destino` that
// carries its source parent's reference (compared as text). A folder whose parent cannot be found is
// skipped with a message and the copy goes on. Runs inside the caller's transaction; writes only rows of
// `destino`, with identifiers from the core allocation.
void copiarEstructura(Conexion& con, int origen, int destino);

// Adds "SIN CLASIFICAR" and "CONFLICTOS" to a user system (reference "$%&", order 9999999, SISTEMA 1).
void crearCarpetasSistema(Conexion& con, int sistema);

// A node of a folder picker: key "C" + ID at level 1, "C" + CLAVE below, under the node keyed "C" + PADRE.
struct NodoCarpeta {
    QString clave;
    QString padre;  // empty at level 1
    QString texto;  // "[" + REFERENCIA + "] - " + NOMBRE
};

// The folders of a system as picker nodes, parents before children (level 1 by ORDEN, deeper ones by
// NIVEL, ORDEN), without the "$%&" folders; a folder whose parent is not among the nodes is left out.
std::vector<NodoCarpeta> nodosCarpetas(Conexion& con, int sistema);

// True when a project uses the system.
bool enUso(Conexion& con, int id);

enum class ResultadoBaja { Eliminado, EnUso, NoExiste };

// Deletes the system row and its folders in one transaction, after checking, inside it, that no project
// uses the system. Raises ErrorEjecucion on a database failure, with nothing deleted.
ResultadoBaja eliminar(Conexion& con, int id);

// The rules of a system's folder rows, read from the table: a forest (level 1 under 0, every other folder
// under a folder of the same system one level up), CLAVE = ID, no "[" or "]" in a reference, references
// unique ignoring case (blank ones may repeat) and "$%&" only on level-1 system folders. One text per
// broken rule and folder; empty when the tree keeps them all.
QStringList faltas(Conexion& con, int sistema);

}  // namespace sistemas_referencia
