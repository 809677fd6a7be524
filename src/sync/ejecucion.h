#pragma once
// The synchronisation run: every marked row of the element grid, in grid order, handed to the transfer of
// its kind inside one transaction that spans both databases.
//
// Both connections run one branch of an XA transaction with the same identifier, decided by the server:
// this machine's branch is prepared, the server's committed in one phase (its row of
// VELMO_SINC_EJECUCIONES, written inside it, is the decision), then this machine's committed. What an
// export gives back to the server stays marked as this machine's on the server until this machine's branch
// is committed: no import anywhere takes it as master while this machine may still record it as its own,
// and this machine's commit (or its next connection) turns it into the server's master. The server
// never keeps a prepared branch, so its rows are never held waiting for a laptop. A link cut or a program
// stopped at any point leaves both databases as before or both as after: this machine's prepared branch,
// if one is left, is settled by recuperaPendientes the next time this machine reaches that server, in
// either direction or at the program's start. Statements that commit on their own cannot run inside a
// branch (the server refuses them there).
#include "core/conexion.h"
#include "sync/contexto.h"

#include <QString>
#include <functional>
#include <map>

namespace sinc {

// Steps of a run passed to the observer, in the order they happen. LocalConfirmada: an export's branch is
// committed on this machine too, before the server's rows it marked become the server's masters.
enum class Paso {
    AntesDelBucle,
    TrasElemento,
    TrasBucle,
    Preparadas,
    EntreConfirmaciones,
    LocalConfirmada,
    Confirmada
};

// Per-run marks: a step on which several elements rest runs once per run.
struct MarcasEjecucion {
    bool Referencias_RTF_Copiadas = false;
    bool Sincro_Balances = false;
    bool Sincro_Plan = false;
    bool Sincro_Plan_Elemento = false;
    bool Sincro_Juegos_Datos = false;
};

// The transfer of one kind of element: moves the row's element from origin to destination and records
// its ownership; true when done or when nothing needed doing.
using Traspaso = std::function<bool(Contexto&, const FilaElemento&, MarcasEjecucion&)>;
struct Ejecucion;
// Steps of an import before the elements: the project copy when it is missing at the destination (true
// to go on; it reads the run's options and reports progress through it), and the journals of one
// ancestor's registration (ancestor, year, version).
using CopiaProyecto = std::function<bool(Contexto&, const Ejecucion&)>;
using AsientosAncestro = std::function<bool(Contexto&, int proyecto, const QString& agno, const QString& version)>;
// The folder structure of the project at the destination (inside the run's transaction).
using EstructuraCarpetas = std::function<bool(Contexto&)>;

// What a run calls; the transfers of each element kind are registered by their own files.
struct Procedimientos {
    std::map<QString, Traspaso> traspasos;  // by CODIGO_ELEMENTO
    CopiaProyecto copiaProyecto;
    AsientosAncestro asientosAncestro;
    EstructuraCarpetas estructuraCarpetas;
};
Procedimientos& procedimientosRegistrados();

// Confirmada: committed with every element as asked; Parcial: committed, but some element came as a copy
// although asked as master, or was refused (the final message counts and names them).
enum class Resultado { SinSeleccion, Rechazada, Confirmada, Parcial, Abandonada, Fallida };

struct Ejecucion {
    Contexto ctx;
    Procedimientos procedimientos = procedimientosRegistrados();
    std::function<void(int porcentaje, const QString& texto)> progreso;
    // Called at each step (tests stop a connection there).
    std::function<void(Paso)> observador;
    // For the project copy: master tables left alone; the project as the window shows it (the questions of
    // the project copy and of an export name it).
    bool sinMaestras = false;
    QString textoProyecto;
};

// Proceso_Sincronizar over `filas` (interim states and cleared ticks written into them). An export first
// asks whether to replace the server's rows of the elements it sends (No by default): No ends it as
// Rechazada with nothing written. A failed element asks "¿Continuar?": No abandons the run, and so does
// any error; both leave both databases as before. Yes goes on without that element's work: its own
// statements are undone by a savepoint. Never closes the global connection.
Resultado Proceso_Sincronizar(Ejecucion& e, Filas& filas);

// Makes the server's database the master of every element of the project: its ownership rows all 'M', this
// machine's removed, and its documents that runs left in state 1 back to 0 (other sign-off states stay),
// all in one two-server transaction. This machine's server must grant the session the administrator role:
// the profile check is the server's. Raises ErrorEjecucion on failure, with nothing changed.
void servidorMaster(const Contexto& ctx, Conexion& servidor, Conexion& local);

// Finishes or undoes this machine's runs with `servidor` whose branch was left prepared here (the server's
// row says which), and clears the rows of runs that stopped before their prepare; runs with another server
// and runs still working are left alone. Then gives the server the masters of this machine's exports that
// are committed here but still marked there. Returns how many branches it settled.
int recuperaPendientes(Conexion& servidor, Conexion& local);

// Where the recovery at the program's start goes: each server of the settings file `rutaIni` with this
// session's account, and this machine's database. Read on the window's thread from the session's
// connection; the recovery itself may then run on another.
struct DestinosRecuperacion {
    std::vector<ParametrosConexion> servidores;
    std::optional<ParametrosConexion> local;
};
DestinosRecuperacion destinosRecuperacion(const QString& rutaIni);
// recuperaPendientes with each of those servers that answers; one that cannot be reached is left for
// later. Returns the branches settled.
int recuperaAlIniciar(const DestinosRecuperacion& destinos);

// The closing message's detail from a run's notices (copies, then refusals): one line per element, the lines
// that share a remedy (one holder, one thing to do) together and the remedy once after them. It stays short
// enough for the box to fit a 1366x768 screen: past the first lines it counts the rest ("y N avisos más").
QString detalleAvisos(const QStringList& avisos);

}  // namespace sinc
