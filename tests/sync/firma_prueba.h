// What the laptop tests share: a firm's machines (databases of the test run's private servers) built as
// scripts/run builds them, the program's settings file that points a laptop at the firm's central server,
// the start-up window's login, the central server's first day and the synchronisation window's runs.
#pragma once

#include "core/conexion.h"
#include "core/usuario.h"
#include "startup/config_inicial.h"
#include "sync/dos_servidores.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class NARO_FR_SINCRONIZAR;

namespace firma_prueba {

QString variable(const char* nombre);
// The process number, in the names of each run's databases and people.
QString numero();

// The laptop tests' fixture: the third test server is there, the program's questions are answered by the
// test, and the test database's connection and user are kept aside while the test logs in as the firm's
// people, given back at its end with the laptop's settings gone.
class EnLaFirma : public DosServidores {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

private:
    Conexion propia_;
    CLS_USUARIO usuario_;
};

// A database of a private server of the test run.
struct Maquina {
    QString socket;
    QString clave;  // of the server's root
    QString base;
    // How the laptops reach it: the socket for a server of this machine, else its address on the network.
    QString direccion = socket;
    ParametrosConexion root(const QString& b = {}) const;
};

// The firm's central server is the second test server: the laptops reach it over the network, through
// TLS, where scripts/test could give it an address that is not the loopback (VELMO_TEST2_DIRECCION, with
// the authority that signs its certificate, VELMO_TEST2_CA); its administrator enters through its socket.
bool porLaRed();
Maquina central(const QString& base);
// Database `base` of the first (1) or third (3) test server.
Maquina enServidor(int servidor, const QString& base);

// scripts/base for the machine's database, as scripts/run runs it, then the shipped administrator's account
// with its first password (adopted when the server has it already). `dir` keeps its options file.
void construye(const Maquina& m, const QTemporaryDir& dir);
// The machine's database, its roles and the accounts of the people `codigos` gone from its server.
void borra(const Maquina& m, const QStringList& codigos);

// The settings of a laptop's program (kept in `dir`): its own database and the firm's central server.
void ajustes(const Maquina& local, const Maquina& central, const QTemporaryDir& dir);
// A login as the start-up window makes it (0 central server, 1 this machine's database); true when it
// reached the main window. `primera` is the first-run set-up the login opens for the shipped Admin.
bool entra(const QString& codigo, const QString& clave, int base, const std::function<void()>& primera = {});

// The central server's first day: the shipped Admin's first login (on the server's machine, through its
// socket) makes `administrador` the installation's administrator, who, logged in as the program's settings
// say, makes the auditors of `equipo` with the users window's logic, a client, an auditing firm and a
// project with them all in its team.
struct Persona {
    QString codigo;
    QString clave;
    QString nombre;
};
struct PrimerDia {
    config_inicial::Administrador administrador;
    QList<Persona> equipo;
    QString cliente, razonCliente, nifCliente;
    QString auditor, razonAuditor, roac, nifAuditor;
    QString proyecto, descripcion;
};
// `proyecto` takes the project's id; it stays 0 (with a test failure) where a step failed.
void primerDia(const PrimerDia& d, int& proyecto);
// Three entries of the project's 2025 journal (version 1) on `fecha`, each of `importe` + its number
// (0, 1, 2) from `debe` to `haber`, named "`concepto` N".
void tresAsientos(int proyecto, const QDate& fecha, const QString& debe, const QString& haber, const QString& concepto,
                  long long importe);

// "Sincronización inicial desde el servidor" in a new window, `respuestas` questions answered Yes. The
// messages shown.
QStringList sincronizacionInicial(int respuestas = 4);
// The window on the project whose code is `codigo`, the central server chosen, in the direction given;
// false when the project is not in its list.
bool eligeProyecto(NARO_FR_SINCRONIZAR& v, bool importar, const QString& codigo);
// The window's run, every element asked for as master, every question answered Yes. The messages shown.
QStringList lanza(NARO_FR_SINCRONIZAR& v);

}  // namespace firma_prueba
