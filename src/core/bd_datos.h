#pragma once
// Database access routines on the global connection. A failure goes to the central error handler at
// the point where it happens: Retry runs the call again, Ignore hands back the failure result
// (closed recordset and non-zero error, non-zero result), Abort throws Abortar.
#include "core/conexion.h"
#include "core/recordset.h"

#include <QVector>

// Error argument of every recordset opening: 0 after success.
extern long G_Error_SQL;

namespace BD_Datos {

// A forward-only read-only opening streams its rows (see recordset.h); any other is read whole.
Recordset Abre_Recordset(const QString& sql, long& error, long tipoCursor = cursor::adOpenKeyset,
                         long tipoBloqueo = cursor::adLockReadOnly, const QVector<QVariant>& parametros = {});

// 0 on success, else the error number; `filas` receives the rows the statement touched.
long Ejecuta_SQL(const QString& sql, long& filas, const QVector<QVariant>& parametros = {});
long Ejecuta_SQL(const QString& sql, const QVector<QVariant>& parametros = {});

// Opens a new connection; estado is 1 when open, 0 otherwise with the reason in errorTexto.
Conexion Abre_Conexion(const QString& servidor, const QString& driver, const QString& usuario, const QString& password,
                       const QString& baseDatos, long& estado, QString& errorTexto);

// Writes the blob of the current row's field to carpeta + fichero, replacing the file.
void Graba_Campo_Fichero(const QString& carpeta, const QString& fichero, const Recordset& rs, const QString& campo);
// Puts the bytes of carpeta + fichero into the named blob field of the current row (the caller updates).
void Carga_Fichero_Campo(const QString& carpeta, const QString& fichero, Recordset& rs, const QString& campo);

}  // namespace BD_Datos

// Closes and releases the global connection; never fails.
bool Cierra_Conexion();
