#pragma once
// The installation's master data (the USU_ tables) brought from the origin of a synchronisation to its
// destination: before every import of a project, and in the initial synchronisation that sets a machine
// up from the central server (which also empties every project table there).
//
// Everything written at the destination runs in one transaction of its own: a table that fails leaves
// every table as it was. Nothing there commits on its own (project tables are emptied with DELETE). The
// users and their server accounts follow after the commit (Copia_Usuarios), between administrators only.
//
// A machine receives no more than the session's own account may take at the origin, as the origin's
// server decides it (VELMO_SINC_ALCANCE): staff costs (salaries) and users only for an administrator, and,
// for anyone else, only the projects of the user's team and their parent projects (the project list, its
// menu rights and its hours). A project run replaces only the projects it sends: one that exists only at
// the destination keeps its row, menu rights and hours. A session that is no administrator of the
// destination writes there what its role may: the tables of the user role, the project rows the
// destination lacks and the user's own menu rights on them.
#include "sync/contexto.h"

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace sinc {

enum class ModoCopia { Proyecto, Inicial };
// -1 copied and committed, 0 failed and undone, 2 refused or declined (nothing changed).
enum class ResultadoCopia { Hecha = -1, Fallida = 0, Rechazada = 2 };

struct OpcionesCopia {
    ModoCopia modo = ModoCopia::Proyecto;
    bool sinMaestras = false;  // "No copiar tablas de aplicación": no master table is touched
    QString textoProyecto;     // the chosen project as the window shows it, for the confirmation
    QString servidorActivo;    // role of the database the program is logged in to
    QString conexionActual;    // kind of the login ("Servidor central", "Local", ...)
    // Fill of the first half of the run's progress bar and the table being worked on.
    std::function<void(int porcentaje, const QString& texto)> progreso;
};

// The master tables in the order they are copied, and the project tables the initial synchronisation empties.
const QStringList& tablasMaestras();
const QStringList& tablasProyecto();

// What the origin lets a user read: everything (an administrator), or the projects listed.
struct Alcance {
    bool todo = true;
    QVector<QVariant> proyectos;
    bool cuentaAjena = false;  // an application user's account another database of the server made
};
// As the origin's server decides it from the session's own account (VELMO_SINC_ALCANCE): the projects of
// the user's team with their parents, or everything for an administrator.
Alcance alcanceDe(Conexion& origen);
// Empty, or why the session's account on this machine's database `local` cannot synchronise there (an
// account another database of the same server made, which holds no right of this one), in Spanish, with
// the step to take.
QString motivoCuentaAjena(Conexion& local, const QString& usuario);

// Adds at the destination the origin's rows of master table `tabla`: all, or with `soloProyecto` those of
// the run's project, within what `alcance` lets through. Deletes nothing. Returns the rows copied; raises
// ErrorEjecucion naming the table on failure.
long long Carga_Tabla_En_Destino(const Contexto& ctx, const QString& tabla, bool soloProyecto, const Alcance& alcance);

// Why this session may not run the initial synchronisation into `local`, this machine's database, in the
// user's words and saying who does it; empty when it may. The initial synchronisation replaces the users,
// their rights and every project there, which only an administrator of that database may do: anyone else's
// run would leave it half replaced. Reads only.
QString motivoSinAdministrar(Conexion& local);

// Brings the master tables to the destination as described above, after its checks (role of the login for
// the initial synchronisation, a session that administers the destination, the runner kept there, origin
// and destination not one server) and the user's confirmation.
ResultadoCopia Crea_Proyecto_En_Destino(Contexto& ctx, const OpcionesCopia& opciones);

// The elements of this machine's projects that only this machine holds: recorded here as master, or
// never sent anywhere. One line per element ("project: group - element"); empty when there is none.
QStringList trabajoLocal(Conexion& local, Conexion& servidor);

}  // namespace sinc
