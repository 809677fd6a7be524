#pragma once
// The registry of documents open for editing in the current project (PRO_DOCUMENTOS_ABIERTOS): a soft
// lock that warns the second opener. A document is (ID_PROYECTO, REFERENCIA, BIS), the table's key, so
// registering is one insert: of two sessions that register the same document at once exactly one owns it,
// the other is told who does.
#include <QString>
#include <optional>

class Conexion;
class QWidget;

// The answer of the already-open notice; document windows set it True before registering and give up
// when it is False afterwards.
extern bool G_Continuar_Apertura;

// Mode 1: removes every registration of the current user in the current project; returns False.
// Mode 2: registers the document for the current user and returns False; when anybody (the same user
//         included) has it registered, shows NARO_FR_AVISO_APERTURA with that user and time instead, locks
//         `ventana` when the user continues, and returns True.
// Mode 3: removes the current user's registration of (referencia, bis); returns False.
// Any other mode, or no current project (empty G_Proyecto.ID), does nothing and returns False.
// Errors go to the handler under "Esta_Documento_Abierto".
bool Esta_Documento_Abierto(int modo, QWidget* ventana, long long idDocumento, const QString& referencia, int bis,
                            const QString& nombreDocumento);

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
