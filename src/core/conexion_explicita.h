#pragma once
// Connections named by their caller: the session check of the login, the stop-everyone check and
// the synchronisation work on a connection they are handed, or open one from explicit parameters.
#include "core/conexion.h"
#include "core/recordset.h"

// Opens a connection; estado is 1 when open, -99 when opening failed (nothing is shown: the caller
// decides). An empty provider is handed back as "MSDASQL.1"; the driver name is accepted and not used.
// Each value reaches the client library as its own parameter, so nothing in a password can change the
// other settings.
Conexion Conecta_ADO_CONEX(const QString& servidor, const QString& driver, const QString& usuario,
                           const QString& password, const QString& baseDatos, long& estado, QString& proveedor);

// Opens an updatable recordset on `conexion`; a failure goes to the error handler as "Dame_RADO_CONEX"
// and leaves a closed recordset.
Recordset Dame_RADO_CONEX(Conexion& conexion, const QString& sql, long& error, long tipoCursor = 1,
                          long tipoBloqueo = 3, const QVector<QVariant>& parametros = {});

// Runs an action statement on `conexion`; 0 when it ran. Without a connection a failure returns its
// number silently; with one it goes to the error handler as "Lanza_ExADO_CONEX". Unlike the handler's
// plain "continue", a statement that did not run is never reported as 0.
long Lanza_ExADO_CONEX(Conexion* conexion, const QString& sql, long& registros,
                       const QVector<QVariant>& parametros = {});
