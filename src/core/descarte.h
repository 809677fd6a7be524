#pragma once
// The question asked before a command replaces what a window shows while work typed into it is unsaved:
// reloading, choosing another record, version, table or project, leaving with "Volver". The close box and
// the main window's close request ask the same question with "cerrar" (kPreguntaCerrarSinGrabar).
#include <QString>

// "Tiene cambios sin grabar, ¿seguro que desea <accion> sin grabar los cambios?"
QString Pregunta_Descarte(const QString& accion);

// True when the command may go on: nothing unsaved (`sinGrabar` false), or the user chose Yes. The
// question offers Yes and No with No as the default, so Enter keeps the typed work.
bool Confirma_Descarte(bool sinGrabar, const QString& accion);
