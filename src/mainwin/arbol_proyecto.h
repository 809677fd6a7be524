#pragma once
// The open project's folders and documents as the main window's tree shows them, and the changes made
// from that tree: moving a document or a folder with everything below it, and deleting a folder or a
// document with its stored files.
//
// Node keys: "C" followed by the folder's ID, "F" followed by the document's ID. The rest of the key,
// from its second character on, is the row's ID; every reader of a key goes through claveCarpeta,
// claveDocumento, claseNodo and idNodo.
//
// Every function takes the connection and the project; outside values reach the server only as bound
// parameters. Failures of the server are raised as ErrorEjecucion; changes of several rows run in one
// transaction, so a failure leaves the tables as they were.
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class Conexion;

namespace arbol_proyecto {

inline const QString kReferenciaSistema = QStringLiteral("$%&");
inline const QString kSinClasificar = QStringLiteral("SIN CLASIFICAR");
inline const QString kConflictos = QStringLiteral("CONFLICTOS");
inline constexpr int kTipoFisico = 999;
inline constexpr int kMaxNiveles = 9;

// Fixed pictures of the tree's picture list; the file types' pictures follow from 5.
inline constexpr int kImagenCarpeta = 1;
inline constexpr int kImagenSubcarpeta = 2;
inline constexpr int kImagenSinClasificar = 3;
inline constexpr int kImagenSistema = 4;

QString claveCarpeta(const QVariant& id);
QString claveDocumento(const QVariant& id);
// 'C', 'F', or a null character for an empty key.
QChar claseNodo(const QString& clave);
// The row's ID of a key ("" for an empty key).
QString idNodo(const QString& clave);
// The ID as a number; nothing when the key does not end in a whole number.
std::optional<int> idNumerico(const QString& clave);

// The system folders are told by their text, as the context menu and the drop know them.
bool esCarpetaSistema(const QString& texto);

// Document work states (ESTADO).
QString nombreEstado(int estado);              // "" for a value that is not a state
std::optional<QColor> colorEstado(const QVariant& estado);  // none: the tree's default colour

// Text of a document node: "[REF]" (with "/B" BIS when BIS > 0), " - " and the name.
QString textoDocumento(const QVariant& referencia, const QVariant& bis, const QVariant& nombre);
QString textoCarpeta(const QVariant& referencia, const QVariant& nombre);

// The pictures of the file types: the k-th type in ID order (from 1) shows 2k+3 and, with open tasks,
// 2k+4. With type IDs 1, 2, 3, ... and 999 last this is the rule 2·TIPO+3, and 999 takes the
// second-to-last picture; a gap in the IDs no longer shifts the pictures of the types after it.
class ImagenesTipos {
public:
    void anadir(int tipo);
    int normal(const QVariant& tipo) const;  // 0: a type without pictures (NULL or unknown)
    int alerta(const QVariant& tipo) const;  // 0 for type 999 and unknown types
private:
    QHash<int, int> posicion_;
};

// The file types with their pictures as stored (NULL: an empty array), in ID order.
struct IconosTipo {
    int tipo = 0;
    QByteArray icono;
    QByteArray alerta;
};
QList<IconosTipo> iconosTipos(Conexion& con);

struct Nodo {
    QString clave;
    QString padre;  // "" for a top-level node
    QString texto;
    int imagen = 0;
    std::optional<QColor> color;
    std::optional<bool> cursiva;  // none: the font is left as it is
    bool documento = false;
};

// The tree of the project, parents before children: top-level folders by ORDEN, deeper folders under
// their parent by NIVEL then ORDEN, then the documents by ORDEN, each the last child of its folder or at
// the top level when CARPETA is NULL or 0. A folder whose parent is missing (or that lies on a loop of
// parents) and a document whose folder is missing go under "SIN CLASIFICAR"; without that folder they go
// to the top level. Reads only.
QList<Nodo> cargaArbol(Conexion& con, int proyecto, const ImagenesTipos& imagenes);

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
    TieneHijos     // the folder still holds folders or documents in the database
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
// Deletes the document and its stored files (COD_FICHERO_1 and COD_FICHERO_2) in one transaction.
Borrado borrarDocumento(Conexion& con, int proyecto, int documento);

}  // namespace arbol_proyecto
