#pragma once
// Placing one project document of a run at the destination, shared by every element kind that is a
// project document (stored, dynamic and linked documents, work programs, balances, lead schedules).
#include "sync/contexto.h"

#include <QString>
#include <optional>

namespace sinc {

// What the placement did with the destination document.
enum class Colocacion {
    Ninguna,        // left alone (or the origin no longer holds the document)
    Creado,         // a new document in the paired folder
    Sobrescrito,    // the destination's document overwritten in place
    CopiaConflicto  // both sides master: a copy in the destination's "SIN CLASIFICAR" folder, bis plus one
};

// What the placement hands back to the element's own transfer.
struct ColocacionDocumento {
    QString idDocDinamico;      // IDDOC_DINAMICO of the origin document ("" when none)
    int codFicheroOrigen = 0;   // its stored file's code at the origin (0 when none)
    int codFicheroDestino = 0;  // the stored file the destination document uses (0: the document was left alone)
    Colocacion colocacion = Colocacion::Ninguna;
    int idDestino = 0;       // the destination document placed (0 when none)
    QString nombreElemento;  // the name written into the ownership records
};

// The destination document `idDestino` overwritten with the origin document `idOrigen`, column by column by
// name: it keeps its own ID and stored-file code and takes folder `carpetaDestino`.
struct Sobrescritura {
    bool hecha = false;         // false: the origin no longer holds the document, nothing written
    int codFicheroDestino = 0;  // the destination document's own stored-file code (0 when none)
    QString referencia;         // REFERENCIA "/" BIS of the origin document
};
Sobrescritura Sobreescribir_Documento_Existente(const Contexto& ctx, int idDestino, const QString& idOrigen,
                                                int carpetaDestino);

// The row a document element is placed by: the row itself; the row as a copy when it asks for the master of
// a document another machine holds (the notice, naming that machine's user and machine, kept for the run's
// final message); none when refused (an export of a document this machine holds only as a copy), the
// reason kept for that message. Two masters are left to the placement.
std::optional<FilaElemento> documentoPermitido(const Contexto& ctx, const FilaElemento& fila);

// The transfer of one stored document (element "DOCUMENTOS_FISICOS", its origin ID in the row's
// referenciaFichero): the placement, the link rows of its dynamic document and its stored file, byte for
// byte. Links and file travel only with a document that was created, overwritten or copied as a conflict
// (the links of a conflict copy stay the destination's). Raises ErrorEjecucion on failure.
bool Sincroniza_Fisicos(Contexto& ctx, const FilaElemento& fila);

// Places the origin document `idDocumentoOrigen` of the row's element in the destination project (created,
// overwritten, left alone or added as a conflict copy, as the ownership states of the element say) and
// records the element's ownership on both sides under the name `nombreElemento` when the origin has no such
// document. The destination document is the one of the same reference and bis in the paired folder, else
// the only one of the project (moved at the destination: not duplicated); two candidates are reported,
// never chosen. Raises ErrorEjecucion on a database failure or an ambiguous match.
ColocacionDocumento Gestion_Documentos_Ficheros(Contexto& ctx, const FilaElemento& fila,
                                                const QString& idDocumentoOrigen, const QString& nombreElemento);

}  // namespace sinc
