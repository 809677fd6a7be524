#pragma once
// The settings file of the installation and the working folders.
//
// The settings variables are filled by Lerr_Fichero_INI and read by the whole program instead of the file.
// Folder variables always end in "/", so callers append file and folder names directly.
#include <QString>
#include <QStringList>

// What the settings file says, as Lerr_Fichero_INI read it. The defaults are the values before any reading.
struct AjustesPrograma {
    bool Utilizar_Excel = false;
    bool Utilizar_Outlook = false;
    bool Utilizar_Preview = false;
    int Zoom_Impresion = 0;

    QString Path_Local;
    QString Path_Log;
    QString Path_Control;
    QString Path_Base_Datos_Local;
    QString Path_Exportacion;
    QString Path_Fusionados;

    QString Nombre_Base_Datos_Local;
    QString Ultima_Entrada;
    QString Direccion_Local;
    QString IP_Local;
    QString Nombre_BD_Local;
    QString Direccion_Servidor;
    QString IP_Servidor;
    QString Nombre_BD_Servidor;
    QString Direccion_Temporal;
    QString IP_Temporal;
    QString Nombre_BD_Temporal;
    // The certificate authority (PEM file) that signs the certificate of the firm's servers: a connection
    // to a server on another machine goes over TLS and only to a server whose certificate it signs.
    QString CA_Servidor;
};
extern AjustesPrograma G_Ajustes;

// The settings under the names the whole program reads them by.
inline bool& G_Utilizar_Excel = G_Ajustes.Utilizar_Excel;
inline bool& G_Utilizar_Outlook = G_Ajustes.Utilizar_Outlook;
inline bool& G_Utilizar_Preview = G_Ajustes.Utilizar_Preview;
inline int& G_Zoom_Impresion = G_Ajustes.Zoom_Impresion;
inline QString& G_Path_Local = G_Ajustes.Path_Local;
inline QString& G_Path_Log = G_Ajustes.Path_Log;
inline QString& G_Path_Control = G_Ajustes.Path_Control;
inline QString& G_Path_Base_Datos_Local = G_Ajustes.Path_Base_Datos_Local;
inline QString& G_Path_Exportacion = G_Ajustes.Path_Exportacion;
inline QString& G_Path_Fusionados = G_Ajustes.Path_Fusionados;
inline QString& G_Nombre_Base_Datos_Local = G_Ajustes.Nombre_Base_Datos_Local;
inline QString& G_Ultima_Entrada = G_Ajustes.Ultima_Entrada;
inline QString& G_Direccion_Local = G_Ajustes.Direccion_Local;
inline QString& G_IP_Local = G_Ajustes.IP_Local;
inline QString& G_Nombre_BD_Local = G_Ajustes.Nombre_BD_Local;
inline QString& G_Direccion_Servidor = G_Ajustes.Direccion_Servidor;
inline QString& G_IP_Servidor = G_Ajustes.IP_Servidor;
inline QString& G_Nombre_BD_Servidor = G_Ajustes.Nombre_BD_Servidor;
inline QString& G_Direccion_Temporal = G_Ajustes.Direccion_Temporal;
inline QString& G_IP_Temporal = G_Ajustes.IP_Temporal;
inline QString& G_Nombre_BD_Temporal = G_Ajustes.Nombre_BD_Temporal;
inline QString& G_CA_Servidor = G_Ajustes.CA_Servidor;

// The program's version as major.minor.revision, for example "1.0.65".
extern QString G_Version;
// The base folder set by the start-up before the settings are read; the default of Path_Fusionados hangs from it.
extern QString G_Unidad;

// Sections of the settings file.
inline const QString SECCION_PARAMETROS_APLICACION = QStringLiteral("PARAMETROS_APLICACION");
inline const QString SECCION_DATOS_LOCALES = QStringLiteral("DATOS_LOCALES");
inline const QString SECCION_EXPORTACION_DATOS = QStringLiteral("EXPORTACION_DATOS");
inline const QString SECCION_BASE_DATOS = QStringLiteral("BASE_DATOS");
inline const QString SECCION_FTP = QStringLiteral("FTP");

// The settings file of this run: the file named by "--ini <ruta>" (or "--ini=<ruta>") on the command line,
// else by the environment variable VELMO_INI, else the standard one: program folder + "/" + program name +
// ".INI". Every routine that touches the settings file takes its path from here.
QString Ruta_Fichero_INI();
// The user's own VELMO folder under the desktop's data folder (~/.local/share/VELMO): where the working
// folders go by default. Beside the executable they would be shared by every user of the machine, copies
// of clients' documents among them, and are often not writable. The environment variable VELMO_DATOS, which
// names the installation's data folder (its database server's too), takes its place when set.
QString Carpeta_Datos_Usuario();
// Where a file dialogue starts: `carpeta` when it exists, else the user's documents folder; with a
// `titulo`, followed by a name made from it (characters a file name cannot hold replaced) and the
// extension of `filtro` ("*.pdf" gives ".pdf").
QString Inicio_Dialogo_Fichero(const QString& carpeta, const QString& titulo = {}, const QString& filtro = {});
QString Ruta_Fichero_INI(const QStringList& argumentos);

// Reads the whole settings file into the settings variables, storing the defaults of missing keys (so a missing
// file is created). A file that exists but cannot be read, is not text, or cannot be created shows one message
// and returns false without writing anything; otherwise returns true. Other failures go to the error handler
// under "Lerr_Fichero_INI".
bool Lerr_Fichero_INI(const QString& ruta);

// The start of the program: version, settings file (an empty `ruta` becomes Ruta_Fichero_INI() and is handed
// back) and working folders. False means the program cannot start; the user has been told why.
bool IniciaAplicacion(QString& ruta);
