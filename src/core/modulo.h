#pragma once
// Small routines of the program's start and end: the start-up trace, the first fixed disk and the
// previous-instance test.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

// The start-up trace, open while the start-up writes one; empty (or closed) when no trace is written.
extern std::unique_ptr<QFile> G_Fichero_Log;

// Writes one line to the start-up trace when it is open; does nothing otherwise. The line is flushed at once
// so that the trace of a start that crashes is complete. A write that fails raises ErrorEjecucion 75.
void Escribe_Log(const QString& texto);

// The kind of the file system mounted at `raiz` (blanks around it and a trailing "/" are ignored):
// 2 removable, 3 fixed disk, 4 network, 5 CD-ROM, 6 RAM disk, 0 when `raiz` is not the root of a mounted
// file system or its kind is unknown.
int Dame_Tipo_Unidad(const QString& raiz);

// The root of the first mounted file system of kind 3, in the order of their roots (so "/" when the system
// disk is fixed), or empty text when there is none.
QString Dame_Unidad_Fija();

// The program makes no check for another running instance: always false.
bool Existe_Instancia_Previa(const QString& nombre);

namespace modulo {
// The kind (as Dame_Tipo_Unidad) of a file system from its type, its device and whether the kernel marks the
// device removable.
int tipoUnidad(const QByteArray& sistemaFicheros, const QByteArray& dispositivo, bool extraible);
}  // namespace modulo
