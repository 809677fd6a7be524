#pragma once
// Update packages: SQL scripts applied statement by statement on the global connection, with a line of
// result per statement. The program's own version chain and the pending-updates launcher use them.
#include <QList>
#include <QString>

class Conexion;

namespace actualizador {

struct Linea {
    QString fichero;
    int numero = 0;     // statement number in the package, from 1; 0 for the package as a whole
    QString sentencia;  // the statement, cut to a readable length
    bool error = false;
    QString mensaje;
};

struct Resultado {
    bool error = false;    // some statement or the package itself failed
    bool omitido = false;  // a package this installation does not ship, left out
    QList<Linea> lineas;
};

// Applies the package carpeta + fichero. An .SQL package runs every statement in order; a failed
// statement is recorded and the run goes on with the next. Where the tables are in the companion
// database, a change of their structure goes through the server's routine VELMO_PAQUETE_ESTRUCTURA, which
// takes what adds to the tables and refuses what drops or renames (an administrator holds no right there
// himself), and the end of the package gives the tables it made their declared rights. An .MDB package that is not present is left
// out (an installation ships its Access packages' content as SQL); one that is present, and any other
// kind of package, is refused and recorded as an error.
Resultado Lanza_Actualizacion(const QString& carpeta, const QString& fichero);

// Where a package of the version chain is found: the local folder of the settings when it holds the
// file, else the updates folder shipped with the database files.
QString rutaPaquete(const QString& fichero);

// Records one run of a package in the history of applied updates (APP_HISTORICO_ACTUALIZACIONES): its
// file name and kind from `ruta`, the number of statements that failed, and the database version as it
// stands after the run. Raises ErrorEjecucion.
void registraAplicacion(Conexion& con, const QString& ruta, int errores, const QString& descripcion);

}  // namespace actualizador
