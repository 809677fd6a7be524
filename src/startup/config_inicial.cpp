#include "startup/config_inicial.h"

#include "core/conexion.h"
#include "core/contrasenas.h"
#include "core/cuentas_bd.h"
#include "core/entrada_cuenta.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/secretos.h"
#include "core/usuario.h"

#include <QDate>
#include <optional>

namespace config_inicial {

namespace {
const QString kFinConfigInicial = QStringLiteral("\r\n");

QDate fechaDe(const QString& texto)
{
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

void fallo(const QString& mensaje)
{
    MsgBox(mensaje, Boton::Aceptar, Icono::Ninguno, QString());
}

// MariaDB refuses a password that its password-validation rules do not accept with ER_NOT_VALID_PASSWORD.
bool passwordRechazada(const ErrorVelmo& e)
{
    for (const ErrorProveedor& p : e.proveedor)
        if (p.numero == 1819)
            return true;
    return false;
}

// The server already holds the account and this database did not make it: another VELMO database of the same
// server made it, such as the one this machine had before. `motivo` says why this database may not take it.
QString textoCuentaDeOtraBase(const QString& cuenta, const QString& motivo)
{
    return QStringLiteral("La cuenta %1 ya existe en el servidor de base de datos y no la creó esta base de datos: "
                          "la creó otra base de datos de VELMO en el mismo servidor (por ejemplo, la que esta "
                          "máquina tenía antes). Esta base de datos no la puede tomar: %2.")
               .arg(cuenta, motivo) +
           kFinConfigInicial + kFinConfigInicial +
           QStringLiteral("El administrador del servidor de base de datos ha de borrarla (DROP USER '%1'@'%'); "
                          "después vuelva a entrar como Admin y repita el alta del usuario administrador.")
               .arg(cuenta) +
           kFinConfigInicial + kFinConfigInicial + QStringLiteral("No se creara el usuario.");
}

// The account of the administrator being made exists on the server, made by a database of it that no longer
// exists (this machine's database made again): the password typed here proves it is his, when the server
// opens the account with it (derived, or as an earlier version made it: `tecleada`); then this database
// takes it, with its password as it is. Empty when taken; otherwise why not, for the user.
QString adoptaCuenta(const QString& cuenta, const QString& password, const QString& tecleada)
{
    try {
        if (const QString motivo = cuentas_bd::motivoAjena(G_Conexion, cuenta); !motivo.isEmpty())
            return motivo;
        std::optional<ParametrosConexion> p = G_Conexion.parametros();
        if (!p)
            return QStringLiteral("no hay conexión con el servidor");
        p->user = cuenta;
        p->password = password;
        p->database.clear();
        cuentas_bd::Autenticacion a;
        try {
            Conexion suya;
            const bool derivada = entrada_cuenta::abrir(suya, *p, tecleada);
            a = cuentas_bd::autenticacionPropia(suya);
            a.derivada = derivada;
        } catch (const ErrorEjecucion&) {
            return QStringLiteral("no abre con la password escrita");
        }
        a.administrador = true;
        cuentas_bd::adoptarUsuario(G_Conexion, cuenta, a);
        return {};
    } catch (const ErrorEjecucion& e) {
        G_Conexion.limpiarErrores();
        for (const ErrorProveedor& p : e.error().proveedor)
            if (p.numero == 1644)
                return p.descripcion;
        return e.error().descripcion;
    }
}

void quitarCuenta(const QString& cuenta)
{
    try {
        cuentas_bd::borrar(G_Conexion, cuenta);
    } catch (const ErrorEjecucion&) {
        // The account stays without rows; the next set-up removes it before it starts (quitarRestos).
    }
}

// The shipped administrator's user identifier.
QVariant idAdmin()
{
    return G_Conexion.consulta("SELECT MIN(ID) FROM USU_USUARIOS WHERE CODIGO = 'Admin'").valor(0, 0);
}

// The user row, the retired hash of Admin and the menu rights, in one transaction. The new identifier,
// or nothing when a step failed (its message shown, nothing written). The stored hashes are written by
// the account routine: no session writes or reads the column itself.
std::optional<long> grabarFilas(const Administrador& d, const QString& codigo)
{
    try {
        Transaccion t;
        const long id = Dame_Max_Id("USU_USUARIOS");
        G_Conexion.ejecuta(
            "INSERT INTO USU_USUARIOS (CODIGO, ID, NOMBRE, APELLIDO1, APELLIDO2, INICIALES, "
            "CATEGORIA, ESTADO, PERFIL, NIF, FECHA_INICIO, FECHA_FIN) "
            "VALUES (?, ?, ?, ?, ?, ?, 7, 1, 2, '0', ?, ?)",
            {codigo, static_cast<qlonglong>(id), d.nombre.trimmed().toUpper(), d.apellido1.trimmed().toUpper(),
             d.apellido2.trimmed().toUpper(), d.iniciales.trimmed().toUpper(), fechaDe(d.fecha), QDate(2222, 12, 31)});
        cuentas_bd::ponerHash(G_Conexion, static_cast<int>(id), contrasenas::hashDeUsuario(d.password));
        if (!trap([] {
                const QVariant admin = idAdmin();
                if (!admin.isNull())
                    cuentas_bd::ponerHash(G_Conexion, admin.toInt(),
                                          contrasenas::hash(secretos::passwordAdminRetirado()));
            })) {
            fallo(QStringLiteral("Error paso 2. No se creara el usuario."));
            return std::nullopt;
        }
        if (!Carga_Menus_Por_Defecto(id, 1)) {
            fallo(QStringLiteral("Error al crear los menus de usuario."));
            return std::nullopt;
        }
        t.commit();
        return id;
    } catch (const ErrorEjecucion& e) {
        MsgBox(QStringLiteral("El usuario no se ha grabado:") + e.error().descripcion, Boton::Aceptar, Icono::Critico);
        return std::nullopt;
    }
}

// Undoes what grabarFilas committed: the new user's rows go and Admin's stored hash is again that of the
// password Admin's session entered with, which Admin keeps.
void deshacerFilas(long id)
{
    Transaccion t;
    G_Conexion.ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO = ?", {static_cast<qlonglong>(id)});
    G_Conexion.ejecuta("DELETE FROM USU_USUARIOS WHERE ID = ?", {static_cast<qlonglong>(id)});
    if (const QVariant admin = idAdmin(); !admin.isNull())
        cuentas_bd::ponerHash(G_Conexion, admin.toInt(), contrasenas::hashDeUsuario(G_Usuario.Password));
    t.commit();
}
}  // namespace

QString compruebaDatos(const Administrador& d)
{
    QString m;
    const auto anade = [&m](const char* texto) { m += kFinConfigInicial + QString::fromUtf8(texto); };
    if (d.codigo.trimmed().isEmpty())
        anade("El campo CODIGO del usuario es obligatorio.");
    if (d.codigo.trimmed().toUpper() == "ADMIN")
        anade("El campo CODIGO NO PUEDE SE ADMIN.");
    if (const QString problema = cuentas_bd::problemaCodigo(d.codigo); !problema.isEmpty())
        m += kFinConfigInicial + problema;
    if (d.nombre.trimmed().isEmpty())
        anade("El campo NOMBRE del usuario es obligatorio.");
    if (d.apellido1.trimmed().isEmpty())
        anade("El campo APELLIDO 1 del usuario es obligatorio.");
    if (d.apellido2.trimmed().isEmpty())
        anade("El campo APELLIDO 2 del usuario es obligatorio.");
    if (d.iniciales.trimmed().isEmpty())
        anade("El campo INICIALES del usuario es obligatorio.");
    if (!fechaDe(d.fecha).isValid())
        anade("El campo FECHA es obligatorio o es una fecha erronea.");
    // An account without a password is open to anyone, and the shipped administrator is retired by the
    // same save: nobody could log in safely afterwards.
    if (d.password.trimmed().isEmpty())
        anade("El campo PASSWORD del usuario es obligatorio.");
    else if (const QString problema = cuentas_bd::problemaPassword(d.password); !problema.isEmpty())
        m += kFinConfigInicial + problema;
    if (d.password.trimmed() != d.password2.trimmed())
        anade("La clave de usuario es distinta que su repetición.");
    return m;
}

QString iniciales(const QString& nombre, const QString& apellido1, const QString& apellido2, const QString& actual)
{
    if (nombre.trimmed().isEmpty())
        return actual;
    QString r = nombre.left(1);
    if (apellido1.trimmed().isEmpty())
        return r;
    r += apellido1.left(1);
    if (apellido2.trimmed().isEmpty())
        return r;
    return r + apellido2.left(1);
}

bool Carga_Menus_Por_Defecto(long idUsuario, int perfil)
{
    Proceso p("Carga_Menus_Por_Defecto");
    return trap([&] {
        G_Conexion.ejecuta(
            " INSERT INTO  USU_USUARIOS_MENUS  (ID_USUARIO,ID_MENU,VALOR ) SELECT ?, CODIGO_MENU, 'S' "
            " FROM USU_PERFILES_MENUS  WHERE CODIGO_PERFIL = ? "
            " AND CODIGO_MENU IN (SELECT CODIGO FROM APP_MENUS )",
            {static_cast<qlonglong>(idUsuario), perfil});
    });
}

namespace {
// What an earlier save of the same code left when the program stopped half-way (the set-up runs only
// while the shipped Admin is in use, so no finished user can have that code yet): its rows, its rights
// and its account go before the save starts again.
void quitarRestos(const QString& codigo, const QString& cuenta)
{
    Transaccion t;
    // The code exactly as the save writes it: the column's own comparison ignores accents.
    G_Conexion.ejecuta(
        "DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO IN "
        "(SELECT ID FROM USU_USUARIOS WHERE CODIGO = ? COLLATE utf8mb4_bin)",
        {codigo});
    G_Conexion.ejecuta("DELETE FROM USU_USUARIOS WHERE CODIGO = ? COLLATE utf8mb4_bin", {codigo});
    t.commit();
    cuentas_bd::borrar(G_Conexion, cuenta);
}
}  // namespace

bool Guarda_Usuario(const Administrador& d, bool* tomada)
{
    Proceso p("Guarda_Usuario");
    const QString codigo = d.codigo.trimmed().toUpper();
    const QString cuenta = codigo + Dame_Cadena_Usuario_BBDD(codigo);
    // The shipped administrator's rows are never the remains of a save.
    if (d.password.trimmed().isEmpty() || codigo == QLatin1String("ADMIN")) {
        fallo(QStringLiteral("Error paso 1. No se creara el usuario."));
        return false;
    }
    QString baseDatos;
    try {
        baseDatos = G_Conexion.consulta("SELECT DATABASE()").valor(0, 0).toString();
        quitarRestos(codigo, cuenta);
    } catch (const ErrorEjecucion& e) {
        MsgBox(QStringLiteral("El usuario no se ha grabado:") + e.error().descripcion, Boton::Aceptar, Icono::Critico);
        return false;
    }

    // The rows first, in one transaction; then the account, which commits on its own. A stop between the
    // two leaves rows without an account, never an account without its user, and the next save clears
    // them (quitarRestos).
    const std::optional<long> id = grabarFilas(d, codigo);
    if (!id)
        return false;
    // The account: made, or, when a database of this server that no longer exists made it, taken over on the
    // proof of its password. A taken account is given back, never dropped, when a later step fails.
    bool adoptada = false;
    const QString tecleada = contrasenas::formaDeCuenta(d.password);
    const QString password = contrasenas::passwordDeServidor(cuenta, tecleada);
    try {
        if (cuentas_bd::situacion(G_Conexion, cuenta) == cuentas_bd::Situacion::DeOtraBase) {
            if (const QString motivo = adoptaCuenta(cuenta, password, tecleada); !motivo.isEmpty()) {
                fallo(textoCuentaDeOtraBase(cuenta, motivo));
                deshacerFilas(*id);
                return false;
            }
            adoptada = true;
        } else {
            cuentas_bd::crear(G_Conexion, cuenta, password, baseDatos, true);
        }
    } catch (const ErrorEjecucion& e) {
        fallo(passwordRechazada(e.error())
                  ? QStringLiteral("La password no cumple las reglas de contraseñas del servidor de base de datos.") +
                        kFinConfigInicial + QStringLiteral("No se creara el usuario.")
                  : QStringLiteral("Error paso 1. No se creara el usuario."));
        quitarCuenta(cuenta);
        deshacerFilas(*id);
        return false;
    }
    const auto devuelveCuenta = [&] {
        if (!adoptada) {
            quitarCuenta(cuenta);
            return;
        }
        try {
            cuentas_bd::soltar(G_Conexion, cuenta);
        } catch (const ErrorEjecucion&) {
            G_Conexion.limpiarErrores();
        }
    };

    // The shipped administrator can no longer be used here: it loses this database's role, and once it
    // serves no other database of the server, it gets a new password and is locked. When it
    // cannot be retired the new administrator is undone as well, so the set-up can run again.
    try {
        cuentas_bd::retirar(G_Conexion, G_Usuario.Codigo_Real, secretos::passwordAdminRetirado());
    } catch (const ErrorEjecucion&) {
        fallo(QStringLiteral("Error paso 3. No se creara el usuario."));
        try {
            cuentas_bd::cambiarPassword(G_Conexion, G_Usuario.Codigo_Real, G_Usuario.Password);
        } catch (const ErrorEjecucion&) {
            // The account never changed (the step failed on it): its password is the one it had.
        }
        deshacerFilas(*id);
        devuelveCuenta();
        return false;
    }
    if (tomada)
        *tomada = adoptada;
    return true;
}

}  // namespace config_inicial
