#include "core/conexion.h"

#include "core/configuracion.h"
#include "core/direccion_servidor.h"
#include "core/errores_usuario.h"

#include <QRegularExpression>

Conexion G_Conexion;

namespace {
// The address the parameters were made from, as the settings write it.
QString direccionDe(const ParametrosConexion& p)
{
    if (!p.socket.isEmpty())
        return p.socket;
    return direccion_servidor::escrita(p.host, p.port);
}
}  // namespace

Conexion::Conexion() = default;
Conexion::~Conexion() = default;
Conexion::Conexion(Conexion&&) noexcept = default;
Conexion& Conexion::operator=(Conexion&& o) noexcept
{
    if (this != &o) {
        cerrar();
        c_ = std::move(o.c_);
        parametros_ = std::move(o.parametros_);
        o.parametros_.reset();
        transaccion_ = o.transaccion_;
        anulada_ = o.anulada_;
        claves_ = std::move(o.claves_);
        cerradaPorServidor_ = std::move(o.cerradaPorServidor_);
        o.cerradaPorServidor_.reset();
        o.transaccion_ = o.anulada_ = false;
    }
    return *this;
}

void Conexion::abrir(const ParametrosConexion& parametros)
{
    cerrar();
    auto c = std::make_unique<mariadb::Connection>();
    try {
        c->open(parametros);
    } catch (const mariadb::Error& e) {
        // The client library words its reasons in English (the server's own, before the session's language
        // is set, too): the user is told in Spanish; the original stays among the provider errors.
        ErrorVelmo v = Error_De_Proveedor(e);
        v.descripcion = errores_usuario::alConectar(v, direccionDe(parametros), parametros.database, parametros.tlsCa);
        throw ErrorEjecucion(v);
    }
    // The server words its errors in Spanish; one without that language keeps its own. A session the server
    // refuses once logged in (the shipped Admin from the network) fails here, its first statement, and the
    // server closes it: no connection was made.
    try {
        c->execute(QStringLiteral("SET lc_messages = 'es_ES'"));
    } catch (const mariadb::Error& e) {
        if (e.connectionLost() || e.native() == errores_usuario::kSesionRechazada) {
            ErrorVelmo v = Error_De_Proveedor(e);
            v.descripcion =
                errores_usuario::alConectar(v, direccionDe(parametros), parametros.database, parametros.tlsCa);
            throw ErrorEjecucion(v);
        }
    }
    c_ = std::move(c);
    parametros_ = parametros;
    cerradaPorServidor_.reset();
}

Conexion Conexion::otra() const
{
    if (!parametros_)
        throw ErrorEjecucion(errores::kConexionPerdida, QStringLiteral("La conexión no está abierta"));
    Conexion c;
    c.abrir(*parametros_);
    return c;
}

std::optional<ParametrosConexion> Conexion::parametrosEn(const QString& servidor, const QString& baseDatos) const
{
    if (!parametros_)
        return std::nullopt;
    return Parametros_Conexion(servidor, {}, parametros_->user, parametros_->password, baseDatos);
}

Conexion Conexion::otraEn(const QString& servidor, const QString& baseDatos) const
{
    const auto p = parametrosEn(servidor, baseDatos);
    if (!p)
        throw ErrorEjecucion(errores::kConexionPerdida, QStringLiteral("La conexión no está abierta"));
    Conexion c;
    c.abrir(*p);
    return c;
}

void Conexion::cerrar() noexcept
{
    if (c_)
        c_->close();
    c_.reset();
    parametros_.reset();
    transaccion_ = anulada_ = false;
    claves_.clear();
}

bool Conexion::abierta() const
{
    return c_ && c_->isOpen();
}

bool Conexion::perdida() const
{
    return !c_ || c_->isDead();
}

mariadb::Connection& Conexion::c()
{
    if (!c_)
        c_ = std::make_unique<mariadb::Connection>();
    return *c_;
}

// Every statement goes through here: the client library's failure becomes the program's error, and a
// deadlock inside a transaction marks it as rolled back, so nothing after it runs or commits as if the
// earlier statements had stayed.
template <class F>
auto Conexion::protegido(F&& paso) -> decltype(paso())
{
    if (transaccion_ && anulada_)
        throw ErrorEjecucion(errores::kTransaccionAnulada,
                             QStringLiteral("El servidor ha deshecho la transacción por un bloqueo mutuo; "
                                            "hay que repetirla entera"));
    try {
        return paso();
    } catch (const mariadb::Error& e) {
        ErrorVelmo v = Error_De_Proveedor(e);
        if (transaccion_ && v.numero == errores::kReintento)
            anulada_ = true;
        if (e.connectionLost())
            explicaPerdida(v);
        throw ErrorEjecucion(std::move(v));
    }
}

// A lost session whose server still answers was closed there: by another login of the same account (the
// login ends the account's other sessions), by its administrator or by a restart. No statement can bring
// it back, so the user is told what happened instead of being asked to check the network. A server that
// does not answer leaves the error as it is. Found out once per connection: every later statement on it
// meets the same end.
void Conexion::explicaPerdida(ErrorVelmo& v)
{
    if (!parametros_)
        return;
    if (!cerradaPorServidor_) {
        cerradaPorServidor_ = QString();
        try {
            mariadb::Connection sonda;
            sonda.open(*parametros_);
            // An account without the PROCESS right sees its own sessions only: those are the ones wanted.
            const mariadb::Result r = sonda.query(
                QStringLiteral("SELECT HOST FROM information_schema.PROCESSLIST WHERE USER = ? AND ID <> "
                               "CONNECTION_ID() AND COMMAND NOT IN ('Killed', 'Quit') ORDER BY TIME"),
                {parametros_->user});
            // HOST is "address:port" for a network session (an IPv6 address unbracketed), bare for the socket.
            const QString donde = r.rowCount() ? r.value(0, 0).toString() : QString();
            const QString maquina = donde.contains(u':') ? donde.left(donde.lastIndexOf(u':')) : donde;
            cerradaPorServidor_ = errores_usuario::sesionCerrada(parametros_->user, maquina,
                                                                 !parametros_->socket.isEmpty());
        } catch (const mariadb::Error&) {
            // The server does not answer: the connection was lost on the way, not closed by the server.
            cerradaPorServidor_ = QString();
        }
    }
    if (cerradaPorServidor_->isEmpty())
        return;
    v.descripcion = *cerradaPorServidor_;
    v.sesionCerrada = true;
}

long long Conexion::idSesion()
{
    return protegido([&] { return c().connectionId(); });
}

QString Conexion::literal(const QString& texto) const
{
    if (c_ && c_->isOpen())
        return c_->quote(texto);
    return mariadb::Connection().quote(texto);
}

void Conexion::BeginTrans()
{
    if (transaccion_)
        throw ErrorEjecucion(3033, QStringLiteral("Ya hay una transacción abierta en la conexión"));
    protegido([&] { c().setAutocommit(false); });
    transaccion_ = true;
    anulada_ = false;
}

void Conexion::CommitTrans()
{
    if (!transaccion_)
        throw ErrorEjecucion(3034, QStringLiteral("No hay ninguna transacción abierta"));
    if (anulada_) {
        RollbackTrans();
        throw ErrorEjecucion(errores::kTransaccionAnulada,
                             QStringLiteral("El servidor ha deshecho la transacción por un bloqueo mutuo; "
                                            "no se ha guardado nada"));
    }
    transaccion_ = false;
    try {
        protegido([&] {
            c().commit();
            c().setAutocommit(true);
        });
    } catch (const ErrorEjecucion&) {
        // Nothing was saved. The connection goes back to autocommit, so the statements that follow do
        // not pile up in a transaction that nobody will commit; the error goes on to the caller's handler.
        try {
            c().rollback();
            c().setAutocommit(true);
        } catch (const mariadb::Error&) {
            // the session is gone: the server has rolled it back
        }
        throw;
    }
}

void Conexion::RollbackTrans()
{
    if (!transaccion_)
        return;
    transaccion_ = anulada_ = false;
    protegido([&] {
        c().rollback();
        c().setAutocommit(true);
    });
}

namespace {
QString textoXid(const QString& xid)
{
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    if (!valido.match(xid).hasMatch())
        throw ErrorEjecucion(errores::kErrorProveedor, QStringLiteral("Identificador de transacción no válido"));
    return QLatin1Char('\'') + xid + QLatin1Char('\'');
}
}  // namespace

void Conexion::XA_Inicia(const QString& xid)
{
    if (transaccion_)
        throw ErrorEjecucion(3033, QStringLiteral("Ya hay una transacción abierta en la conexión"));
    protegido([&] { c().execute(QStringLiteral("XA START ") + textoXid(xid)); });
    transaccion_ = true;
    anulada_ = false;
}

void Conexion::XA_Prepara(const QString& xid)
{
    terminaRama(xid, QStringLiteral("XA PREPARE ") + textoXid(xid));
}

// Ends the open branch and runs `cierre` on it (its prepare, or its commit in one phase).
void Conexion::terminaRama(const QString& xid, const QString& cierre)
{
    if (!transaccion_)
        throw ErrorEjecucion(3034, QStringLiteral("No hay ninguna transacción abierta"));
    if (anulada_)
        throw ErrorEjecucion(errores::kTransaccionAnulada,
                             QStringLiteral("El servidor ha deshecho la transacción por un bloqueo mutuo; "
                                            "no se ha guardado nada"));
    protegido([&] {
        c().execute(QStringLiteral("XA END ") + textoXid(xid));
        c().execute(cierre);
    });
    transaccion_ = false;
}

void Conexion::XA_Confirma(const QString& xid)
{
    protegido([&] { c().execute(QStringLiteral("XA COMMIT ") + textoXid(xid)); });
}

void Conexion::XA_ConfirmaUnaFase(const QString& xid)
{
    terminaRama(xid, QStringLiteral("XA COMMIT ") + textoXid(xid) + QStringLiteral(" ONE PHASE"));
}

void Conexion::XA_Deshace(const QString& xid)
{
    protegido([&] { c().execute(QStringLiteral("XA ROLLBACK ") + textoXid(xid)); });
}

void Conexion::XA_Abandona(const QString& xid) noexcept
{
    const bool abierta = transaccion_;
    transaccion_ = anulada_ = false;
    if (!abierta || !c_ || c_->isDead())
        return;
    try {
        c().execute(QStringLiteral("XA END ") + textoXid(xid));
    } catch (const std::exception&) {
        // already ended by the server (a failed statement can end the branch)
    }
    try {
        c().execute(QStringLiteral("XA ROLLBACK ") + textoXid(xid));
    } catch (const std::exception&) {
        // the session went: the server rolled the branch back with it
    }
}

Recordset Conexion::consulta(const QString& sql, const QVector<QVariant>& parametros, bool actualizable)
{
    if (actualizable)
        return protegido([&] { return Recordset(*this, c().query(sql, parametros), true); });
    return protegido([&] { return Recordset(*this, c().openCursor(sql, parametros), true); });
}

Recordset Conexion::consulta(const QString& sql, const QVector<QVariant>& parametros, Lectura lectura)
{
    if (lectura != Lectura::Avance)
        return consulta(sql, parametros, lectura == Lectura::Actualizable);
    return protegido([&] { return Recordset(*this, c().openCursor(sql, parametros, mariadb::Protocol::Binary)); });
}

long long Conexion::ejecuta(const QString& sql, const QVector<QVariant>& parametros)
{
    return protegido([&] { return c().execute(sql, parametros); });
}

long long Conexion::recorre(const QString& sql, const QVector<QVariant>& parametros, size_t filasPorBloque,
                            const std::function<bool(const mariadb::Result&)>& bloque)
{
    return protegido([&] { return c().stream(sql, parametros, filasPorBloque, bloque); });
}

long long Conexion::cargaMasiva(const QString& tabla, const QStringList& columnas,
                                const std::function<bool(QVector<QVariant>&)>& siguiente)
{
    // Letters of any alphabet: the firm's tables have columns such as HORAS_AÑO.
    static const QRegularExpression identificador(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_$]*$"));
    QStringList nombres = columnas;
    nombres << tabla;
    for (const QString& n : nombres)
        if (!identificador.match(n).hasMatch())
            throw ErrorEjecucion(errores::kTipoNoValido,
                                 QStringLiteral("Nombre no válido para la carga: \"%1\"").arg(n));
    const QString sql = QStringLiteral("LOAD DATA LOCAL INFILE 'velmo' INTO TABLE `") + tabla +
                        QStringLiteral(
                            "` CHARACTER SET utf8mb4 FIELDS TERMINATED BY '\\t' ESCAPED BY '\\\\' "
                            "LINES TERMINATED BY '\\n' (`") +
                        columnas.join(QStringLiteral("`, `")) + QStringLiteral("`)");
    // Pieces of about this size keep the library's sends full while the next piece is written.
    constexpr qsizetype kTrozo = 256 * 1024;
    long long enviadas = 0;
    QVector<QVariant> fila;
    bool fin = false;
    const auto alimenta = [&](QByteArray& trozo) {
        if (trozo.capacity() < kTrozo + 4096)
            trozo.reserve(kTrozo + 4096);
        while (!fin && trozo.size() < kTrozo) {
            fila.clear();
            if (!siguiente(fila)) {
                fin = true;
                break;
            }
            if (fila.size() != columnas.size())
                throw ErrorEjecucion(errores::kTipoNoValido,
                                     QStringLiteral("La fila %1 de la carga tiene %2 valores y se esperaban %3")
                                         .arg(enviadas + 1)
                                         .arg(fila.size())
                                         .arg(columnas.size()));
            for (int i = 0; i < fila.size(); ++i) {
                if (i)
                    trozo += '\t';
                mariadb::appendLoadField(trozo, fila[i]);
            }
            trozo += '\n';
            ++enviadas;
        }
    };
    Transaccion t(*this);
    const mariadb::LoadResult r = protegido([&] { return c().loadLocal(sql, alimenta); });
    if (r.warningCount > 0 || r.rows != enviadas) {
        ErrorVelmo v{errores::kErrorProveedor,
                     QStringLiteral("La carga en %1 no se ha hecho: el servidor ha tomado %2 de %3 filas con %4 avisos")
                         .arg(tabla)
                         .arg(r.rows)
                         .arg(enviadas)
                         .arg(r.warningCount),
                     0,
                     {}};
        for (const auto& d : r.warnings) {
            v.proveedor.push_back({d.native, d.sqlstate, d.message});
            if (v.proveedor.size() <= 5)
                v.descripcion += QStringLiteral("\r\n") + d.message;
        }
        throw ErrorEjecucion(v);
    }
    t.commit();
    return r.rows;
}

QList<ErrorProveedor> Conexion::Errors() const
{
    QList<ErrorProveedor> out;
    if (!c_)
        return out;
    for (const auto& d : c_->lastDiagnostics())
        out.push_back({d.native, d.sqlstate, d.message});
    return out;
}

void Conexion::limpiarErrores()
{
    if (c_)
        c_->clearDiagnostics();
}

QStringList Conexion::clavePrimaria(const QString& tabla)
{
    const QString k = tabla.toUpper();
    auto it = claves_.find(k);
    if (it != claves_.end())
        return *it;
    // A table of the application's database is a view of the table of its companion database
    // (esquema::baseDeDatos), which holds the key.
    const mariadb::Result r = protegido([&] {
        return c().query(
            "SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE "
            "WHERE TABLE_SCHEMA IN (DATABASE(), CONCAT(DATABASE(), '_datos')) "
            "AND TABLE_NAME = ? AND CONSTRAINT_NAME = 'PRIMARY' ORDER BY ORDINAL_POSITION",
            {tabla.toLower()});
    });
    QStringList cols;
    for (size_t i = 0; i < r.rowCount(); ++i)
        cols << r.value(i, 0).toString();
    // An ordinary user sees nothing of the companion's catalogue: the database lists the keys itself
    // (VELMO_CLAVES). A database without that list has none to give.
    if (cols.isEmpty()) {
        try {
            const mariadb::Result v =
                c().query("SELECT COLUMNA FROM VELMO_CLAVES WHERE TABLA = ? ORDER BY ORDEN", {k});
            for (size_t i = 0; i < v.rowCount(); ++i)
                cols << v.value(i, 0).toString();
        } catch (const mariadb::Error&) {
            c().clearDiagnostics();
        }
    }
    claves_.insert(k, cols);
    return cols;
}

Transaccion::Transaccion(Conexion& c)
    : c_(c),
      propia_(!c.enTransaccion())
{
    if (propia_)
        c_.BeginTrans();
}

Transaccion::~Transaccion()
{
    if (propia_ && !hecha_) {
        try {
            c_.RollbackTrans();
        } catch (const ErrorEjecucion&) {
            // The connection is gone: the server has already rolled the transaction back.
        }
    }
}

void Transaccion::commit()
{
    if (propia_)
        c_.CommitTrans();
    hecha_ = true;
}

Recordset Consulta_Controlada(const QString& sql, const QVector<QVariant>& parametros)
{
    return trap([&] { return G_Conexion.consulta(sql, parametros); }).value_or(Recordset());
}

ParametrosConexion Parametros_Conexion(const QString& servidor, const QString& /*driver*/, const QString& usuario,
                                       const QString& password, const QString& baseDatos)
{
    direccion_servidor::comprobar(servidor);
    const direccion_servidor::Partes partes = *direccion_servidor::partes(servidor);
    ParametrosConexion p;
    if (direccion_servidor::esLocal(servidor)) {
        p.host = QStringLiteral("localhost");
        p.socket = partes.maquina;
    } else {
        p.host = partes.maquina;
        p.port = partes.puerto;
    }
    p.user = usuario;
    p.password = password;
    p.database = baseDatos;
    p.tlsCa = G_CA_Servidor;
    return p;
}

ErrorVelmo Error_De_Proveedor(const mariadb::Error& e)
{
    ErrorVelmo v;
    const long nativo = e.native();
    if (e.connectionLost())
        v.numero = errores::kConexionPerdida;
    else if (nativo == 1205 || nativo == 1969 || nativo == 3024)  // lock wait, max_statement_time
        v.numero = errores::kTiempoAgotado;
    else if (nativo == 1213)  // deadlock: the server rolled the transaction back
        v.numero = errores::kReintento;
    else
        v.numero = errores::kErrorProveedor;
    v.descripcion = e.connectionLost()
                        ? QStringLiteral("Se ha perdido la conexión con el servidor de base de datos. ") + e.message()
                        : e.message();
    for (const auto& d : e.diagnostics())
        v.proveedor.push_back({d.native, d.sqlstate, d.message});
    return v;
}
