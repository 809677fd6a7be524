#pragma once
// The read-only lock of a window whose document or element is a copy here, or that maintains master data
// on a local server. The lock is a property of the window: it disables the window's editing controls by
// name (see Bloquea_Ventana) and never enables anything again.
#include "core/servidor.h"

#include <QString>

class QWidget;

// Finds the reference and bis of a document of the open project by its kind ("EXC": the stored file,
// "SUM"/"BAL": the reference number `idDocumento`, or `nombre` as written for a reference in letters
// (number 0), "RTF"/"DIN"/"PRO-TAR": the document's ID; any other kind: no
// lookup) and hands them back in `referencia` and `bis` (unchanged when the document is not found). When
// the document's ownership mark in PRO_SINCRONIZACION is "C" (a copy here) the window is locked and the
// result is False. With `bloqueoForzado` nothing is read and the window is locked; the result is True.
// Errors go to the handler under "Comprueba_Estado_Documento_Master".
bool Comprueba_Estado_Documento_Master(QWidget* ventana, const QString& tipo, long long idDocumento,
                                       const QString& nombre, QString& referencia, int& bis, bool bloqueoForzado);

// Locks the window and returns True when the project element (COD_ELEMENTO, REFERENCIA) of the open
// project is a copy here; False (reading nothing) when no project is open.
bool Bloqueo_Pantalla_Copia_Master(QWidget* ventana, const QString& elemento, const QString& referencia);

// Locks the window when the installation works on the local server.
void Bloqueo_Pantalla_Servidor_Local(QWidget* ventana);

// The lock: disables every control whose name (in upper case) is in the lock list, shows IMG_BLOQUEO,
// disables button 0 (in NARO_FR_EDITOR_RTF) or 1 (elsewhere) of the toolbar TB_BARRA and makes the
// rich-text box RTF read-only. Other controls are left as they are.
void Bloquea_Ventana(QWidget* ventana);
