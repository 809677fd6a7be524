#pragma once
// The servers a synchronisation may reach, the connections of a run and the checks made before one.
#include "core/conexion.h"

#include <QString>
#include <optional>
#include <vector>

namespace sinc {

// One row of the server list: "SERVIDOR_CENTRAL" or "SERVIDOR_TEMPORAL", database name, machine, IP.
struct ServidorSinc {
    QString tipo;
    QString nombreBD;
    QString maquina;
    QString ip;
    // The machine, or the IP when the machine is empty.
    QString direccion() const { return maquina.trimmed().isEmpty() ? ip.trimmed() : maquina.trimmed(); }
    // As the server list shows it: "Servidor central" or "Servidor temporal", its database and the machine
    // that holds it (never a socket path, which only names this machine's private server); one the
    // settings give no address says so.
    QString texto() const;
    QString nombre() const;  // "Servidor central" or "Servidor temporal"
};

// The central and the temporary server of the settings file `rutaIni` (section BASE_DATOS), in that
// order, also when the keys are missing.
std::vector<ServidorSinc> Carga_BBDD(const QString& rutaIni);

// Whether the chosen server is the one this session is logged in to: both trimmed and in capitals; an
// address that holds "PORT" counts only up to its first ';'.
bool mismaMaquina(const QString& servidorLogin, const QString& elegido);

// Opens a connection to a server's database with this session's own account and password (held in memory
// by the login, never written): no machine holds a credential with more rights than its user, and what the
// run reads and writes there is what the server lets that user. A closed connection when it cannot be
// opened, with the reason for the user in `motivo` when given (the connection's own reason, as the login
// words it, and what to check for a run) and the server's number of the failure in `numero`.
Conexion conectaServidor(const QString& direccion, const QString& baseDatos, QString* motivo = nullptr,
                         long* numero = nullptr);

// Why this machine's own database could not be reached from a session on the server (`motivo` and
// `numero`, as conectaServidor gave them), saying what is missing and how to get it when the database is
// not there yet.
QString motivoLocal(const QString& direccion, const QString& baseDatos, const QString& motivo, long numero);

// A failure of a run's statement as the user reads it: the server's refusals in Spanish (no right, rows
// locked by another user, a value too long, the link lost); the program's own texts and the database's
// own refusals (written in Spanish) as they are.
ErrorVelmo enEspanol(const ErrorVelmo& e);

// A new connection to this machine's database for a run: the session's own account, so the server
// applies the user's own rights to everything the run writes here; the global connection stays as it is.
Conexion conectaLocal();

// True when origin and destination hold the same database version; otherwise shows why and answers false.
bool Puedo_Sincronizar(Conexion& origen, Conexion& destino);

// A project of the server the user may take to this machine: one whose team the user is in.
struct ProyectoServidor {
    int id = 0;
    QString codigo;
    QString descripcion;
    QString cliente;  // the client's name, or its company name when that is blank
};
std::vector<ProyectoServidor> proyectosDeUsuario(Conexion& c, const QString& idUsuario);

}  // namespace sinc
