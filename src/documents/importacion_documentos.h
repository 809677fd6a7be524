#pragma once
// Documents entering the open project: a file from disk, or one the program has just written (a print,
// a calculated workbook), stored with its document row; a paper kept outside the program (type 999, no
// stored file); and a new file for a document that already has one.
//
// Every save writes the stored file (PRO_FICHEROS) and the document row (PRO_DOCUMENTOS_FICHEROS) in
// one transaction: there is never a stored file without its row, nor new bytes under a row left as it
// was. A file is read whole before anything is written. Typed texts reach the server only as bound
// parameters. A refusal comes back as the message to show, with nothing written; a failure of the
// server raises ErrorEjecucion and leaves the tables as they were.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

class Conexion;

namespace importacion_documentos {

inline constexpr int kTipoExcel = 7;  // a workbook the program wrote
inline constexpr int kTipoPdf = 8;    // a print kept as PDF

// "Error abriendo el fichero, ...": the file to store cannot be opened or read.
extern const QString kErrorApertura;

// The document row: what the user gives and where it goes.
struct DatosDocumento {
    QString referencia;
    QString nombre;
    QString detalle;  // DETALLE of a new row (a copy brings its source's); a reload empties it
    int tipo = 0;     // APP_TIPOS_FICHEROS.ID; 999 a paper
    int carpeta = 0;  // PRO_DOCUMENTOS_CARPETAS.ID of the project
    // Identifiers of the three code lists; empty: not written (a new row leaves them NULL, a reload
    // keeps the stored value).
    QString categoria, idioma, origen;
};

// A file to store: its name with extension and without folder (PRO_FICHEROS.NOMBRE), and its bytes.
struct Fichero {
    QString nombre;
    QByteArray bytes;
};

struct Resultado {
    QString rechazo;  // the message when nothing was written; empty when stored
    int id = 0;       // PRO_DOCUMENTOS_FICHEROS.ID
    int bis = 0;
    int idFichero = 0;  // PRO_FICHEROS.ID; 0 for a paper
};

// Entries (ID, name) of the lists of the insertion window, in the server's order: the document types
// over 5 (999, the paper, only `conFisico`), and the three code lists.
QList<std::pair<QString, QString>> tiposDocumento(Conexion& con, bool conFisico);
enum class Lista { Categorias, Idiomas, Origenes };
QList<std::pair<QString, QString>> codigos(Conexion& con, Lista lista);
// "tipo (*.ext)" of the type `tipo`, the file dialogue's filter; all files when the type is unknown.
QString filtroTipo(Conexion& con, const QString& tipo);

// The whole file at `ruta`, stored under `nombre` (its own file name when empty); nothing when it
// cannot be opened or read.
std::optional<Fichero> leeFichero(const QString& ruta, const QString& nombre = {});

// A new document of the project. With `fichero` its stored file is added (ID within the project) and
// COD_FICHERO_1 points at it; without, COD_FICHERO_1 is 0 (a paper). The document ID is one sequence
// over the whole table; BIS is 0 for a reference new in the project, else the largest BIS + 1, read
// under lock in the same transaction. ESTADO, COLOR, CODIGO and ORIGINAL 0, no sign-off. Inside a
// transaction already open it joins it (a copy adds its stored file to the same one).
Resultado guardaDocumento(Conexion& con, int proyecto, const DatosDocumento& d, const std::optional<Fichero>& fichero);

// guardaDocumento of the file at `ruta` under `nombreFichero` (its own name when empty); refused with
// kErrorApertura when the file cannot be read.
Resultado guardaFichero(Conexion& con, int proyecto, const DatosDocumento& d, const QString& ruta,
                        const QString& nombreFichero = {});

// New bytes and name for the stored file `idFichero` of the project, and for the one document that
// points at it: REFERENCIA, NOMBRE and TIPO as given, the code lists when given, DETALLE empty and
// ESTADO, COLOR, CODIGO and ORIGINAL 0 and no sign-off (the paper starts over, as a new one);
// BIS, CARPETA and COD_FICHERO_1 stay.
// Refused, with nothing written, when the stored file is missing ("Error localizando fichero actual en
// Pro_Ficheros (id)") or when not exactly one document points at it (the Pro_Documentos_Ficheros
// message, with the count when there are several); when the document is a copy of an original kept in
// another database; when a user other than `usuario` has it open; and when another document of the
// project has the given reference with its bis. The result carries the document's ID and BIS.
Resultado recargaDocumento(Conexion& con, int proyecto, int idFichero, const DatosDocumento& d, const Fichero& f,
                           const QString& usuario);

// The question asked before a reload replaces the stored file of document `documento`, shown as
// `documentoTexto`, by the file `nombreFichero`: what the paper loses, its sign-offs named when it has any.
QString preguntaRecarga(Conexion& con, int proyecto, int documento, const QString& documentoTexto,
                        const QString& nombreFichero);

}  // namespace importacion_documentos
