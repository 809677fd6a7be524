#pragma once
// The program's database connections: the global connection G_Conexion and the transaction guard.
#include "core/errores.h"
#include "core/recordset.h"
#include "platform/odbc/odbc.h"

#include <QHash>
#include <QStringList>
#include <memory>

class Conexion {
public:
    Conexion();
    ~Conexion();
    Conexion(Conexion&&) noexcept;
    Conexion& operator=(Conexion&&) noexcept;

    // Opens on a full ODBC connection string; raises odbc::Error.
    void abrir(const QString& cadena);
    void cerrar() noexcept;
    bool abierta() const;
    odbc::Connection& odbc();

    // Literal for a text value from outside, quoted for this connection.
    QString literal(const QString& texto) const;

    // Transactions as the callers name them; nesting is not supported by the server, so a
    // transaction already open is reported as an error instead of silently committing it.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool enTransaccion() const { return transaccion_; }

    // Provider errors of the last failed call on this connection.
    QList<ErrorProveedor> Errors() const;
    void limpiarErrores();

    // The idiom of logic code: a statement with bound parameters on this connection. A failure raises
    // ErrorEjecucion (the server's number and messages in its provider errors); the caller's handler or
    // Transaccion decides what follows. `consulta` reads every row into a client-side recordset, which
    // writes back by primary key when `actualizable`; `ejecuta` returns the rows the statement changed.
    Recordset consulta(const QString& sql, const QVector<QVariant>& parametros = {}, bool actualizable = false);
    long long ejecuta(const QString& sql, const QVector<QVariant>& parametros = {});

    // Primary-key columns of a table, read once from the server.
    QStringList clavePrimaria(const QString& tabla);

private:
    std::unique_ptr<odbc::Connection> c_;
    bool transaccion_ = false;
    QHash<QString, QStringList> claves_;
};

// The one connection of the session, opened by the login and closed when the main window unloads.
extern Conexion G_Conexion;

// Runs a save that touches several tables as one unit: rolls back in its destructor unless committed.
// Inside a transaction already open it takes part in it and leaves the decision to the outer guard.
class Transaccion {
public:
    explicit Transaccion(Conexion& c = G_Conexion);
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;
    void commit();

private:
    Conexion& c_;
    bool propia_;
    bool hecha_ = false;
};

// Builds the connection string for a server address ("host", "host:port" or a socket path),
// user, password and database, with the driver name of the settings (empty: the default driver).
QString Cadena_Conexion(const QString& servidor, const QString& driver, const QString& usuario,
                        const QString& password, const QString& baseDatos);

// Turns a driver failure into the program's run-time error.
ErrorVelmo Error_De_Proveedor(const odbc::Error& e);
