#pragma once
// Builds a VELMO database from the shipped files: db/schema/*.sql (tables, indexes, triggers) and then
// db/data/*.sql (installation rows), each folder in file-name order. The same code serves the first
// database set-up, scripts/run and the tests.
#include <QString>
#include <QStringList>
#include <functional>

class Conexion;

namespace esquema {

// Splits a script into statements: ';' ends one outside quotes and comments; "DELIMITER x" lines
// change the terminator (trigger bodies), as the command-line client reads them.
QStringList sentencias(const QString& guion);

// The folder holding schema/ and data/: $VELMO_ESQUEMA, else db/ beside or above the program, else
// the source tree's.
QString carpeta();

// True for a name usable as a database name without quoting tricks.
bool nombreValido(const QString& nombre);

// Creates database `nombre` on the server of `con` (which must not be inside a transaction) and loads
// every file. Refuses an existing database. On failure drops what it created and raises ErrorEjecucion.
// Its very last step writes the row kMarcaInstalacion of VELMO_PARAMETROS: a database whose building
// stopped half-way (the server or the program killed, so the drop never ran) lacks it. Leaves `con`
// using the new database.
void Crea_Base_Datos(Conexion& con, const QString& nombre, const QString& carpetaDb = carpeta(),
                     const std::function<void(int hechos, int total)>& progreso = {});

// The row of VELMO_PARAMETROS that says the database was built to the end.
inline constexpr const char* kMarcaInstalacion = "INSTALACION_COMPLETA";

// True when database `nombre` on the server of `con` exists and was built to the end.
bool instalacionCompleta(Conexion& con, const QString& nombre);

// What the user is told of a database whose building was interrupted.
QString textoInstalacionIncompleta(const QString& nombre);

}  // namespace esquema
