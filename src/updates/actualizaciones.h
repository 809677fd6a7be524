#pragma once
// What the update windows show and record: the program's and the database's versions, the SQL update
// packages this installation has, the history of the packages applied (APP_HISTORICO_ACTUALIZACIONES),
// and the facts of the about window.
//
// Program updates come with the installation's own packages on this platform; what the program applies
// itself are the SQL packages of the database, through the update runner.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Conexion;

namespace actualizaciones {

// VELMO_PARAMETROS.VERSION_BD; "" when the row is missing. Raises ErrorEjecucion.
QString versionBaseDatos(Conexion& con);

struct Paquete {
    QString fichero;                    // file name, as the history records it
    QString ruta;                       // full path
    std::optional<QDateTime> aplicado;  // the last run without errors, if any
};

// The .SQL packages of the folders, in order of file name; a name found in an earlier folder hides the
// same name in a later one (the local folder of the settings goes before the shipped one). Each carries
// the date of its last run without errors according to the history. Raises ErrorEjecucion.
QList<Paquete> paquetesDisponibles(Conexion& con, const QStringList& carpetas);

// The folders the packages are looked for in: the local folder of the settings, then the packages
// shipped with the database files.
QStringList carpetasDePaquetes();

struct Aplicacion {
    QDateTime fecha;
    QString fichero;
    QString tipo;
    QString version;
    int errores = 0;
    QString descripcion;
    QString usuario;
};

// The history, newest first. Raises ErrorEjecucion.
QList<Aplicacion> historico(Conexion& con);

struct DatosAcercaDe {
    QString programa;  // name and version of the program
    QString versionBd;
    QString servidor;         // where the session is connected, as the login chose it
    QString versionServidor;  // the database server's own version
    QString baseDatos;
    QString usuario;
};

// The facts of the about window, from the session and the open connection. Raises ErrorEjecucion.
DatosAcercaDe acercaDe(Conexion& con);

}  // namespace actualizaciones
