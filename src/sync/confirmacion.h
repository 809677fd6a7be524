#pragma once
// What the user confirms before a synchronisation writes on the other database: where the data come from
// and where they go, in words, and on an export what the server's rows of the project will be replaced by.
#include "sync/contexto.h"

#include <QString>

class Conexion;

namespace sinc {

// Where a connection's database lives: the server instance (host and data folder, to tell two servers of
// one machine apart), the server as the user reads it (host and port), and the database.
struct Extremo {
    QString maquina;
    QString servidor;
    QString baseDatos;
};
Extremo extremoDe(Conexion& c);

// "Se va a realizar la siguiente sincronización : ..." naming the server's side and this machine's side in
// the run's direction; the project when `proyecto` is not empty, and `detalle` (a paragraph of its own)
// before the closing question.
QString textoSincronizacion(const Extremo& servidor, const Extremo& local, bool importar, const QString& proyecto,
                            const QString& detalle = {});

// Asked before an export writes anything: the server's rows of every element the grid sends are replaced
// by this machine's; the elements the run will refuse, as the ownership rows read now, are listed apart.
// Yes and No, No by default; true on Yes.
bool confirmaExportacion(const Contexto& ctx, const Filas& filas, const QString& textoProyecto);

}  // namespace sinc
