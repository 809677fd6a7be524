#pragma once
// Rich-text working papers of the open project: the stored paper (its document row, its stored file and
// its link list), the three saves, the folders a paper can be filed in and the code lists of the save
// panel. Widget-free; typed texts and link identifiers reach the server only as bound parameters.
//
// Link list: the identifiers of a paper's link marks joined by "#", in the order of the marks. An item is
// a task ("TAR"), a review point ("PTO") or a cross-reference end ("REF"); anything else is dropped when
// the list is read, so the next save leaves it out.
#include "documents/documentos_proyecto.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>

class Conexion;

namespace papeles_rtf {

inline constexpr int kTipoRtf = 12;
inline constexpr int kMaxEnlaces = 20;
inline const QString kSufijoFichero = QStringLiteral("(RTF_EDIT).Rtf");

QStringList leeEnlaces(const QVariant& lista);
QString uneEnlaces(const QStringList& enlaces);

// A new task or review-point identifier: prefijo ("TAR" or "PTO") "-" number "|" project "|" and the
// moment as hhmmss ddMMyyyy with every field at its full width, so two moments never give the same text.
QString identificadorTarea(const QString& prefijo, int numero, const QString& proyecto, const QDateTime& momento);

struct PapelGuardado {
    QByteArray rtf;  // empty when the document has no stored file
    bool conFichero = false;
    QStringList enlaces;  // as leeEnlaces reads IDDOC_DINAMICO
    QString referencia;
    int bis = 0;
    QString nombre;
};
// The paper `id` of the project; nullopt when the project has no such document.
std::optional<PapelGuardado> leePapel(Conexion& con, int proyecto, int id);

// Writes the rich text over the paper's stored file and its link list in one transaction. Refuses (the
// message to show, nothing written) a paper without document row or stored file, and a paper that is a
// copy here (its reference is marked "C" in PRO_SINCRONIZACION). Raises ErrorEjecucion on server errors,
// with nothing written.
QString guardaSobreOriginal(Conexion& con, int proyecto, int id, const QByteArray& rtf, const QStringList& enlaces);

// A paper to store as a new document of the project or as a general template.
struct NuevoPapel {
    QString nombre;
    QString referencia;
    QString carpeta;  // the folder's ID as text
    int tipo = kTipoRtf;
    QVariant categoria, idioma, origen;  // invalid: not written
    QStringList enlaces;
    QByteArray rtf;
};

struct Rechazo {
    QString mensaje;  // empty: accepted
    bool focoReferencia = false;
};
// The checks of the save panel, in the order it reports them. `conCarpeta` adds the folder check: the
// folder must be one of the project's folders (a document's id, which a document node gives, is not).
Rechazo compruebaPapel(Conexion& con, int proyecto, const NuevoPapel& p, bool conCarpeta);

struct PapelCreado {
    Rechazo rechazo;
    bool conBis = false;  // the reference was already used: the document took the next bis
    documentos_proyecto::DocumentoCreado documento;
    QString textoNodo;  // "[" reference "]" (or "]/B" bis) " - " name
};
// Checks, then stores the stored file named nombre + kSufijoFichero (none for type 999) and the document
// row with the link list (written only when there is one) in one transaction. Tells the user first when
// the reference is already used. Raises ErrorEjecucion, with nothing written.
PapelCreado guardaEnProyecto(Conexion& con, int proyecto, const NuevoPapel& p);

struct PlantillaCreada {
    Rechazo rechazo;
    int id = 0;
};
// Checks name and reference, then stores the template and its file in one transaction (no folder, no bis,
// no links). Raises ErrorEjecucion, with nothing written.
PlantillaCreada guardaComoPlantilla(Conexion& con, const NuevoPapel& p);

// A folder node of the picker: parents come before their children whatever order the rows are stored in.
struct NodoCarpeta {
    QString padre;  // key of the parent node, empty at the top
    QString clave;  // "C" + the folder's ID
    QString texto;  // "[" reference "] - " name
};
// The project's folders without the system folders (reference "$%&") and anything under them.
QList<NodoCarpeta> carpetasProyecto(Conexion& con, int proyecto);

// The rows of a code list of the save panel: ID and name.
enum class Lista { Tipos, Categorias, Idiomas, Origenes };
QList<std::pair<QString, QString>> lista(Conexion& con, Lista l);

// The far end of a reference link of paper `id`: the stored REFERENCIA split at "%", the other end's
// string. nullopt after "Sin referencia." (no row) or "Referencia nula.".
std::optional<QString> extremoLejano(Conexion& con, int proyecto, int id, const QString& enlace);

// Deletes the task or point of a link (the project's PRO_TAREAS row of that ID).
void borraTarea(Conexion& con, int proyecto, const QString& enlace);
bool existeTarea(Conexion& con, int proyecto, const QString& enlace);

// The paper whose selection a pending cross-reference started from; documento 0 when none.
struct OrigenRtf {
    int documento = 0;
    int inicio = 0;
    int longitud = 0;
};
OrigenRtf& origenPendiente();

}  // namespace papeles_rtf
