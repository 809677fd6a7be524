#include "core/cuentas_bd.h"

#include "core/conexion.h"
#include "core/esquema.h"

namespace cuentas_bd {

namespace {

QString usuario(Conexion& c, const QString& cuenta)
{
    if (cuenta.isEmpty() || cuenta.size() > 80)
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Nombre de cuenta no válido"));
    return c.literal(cuenta) + QStringLiteral("@'%'");
}

// Runs an account statement; its text carries a password, so a failure never repeats the statement
// or anything of the server's message that quotes it.
void ejecutar(Conexion& c, const QString& sql, const QString& secreto = {})
{
    try {
        c.ejecuta(sql);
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
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Una cuenta de la base de datos necesita password"));
}

}  // namespace

void crear(Conexion& c, const QString& cuenta, const QString& password, const QString& baseDatos, bool administrador)
{
    if (!esquema::nombreValido(baseDatos))
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Nombre de base de datos no válido: %1").arg(baseDatos));
    exigePassword(password);
    const QString u = usuario(c, cuenta);
    ejecutar(c, "CREATE OR REPLACE USER " + u + " IDENTIFIED BY " + c.literal(password), password);
    ejecutar(c, "GRANT ALL PRIVILEGES ON `" + baseDatos + "`.* TO " + u +
                    (administrador ? QStringLiteral(" WITH GRANT OPTION") : QString()));
    // The grant option at the global level covers only CREATE USER, the one global right an administrator
    // holds; without it an administrator could not make another administrator.
    if (administrador)
        ejecutar(c, "GRANT CREATE USER ON *.* TO " + u + " WITH GRANT OPTION");
}

void cambiarPassword(Conexion& c, const QString& cuenta, const QString& password)
{
    exigePassword(password);
    ejecutar(c, "ALTER USER " + usuario(c, cuenta) + " IDENTIFIED BY " + c.literal(password), password);
}

void bloquear(Conexion& c, const QString& cuenta)
{
    ejecutar(c, "ALTER USER " + usuario(c, cuenta) + " ACCOUNT LOCK");
}

void borrar(Conexion& c, const QString& cuenta)
{
    ejecutar(c, "DROP USER IF EXISTS " + usuario(c, cuenta));
}

void desbloquear(Conexion& c, const QString& cuenta)
{
    ejecutar(c, "ALTER USER " + usuario(c, cuenta) + " ACCOUNT UNLOCK");
}

void renombrar(Conexion& c, const QString& de, const QString& a)
{
    ejecutar(c, "RENAME USER " + usuario(c, de) + " TO " + usuario(c, a));
}

void cambiarPasswordPropia(Conexion& c, const QString& password)
{
    ejecutar(c, "SET PASSWORD = PASSWORD(" + c.literal(password) + ")", password);
}

QString rol(const QString& baseDatos, bool administrador)
{
    return QStringLiteral("VELMO_") + baseDatos.toUpper() +
           (administrador ? QStringLiteral("_ADMINISTRADOR") : QStringLiteral("_USUARIO"));
}

namespace {
// The rights of each kind of account on the application database, given to a role or to an account.
void concederDerechos(Conexion& c, const QString& destino, const QString& baseDatos, bool administrador)
{
    if (!esquema::nombreValido(baseDatos))
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Nombre de base de datos no válido: %1").arg(baseDatos));
    if (administrador) {
        ejecutar(c, "GRANT ALL PRIVILEGES ON `" + baseDatos + "`.* TO " + destino + " WITH GRANT OPTION");
        ejecutar(c, "GRANT CREATE USER ON *.* TO " + destino);
    } else {
        ejecutar(c, "GRANT SELECT, INSERT, UPDATE, DELETE, CREATE TEMPORARY TABLES, LOCK TABLES, EXECUTE, "
                    "SHOW VIEW ON `" + baseDatos + "`.* TO " + destino);
    }
}
}  // namespace

void asegurarRol(Conexion& c, const QString& baseDatos, bool administrador)
{
    const QString r = c.literal(rol(baseDatos, administrador));
    ejecutar(c, "CREATE ROLE IF NOT EXISTS " + r);
    concederDerechos(c, r, baseDatos, administrador);
}

void crearConRol(Conexion& c, const QString& cuenta, const QString& password, const QString& baseDatos,
                 bool administrador)
{
    const QString u = usuario(c, cuenta);
    const QString r = c.literal(rol(baseDatos, administrador));
    ejecutar(c, "CREATE USER " + u + " IDENTIFIED BY " + c.literal(password), password);
    try {
        try {
            ejecutar(c, "GRANT " + r + " TO " + u);
            ejecutar(c, "SET DEFAULT ROLE " + r + " FOR " + u);
        } catch (const ErrorEjecucion&) {
            // Making a role another account's default, or handing on a role that another account made,
            // takes more than an administrator account holds: without it the account works with the rights
            // themselves.
            concederDerechos(c, u, baseDatos, administrador);
        }
    } catch (const ErrorEjecucion&) {
        ejecutar(c, "DROP USER IF EXISTS " + u);
        throw;
    }
}

void cambiarRol(Conexion& c, const QString& cuenta, const QString& baseDatos, bool deAdministrador,
                bool aAdministrador)
{
    const QString u = usuario(c, cuenta);
    const QString de = c.literal(rol(baseDatos, deAdministrador)), a = c.literal(rol(baseDatos, aAdministrador));
    try {
        ejecutar(c, "GRANT " + a + " TO " + u);
        ejecutar(c, "SET DEFAULT ROLE " + a + " FOR " + u);
    } catch (const ErrorEjecucion&) {
        // As in crearConRol: without the right to set the role, the account's own rights are replaced.
        ejecutar(c, "REVOKE ALL PRIVILEGES, GRANT OPTION FROM " + u);
        concederDerechos(c, u, baseDatos, aAdministrador);
    }
    if (de != a) {
        try {
            ejecutar(c, "REVOKE " + de + " FROM " + u);
        } catch (const ErrorEjecucion&) {
            // The account did not hold the old role (or got its rights directly): nothing to take away.
        }
    }
}

bool existe(Conexion& c, const QString& cuenta)
{
    try {
        const Recordset r =
            c.consulta("SELECT COUNT(*) FROM mysql.user WHERE User = ? AND Host = '%'", {cuenta});
        return r.valor(0, 0).toInt() > 0;
    } catch (const ErrorEjecucion&) {
        // Without rights on mysql.user: ask the server through the account's own grants.
        try {
            c.consulta("SHOW GRANTS FOR " + usuario(c, cuenta));
            return true;
        } catch (const ErrorEjecucion&) {
            return false;
        }
    }
}

}  // namespace cuentas_bd
