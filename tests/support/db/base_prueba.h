#pragma once
// Test fixture on the real database server. The first test that needs it creates this binary's own
// database from db/ on the private server that scripts/test started, opens G_Conexion on it and drops
// it when the binary ends. Message boxes are scripted for every test; each test starts and ends with the
// session reset and ends with no modal-window script left (ventanas_modales::guion).
#include "core/conexion.h"

#include <gtest/gtest.h>

class BaseDePrueba : public ::testing::Test {
public:
    static void SetUpTestSuite();
    // Connection parameters of the private server as its administrator, on `baseDatos` (empty: none).
    static ParametrosConexion parametrosServidor(const QString& baseDatos = {});
    // Server address in the form Abre_Conexion takes: the socket path or host:port.
    static QString servidor();
    static QString usuarioServidor();
    static QString passwordServidor();
    static QString nombreBase();
    // The password of root on a private server that scripts/db started on the data folder `datos` (the
    // client options file it keeps there).
    static QString passwordRootPrivado(const QString& datos);
    // Returns true once the session `sesion` is running a statement whose text holds `texto` (a caller
    // that holds the lock the statement needs knows it waits there), false after `ms` milliseconds. The
    // server's process list is read, not its transaction list: that one leaves transactions out while
    // other sessions hold many locks (another test program's bulk load), and would miss the wait.
    static bool esperaSentenciaEnCurso(long long sesion, const QString& texto, int ms = 15000);
    // Returns true once the server of `servidor` (this test's own by default) has ended the session
    // `sesion` (it is gone from the process list), false after `ms` milliseconds.
    static bool esperaFinSesion(long long sesion, int ms = 15000,
                                const ParametrosConexion& servidor = parametrosServidor());
    // Closes `c` and waits as esperaFinSesion for the server to end its session.
    static bool cierraYEsperaFin(Conexion& c, int ms = 15000);

protected:
    void SetUp() override;
    void TearDown() override;
    static Conexion& con() { return G_Conexion; }
    static long contarFilas(const QString& tabla, const QString& donde = {});
    // The rows the test connection's session has read from its tables so far (the server's handler
    // counters): what a statement read is the difference before and after it.
    static long long filasLeidasPorLaSesion();
    // The session as before any login, no current project and no end marked normal; every test starts
    // and ends with it.
    static void reiniciaSesion();
    // Removes a server account outright, with the server's administrator: accounts are the server's,
    // so one that an earlier run or another test database left is not this database's to drop.
    static void quitarCuenta(const QString& cuenta);
};

// Runs `sql` (a trigger a test makes or drops on one of the database's tables) in the companion database
// that holds the tables of the database `c` uses (esquema::baseDeDatos), and goes back to that one.
long long ejecutaEnDatos(Conexion& c, const QString& sql);

// Builds database `nombre` on the server of `admin` as databases were built before the companion
// database: every shipped file run in the database itself (the files' views and the roles' rights need
// the companion and are left out), with the mark of a finished building. Leaves `admin` using it.
void construyeBaseAnterior(Conexion& admin, const QString& nombre);

// Thrown by the scripted end of the program, so tests can see the handler end it.
struct FinDelPrograma {};
