#pragma once
// Opening the paper at the other end of a cross-reference, and finding a loaded document window.
#include <QString>

// True when a loaded window registered as `ventana` shows the document `clave` (its "Tag"); with
// `alFrente` it comes to the front. Kind and key are both compared: a spreadsheet and a dynamic
// document with the same number are different papers. An empty key is never open.
bool Esta_Formulario_Abierto(const QString& ventana, const QString& clave, bool alFrente);

// Opens the document of an end string in its window, or brings the window that shows it to the front.
// False when it could not be opened (the stored file is missing, or the window is not in this build,
// after saying so). An end of a dynamic document opens nothing and gives true.
bool Abrir_Documento_Referente(const QString& extremo);
