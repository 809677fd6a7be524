#pragma once
// A document's stored file (PRO_FICHEROS.FICHERO) on its way to the user's disk and back: the local copy
// that opening writes into the export folder, and the reload of a file's bytes into the stored file.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <variant>

class Conexion;

namespace ficheros_proyecto {

// The local name of a stored file: the stored name trimmed and in upper case, with the extension of its
// type (6 ".DOC", 7 ".XLS" unless it ends ".XLS" or ".XLSX", 8 ".PDF"; other types unchanged). Only the
// last part of a stored name that holds folders ("/", "\" or ":") is used, so that a copy never lands
// outside its folder. An empty name becomes "FICHERO_" and the stored file's ID.
QString nombreLocal(const QString& nombre, const QString& tipo, int idFichero);

// Why a document has no copy to open; the window has a message for each.
enum class FaltaFichero {
    SinDocumento,  // no document row in the project
    SinCodigo,     // COD_FICHERO_1 is NULL
    SinTipo,       // TIPO is NULL
    SinAlmacenado  // no PRO_FICHEROS row for the code
};

struct CopiaLocal {
    int idFichero = 0;
    QString tipo;  // TIPO as text
    QString ruta;  // full path of the copy
    QString referencia;
    int bis = 0;
    QString rechazo;  // why the stored file is no document the program opens; nothing is written then
};

// The document's stored file as it would be opened: the checks of the open, in their order.
struct FicheroDocumento {
    int idFichero = 0;
    QString tipo;
    QString nombre;  // the stored name
    QString referencia;
    int bis = 0;
};
std::variant<FicheroDocumento, FaltaFichero> ficheroDocumento(Conexion& con, int proyecto, int documento);

// Writes the stored bytes to a copy under `carpeta` (the export folder), in a folder of its own for the
// project and the stored file, so that two documents whose files share a name never overwrite each
// other's copy. The copy replaces an earlier one and is writable. A stored file that is not one of the
// document kinds the program opens (core/tipos_documento.h) under its local name is not written: the
// result carries the refusal and no path. Raises ErrorEjecucion when the row is
// gone or the file cannot be written.
CopiaLocal escribeCopia(Conexion& con, int proyecto, const FicheroDocumento& f, const QString& carpeta);

// Replaces the bytes of the stored file `idFichero` of the project by the content of `ruta`, and its
// stored name by `nombre` when one is given, in one transaction. The file is read whole before anything
// is written. Raises ErrorEjecucion when the file cannot be read ("Falta el fichero indicado, no se
// encuentra en la ubicacion indicada") or the stored file is not in the project ("Error localizando
// fichero actual en Pro_Ficheros (" ID ")"); nothing is written then.
void recargaFichero(Conexion& con, int proyecto, int idFichero, const QString& ruta, const QString& nombre = {});

// The stored bytes (tests and the save-to-disk window read them the same way).
QByteArray bytesFichero(Conexion& con, int proyecto, int idFichero);

}  // namespace ficheros_proyecto
