#pragma once
// The template catalogue: templates (USU_DOCUMENTOS), their stored files (USU_FICHEROS) and their
// placements in the user reference systems (USU_DOCUMENTOS_SISTEMAS, at most one per template and system).
//
// A template with SISTEMA 1 is built-in: never deleted here. USU_FICHEROS.NOMBRE is a bare file name,
// which readers write to disk as it stands. A placement is used by readers only when its REFERENCIA and
// NOMBRE are set.
#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

class Conexion;

namespace plantillas_documentos {

// A user reference system offered for placements: valid on the server's date, not the built-in one.
struct SistemaVigente {
    int id = 0;
    QString descripcion;
};
std::vector<SistemaVigente> sistemasVigentes(Conexion& con);

struct Colocacion {
    QString sistema;  // the system's description, as the messages name it
    QString nombre;
    QString referencia;
    QString detalle;
    QString carpeta;  // "[" + folder reference + "] - " + folder name; empty when no folder is shown
    int idSistema = 0;
    std::optional<int> idCarpeta;
};

struct Plantilla {
    std::optional<int> id;  // empty: a new template
    QString nombre;
    QString referencia;
    QString detalle;
    std::optional<int> tipoDoc;  // the chosen type; empty when none is chosen
    std::optional<int> carpeta;  // the built-in system's folder picked
    QString textoCarpeta;        // the folder text shown (typed or picked)
    std::optional<int> categoria;
    std::optional<int> idioma;
    std::optional<int> origen;
    bool activo = true;
    bool ficheroVisible = false;         // the file controls are shown (the type asks for a file)
    QString textoFichero;                // the file text shown: a path to read, or the stored file's name
    std::optional<int> sistema;          // SISTEMA as stored (1: built-in)
    std::optional<QString> descripcion;  // DESCRIPCION, written only when given
    std::vector<Colocacion> colocaciones;
    QByteArray huella;  // the template's row and placements as read; empty for a template not read
};

// The stored template with its file's name, its built-in folder (TX_CARPETA shows the folder's name
// alone) and one placement per system in `sistemas`, with or without folder; nullopt when it is gone.
std::optional<Plantilla> cargar(Conexion& con, int id, const std::vector<SistemaVigente>& sistemas);

// The checks before a save, first failing one only: its message, or empty. References go to SQL bound.
QString comprobar(Conexion& con, const Plantilla& p);

struct FicheroPlantilla {
    QString nombre;  // stored as a bare file name: any folder part is dropped
    QByteArray datos;
};

struct Grabada {
    int idPlantilla = 0;
    std::optional<int> idFichero;  // the stored file of the template after the save
};

// A save over a template another session changed or deleted since it was read: nothing was written.
class PlantillaCambiada : public std::runtime_error {
public:
    explicit PlantillaCambiada(const QString& mensaje);
    QString mensaje() const { return QString::fromStdString(what()); }
};

// Writes, in one transaction, the stored file (when `fichero` is given: a new row for a template that has
// none, else its row rewritten in place), the template row and one placement per entry of
// p.colocaciones. Identifiers come from the core allocation, so template and file point at each other
// whatever other sessions insert. Only the columns the catalogue owns are written: an empty detail,
// folder or placement folder leaves the stored value. A template read with a print (p.huella) is
// written only while its row and placements, locked, are still as read: otherwise PlantillaCambiada,
// naming the user who saved it last. Raises ErrorEjecucion, with nothing written.
Grabada grabar(Conexion& con, const Plantilla& p, const std::optional<FicheroPlantilla>& fichero);

// Reads a whole file for storing; nullopt when it cannot be read or is empty.
std::optional<FicheroPlantilla> leerFichero(const QString& ruta);

struct EstadoBorrado {
    bool existe = false;
    bool incorporada = false;  // SISTEMA 1
    std::optional<int> codFichero;
    int modelos = 0;          // linked-document models built on its stored file
    bool sinPermiso = false;  // one of them, valid today, is above the user's level
};
EstadoBorrado estadoBorrado(Conexion& con, int id, int nivelUsuario);

// Deletes the template and its stored file in one transaction; its placements stay. False, with
// nothing deleted, when the template is gone, built-in or used by a linked-document model meanwhile.
// Raises ErrorEjecucion, with nothing deleted.
bool eliminar(Conexion& con, int id);

// The catalogue's deletion as the user meets it: refuses a built-in template, asks twice (No by default),
// refuses a template that linked-document models are built on (a model above the user's level is
// reported as a missing right), then deletes; a failed delete shows "Error de borrado" with nothing
// deleted. True when the template was deleted.
bool borrar(Conexion& con, int id, int nivelUsuario);

}  // namespace plantillas_documentos
