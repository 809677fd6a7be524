#include "admin/usuarios.h"

#include "core/conexion.h"
#include "core/contrasenas.h"
#include "core/cuentas_bd.h"
#include "core/huella_filas.h"
#include "core/identificadores.h"

#include <functional>
#include <vector>

namespace usuarios {

namespace {

QVariant nulo(const std::optional<int>& v)
{
    return v ? QVariant(*v) : QVariant();
}

std::optional<int> entero(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? std::optional<int>(v.toInt()) : std::nullopt;
}

std::optional<FilaActual> primeraFila(Recordset rs)
{
    if (rs.Eof())
        return std::nullopt;
    return FilaActual{rs.Fields("ID").toInt(),        rs.Fields("CODIGO").toString(),
                      entero(rs.Fields("CATEGORIA")), entero(rs.Fields("ESTADO")),
                      entero(rs.Fields("PERFIL")),    rs.Fields("FECHA_INICIO").toDate(),
                      rs.Fields("FECHA_FIN").toDate(), {}};
}

const QString kColumnasFila =
    QStringLiteral("SELECT ID, CODIGO, CATEGORIA, ESTADO, PERFIL, FECHA_INICIO, FECHA_FIN FROM USU_USUARIOS ");

Recordset filasUsuario(Conexion& c, const QString& donde, const QVector<QVariant>& parametros)
{
    return c.consulta(kColumnasFila + donde, parametros);
}

QString listaColumnas(const QStringList& columnas)
{
    return QLatin1Char('`') + columnas.join(QStringLiteral("`, `")) + QLatin1Char('`');
}

// The rows and rights of one user as they were before a writer began, to put back when an account step
// fails after the rows were committed.
struct Instantanea {
    int id = 0;
    QStringList columnasFilas, columnasPermisos;
    std::vector<std::vector<QVariant>> filas, permisos;
};

QStringList columnas(const Recordset& rs)
{
    QStringList r;
    for (int i = 0; i < rs.FieldCount(); ++i)
        r << rs.Column(i).name;
    return r;
}

std::vector<std::vector<QVariant>> porFilas(const Recordset& rs)
{
    std::vector<std::vector<QVariant>> r(rs.RecordCount());
    for (long f = 0; f < rs.RecordCount(); ++f)
        for (int k = 0; k < rs.FieldCount(); ++k)
            r[f].push_back(rs.valor(f, k));
    return r;
}

Instantanea tomar(Conexion& c, int id)
{
    const Recordset f =
        c.consulta("SELECT " + listaColumnas(columnasLegibles(c)) + " FROM USU_USUARIOS WHERE ID = ?", {id});
    const Recordset p = c.consulta("SELECT * FROM USU_USUARIOS_MENUS WHERE ID_USUARIO = ?", {id});
    return {id, columnas(f), columnas(p), porFilas(f), porFilas(p)};
}

// `actualizar`: a row of the same key takes the values back instead (a user's row keeps the stored hash,
// which the snapshot cannot hold).
void reinsertar(Conexion& c, const QString& tabla, const QStringList& cols,
                const std::vector<std::vector<QVariant>>& filas, bool actualizar = false)
{
    QStringList marcas, iguales;
    for (const QString& col : cols) {
        marcas << QStringLiteral("?");
        iguales << "`" + col + "` = VALUES(`" + col + "`)";
    }
    QString sql = "INSERT INTO " + tabla + " (" + listaColumnas(cols) + ") VALUES (" + marcas.join(',') + ")";
    if (actualizar)
        sql += " ON DUPLICATE KEY UPDATE " + iguales.join(',');
    for (const auto& f : filas)
        c.ejecuta(sql, QVector<QVariant>(f.begin(), f.end()));
}

void restaurar(Conexion& c, const Instantanea& s)
{
    Transaccion t(c);
    // The user's rows that the snapshot lacks go; the others take their values back, keeping their
    // stored hash; a row put back without one takes the hash of the user's other rows (a user deleted
    // whole has none left: his account keeps its password, and his next new password stores its hash).
    const int inicio = static_cast<int>(s.columnasFilas.indexOf(QStringLiteral("FECHA_INICIO")));
    QStringList marcas;
    QVector<QVariant> valores{s.id};
    for (const auto& f : s.filas) {
        marcas << QStringLiteral("?");
        valores << f[inicio];
    }
    c.ejecuta("DELETE FROM USU_USUARIOS WHERE ID = ?" +
                  (marcas.isEmpty() ? QString() : " AND FECHA_INICIO NOT IN (" + marcas.join(',') + ")"),
              valores);
    c.ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO = ?", {s.id});
    reinsertar(c, "USU_USUARIOS", s.columnasFilas, s.filas, true);
    reinsertar(c, "USU_USUARIOS_MENUS", s.columnasPermisos, s.permisos);
    if (!s.filas.empty())
        cuentas_bd::ponerHash(c, s.id, {});
    t.commit();
}

// Account steps done so far, undone newest first when a later step fails.
class Deshacer {
public:
    void agregar(std::function<void()> paso) { pasos_.push_back(std::move(paso)); }
    void ejecutar() noexcept
    {
        for (auto it = pasos_.rbegin(); it != pasos_.rend(); ++it) {
            try {
                (*it)();
            } catch (const ErrorEjecucion&) {
                // The failure the caller reports is the step that broke the save; an undo the server also
                // refuses leaves that account as the failed step left it, and the next undo still runs.
                continue;
            }
        }
    }

private:
    std::vector<std::function<void()>> pasos_;
};

// Rows first, in one transaction; then the account steps. A failed account step undoes the steps
// before it and puts the user's rows and rights back.
void conCuenta(Conexion& c, int id, const std::function<void()>& filas, const std::function<void(Deshacer&)>& cuenta)
{
    if (c.enTransaccion())
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("Las cuentas de usuario no se cambian dentro de una transacción."));
    const Instantanea antes = tomar(c, id);
    {
        Transaccion t(c);
        filas();
        t.commit();
    }
    Deshacer d;
    try {
        cuenta(d);
    } catch (const ErrorEjecucion&) {
        d.ejecutar();
        restaurar(c, antes);
        throw;
    }
}

QString baseActual(Conexion& c)
{
    return c.consulta("SELECT DATABASE() AS BASE").Fields("BASE").toString();
}

QString cuentaValida(const QString& codigo)
{
    const QString cuenta = cuentaDe(codigo);
    if (cuenta == QStringLiteral("-999"))
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("El código de usuario no da nombre a una cuenta."));
    return cuenta;
}

void escribirFila(Conexion& c, const Ficha& f, const std::optional<QDate>& inicioNuevo, const QDate& inicioActual)
{
    QVector<QVariant> v{f.codigo,
                        f.nombre,
                        f.apellido1,
                        f.apellido2,
                        f.iniciales,
                        f.nif,
                        f.email,
                        f.nroac.isEmpty() ? QVariant(0) : QVariant(f.nroac),
                        nulo(f.categoria),
                        nulo(f.centro),
                        nulo(f.departamento),
                        f.clave1,
                        f.codEmpleado,
                        nulo(f.estado),
                        nulo(f.perfil)};
    if (inicioNuevo) {
        v << f.id << *inicioNuevo << kFinAbierto;
        c.ejecuta(
            "INSERT INTO USU_USUARIOS (CODIGO, NOMBRE, APELLIDO1, APELLIDO2, INICIALES, NIF, EMAIL, "
            "NROAC, CATEGORIA, CENTRO, DEPARTAMENTO, CLAVE1, COD_EMPLEADO, ESTADO, PERFIL, ID, FECHA_INICIO, "
            "FECHA_FIN) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            v);
    } else {
        v << f.id << inicioActual;
        if (c.ejecuta("UPDATE USU_USUARIOS SET CODIGO = ?, NOMBRE = ?, APELLIDO1 = ?, APELLIDO2 = ?, "
                      "INICIALES = ?, NIF = ?, EMAIL = ?, NROAC = ?, CATEGORIA = ?, CENTRO = ?, DEPARTAMENTO = ?, "
                      "CLAVE1 = ?, COD_EMPLEADO = ?, ESTADO = ?, PERFIL = ? WHERE ID = ? AND FECHA_INICIO = ?",
                      v) == 0 &&
            c.consulta("SELECT 1 FROM USU_USUARIOS WHERE ID = ? AND FECHA_INICIO = ?", {f.id, inicioActual}).Eof())
            throw ErrorEjecucion(errores::kErrorProveedor,
                                 QStringLiteral("La fila del usuario ya no existe en la base de datos."));
    }
}

void copiarPermisosPerfil(Conexion& c, int id, int perfil)
{
    c.ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO = ?", {id});
    c.ejecuta(
        "INSERT INTO USU_USUARIOS_MENUS (ID_USUARIO, ID_MENU, VALOR) SELECT ?, CODIGO_MENU, VALOR "
        "FROM USU_PERFILES_MENUS WHERE CODIGO_PERFIL = ? AND CODIGO_MENU IN (SELECT CODIGO FROM APP_MENUS)",
        {id, perfil});
}

bool hayFila(Conexion& c, const QString& sql, const QVector<QVariant>& p)
{
    return !c.consulta(sql, p).Eof();
}

}  // namespace

namespace {

// The statement whose row makes a user's print (ID, FECHA_INICIO).
QString lecturaUsuario(Conexion& c)
{
    return "SELECT " + listaColumnas(columnasLegibles(c)) + " FROM USU_USUARIOS WHERE ID = ? AND FECHA_INICIO = ?";
}

const QStringList kFueraDeLaHuella{QString::fromLatin1(kColumnaAutor)};

std::optional<FilaActual> conHuella(Conexion& c, std::optional<FilaActual> fila)
{
    if (fila)
        fila->huella = huellaUsuario(c, fila->id, fila->inicio);
    return fila;
}

}  // namespace

QByteArray huellaUsuario(Conexion& c, int id, const QDate& inicio)
{
    return huellaFilas(c.consulta(lecturaUsuario(c), {id, inicio}), kFueraDeLaHuella);
}

std::optional<FilaActual> filaVigente(Conexion& c, int id, const QDate& dia)
{
    return conHuella(c, primeraFila(filasUsuario(
                            c, QStringLiteral("WHERE ID = ? AND ? BETWEEN FECHA_INICIO AND FECHA_FIN ORDER BY FECHA_INICIO"),
                            {id, dia})));
}

std::optional<FilaActual> filaVigentePorCodigo(Conexion& c, const QString& codigo, const QDate& dia)
{
    return conHuella(c, primeraFila(filasUsuario(
                            c, QStringLiteral("WHERE CODIGO = ? AND ? BETWEEN FECHA_INICIO AND FECHA_FIN ORDER BY FECHA_INICIO"),
                            {codigo.trimmed(), dia})));
}

QString sinFilaVigente(Conexion& c, int id, const QDate& dia)
{
    const Recordset r = c.consulta("SELECT MAX(CASE WHEN FECHA_FIN < ? THEN FECHA_FIN END) AS FIN, "
                                   "MIN(CASE WHEN FECHA_INICIO > ? THEN FECHA_INICIO END) AS INICIO, COUNT(*) AS N "
                                   "FROM USU_USUARIOS WHERE ID = ?",
                                   {dia, dia, id});
    const QString base = QStringLiteral("El usuario seleccionado no tiene un registro vigente hoy");
    if (r.Fields("N").toInt() == 0)
        return QStringLiteral("El usuario seleccionado ya no existe: otro administrador lo ha eliminado.");
    if (!r.Fields("INICIO").isNull())
        return base + QStringLiteral(": su vigencia empieza el %1.").arg(r.Fields("INICIO").toDate().toString("dd/MM/yyyy"));
    if (!r.Fields("FIN").isNull())
        return base + QStringLiteral(": su vigencia terminó el %1.").arg(r.Fields("FIN").toDate().toString("dd/MM/yyyy"));
    return base + QStringLiteral(".");
}

EstadoCuenta estadoCuenta(Conexion& c, const QString& codigo)
{
    EstadoCuenta e;
    const QString cuenta = cuentaDe(codigo);
    const auto parametros = c.parametros();
    if (cuenta == QLatin1String("-999") || !parametros)
        return e;
    try {
        e.cerrada = c.consulta("SELECT VELMO_CUENTA_BLOQUEADA(?)", {cuenta}).valor(0, 0).toInt() == 1;
    } catch (const ErrorEjecucion&) {
        c.limpiarErrores();
        return e;  // not an account of the application (rows kept without one)
    }
    mariadb::ConnectParams p = *parametros;
    p.user = cuenta;
    p.password.clear();
    p.database.clear();
    e.porPasswords = mariadb::blockedByPasswordErrors(p);
    return e;
}

void desbloquear(Conexion& c, int id)
{
    const auto fila = filaVigente(c, id);
    if (!fila)
        throw ErrorEjecucion(errores::kTipoNoValido, sinFilaVigente(c, id) +
                                                         QStringLiteral(" Su cuenta sigue bloqueada."));
    if (fila->estado != 1)
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("El usuario no está activo: su cuenta sigue bloqueada. Para "
                                            "desbloquearla, elija el estado activo y guarde su ficha."));
    cuentas_bd::desbloquear(c, cuentaValida(fila->codigo));
}

QStringList columnasLegibles(Conexion& c)
{
    const Recordset r = c.consulta(
        "SELECT C.COLUMN_NAME FROM information_schema.COLUMNS C WHERE C.TABLE_SCHEMA = DATABASE() "
        "AND C.TABLE_NAME = 'USU_USUARIOS' AND NOT EXISTS (SELECT 1 FROM VELMO_DERECHOS_TABLAS D "
        "WHERE D.TABLA = 'USU_USUARIOS' AND FIND_IN_SET(UPPER(C.COLUMN_NAME), UPPER(REPLACE(COALESCE(D.OCULTAS, ''), "
        "' ', ''))) > 0) ORDER BY C.ORDINAL_POSITION");
    QStringList out;
    for (long i = 0; i < r.RecordCount(); ++i)
        out << r.valor(i, 0).toString();
    return out;
}

QString cuentaDe(const QString& codigo)
{
    const QString c = codigo.trimmed().toUpper();
    const QString sufijo = Dame_Cadena_Usuario_BBDD(c);
    return sufijo == QStringLiteral("-999") ? sufijo : c + sufijo;
}

QString passwordDeCuenta(const QString& cuenta, const QString& tecleada)
{
    return contrasenas::passwordDeServidor(cuenta, tecleada);
}

namespace {

// The letters of `codigo` whose capital, as the server writes it for the users' codes (UPPER over the
// codes' collation, as the team's rows and the views compare them), is not the program's, which names
// the account; "" when every letter agrees.
QString letrasSinMayusculaEnServidor(Conexion& c, const QString& codigo)
{
    const auto mayusculaDelServidor = [&c](const QString& texto) {
        return c.consulta(QStringLiteral("SELECT UPPER(TRIM(CONVERT(? USING utf8mb4) COLLATE utf8mb4_unicode_ci))"),
                          {texto})
            .valor(0, 0)
            .toString();
    };
    const QString limpio = codigo.trimmed();
    if (mayusculaDelServidor(limpio) == limpio.toUpper())
        return {};
    QString letras;
    for (const QChar ch : limpio)
        if (mayusculaDelServidor(QString(ch)) != QString(ch).toUpper() && !letras.contains(ch))
            letras += ch;
    return letras.isEmpty() ? limpio : letras;
}

}  // namespace

namespace {
QString textoSinPasswordNueva()
{
    return QStringLiteral("Al cambiar el código de usuario se requiere una password nueva.");
}
}  // namespace

std::optional<Fallo> validar(Conexion& c, const Ficha& f, const std::optional<FilaActual>& actual)
{
    const bool nuevo = !actual;
    // An account's password is derived from its name too: another name needs the password typed again.
    const bool otraCuenta = !nuevo && cuentaDe(f.codigo) != cuentaDe(actual->codigo);
    const bool conPassword = nuevo || otraCuenta || !f.password.isEmpty() || !f.confirmacion.isEmpty();
    if (f.id <= 0)
        return Fallo{QStringLiteral("Se requiere ID de usuario."), Campo::Usuario};
    if (f.codigo.isEmpty())
        return Fallo{QStringLiteral("Se requiere código de usuario."), Campo::Usuario};
    if (f.codigo.contains('$'))
        return Fallo{QStringLiteral("El código de usuario no puede contener el carácter '$'"), Campo::Usuario};
    if (const QString problema = cuentas_bd::problemaCodigo(f.codigo); !problema.isEmpty())
        return Fallo{problema, Campo::Usuario};
    if (otraCuenta && f.password.isEmpty())
        return Fallo{textoSinPasswordNueva(), Campo::Password};
    if (conPassword && f.password.isEmpty())
        return Fallo{QStringLiteral("Se requiere password de usuario."), Campo::Password};
    if (conPassword && !cuentas_bd::problemaPassword(f.password).isEmpty())
        return Fallo{cuentas_bd::problemaPassword(f.password), Campo::Password};
    if (conPassword && f.confirmacion.isEmpty())
        return Fallo{QStringLiteral("Se requiere confirmación de password."), Campo::Confirmar};
    if (conPassword && f.password != f.confirmacion)
        return Fallo{QStringLiteral("La password no coincide con el texto de confirmación"), Campo::Confirmar};
    if (f.nombre.isEmpty())
        return Fallo{QStringLiteral("Se requiere nombre de usuario."), Campo::Nombre};
    if (f.apellido1.isEmpty())
        return Fallo{QStringLiteral("Se requiere apellido1 de usuario."), Campo::Apellido1};
    if (f.iniciales.isEmpty())
        return Fallo{QStringLiteral("Se requiere iniciales de trabajo del usuario."), Campo::Iniciales};
    if (f.nif.isEmpty())
        return Fallo{QStringLiteral("Se requiere nif/cif de usuario."), Campo::Nif};
    if (!f.estado)
        return Fallo{QStringLiteral("Se requiere estado del usuario."), Campo::Estado};
    if (!f.perfil)
        return Fallo{QStringLiteral("Se requiere perfil de usuario."), Campo::Perfil};
    if (!f.categoria)
        return Fallo{QStringLiteral("Se requiere categoría de usuario."), Campo::Categoria};
    if (hayFila(c, "SELECT 1 FROM USU_USUARIOS WHERE INICIALES = ? AND ID <> ? LIMIT 1", {f.iniciales, f.id}))
        return Fallo{QStringLiteral("Las iniciales utilizadas ya se encuentran registradas para otro usuario."),
                     Campo::Iniciales};
    if (hayFila(c, "SELECT 1 FROM USU_USUARIOS WHERE NIF = ? AND ID <> ? LIMIT 1", {f.nif, f.id}))
        return Fallo{QStringLiteral("El nif/cif ya se encuentran registrado para otro usuario."), Campo::Nif};
    // An existing user who takes another user's code would share that user's login and account.
    const bool codigoNuevo = nuevo || f.codigo.toUpper() != actual->codigo.trimmed().toUpper();
    if (codigoNuevo &&
        hayFila(c, "SELECT 1 FROM USU_USUARIOS WHERE UPPER(CODIGO) = UPPER(?) AND ID <> ? LIMIT 1", {f.codigo, f.id}))
        return Fallo{QStringLiteral("El código de usuario utilizado ya se encuentra registrado para otro usuario."),
                     Campo::Password};
    // The server ties an account back to its user by the code in capitals as its own collation writes
    // them; a letter whose capital it does not know (newer than its tables, as 'ꞵ' or 'ʂ') leaves the
    // account outside every project of the user.
    if (codigoNuevo) {
        if (const QString letras = letrasSinMayusculaEnServidor(c, f.codigo); !letras.isEmpty())
            return Fallo{QStringLiteral("El código de usuario tiene letras (%1) cuya mayúscula no conoce el servidor de "
                                        "base de datos: su cuenta no se podría relacionar con sus proyectos. Use "
                                        "otras letras.")
                             .arg(letras),
                         Campo::Usuario};
    }
    // Two codes that differ only where the account name cannot tell them apart name one account.
    if (codigoNuevo && hayFila(c, "SELECT 1 FROM VELMO_CUENTAS WHERE CUENTA = ?", {cuentaDe(f.codigo)}))
        return Fallo{QStringLiteral("El código de usuario utilizado ya se encuentra registrado para otro usuario."),
                     Campo::Usuario};
    return std::nullopt;
}

bool perfilAdministrador(Conexion& c, int perfil)
{
    const Recordset rs = c.consulta("SELECT NIVEL FROM USU_PERFILES WHERE ID = ?", {perfil});
    return !rs.Eof() && rs.Fields("NIVEL").isValid() && rs.Fields("NIVEL").toInt() <= 1;
}

namespace {

// One save of the record panel, worked out before anything is written: the rows it writes, then the
// account steps, each with its undo.
struct Guardado {
    Guardado(Conexion& con, const Ficha& ficha, const std::optional<FilaActual>& fila, Filas modo)
        : c(con),
          f(ficha),
          actual(fila),
          filas(modo)
    {
    }
    Conexion& c;
    const Ficha& f;
    const std::optional<FilaActual>& actual;
    Filas filas;
    bool nuevo = false, passwordNueva = false, adminAhora = false, adminAntes = false;
    QString cuenta, cuentaVieja, hash, base;

    void escribirFilas() const;
    void cambiarCuenta(Deshacer& d) const;
};

void Guardado::escribirFilas() const
{
    if (nuevo) {
        if (hayFila(c, "SELECT 1 FROM USU_USUARIOS WHERE ID = ? LIMIT 1", {f.id}))
            throw ErrorEjecucion(errores::kErrorProveedor,
                                 QStringLiteral("El identificador %1 ya pertenece a otro usuario.").arg(f.id));
        // A user another administrator has just made with this code is never replaced.
        if (codigoOcupado(c, QStringLiteral("USU_USUARIOS"), QStringLiteral("CODIGO"), f.codigo))
            throw ErrorEjecucion(errores::kErrorProveedor,
                                 QStringLiteral("El código de usuario %1 ya pertenece a otro usuario.").arg(f.codigo));
        escribirFila(c, f, f.vigencia, {});
    } else {
        // What another administrator saved since this card read the user is never reverted unseen.
        if (!actual->huella.isEmpty())
            if (auto cambio = cambioAjeno(c, lecturaUsuario(c), {f.id, actual->inicio}, actual->huella, kFueraDeLaHuella))
                throw RegistroCambiado(QStringLiteral("este usuario"), *cambio);
        if (filas == Filas::NuevaFila) {
            c.ejecuta("DELETE FROM USU_USUARIOS WHERE ID = ? AND FECHA_INICIO > ?", {f.id, actual->fin});
            c.ejecuta("UPDATE USU_USUARIOS SET FECHA_FIN = ? WHERE ID = ? AND FECHA_INICIO = ?",
                      {f.vigencia.addDays(-1), f.id, actual->inicio});
            escribirFila(c, f, f.vigencia, {});
        } else {
            escribirFila(c, f, std::nullopt, actual->inicio);
        }
    }
    // Every dated row of a user carries its code and password: a new row takes the stored hash of the
    // others (a new password's hash comes with the account's, cambiarCuenta).
    if (!nuevo) {
        c.ejecuta("UPDATE USU_USUARIOS SET CODIGO = ? WHERE ID = ?", {f.codigo, f.id});
        cuentas_bd::ponerHash(c, f.id, {});
    }
    if (nuevo || actual->perfil != f.perfil)
        copiarPermisosPerfil(c, f.id, f.perfil.value_or(0));
}

void Guardado::cambiarCuenta(Deshacer& d) const
{
    if (nuevo) {
        cuentas_bd::crear(c, cuenta, passwordDeCuenta(cuenta, f.password), base, adminAhora);
        d.agregar([this] { cuentas_bd::borrar(c, cuenta); });
        if (f.estado == 3)
            cuentas_bd::bloquear(c, cuenta);
        cuentas_bd::ponerHash(c, f.id, hash);
        return;
    }
    if (cuenta != cuentaVieja) {
        cuentas_bd::renombrar(c, cuentaVieja, cuenta);
        d.agregar([this] { cuentas_bd::renombrar(c, cuenta, cuentaVieja); });
    }
    if (adminAhora != adminAntes) {
        cuentas_bd::cambiarRol(c, cuenta, adminAhora);
        d.agregar([this] { cuentas_bd::cambiarRol(c, cuenta, adminAntes); });
    }
    if (f.estado == 3 && actual->estado != 3) {
        cuentas_bd::bloquear(c, cuenta);
        d.agregar([this] { cuentas_bd::desbloquear(c, cuenta); });
    } else if (f.estado == 1 && actual->estado == 3) {
        cuentas_bd::desbloquear(c, cuenta);
        d.agregar([this] { cuentas_bd::bloquear(c, cuenta); });
    }
    // The stored hash follows the account's password, once the server holds it.
    if (passwordNueva) {
        cuentas_bd::cambiarPassword(c, cuenta, passwordDeCuenta(cuenta, f.password));
        cuentas_bd::ponerHash(c, f.id, hash);
    }
}

}  // namespace

void guardar(Conexion& c, const Ficha& f, const std::optional<FilaActual>& actual, Filas filas)
{
    Guardado g(c, f, actual, filas);
    g.nuevo = !actual;
    g.cuenta = cuentaValida(f.codigo);
    if (g.nuevo && f.password.isEmpty())
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Se requiere password de usuario."));
    // A password typed is the account's new password (no session reads the stored hash to compare).
    g.passwordNueva = !f.password.isEmpty();
    if (g.passwordNueva)
        g.hash = contrasenas::hashDeUsuario(f.password);
    g.cuentaVieja = g.nuevo ? g.cuenta : cuentaValida(actual->codigo);
    if (g.cuenta != g.cuentaVieja && !g.passwordNueva)
        throw ErrorEjecucion(errores::kTipoNoValido, textoSinPasswordNueva());
    g.adminAhora = f.perfil && perfilAdministrador(c, *f.perfil);
    g.adminAntes = !g.nuevo && actual->perfil && perfilAdministrador(c, *actual->perfil);
    g.base = baseActual(c);
    conCuenta(
        c, f.id, [&] { g.escribirFilas(); }, [&](Deshacer& d) { g.cambiarCuenta(d); });
    // The dates just saved decide whether the user's account opens (a validity ended locks it, a new row
    // in force opens it again). The save stands whatever the server answers here: the next login or save
    // applies them again.
    try {
        cuentas_bd::aplicarVigencias(c);
    } catch (const ErrorEjecucion&) {
        c.limpiarErrores();
    }
}

void cambiarPasswordPropia(Conexion& c, int id, const QString& password)
{
    if (password.trimmed().isEmpty())
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Se requiere password de usuario."));
    if (const QString problema = cuentas_bd::problemaPassword(password); !problema.isEmpty())
        throw ErrorEjecucion(errores::kTipoNoValido, problema);
    // The statement changes the password of whoever the connection is: it must be the user's own session.
    const Recordset rs = c.consulta(
        "SELECT SUBSTRING_INDEX(CURRENT_USER(), '@', 1) AS CUENTA, "
        "(SELECT MAX(CODIGO) FROM USU_USUARIOS WHERE ID = ?) AS CODIGO",
        {id});
    if (rs.Fields("CODIGO").isNull() || rs.Fields("CUENTA").toString() != cuentaDe(rs.Fields("CODIGO").toString()))
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("Solo se puede cambiar la password propia desde la sesión del usuario."));
    // A user may not write the users table: the account routine changes the account and the stored hash
    // of the session's own rows together.
    cuentas_bd::cambiarPasswordPropia(c, passwordDeCuenta(rs.Fields("CUENTA").toString(), password),
                                      contrasenas::hashDeUsuario(password));
}

void darDeBaja(Conexion& c, int id, const QString& codigo)
{
    const QString cuenta = cuentaValida(codigo);
    conCuenta(
        c, id,
        [&] {
            c.ejecuta("UPDATE USU_USUARIOS SET ESTADO = 3 WHERE ID = ? AND CODIGO = ?", {id, codigo});
        },
        [&](Deshacer&) { cuentas_bd::bloquear(c, cuenta); });
}

bool enLista(const QString& lista, int id)
{
    const QString buscado = QString::number(id);
    const QStringList entradas = lista.trimmed().split('$');
    for (const QString& e : entradas)
        if (e.trimmed() == buscado)
            return true;
    return false;
}

bool tieneProyectosBaja(Conexion& c, int id)
{
    Recordset rs = c.consulta(
        "SELECT USUARIOS_PERMITIDOS, GERENTE, JEFE_EQUIPO FROM USU_PROYECTOS "
        "WHERE USUARIOS_PERMITIDOS LIKE CONCAT('%', ?, '%') OR GERENTE = ? OR JEFE_EQUIPO = ?",
        {id, id, id});
    for (; !rs.Eof(); rs.MoveNext())
        if (rs.Fields("GERENTE").toString() == QString::number(id) ||
            rs.Fields("JEFE_EQUIPO").toString() == QString::number(id) ||
            enLista(rs.Fields("USUARIOS_PERMITIDOS").toString(), id))
            return true;
    return false;
}

QStringList rolesEnProyectos(Conexion& c, int id)
{
    Recordset rs = c.consulta(
        "SELECT CODIGO, DESCRIPCION, GERENTE, SOCIO, JEFE_EQUIPO, USUARIOS_PERMITIDOS "
        "FROM USU_PROYECTOS WHERE USUARIOS_PERMITIDOS LIKE CONCAT('%', ?, '%') "
        "OR GERENTE = ? OR JEFE_EQUIPO = ? OR SOCIO = ?",
        {id, id, id, id});
    QStringList lineas;
    const QString texto = QString::number(id);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString linea =
            rs.Fields("CODIGO").toString().trimmed() + '\t' + rs.Fields("DESCRIPCION").toString().trimmed();
        for (const char* rol : {"GERENTE", "SOCIO", "JEFE_EQUIPO"})
            if (rs.Fields(rol).toString().trimmed() == texto)
                lineas << linea;
        if (enLista(rs.Fields("USUARIOS_PERMITIDOS").toString(), id))
            lineas << linea;
    }
    return lineas;
}

void eliminar(Conexion& c, int id, const QString& codigo)
{
    const QString cuenta = cuentaValida(codigo);
    conCuenta(
        c, id,
        [&] {
            c.ejecuta("DELETE FROM USU_USUARIOS WHERE ID = ? AND CODIGO = ?", {id, codigo});
            c.ejecuta("DELETE FROM USU_USUARIOS_MENUS WHERE ID_USUARIO = ?", {id});
        },
        [&](Deshacer&) { cuentas_bd::borrar(c, cuenta); });
}

}  // namespace usuarios
