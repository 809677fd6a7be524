#pragma once
// The registry of documents open for editing in the current project (PRO_DOCUMENTOS_ABIERTOS): a soft
// lock that warns the second opener. A document is (ID_PROYECTO, REFERENCIA, BIS), the table's key, so
// registering is one insert: of two sessions that register the same document at once exactly one owns it,
// the other is told who does.
#include <QString>
#include <optional>

class Conexion;

// The answer of the already-open notice; document windows set it True before registering and give up
// when it is False afterwards.
extern bool G_Continuar_Apertura;

namespace documentos_abiertos {

struct Titular {
    QString usuario;
    QString fecha;  // dd/mm/yyyy hh:mm:ss
};

// Registers the document for `usuario` on `con`. Returns nothing when this call registered it, or the
// registration that was already there. Raises ErrorEjecucion on any other failure.
std::optional<Titular> registrar(Conexion& con, const QString& proyecto, const QString& usuario, long long idDocumento,
                                 const QString& referencia, int bis, const QString& nombreDocumento);

}  // namespace documentos_abiertos
