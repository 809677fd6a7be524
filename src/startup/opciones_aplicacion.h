#pragma once
// The application options: four options of the settings file (with their settings variables), the
// installation's working mode in VELMO_PARAMETROS, and the repair of the current user's project-level
// menu rights in the open project.
#include <QString>

namespace opciones_aplicacion {

struct Opciones {
    bool excel = false;
    bool outlook = false;
    bool preview = false;
    int zoom = 6;  // 1 to 6
};

// The print zoom as the six choices show it: zoom 1 to 5 is choice 0 to 4; anything else is choice 5 (x6).
int indiceZoom(int zoom);
int zoomDeIndice(int indice);

// The options held in the settings variables.
Opciones actuales();

// Writes Utilizar_Excel, Utilizar_Outlook, Utilizar_Preview ("S"/"N") and Zoom_Impresion, all or none,
// and then sets their settings variables. Raises ErrorEjecucion (file and variables unchanged) when the
// settings file cannot be written.
void grabar(const QString& rutaIni, const Opciones& o);

// The working mode as stored: upper case, trimmed. `reconocido` is false for anything but "VELMO" and
// "MODO_TALVIR", and the result is then "VELMO".
QString normalizaModo(const QString& texto, bool& reconocido);

// Only users of profile 1 change the installation's working mode and its connections.
bool esAdministrador();

// Stores the working mode in VELMO_PARAMETROS, creating the row when missing. Errors go to the handler
// under the running procedure; the result is 0 when the row was stored.
long grabarModo(const QString& modo);

// Gives the user, in the project, every project-level menu entry (APP_MENUS.PROYECTO = 1) he holds as
// a user right ('S' or 'L') and lacks there. Returns the rows inserted; 0 when there was nothing to add,
// when no project or user is given, or when the statement failed (the handler has had it).
long reparaMenu(const QString& idUsuario, const QString& idProyecto);

}  // namespace opciones_aplicacion
