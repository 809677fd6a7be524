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

}  // namespace

void crear(Conexion& c, const QString& cuenta, const QString& password, const QString& baseDatos, bool administrador)
{
    if (!esquema::nombreValido(baseDatos))
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Nombre de base de datos no válido: %1").arg(baseDatos));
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

void asegurarRol(Conexion& c, const QString& baseDatos, bool administrador)
{
    if (!esquema::nombreValido(baseDatos))
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Nombre de base de datos no válido: %1").arg(baseDatos));
    const QString r = c.literal(rol(baseDatos, administrador));
    ejecutar(c, "CREATE ROLE IF NOT EXISTS " + r);
    if (administrador) {
        ejecutar(c, "GRANT ALL PRIVILEGES ON `" + baseDatos + "`.* TO " + r + " WITH GRANT OPTION");
        ejecutar(c, "GRANT CREATE USER ON *.* TO " + r);
    } else {
        ejecutar(c, "GRANT SELECT, INSERT, UPDATE, DELETE, CREATE TEMPORARY TABLES, LOCK TABLES, EXECUTE, "
                    "SHOW VIEW ON `" + baseDatos + "`.* TO " + r);
    }
}

void crearConRol(Conexion& c, const QString& cuenta, const QString& password, const QString& rolCuenta)
{
    const QString u = usuario(c, cuenta);
    ejecutar(c, "CREATE USER " + u + " IDENTIFIED BY " + c.literal(password), password);
    try {
        ejecutar(c, "GRANT " + c.literal(rolCuenta) + " TO " + u);
        ejecutar(c, "SET DEFAULT ROLE " + c.literal(rolCuenta) + " FOR " + u);
    } catch (const ErrorEjecucion&) {
        ejecutar(c, "DROP USER IF EXISTS " + u);
        throw;
    }
}

void cambiarRol(Conexion& c, const QString& cuenta, const QString& deRol, const QString& aRol)
{
    const QString u = usuario(c, cuenta);
    ejecutar(c, "GRANT " + c.literal(aRol) + " TO " + u);
    ejecutar(c, "SET DEFAULT ROLE " + c.literal(aRol) + " FOR " + u);
    if (deRol != aRol) {
        try {
            ejecutar(c, "REVOKE " + c.literal(deRol) + " FROM " + u);
        } catch (const ErrorEjecucion&) {
            // The account did not hold the old role: nothing to take away.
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
