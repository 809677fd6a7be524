#pragma once
// The program's database connections: the global connection G_Conexion and the transaction guard.
#include "core/errores.h"
#include "core/recordset.h"
#include "platform/mariadb/client.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// Where a connection goes: server (host and port, or a local socket), account and database.
using ParametrosConexion = mariadb::ConnectParams;

class Conexion {
public:
    Conexion();
    ~Conexion();
    Conexion(Conexion&&) noexcept;
    Conexion& operator=(Conexion&&) noexcept;

    // Opens the connection; raises ErrorEjecucion with the server's reason.
    void abrir(const ParametrosConexion& parametros);
    // Opens another connection with the parameters this one was opened with (same server, account and
    // database), for a read spread over several connections at once. Raises ErrorEjecucion as `abrir`
    // does, or when this one is not open. It reads only those parameters, so another thread may call it
    // while this connection is in use.
    Conexion otra() const;
    // Opens a connection with this one's account and password to database `baseDatos` of another server
    // (an address as Parametros_Conexion takes it): the password stays in memory, never asked again nor
    // written. Raises ErrorEjecucion as `abrir` does, or when this one is not open.
    Conexion otraEn(const QString& servidor, const QString& baseDatos) const;
    // What otraEn would open (nothing when this one is not open), for opening it on another thread.
    std::optional<ParametrosConexion> parametrosEn(const QString& servidor, const QString& baseDatos) const;
    // This one's own parameters (nothing when it is not open), for opening another on another thread.
    std::optional<ParametrosConexion> parametros() const { return parametros_; }
    // The session changed its own account's password: otra and otraEn open with the new one.
    void passwordCambiada(const QString& password)
    {
        if (parametros_)
            parametros_->password = password;
    }
    void cerrar() noexcept;
    bool abierta() const;
    // True when a call found the server gone (the session was killed, the server stopped).
    bool perdida() const;
    // The server's number of this session (for KILL and the process list).
    long long idSesion();

    // Literal for a text value from outside, quoted for this connection.
    QString literal(const QString& texto) const;

    // Transactions as the callers name them; nesting is not supported by the server, so a
    // transaction already open is reported as an error instead of silently committing it.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool enTransaccion() const { return transaccion_; }

    // One branch of a transaction that spans two servers (XA). XA_Inicia opens it; until XA_Prepara the
    // connection is inside a transaction as after BeginTrans (guards take part, bulk loads join it).
    // XA_Prepara ends and prepares it: the server then keeps it, also when this session goes, until an
    // XA_Confirma or XA_Deshace of its identifier on any session to that server. XA_Abandona leaves a
    // branch that was not prepared (rolled back when the session is still there; the server rolls back
    // the branch of a session that went). An identifier holds letters, digits and '_' only.
    void XA_Inicia(const QString& xid);
    void XA_Prepara(const QString& xid);
    void XA_Confirma(const QString& xid);
    // Ends the open branch and commits it at once, without preparing it: the server never keeps it past
    // this session (a session that goes before the commit has it rolled back).
    void XA_ConfirmaUnaFase(const QString& xid);
    void XA_Deshace(const QString& xid);
    void XA_Abandona(const QString& xid) noexcept;

    // Provider errors of the last failed call on this connection.
    QList<ErrorProveedor> Errors() const;
    void limpiarErrores();

    // The idiom of logic code: a statement with bound parameters on this connection. A failure raises
    // ErrorEjecucion (the server's number and messages in its provider errors); the caller's handler or
    // Transaccion decides what follows. `consulta` reads every row into a client-side recordset (a
    // read-only one takes its rows past the first block as they come, see recordset.h), which writes back
    // by primary key when `actualizable`; `ejecuta` returns the rows the statement changed.
    Recordset consulta(const QString& sql, const QVector<QVariant>& parametros = {}, bool actualizable = false);
    // The same, read as `lectura` says: Lectura::Avance streams a forward-only read-only recordset
    // (see recordset.h: while it streams, a statement on this connection reads its rest into memory).
    Recordset consulta(const QString& sql, const QVector<QVariant>& parametros, Lectura lectura);
    long long ejecuta(const QString& sql, const QVector<QVariant>& parametros = {});

    // Forward-only read of a result of any size: the rows stream from the server and reach `bloque` in
    // pieces of at most `filasPorBloque` rows (the same block object, refilled), so memory stays at one
    // block. `bloque` returns false to stop early. A connection lost in the middle raises the
    // lost-connection error, never a short result. Returns the rows read. An empty result still calls
    // `bloque` once, with the columns and no rows. A statement that `bloque` runs on this connection
    // first reads the rest of the result into memory (then handed over as one block); to keep memory at
    // a block, run them on another connection.
    long long recorre(const QString& sql, const QVector<QVariant>& parametros, size_t filasPorBloque,
                      const std::function<bool(const mariadb::Result&)>& bloque);

    // Bulk load: writes into `tabla` (its `columnas`, in order) the rows that `siguiente` hands over, one
    // per call, until it returns false, through LOAD DATA LOCAL INFILE fed from memory (no file is
    // written). Values are escaped for the data format, NULL included. `siguiente` runs on the calling
    // thread while the rows before go to the server from another; an exception it raises (Cancelado)
    // ends the load and reaches the caller as it was raised. The load runs in one transaction:
    // its own, or the caller's when one is open. Any warning of the server (a value a column cannot take,
    // a duplicate key, a missing field) or a count of rows taken that differs from the rows sent fails
    // the whole load: it raises ErrorEjecucion with the server's warnings (they name the row, counted
    // from 1) and its own transaction leaves nothing written. Returns the rows written. Table and column
    // names must be plain identifiers.
    long long cargaMasiva(const QString& tabla, const QStringList& columnas,
                          const std::function<bool(QVector<QVariant>& fila)>& siguiente);

    // Primary-key columns of a table, read once from the server.
    QStringList clavePrimaria(const QString& tabla);

private:
    mariadb::Connection& c();
    template <class F>
    auto protegido(F&& paso) -> decltype(paso());
    void terminaRama(const QString& xid, const QString& cierre);
    void explicaPerdida(ErrorVelmo& v);

    std::unique_ptr<mariadb::Connection> c_;
    std::optional<ParametrosConexion> parametros_;  // those of the open connection
    bool transaccion_ = false;
    bool anulada_ = false;  // the server rolled the open transaction back (deadlock)
    QHash<QString, QStringList> claves_;
    // What the user is told of this session lost while its server still answers (empty: the server does
    // not answer); found out at the first statement that met the loss.
    std::optional<QString> cerradaPorServidor_;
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

// Runs `paso` as one transaction and, when the server chose it as the victim of a deadlock (and so
// rolled all of it back), runs the whole of it again, up to `intentos` times in all. Inside a
// transaction already open it cannot start over alone: the deadlock goes to the caller.
template <class F>
void Reintenta_Transaccion(Conexion& c, F&& paso, int intentos = 5)
{
    for (int i = 1;; ++i) {
        try {
            Transaccion t(c);
            paso();
            t.commit();
            return;
        } catch (const ErrorEjecucion& e) {
            if (e.error().numero != errores::kReintento || i >= intentos || c.enTransaccion())
                throw;
        }
    }
}

// A read on the session's connection whose failure goes to the error handler where it happens (see
// `trap`): Retry reads again, Ignore hands back a closed recordset, Abort unwinds. For code that shows
// the handler's question instead of passing the failure to its caller.
Recordset Consulta_Controlada(const QString& sql, const QVector<QVariant>& parametros = {});

// Connection parameters for a server address ("host", "host:port" or a socket path), user, password
// and database. The driver name that the settings may carry is accepted and not used.
ParametrosConexion Parametros_Conexion(const QString& servidor, const QString& driver, const QString& usuario,
                                       const QString& password, const QString& baseDatos);

// Turns a failure of the client library into the program's run-time error: the number the handler's
// rules test (lost connection, time-out, deadlock retried, any other) with the server's own number,
// SQLSTATE and message as its provider error.
ErrorVelmo Error_De_Proveedor(const mariadb::Error& e);
