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
