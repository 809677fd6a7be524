#pragma once
// The open project's folders and documents as the main window's tree shows them, and the changes made
// from that tree: moving a document or a folder with everything below it, and deleting a folder or a
// document with its stored files.
//
// The tree's conventions (node keys, texts, pictures, colours) and its load are shared with the other
// windows that show the project tree, in core/nodos_proyecto.h; they are reached here by their names.
//
// Every function takes the connection and the project; outside values reach the server only as bound
// parameters. Failures of the server are raised as ErrorEjecucion; changes of several rows run in one
// transaction, so a failure leaves the tables as they were.
#include "core/nodos_proyecto.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Conexion;

namespace arbol_proyecto {

using namespace nodos_proyecto;

// The system folders are told by their text, as the context menu and the drop know them.
bool esCarpetaSistema(const QString& texto);

// Moves a document into the folder `destino`. False when the document or the folder is not in the
// project (nothing written).
bool moverDocumento(Conexion& con, int proyecto, int documento, int destino);

enum class Movimiento {
    Movido,
    NoEncontrado,   // the folder (or the destination) is not in the project
    Ciclo,          // the destination is the folder itself or lies below it
    DemasiadoHondo  // the folder and its subfolders would go below level kMaxNiveles
};
// Moves a folder under `destino` (whose level is nivelDestino): PADRE and NIVEL of the folder and NIVEL
// of every folder below it, so that NIVEL stays the depth and the tree loads the same again. One
// transaction; nothing is written unless the result is Movido.
Movimiento moverCarpeta(Conexion& con, int proyecto, int carpeta, int destino, int nivelDestino);

enum class Borrado {
    Borrado,
    NoEncontrado,  // the row is not in the project
    TieneHijos,    // the folder still holds folders or documents in the database
    Abierto        // a user has the document open: his next save would find it gone
};
// The document's row as the context menu and the double-click read it; nothing when it is not in the
// project. NULL columns stay invalid QVariants.
struct FilaDocumento {
    QVariant id, nombre, tipo, codFichero1, codFichero2, iddocDinamico, codigo, detalle, referencia, bis;
    QVariant categoria, idioma, origen;
};
std::optional<FilaDocumento> leeDocumento(Conexion& con, int proyecto, int documento);

// The reference and sign-off handed to the windows that print a document ("" for NULL).
struct Firma {
    QString referencia, iniPreparado, fechaPreparado, iniRevisado, fechaRevisado;
};
std::optional<Firma> leeFirma(Conexion& con, int proyecto, int documento);

// Deletes an empty folder. A folder that holds rows the tree has not shown yet (added meanwhile by
// another user) is refused as well.
Borrado borrarCarpeta(Conexion& con, int proyecto, int carpeta);
// Deletes the document and its stored files (COD_FICHERO_1 and COD_FICHERO_2) in one transaction. A
// stored file that another document of the project also names stays, for that document. A document that
// a user has open (`usuario`, the one deleting, or another) is refused: `rechazo` says who holds it.
struct BorradoDocumento {
    Borrado fin = Borrado::NoEncontrado;
    QString rechazo;
};
BorradoDocumento borrarDocumento(Conexion& con, int proyecto, int documento, const QString& usuario);

}  // namespace arbol_proyecto
