#include "core/cuentas_bd.h"

#include "core/conexion.h"
#include "core/esquema.h"

#include <QRegularExpression>

namespace cuentas_bd {

namespace {

void exigeNombre(const QString& cuenta)
{
    if (cuenta.isEmpty() || cuenta.size() > 80)
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Nombre de cuenta no válido"));
}

// Runs a call of an account routine. Its values travel bound, but a failure still never repeats a
// password that some part of the server's message might quote.
void llamar(Conexion& c, const QString& sql, const QVector<QVariant>& valores, const QString& secreto = {})
{
    try {
        c.ejecuta(sql, valores);
    } catch (const ErrorEjecucion& e) {
        ErrorVelmo v = e.error();
        if (!secreto.isEmpty()) {
            v.descripcion.replace(secreto, QStringLiteral("****"));
            for (auto& p : v.proveedor)
                p.descripcion.replace(secreto, QStringLiteral("****"));
        }
        c.limpiarErrores();
        throw ErrorEjecucion(v);
    }
}

// An account without a password lets anyone in under its name.
void exigePassword(const QString& password)
{
    if (password.trimmed().isEmpty())
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("Una cuenta de la base de datos necesita password"));
    if (password.size() > kLargoMaximoPassword)
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("La password no puede tener más de %1 caracteres.").arg(kLargoMaximoPassword));
}

// An object of `baseDatos`: the account routines work on the database they belong to, whichever the
// connection is on.
QString enBase(const QString& baseDatos, const char* nombre)
{
    if (!esquema::nombreValido(baseDatos))
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("Nombre de base de datos no válido: %1").arg(baseDatos));
    return QStringLiteral("`") + baseDatos + QStringLiteral("`.") + QLatin1String(nombre);
}

}  // namespace

void crear(Conexion& c, const QString& cuenta, const QString& password, const QString& baseDatos, bool administrador)
{
    exigeNombre(cuenta);
    exigePassword(password);
    llamar(c, QStringLiteral("CALL ") + enBase(baseDatos, "VELMO_CUENTA_CREAR") + QStringLiteral("(?, ?, ?)"),
           {cuenta, password, administrador ? 1 : 0}, password);
}

void cambiarPassword(Conexion& c, const QString& cuenta, const QString& password)
{
    exigeNombre(cuenta);
    exigePassword(password);
    llamar(c, QStringLiteral("CALL VELMO_CUENTA_PASSWORD(?, ?)"), {cuenta, password}, password);
}

void bloquear(Conexion& c, const QString& cuenta)
{
    exigeNombre(cuenta);
    llamar(c, QStringLiteral("CALL VELMO_CUENTA_BLOQUEAR(?, 1)"), {cuenta});
}

void desbloquear(Conexion& c, const QString& cuenta)
{
    exigeNombre(cuenta);
    llamar(c, QStringLiteral("CALL VELMO_CUENTA_BLOQUEAR(?, 0)"), {cuenta});
}

void borrar(Conexion& c, const QString& cuenta)
{
    exigeNombre(cuenta);
    llamar(c, QStringLiteral("CALL VELMO_CUENTA_BORRAR(?)"), {cuenta});
}

void renombrar(Conexion& c, const QString& de, const QString& a)
{
    exigeNombre(de);
    exigeNombre(a);
    llamar(c, QStringLiteral("CALL VELMO_CUENTA_RENOMBRAR(?, ?)"), {de, a});
}

void cambiarPasswordPropia(Conexion& c, const QString& password, const QString& hash)
{
    exigePassword(password);
    llamar(c, QStringLiteral("CALL VELMO_CUENTA_PASSWORD_PROPIA(?, ?)"),
           {password, hash.isEmpty() ? QVariant() : QVariant(hash)}, password);
}

QString problemaCodigo(const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (c.size() > kLargoCodigo)
        return QStringLiteral("El código de usuario no puede tener más de %1 caracteres.").arg(kLargoCodigo);
    for (const QChar ch : c) {
        if (ch.isSurrogate() || !(ch.isLetterOrNumber() || ch == u'_' || ch == u'.' || ch == u'-'))
            return QStringLiteral("El código de usuario solo puede tener letras, cifras y los signos '_', '.' y '-'.");
        // The account is named with the code in capitals: where a capital is two letters the server, which
        // keeps the letter as it is, would never tie the account back to its user.
        if (QString(ch).toUpper().size() != 1)
            return QStringLiteral("El código de usuario no puede tener letras cuya mayúscula son dos letras (como ß).");
    }
    return {};
}

QString problemaPassword(const QString& tecleada)
{
    if (tecleada.trimmed().size() < kLargoMinimoPassword)
        return QStringLiteral("La password debe tener al menos %1 caracteres.").arg(kLargoMinimoPassword);
    if (tecleada.size() > kLargoMaximoPassword)
        return QStringLiteral("La password no puede tener más de %1 caracteres.").arg(kLargoMaximoPassword);
    return {};
}

QString rol(const QString& baseDatos, bool administrador)
{
    return QStringLiteral("VELMO_") + baseDatos.toUpper() +
           (administrador ? QStringLiteral("_ADMINISTRADOR") : QStringLiteral("_USUARIO"));
}

void cambiarRol(Conexion& c, const QString& cuenta, bool administrador)
{
    exigeNombre(cuenta);
    llamar(c, QStringLiteral("CALL VELMO_CUENTA_ROL(?, ?)"), {cuenta, administrador ? 1 : 0});
}

void adoptar(Conexion& c, const QString& baseDatos, const QString& password)
{
    exigePassword(password);
    llamar(c, QStringLiteral("CALL ") + enBase(baseDatos, "VELMO_CUENTA_ADOPTAR") + QStringLiteral("(?)"), {password},
           password);
}

void retirar(Conexion& c, const QString& cuenta, const QString& password)
{
    exigeNombre(cuenta);
    exigePassword(password);
    llamar(c, QStringLiteral("CALL VELMO_CUENTA_RETIRAR(?, ?)"), {cuenta, password}, password);
}

bool existe(Conexion& c, const QString& cuenta)
{
    try {
        const Recordset r = c.consulta("SELECT COUNT(*) FROM mysql.user WHERE User = ? AND Host = '%'", {cuenta});
        return r.valor(0, 0).toInt() > 0;
    } catch (const ErrorEjecucion&) {
        // Without rights on mysql.user: ask the server through the account's own grants.
        c.limpiarErrores();
        try {
            c.consulta("SHOW GRANTS FOR " + c.literal(cuenta) + QStringLiteral("@'%'"));
            return true;
        } catch (const ErrorEjecucion&) {
            c.limpiarErrores();
            return false;
        }
    }
}

Autenticacion autenticacion(Conexion& c, const QString& cuenta)
{
    exigeNombre(cuenta);
    const Recordset r = c.consulta(QStringLiteral("SELECT VELMO_CUENTA_AUTENTICACION(?)"), {cuenta});
    const QStringList partes = r.Eof() ? QStringList() : r.Fields(0).toString().split(QLatin1Char(' '));
    if (partes.size() != 3)
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("La cuenta %1 no tiene identificación en el servidor").arg(cuenta));
    return {partes[0], partes[1], partes[2] == QLatin1String("1"), true};
}

bool esPasswordAnterior(const ErrorEjecucion& e)
{
    for (const ErrorProveedor& p : e.error().proveedor)
        if (p.numero == 1644 && p.descripcion == QString::fromUtf8(kPasswordAnterior))
            return true;
    return false;
}

void copiar(Conexion& c, const QString& cuenta, const Autenticacion& a)
{
    exigeNombre(cuenta);
    llamar(c, QStringLiteral("CALL VELMO_CUENTA_COPIAR(?, ?, ?, ?)"),
           {cuenta, a.tipo, a.digest, a.administrador ? 1 : 0}, a.digest);
}

QString motivoAjena(Conexion& c, const QString& cuenta)
{
    exigeNombre(cuenta);
    const Recordset r = c.consulta(QStringLiteral("SELECT VELMO_CUENTA_AJENA(?)"), {cuenta});
    return r.Eof() || r.Fields(0).isNull() ? QString() : r.Fields(0).toString();
}

void adoptarUsuario(Conexion& c, const QString& cuenta, const Autenticacion& a)
{
    exigeNombre(cuenta);
    llamar(c, QStringLiteral("CALL VELMO_CUENTA_ADOPTAR_USUARIO(?, ?, ?, ?, ?)"),
           {cuenta, a.tipo, a.digest, a.administrador ? 1 : 0, a.derivada ? 1 : 0}, a.digest);
}

void soltar(Conexion& c, const QString& cuenta)
{
    exigeNombre(cuenta);
    llamar(c, QStringLiteral("CALL VELMO_CUENTA_SOLTAR(?)"), {cuenta});
}

Autenticacion autenticacionPropia(Conexion& c)
{
    // "CREATE USER `X$1`@`%` IDENTIFIED VIA ed25519 USING '<digest>'", or "... IDENTIFIED BY PASSWORD
    // '*<hex>'" for the server's native kind.
    const QString texto = c.consulta(QStringLiteral("SHOW CREATE USER CURRENT_USER()")).valor(0, 0).toString();
    static const QRegularExpression via(QStringLiteral(" IDENTIFIED VIA ([a-z0-9_]+) USING '([A-Za-z0-9+/*]+)'"));
    static const QRegularExpression nativa(QStringLiteral(" IDENTIFIED BY PASSWORD '([*][0-9A-F]+)'"));
    if (const auto m = via.match(texto); m.hasMatch())
        return {m.captured(1), m.captured(2), false};
    if (const auto m = nativa.match(texto); m.hasMatch())
        return {QStringLiteral("mysql_native_password"), m.captured(1), false};
    throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("La cuenta no tiene identificación en el servidor"));
}

Situacion situacion(Conexion& c, const QString& cuenta)
{
    exigeNombre(cuenta);
    switch (c.consulta(QStringLiteral("SELECT VELMO_CUENTA_SITUACION(?)"), {cuenta}).valor(0, 0).toInt()) {
    case 1:
        return Situacion::DeEstaBase;
    case 2:
        return Situacion::DeOtraBase;
    default:
        return Situacion::Ninguna;
    }
}

void aplicarVigencias(Conexion& c)
{
    c.ejecuta(QStringLiteral("CALL VELMO_CUENTAS_VIGENCIA()"));
}

void ponerHash(Conexion& c, int id, const QString& hash)
{
    llamar(c, QStringLiteral("CALL VELMO_USUARIO_HASH(?, ?)"), {id, hash.isEmpty() ? QVariant() : QVariant(hash)},
           hash);
}

QString hashParaCopia(Conexion& c, int id)
{
    // Handed over in a variable of this session, emptied as soon as it is read.
    c.ejecuta(QStringLiteral("CALL VELMO_USUARIO_HASH_COPIA(?, @velmo_hash_copia)"), {id});
    const Recordset r = c.consulta(QStringLiteral("SELECT @velmo_hash_copia"));
    c.ejecuta(QStringLiteral("SET @velmo_hash_copia = NULL"));
    return r.Eof() || r.Fields(0).isNull() ? QString() : r.Fields(0).toString();
}

}  // namespace cuentas_bd
