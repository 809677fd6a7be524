#pragma once
// Working papers brought from another project into the open one: one document with its stored file, or
// every dynamic document of the other project with its stored answers, replacing those of the open one.
//
// The user copies only from a project of which he is partner, manager, team leader or a permitted user;
// the copy checks it again when it is made, whatever list the window showed. The stored file is copied on
// the server (no bytes pass through a file or the client), and the copy's file and row land in one
// transaction. Identifiers and typed texts reach the server only as bound parameters.
#include "documents/importacion_documentos.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <utility>

class Conexion;

namespace copia_documentos {

inline constexpr int kTipoDinamicos = 2;
inline const QString kTextoDinamicos = QStringLiteral("DINAMICOS");

struct ProyectoOrigen {
    int id = 0;
    QString codigo, descripcion;
};

// The projects the user belongs to, each once, in the server's order (the open one included).
QList<ProyectoOrigen> proyectosUsuario(Conexion& con, int usuario);
bool esMiembro(Conexion& con, int proyecto, int usuario);

// The types a copy offers: over 5 and under 999 but "DOCUMENTO TIPO 14", then 2 "DINAMICOS".
QList<std::pair<int, QString>> tiposCopiables(Conexion& con);

// Which documents of the source project the list shows; -1 in a code list is no filter. With the type
// "DINAMICOS" the code lists play no part: the copy takes every dynamic document.
struct Filtro {
    int usuario = 0;  // a project he is no member of lists nothing
    int proyecto = 0;
    int tipo = 0;
    int categoria = -1, idioma = -1, origen = -1;
};
// ID, REFERENCIA, NOMBRE, type name, folder name, DETALLE, COD_FICHERO_1, CATEGORIA, ORIGEN, IDIOMA of each
// document (NULL as an invalid QVariant); a document whose type or folder the tables lack is not listed.
QList<QVector<QVariant>> documentosOrigen(Conexion& con, const Filtro& f);

struct Copia {
    QString rechazo;  // the message when nothing was copied
    bool critico = false;
    importacion_documentos::Resultado documento;
};

// Copies document `documento` of project `origen` into project `destino` with the data `d` (name,
// reference, detail, type, folder and code lists as the user left them): BIS as a new document's, state
// 0, no sign-off; when the source has a stored file (COD_FICHERO_1 > 0) a new stored file of `destino`
// with the source's name and bytes. Refused when the user is not a member of `origen`, when the document
// is not in it, or when its stored file is gone ("No se ha podido localizar el fichero en la base de
// datos", with the project and the file).
Copia copiaDocumento(Conexion& con, int destino, int usuario, int origen, int documento,
                     const importacion_documentos::DatosDocumento& d);

struct CopiaDinamicos {
    QString rechazo;
    bool critico = false;
    int documentos = 0;  // dynamic document rows written
    int respuestas = 0;  // answer rows written
};

// Whether the project has a dynamic document (the copy then asks before replacing them).
bool tieneDinamicos(Conexion& con, int proyecto);

// Replaces every dynamic document of `destino` (type 2 rows and all the project's answers) by copies of
// those of `origen`, in one transaction. Texts of the copied rows are trimmed, VALOR is kept exactly
// (NULL included); the copies are unsigned, COLOR and ORIGINAL 0, with new IDs in the order copied. A
// copy is filed in the folder of `destino` that has its source folder's reference (the one with the same
// ID first), else in "SIN CLASIFICAR". Refused, with nothing changed, when `origen` is `destino` (the
// copy would delete what it reads), when the user is not a member of `origen`, when a dynamic document of
// `destino` is marked open (by anyone: it would be replaced under its editor), or when `destino` has no
// folder ("No se generarán los documentos dinamicos. ...").
CopiaDinamicos copiaDinamicos(Conexion& con, int destino, int origen, int usuario);

}  // namespace copia_documentos
