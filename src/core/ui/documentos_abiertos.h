#pragma once
// The open-document notice: registering a document opened for editing, and telling the second opener.
#include "core/documentos_abiertos.h"

#include <QString>

class QWidget;

// Mode 1: removes every registration of the current user in the current project; returns False.
// Mode 2: registers the document for the current user and returns False; when anybody (the same user
//         included) has it registered, shows NARO_FR_AVISO_APERTURA with that user and time instead, locks
//         `ventana` when the user continues, and returns True.
// Mode 3: removes the current user's registration of (referencia, bis); returns False.
// Any other mode, or no current project (empty G_Proyecto.ID), does nothing and returns False.
// Errors go to the handler under "Esta_Documento_Abierto".
bool Esta_Documento_Abierto(int modo, QWidget* ventana, long long idDocumento, const QString& referencia, int bis,
                            const QString& nombreDocumento);
