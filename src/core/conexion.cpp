#include "core/conexion.h"

#include <QProcessEnvironment>

Conexion G_Conexion;

Conexion::Conexion() = default;
Conexion::~Conexion() = default;
Conexion::Conexion(Conexion&&) noexcept = default;
Conexion& Conexion::operator=(Conexion&& o) noexcept
{
    if (this != &o) {
        cerrar();
        c_ = std::move(o.c_);
        transaccion_ = o.transaccion_;
        claves_ = std::move(o.claves_);
        o.transaccion_ = false;
    }
    return *this;
}

void Conexion::abrir(const QString& cadena)
{
    cerrar();
    auto c = std::make_unique<odbc::Connection>();
    c->open(cadena);
    c_ = std::move(c);
}

void Conexion::cerrar() noexcept
{
    if (c_)
        c_->close();
    c_.reset();
    transaccion_ = false;
    claves_.clear();
}

bool Conexion::abierta() const
{
    return c_ && c_->isOpen();
}

odbc::Connection& Conexion::odbc()
{
    if (!c_)
        c_ = std::make_unique<odbc::Connection>();
    return *c_;
}

QString Conexion::literal(const QString& texto) const
{
    if (c_ && c_->isOpen())
        return c_->quote(texto);
    // Without a connection: the server's default mode, where the backslash escapes.
    QString t = texto;
    t.replace('\\', "\\\\").replace('\'', "''").replace(QChar(0), "\\0");
    return '\'' + t + '\'';
}

void Conexion::BeginTrans()
{
    if (transaccion_)
        throw ErrorEjecucion(3033, QStringLiteral("Ya hay una transacción abierta en la conexión"));
    odbc().setAutocommit(false);
    transaccion_ = true;
}

void Conexion::CommitTrans()
{
    if (!transaccion_)
        throw ErrorEjecucion(3034, QStringLiteral("No hay ninguna transacción abierta"));
    transaccion_ = false;
    odbc().commit();
    odbc().setAutocommit(true);
}

void Conexion::RollbackTrans()
{
    if (!transaccion_)
        return;
    transaccion_ = false;
    odbc().rollback();
    odbc().setAutocommit(true);
}

Recordset Conexion::consulta(const QString& sql, const QVector<QVariant>& parametros, bool actualizable)
{
    try {
        return Recordset(*this, odbc().query(sql, parametros), actualizable);
    } catch (const odbc::Error& e) {
        throw ErrorEjecucion(Error_De_Proveedor(e));
    }
}

long long Conexion::ejecuta(const QString& sql, const QVector<QVariant>& parametros)
{
    try {
        return odbc().execute(sql, parametros);
    } catch (const odbc::Error& e) {
        throw ErrorEjecucion(Error_De_Proveedor(e));
    }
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
    const odbc::Result r = odbc().query(
        "SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE() "
        "AND TABLE_NAME = ? AND CONSTRAINT_NAME = 'PRIMARY' ORDER BY ORDINAL_POSITION",
        {tabla.toLower()});
    QStringList cols;
    for (size_t i = 0; i < r.rowCount(); ++i)
        cols << r.value(i, 0).toString();
    claves_.insert(k, cols);
    return cols;
}

Transaccion::Transaccion(Conexion& c) : c_(c), propia_(!c.enTransaccion())
{
    if (propia_)
        c_.BeginTrans();
}

Transaccion::~Transaccion()
{
    if (propia_ && !hecha_) {
        try {
            c_.RollbackTrans();
        } catch (const odbc::Error&) {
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

QString Cadena_Conexion(const QString& servidor, const QString& driver, const QString& usuario,
                        const QString& password, const QString& baseDatos)
{
    QString drv = driver;
    if (drv.isEmpty())
        drv = QProcessEnvironment::systemEnvironment().value("VELMO_ODBC_DRIVER", "MariaDB Unicode");
    QString s = "DRIVER=" + odbc::connectionValue(drv) + ";";
    if (servidor.startsWith('/')) {
        s += "SERVER=localhost;SOCKET=" + odbc::connectionValue(servidor) + ";";
    } else {
        const int dos = servidor.lastIndexOf(':');
        if (dos > 0 && !servidor.contains("::")) {
            s += "SERVER=" + odbc::connectionValue(servidor.left(dos)) + ";PORT=" + servidor.mid(dos + 1) + ";";
        } else {
            s += "SERVER=" + odbc::connectionValue(servidor) + ";";
        }
    }
    if (!baseDatos.isEmpty())
        s += "DATABASE=" + odbc::connectionValue(baseDatos) + ";";
    s += "UID=" + odbc::connectionValue(usuario) + ";PWD=" + odbc::connectionValue(password) + ";";
    // The driver reads OPTION as one number: 1+2+8+32+16384 written out.
    s += "OPTION=16427;";
    return s;
}

ErrorVelmo Error_De_Proveedor(const odbc::Error& e)
{
    ErrorVelmo v;
    v.numero = e.connectionLost() ? errores::kConexionPerdida : errores::kErrorProveedor;
    v.descripcion = e.connectionLost()
                        ? QStringLiteral("Se ha perdido la conexión con el servidor de base de datos. ") + e.message()
                        : e.message();
    for (const auto& d : e.diagnostics())
        v.proveedor.push_back({d.native, d.sqlstate, d.message});
    return v;
}
