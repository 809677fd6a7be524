#pragma once
// Placing one project document of a run at the destination, shared by every element kind that is a
// project document (stored, dynamic and linked documents, work programs, balances, lead schedules).
#include "sync/contexto.h"

#include <QString>

namespace sinc {

// What the placement hands back to the element's own transfer.
struct ColocacionDocumento {
    QString idDocDinamico;      // IDDOC_DINAMICO of the origin document ("" when none)
    int codFicheroOrigen = 0;   // its stored file's code at the origin (0 when none)
    int codFicheroDestino = 0;  // the stored file the destination document uses (0: the document was left alone)
};

// Places the origin document `idDocumentoOrigen` of the row's element in the destination project (created,
// overwritten, left alone or added as a conflict copy, as the ownership states of the element say) and
// records the element's ownership on both sides under the name `nombreElemento` when the origin has no such
// document. Raises ErrorEjecucion on a database failure.
ColocacionDocumento Gestion_Documentos_Ficheros(Contexto& ctx, const FilaElemento& fila,
                                                const QString& idDocumentoOrigen, const QString& nombreElemento);

}  // namespace sinc
