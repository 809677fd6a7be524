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

// True for a name usable as a database name without quoting tricks, short enough that its companion
// database's name (baseDeDatos) is one too.
bool nombreValido(const QString& nombre);

// A VELMO database is two: `nombre` holds the routines and, under each table's name, a view of the table
// (db/schema/93_miembros.sql: each user sees only the rows of their projects); the tables themselves, with
// their triggers, are in this companion database, which no user reads.
QString baseDeDatos(const QString& nombre);

// What a statement of the shipped files or of an update package makes, which says where it runs: the
// structure of the tables (tables, indexes, triggers) in the companion database; routines in both (the
// triggers call the companion's own); views in the application's database; rows, when the database is
// built, straight into the tables, and through the views when a package adds them.
enum class Lugar { Estructura, Filas, Rutina, Vista };
Lugar lugarDe(const QString& sentencia);

// Runs a statement of an update package on `con`, which uses a VELMO database, where lugarDe says; the
// views are laid out again after a change of structure (VELMO_INSTALA_VISTAS). A database without a
// companion (made before there was one) takes every statement itself.
void Ejecuta_En_Su_Lugar(Conexion& con, const QString& sentencia);

// Drops database `nombre` and its companion, when they exist.
void Borra_Base_Datos(Conexion& con, const QString& nombre);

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

// The row of VELMO_PARAMETROS that says the tables are in the companion database and the views are in
// place; and the one Convierte_Base_Datos writes before it changes anything.
inline constexpr const char* kMarcaDatosSeparados = "DATOS_SEPARADOS";
inline constexpr const char* kMarcaConversion = "CONVERSION_DATOS";

// True when database `nombre` still keeps its tables itself (made before the companion database
// existed), or its conversion to the companion database (Convierte_Base_Datos) did not reach its end.
// What an ordinary user cannot read of the companion counts as converted.
bool pendienteDeConversion(Conexion& con, const QString& nombre);

// Brings database `nombre`, made before the companion database existed, to the layout Crea_Base_Datos
// makes: its triggers are dropped, every table moves by one RENAME TABLE (all or none) to the companion,
// the shipped schema files make there what is missing (new tables, the triggers, the routines they
// call), the database's routines are made again from the files, then the views and the roles' rights
// (VELMO_INSTALA_DERECHOS); the mark kMarcaDatosSeparados is written last. The shipped installation rows
// are not loaded again: the rows the database holds stay as they are. Needs the server's administrator
// (it makes a database and routines owned by the installation account). Run again on a conversion that
// stopped half-way, it goes on from where it stopped. Leaves `con` using the database.
void Convierte_Base_Datos(Conexion& con, const QString& nombre, const QString& carpetaDb = carpeta(),
                          const std::function<void(int hechos, int total)>& progreso = {});

// True when the server of `con` has what complete database `nombre` needs beside its rows: its installation
// account, its two roles and views that answer (VELMO_INSTALACION_SANA, which scripts/base asks too). A copy
// restored on another server, or the installation account renamed or changed, has not; nor has a database
// whose routines were not restored.
bool instalacionSana(Conexion& con, const QString& nombre);

// Makes again, for complete database `nombre`, what instalacionSana finds missing, as scripts/base does:
// the schema files run again (every statement can run again; the shipped rows are not loaded), which make
// the routines, the installation account, the roles, the views and their rights. Drops no table and no
// row. Needs the server's administrator. Leaves `con` using the database.
void Rehace_Instalacion(Conexion& con, const QString& nombre, const QString& carpetaDb = carpeta());

// The users' accounts database `nombre` lists and the server lacks (a copy restored on another server),
// made again with their roles and a password nobody knows (VELMO_REHACE_CUENTAS); their names. Needs the
// server's administrator. Leaves `con` using the database.
QStringList Rehace_Cuentas(Conexion& con, const QString& nombre);

// What a user is told of a database that is still to be converted.
QString textoPendienteDeConversion(const QString& nombre);

// What the user is told of a database whose building was interrupted.
QString textoInstalacionIncompleta(const QString& nombre);

// The tables of database `nombre` (and of its companion) that hold rows the shipped files did not write:
// rows of the installation's own. Only a database without its completion mark for which this is empty may
// be built again; one with rows of its own is never dropped by the set-up.
QStringList tablasConFilasPropias(Conexion& con, const QString& nombre, const QString& carpetaDb = carpeta());

// What the user is told of a database without its completion mark that holds rows of its own (`tablas`).
QString textoFilasPropias(const QString& nombre, const QStringList& tablas);

}  // namespace esquema
