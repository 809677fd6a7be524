#include "startup/config_inicial.h"

#include "core/bd_datos.h"
#include "core/contrasenas.h"
#include "core/cuentas_bd.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/secretos.h"
#include "core/usuario.h"

#include <QDate>

namespace config_inicial {

namespace {
const QString kFin = QStringLiteral("\r\n");

QDate fechaDe(const QString& texto)
{
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

void fallo(const QString& mensaje)
{
    MsgBox(mensaje, QMessageBox::Ok, Icono::Ninguno, QString());
}
}  // namespace

QString compruebaDatos(const Administrador& d)
{
    QString m;
    const auto anade = [&m](const char* texto) { m += kFin + QString::fromUtf8(texto); };
    if (d.codigo.trimmed().isEmpty())
        anade("El campo CODIGO del usuario es obligatorio.");
    if (d.codigo.trimmed().toUpper() == "ADMIN")
        anade("El campo CODIGO NO PUEDE SE ADMIN.");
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
    return BD_Datos::Ejecuta_SQL(" INSERT INTO  USU_USUARIOS_MENUS  (ID_USUARIO,ID_MENU,VALOR ) SELECT ?, CODIGO_MENU, 'S' "
                                 " FROM USU_PERFILES_MENUS  WHERE CODIGO_PERFIL = ? "
                                 " AND CODIGO_MENU IN (SELECT CODIGO FROM APP_MENUS )",
                                 {static_cast<qlonglong>(idUsuario), perfil}) == 0;
}

bool Guarda_Usuario(const Administrador& d)
{
    Proceso p("Guarda_Usuario");
    const QString codigo = d.codigo.trimmed().toUpper();
    const QString cuenta = codigo + Dame_Cadena_Usuario_BBDD(codigo);
    const QString baseDatos = G_Conexion.consulta("SELECT DATABASE()").valor(0, 0).toString();

    // Account statements commit on their own: the account comes first and is removed again when the
    // rows cannot be written, so a failure leaves neither an account without a user nor the reverse.
    try {
        cuentas_bd::crear(G_Conexion, cuenta, d.password.trimmed().toUpper(), baseDatos, true);
    } catch (const ErrorEjecucion&) {
        fallo(QStringLiteral("Error paso 1. No se creara el usuario."));
        return false;
    }

    bool filas = false;
    try {
        Transaccion t;
        const long id = Dame_Max_Id("USU_USUARIOS");
        Recordset rs = BD_Datos::Abre_Recordset("select * from USU_USUARIOS where 1 = 0", G_Error_SQL,
                                                cursor::adOpenKeyset, cursor::adLockOptimistic);
        rs.AddNew();
        rs.SetField("CODIGO", codigo);
        rs.SetField("ID", static_cast<qlonglong>(id));
        rs.SetField("PASSWORD", contrasenas::hash(d.password.trimmed()));
        rs.SetField("NOMBRE", d.nombre.trimmed().toUpper());
        rs.SetField("APELLIDO1", d.apellido1.trimmed().toUpper());
        rs.SetField("APELLIDO2", d.apellido2.trimmed().toUpper());
        rs.SetField("INICIALES", d.iniciales.trimmed().toUpper());
        rs.SetField("CATEGORIA", 7);
        rs.SetField("ESTADO", 1);
        rs.SetField("PERFIL", 2);
        rs.SetField("NIF", "0");
        rs.SetField("FECHA_INICIO", fechaDe(d.fecha));
        rs.SetField("FECHA_FIN", QDate(2222, 12, 31));
        rs.Update();
        if (BD_Datos::Ejecuta_SQL("UPDATE USU_USUARIOS SET PASSWORD = ? WHERE CODIGO = 'Admin'",
                                  {contrasenas::hash(secretos::passwordAdminRetirado())}) != 0) {
            fallo(QStringLiteral("Error paso 2. No se creara el usuario."));
        } else if (!Carga_Menus_Por_Defecto(id, 1)) {
            fallo(QStringLiteral("Error al crear los menus de usuario."));
        } else {
            t.commit();
            filas = true;
        }
    } catch (const ErrorEjecucion& e) {
        MsgBox(QStringLiteral("El usuario no se ha grabado:") + e.error().descripcion, QMessageBox::Ok, Icono::Critico);
    }
    if (!filas) {
        try {
            cuentas_bd::borrar(G_Conexion, cuenta);
        } catch (const ErrorEjecucion&) {
            // The account stays without rows; the next set-up replaces it (CREATE OR REPLACE).
        }
        return false;
    }

    // The shipped administrator can no longer be used: new password, and the account is locked.
    try {
        cuentas_bd::cambiarPassword(G_Conexion, G_Usuario.Codigo_Real, secretos::passwordAdminRetirado());
        cuentas_bd::bloquear(G_Conexion, G_Usuario.Codigo_Real);
    } catch (const ErrorEjecucion&) {
        fallo(QStringLiteral("Error paso 3. No se creara el usuario."));
        return false;
    }
    return true;
}

}  // namespace config_inicial
