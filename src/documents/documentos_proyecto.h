#pragma once
// The open project's folders and documents as the auditors change them from the project tree: adding a
// folder, turning a template into a document with its own copy of the stored file, the properties of a
// folder or a document, and reading a stored file to write it to disk.
//
// Every function takes the connection and the project; typed texts reach the server only as bound
// parameters. A refusal is returned with the message to show and writes nothing. A save runs in one
// transaction: a failure of the server (raised as ErrorEjecucion) leaves the tables as they were, and the
// caller changes the tree only after a save that returned without refusal.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>
#include <utility>

class Conexion;

namespace documentos_proyecto {

inline constexpr int kTipoResumen = 1;                            // lead schedules: name, reference and bis fixed
inline constexpr int kTipoDinamico = 2;                           // at most one per reference in a project
inline constexpr int kTipoBalance = 3;                            // working balances: name, reference and bis fixed
inline constexpr int kTipoProtegido = 15;                         // not offered as a template
inline const QString kCategoriaPlantilla = QStringLiteral("-1");  // the document keeps the template's category

// The node selected in the main tree when a folder is added: its key, depth (1 at the top) and picture.
struct NodoElegido {
    QString clave;
    int nivel = 1;
    int imagen = 0;
};

struct NuevaCarpeta {
    QString referencia, nombre, orden;  // as typed
};

struct CarpetaAnadida {
    QString rechazo;       // the message when refused; empty when the folder was stored
    bool critico = false;  // the refusal's box carries the critical icon
    int id = 0;
    int nivel = 1;
    int padre = 0;
};

// Checks the typed values in the order the window reports them (depth, required fields, numeric order,
// code group, reference used in the project's code group, the reserved reference, brackets, a document
// node) and stores the folder: ID the project's largest plus one (2 for the first), CLAVE = ID, the
// project's code group, PADRE the selected folder (0 at the top).
CarpetaAnadida anadeCarpeta(Conexion& con, int proyecto, const NuevaCarpeta& c,
                            const std::optional<NodoElegido>& elegido);

// A document row to create; invalid QVariants are not written (the column keeps its default).
struct NuevoDocumento {
    QString referencia, nombre, detalle;
    int tipo = 0;
    int carpeta = 0;
    QVariant codigo, categoria, idioma, origen, iddocDinamico;
};

// The stored file of a new document: bytes in memory, or a template's stored file (USU_FICHEROS ID)
// copied on the server, under `nombre` either way.
struct FicheroNuevo {
    QString nombre;
    QByteArray bytes;
    int plantilla = 0;
};

struct DocumentoCreado {
    int id = 0;
    int bis = 0;
    int idFichero = 0;  // 0: no stored file
};

// The largest bis of `referencia` in the project: nothing when no document carries it (a new one takes 0).
std::optional<int> mayorBis(Conexion& con, int proyecto, const QString& referencia);

// Creates a document of the project with its stored file, in one transaction: the document ID over the
// whole table, the stored-file ID within the project, BIS 0 for a new reference or the largest plus one,
// ESTADO, COLOR and ORIGINAL 0. Checks nothing else; raises ErrorEjecucion.
DocumentoCreado creaDocumento(Conexion& con, int proyecto, const NuevoDocumento& d,
                              const std::optional<FicheroNuevo>& fichero);

// A template of the add-documents list, cells as text.
struct Plantilla {
    QString tipo, id, referencia, nombre, detalle, idCategoria, idIdioma, idOrigen;
};

struct Insercion {
    QString rechazo;        // the message when refused (nothing written)
    bool critico = false;   // the refusal's box carries the critical icon
    bool avisoBis = false;  // the reference was already used: the document takes the next bis
    int tipo = 0;
    DocumentoCreado documento;
};

// Inserts the template as a document of folder `carpeta`: the type by name, the once-only rule of
// dynamic documents, the bis, the project's "SIN CLASIFICAR" folder of its code group, the template's
// stored file; then creaDocumento. `categoria` is the combo's key: kCategoriaPlantilla keeps the
// template's category.
Insercion insertaPlantilla(Conexion& con, int proyecto, int sistemaRef, int carpeta, const Plantilla& p,
                           const QString& categoria);

// A document line of a folder in the properties window.
struct LineaDocumento {
    int id = 0;
    QString texto;
};

struct PropiedadesCarpeta {
    bool existe = false;
    QString nombre, referencia, orden;
    QList<LineaDocumento> documentos;  // by ORDEN
    QByteArray huella;                 // what a save writes over, as read; empty when the folder is gone
};
PropiedadesCarpeta leeCarpeta(Conexion& con, int proyecto, int id);

struct PropiedadesDocumento {
    bool existe = false;
    QString nombre, referencia, bis, orden;
    int tipo = 0;
    QVariant categoria;
    // The ORIGINAL to write on save: set only by a synchronisation row ("C" copy, any other state master).
    std::optional<int> marca;
    bool cursiva = false;  // how the node shows after the save
    QByteArray huella;     // what a save writes over, as read; empty when the document is gone
};
PropiedadesDocumento leeDocumentoPropio(Conexion& con, int proyecto, int id);

// The master/copy mark a save writes: a synchronisation row decides; without one the stored value stays.
std::optional<int> marcaSincronizada(const std::optional<QString>& estadoSincronizacion);

struct Guardado {
    QString rechazo;  // the message when refused
    bool focoReferencia = false;
    QString texto;  // the node's new text
};

// The message when another folder of the project, of any code group, holds the reference.
std::optional<QString> Existe_Carpeta(Conexion& con, int proyecto, int id, const QString& referencia);
// The message, naming the next free bis (the largest used by the other documents plus one), when another
// document of the project holds the reference and bis.
std::optional<QString> Existe_Fichero(Conexion& con, int proyecto, int id, const QString& referencia, int bis);

// Saves a folder's name, reference and order (when numeric) and renumbers `documentos` 0, 1, 2, ... in
// the order given. With the print `leida` of leeCarpeta, the folder and its documents' order must still be
// as read, locked inside the save's transaction: otherwise nothing is written and the refusal names the
// user who saved the folder last.
Guardado guardaCarpeta(Conexion& con, int proyecto, int id, const QString& nombre, const QString& referencia,
                       const QString& orden, const QList<int>& documentos, const QByteArray& leida = {});

// Saves a document's name, reference, bis, order (when numeric), category (when given) and, when `marca` holds one, its
// master/copy mark. A reference and bis held by another document is refused naming the next free bis.
// With the print `leida` of leeDocumentoPropio, what the save writes must still be as read, as for a folder.
Guardado guardaDocumento(Conexion& con, int proyecto, int id, const QString& nombre, const QString& referencia,
                         const QString& bis, const QString& orden, const QVariant& categoria, std::optional<int> marca,
                         const QByteArray& leida = {});

// Columns of the add-documents list, in their first order.
inline const QStringList kColumnasPlantillas{"CATEGORIA", "ORIGEN", "TIPO",         "REFERENCIA", "DETALLE",  "ID",
                                             "CARPETA",   "NOMBRE", "ID_CATEGORIA", "ID_IDIOMA",  "ID_ORIGEN"};
// The templates that can become documents: with a name and a reference, whose type, origin and category
// exist, not protected (type 15) and not dynamic (a dynamic-document number set, 0 included), by origin
// name descending, type name and reference. One row of texts per template, in kColumnasPlantillas order.
QList<QStringList> listaPlantillas(Conexion& con);
// APP_DOCUMENTOS_CATEGORIAS by ID: key and name.
QList<std::pair<QString, QString>> categorias(Conexion& con);

// The preview of a template: its stored file written afresh into `carpeta` under the template's name
// and the type's extension. Returns the full path, or the message to show: "Error descargando fichero
// (1)" without a stored-file code, "Error descargando fichero" when nothing could be written (an earlier
// copy is removed first and never opened), the refusal of core/tipos_documento.h when the stored file is no
// document of the kinds the program opens (nothing is written then).
struct Previa {
    QString ruta;
    QString error;
};
Previa escribePrevia(Conexion& con, const QString& tipo, const QString& plantilla, const QString& nombre,
                     const QString& carpeta);

// The stored file of the project: its name and bytes; nothing when the row is missing.
struct FicheroGuardado {
    QString nombre;
    QByteArray bytes;
};
std::optional<QString> nombreFichero(Conexion& con, int proyecto, int id);
std::optional<FicheroGuardado> leeFichero(Conexion& con, int proyecto, int id);

// The registrations of documents open in the project (PRO_DOCUMENTOS_ABIERTOS) by REFERENCIA and BIS:
// ID_PROYECTO, ID_DOCUMENTO, REFERENCIA, BIS, NOMBRE_DOC, USUARIO, FEULTMOD (NULL: an invalid QVariant).
QList<QVector<QVariant>> documentosAbiertos(Conexion& con, const QString& proyecto);

// Removes the registration of document `referencia`/`bis` of the project only while it is still the one
// listed: held by `usuario` since `fecha` (texts as the list shows them, empty for NULL). False when it
// is gone or was made again since. Raises ErrorEjecucion (a user outside the project's team is refused).
bool eliminaMarcaAbierto(Conexion& con, const QString& proyecto, const QString& referencia, int bis,
                         const QString& usuario, const QString& fecha);

// The name a file is written under: its last component only, so a stored or typed name never leads
// outside the chosen folder. Empty when nothing is left.
QString nombreSeguro(const QString& nombre);

}  // namespace documentos_proyecto
