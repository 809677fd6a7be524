#include "startup/login.h"

#include "core/conexion.h"
#include "core/conexion_explicita.h"
#include "core/configuracion.h"
#include "core/contrasenas.h"
#include "core/cuentas_bd.h"
#include "core/direccion_servidor.h"
#include "core/entrada_cuenta.h"
#include "core/errores_usuario.h"
#include "core/esquema.h"
#include "core/identificadores.h"
#include "core/mensajes.h"
#include "core/mensajes_detener.h"
#include "core/sesion.h"
#include "core/usuario.h"
#include "core/utilidades.h"
#include "core/version.h"
#include "startup/version_bd.h"

#include <QDate>

namespace login {

namespace {
const QString kFin = QStringLiteral("\r\n");

QString valorO(const Recordset& rs, const char* campo, const QString& siNulo)
{
    const QVariant v = rs.Fields(campo);
    return v.isValid() ? v.toString() : siNulo;
}

// Opens the session's connection; `rechazado` tells a refused login (the server's error number) from any
// other failure (0), `cifrado` a server whose encryption failed, and `motivo` says why in the user's words.
Conexion abrirSesion(const Servidor& s, const Cuenta& cuenta, long& estado, long& rechazado, bool& cifrado,
                     QString& motivo)
{
    Conexion c;
    estado = 0;
    rechazado = 0;
    cifrado = false;
    motivo.clear();
    try {
        entrada_cuenta::abrir(c, Parametros_Conexion(s.direccion, {}, cuenta.cuenta, cuenta.password, s.baseDatos),
                              cuenta.tecleada);
        estado = 1;
    } catch (const ErrorEjecucion& e) {
        rechazado = errores_usuario::cuentaRechazada(e.error());
        cifrado = errores_usuario::fallaCifrado(e.error());
        motivo = e.error().descripcion;
    }
    return c;
}

void finPorFallos()
{
    MsgBox(QStringLiteral("La conexión con la base de datos no ha podido completarse.") + kFin +
               QStringLiteral("Usuario/password errroneos "),
           Boton::Aceptar, Icono::Critico);
    Fin_Programa();
}

bool servidorSinMayusculas()
{
    const Recordset r = G_Conexion.consulta("SELECT @@lower_case_table_names");
    return r.valor(0, 0).toInt() != 1;
}
}  // namespace

Cuenta cuentaDeLogin(const QString& codigo, const QString& password)
{
    const QString c = codigo.trimmed();
    if (c == "Admin")
        return {c, password.trimmed(), c, password.trimmed()};
    const QString usado = c.toUpper();
    const QString cuenta = usado + Dame_Cadena_Usuario_BBDD(usado);
    const QString tecleada = contrasenas::formaDeCuenta(password);
    return {usado, contrasenas::passwordDeServidor(cuenta, tecleada), cuenta, tecleada};
}

std::optional<Servidor> servidorElegido(int codigo)
{
    const auto elegir = [](const QString& dir, const QString& ip) { return dir.isEmpty() ? ip : dir; };
    switch (codigo) {
        case 0:
            return Servidor{elegir(G_Direccion_Servidor, G_IP_Servidor), G_Nombre_BD_Servidor, "Servidor central"};
        case 1:
            return Servidor{elegir(G_Direccion_Local, G_IP_Local), G_Nombre_BD_Local, "Local"};
        case 2:
            return Servidor{elegir(G_Direccion_Temporal, G_IP_Temporal), G_Nombre_BD_Temporal, "Servidor temporal"};
        default:
            return std::nullopt;
    }
}

bool Login::Inicia_Version(const QString& codigo, const QString& password, int base)
{
    Proceso p("Inicia_Version");
    if (codigo.trimmed().isEmpty() || password.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("ATENCION: El nombre del usuario y la password son obligatorias."), Boton::Aceptar,
               Icono::Critico);
        return false;
    }
    const Cuenta cuenta = cuentaDeLogin(codigo, password);
    // An address the settings cannot hold is refused before any attempt: trying it again cannot help.
    if (const std::optional<Servidor> s = servidorElegido(base)) {
        const QString problema = direccion_servidor::problema(s->direccion);
        if (!problema.isEmpty()) {
            MsgBox(problema, Boton::Aceptar, Icono::Critico);
            return false;
        }
    }

    int fallos = 0;
    QString baseAbierta;
    for (;;) {
        long estado = 0;
        long rechazado = 0;
        bool cifrado = false;
        QString motivo;
        const std::optional<Servidor> s = servidorElegido(base);
        if (s) {
            G_Conexion = abrirSesion(*s, cuenta, estado, rechazado, cifrado, motivo);
            G_Conexion_Actual = s->etiqueta;
            baseAbierta = s->baseDatos;
            if (estado == 1)
                trap([&] { Escribe_INI("BASE_DATOS", "ULTIMA_ENTRADA", QString::number(base), Ruta_Fichero_INI()); });
        }
        if (estado == 1 && G_Conexion.abierta())
            break;
        // A refused login goes back to the fields; refusals count across presses of Accept, so guessing
        // passwords still meets the growing wait and the end of the program at the third.
        if (rechazado) {
            if (++rechazos_ >= 3) {
                finPorFallos();
                return false;
            }
            MsgBox(motivo, Boton::Aceptar, Icono::Critico);
            tiempoEspera_ *= 2;
            if (a_.esperar)
                a_.esperar(tiempoEspera_);
            return false;
        }
        // A server that offers no encryption or cannot show it is the firm's: the user is told why and what
        // to do; asking again would meet the same server.
        if (cifrado) {
            MsgBox(motivo, Boton::Aceptar, Icono::Critico);
            return false;
        }
        if (++fallos >= 3) {
            finPorFallos();
            return false;
        }
        const Boton b = MsgBox(QStringLiteral("ERROR DE CONEXIÓN.") + kFin +
                                   QStringLiteral("La conexión con la base de datos no ha podido completarse.") + kFin +
                                   QStringLiteral("¿ Desea reintentar la conexión ? "),
                               Boton::Si | Boton::No, Icono::Critico, TITULO_VELMO, Boton::No);
        if (b != Boton::Si) {
            tiempoEspera_ *= 2;
            if (a_.esperar)
                a_.esperar(tiempoEspera_);
            return false;
        }
    }

    // Table names are written in mixed case throughout: a server that keeps their case cannot serve.
    if (servidorSinMayusculas()) {
        MsgBox(QStringLiteral("El servidor de base de datos no está configurado con lower_case_table_names=1.") + kFin +
                   kFin + QStringLiteral("VELMO no puede trabajar con este servidor. Consulte con su administrador."),
               Boton::Aceptar, Icono::Critico);
        Fin_Programa();
        return false;
    }

    // A database of an earlier version still holds its tables itself: only the server's administrator
    // can convert it (the initial configuration of the database), and until then nobody works in it.
    const auto pendiente = trap([&] { return esquema::pendienteDeConversion(G_Conexion, baseAbierta); });
    if (pendiente && *pendiente) {
        MsgBox(esquema::textoPendienteDeConversion(baseAbierta), Boton::Aceptar, Icono::Critico);
        G_Conexion.cerrar();
        return false;
    }
    // A database whose building was interrupted would fail later on a missing table or row.
    const auto completa = trap([&] { return esquema::instalacionCompleta(G_Conexion, baseAbierta); });
    if (!completa || !*completa) {
        MsgBox(esquema::textoInstalacionIncompleta(baseAbierta), Boton::Aceptar, Icono::Critico);
        G_Conexion.cerrar();
        return false;
    }
    // Every login applies the users' validity to their accounts: an ended user's account is locked by
    // the first login after his last day, whoever logs in. A database without the routine goes on.
    try {
        cuentas_bd::aplicarVigencias(G_Conexion);
    } catch (const ErrorEjecucion&) {
        G_Conexion.limpiarErrores();
    }

    // Refusing to end the other session leaves this one unused: it is closed at once, so that it is not
    // the other session of the next attempt.
    if (!Comprueba_Conexion_Usuario(cuenta.codigo, cuenta.cuenta)) {
        G_Conexion.cerrar();
        if (a_.esperar)
            a_.esperar(500);
        return false;
    }
    // An account has one session at a time (just checked): documents registered as open under this user
    // are what a program that was killed or lost its connection left behind.
    trap([&] { G_Conexion.ejecuta("DELETE FROM PRO_DOCUMENTOS_ABIERTOS WHERE USUARIO = ?", {cuenta.codigo}); });
    Comprueba_Mensajes_Detener(G_Conexion);
    if (!Comprobar_Version(base, a_.ejecutarPaquete)) {
        MsgBox(QStringLiteral("La versión del programa (") + QString::fromLatin1(velmo::kVersion) +
                   QStringLiteral(") no es la adecuada para esta base de datos."),
               Boton::Aceptar, Icono::Critico);
        Fin_Programa();
        return false;
    }
    Lee_Parametros_Aplicacion();

    Recordset rs = Consulta_Controlada(
        " SELECT B.DESCRIPCION as DESCRIPCION, B.NIVEL, A.NOMBRE as NOMBRE,  A.APELLIDO1, A.APELLIDO2, "
        "A.INICIALES, A.ID, A.PERFIL  from usu_usuarios a , usu_perfiles b where a.codigo = ? and " +
            Formatea_Fecha_SQL(QDate::currentDate(), 3) + " between fecha_inicio and fecha_fin  AND B.ID = A.PERFIL ",
        {cuenta.codigo});
    if (!rs.estaAbierto() || rs.Eof()) {
        MsgBox(QStringLiteral("El usuario no existe en base de datos o su perfil es erroneo"), Boton::Aceptar,
               Icono::Critico);
        return false;
    }
    G_Usuario.CODIGO = cuenta.codigo;
    G_Usuario.Password = cuenta.password;
    G_Usuario.Password_Anterior = cuenta.tecleada;
    G_Usuario.Codigo_Real = cuenta.cuenta;
    G_Usuario.ID = valorO(rs, "ID", "SIN ID");
    G_Usuario.Perfil = valorO(rs, "PERFIL", "-1");
    G_Usuario.Descripcion_Perfil = valorO(rs, "DESCRIPCION", "Perfil sin descripcion");
    G_Usuario.NIVEL = rs.Fields("NIVEL").isValid() ? rs.Fields("NIVEL").toInt() : 0;
    G_Usuario.Nombre = valorO(rs, "NOMBRE", "Sin Nombre");
    G_Usuario.Apellido_1 = valorO(rs, "APELLIDO1", "Sin Apellido 1");
    G_Usuario.Apellido_2 = valorO(rs, "APELLIDO2", "Sin Apellido 2");
    G_Usuario.Iniciales = valorO(rs, "INICIALES", "Sin iniciales");
    rs.Close();

    Recordset otros = Consulta_Controlada("Select count(*) AS N from usu_usuarios where codigo <> 'Admin'");
    if (otros.estaAbierto() && otros.Fields("N").toLongLong() == 0) {
        if (a_.configuracionInicial)
            a_.configuracionInicial();
        return false;
    }
    Recordset perfil = Consulta_Controlada("select perfil from usu_usuarios where codigo = ?", {cuenta.codigo});
    const int numeroPerfil = perfil.estaAbierto() && !perfil.Eof() ? perfil.Fields("perfil").toInt() : 0;
    return pendientes(numeroPerfil);
}

bool Login::pendientes(int perfil)
{
    Recordset n = Consulta_Controlada("Select count(*) AS N from app_actualiza_menus");
    if (!n.estaAbierto() || n.Fields("N").toLongLong() <= 0)
        return true;
    Recordset g = Consulta_Controlada("Select max(obligatorio) AS G from app_actualiza_menus");
    const QVariant grado = g.estaAbierto() ? g.Fields("G") : QVariant();
    if (!grado.isValid())
        return false;
    const auto menu = [this] {
        if (a_.mostrarMenu)
            a_.mostrarMenu();
    };
    const auto lanzar = [this] {
        if (a_.lanzarActualizaciones)
            a_.lanzarActualizaciones();
    };
    switch (grado.toInt()) {
        case 0:
            if (perfil == 1) {
                const Boton b = MsgBox(QStringLiteral("Tiene actualizaciones que realizar, ¿Desea hacerlas ahora?"),
                                       Boton::Si | Boton::No);
                menu();
                if (b == Boton::Si)
                    lanzar();
            } else if (a_.avisoMenu) {
                a_.avisoMenu(QStringLiteral("Tiene actualizaciones de aplicacion pendientes de realizar."));
            }
            return true;
        case 1:
            if (perfil == 1) {
                const Boton b =
                    MsgBox(QStringLiteral("Tiene actualizaciones IMPORTANTES para la aplicacion, es MUY "
                                          "recomendable que las lanze lo antes posible, ¿Desea hacerlas ahora?"),
                           Boton::Si | Boton::No);
                menu();
                if (b == Boton::Si)
                    lanzar();
            } else {
                MsgBox(QStringLiteral(
                    "Tiene actualizaciones IMPORTANTES para la aplicación. Hable con su administrador de "
                    "Velmo"));
                menu();
            }
            return true;
        case 2:
            if (perfil == 1) {
                const Boton b = MsgBox(QStringLiteral("Tiene actualizaciones CRITICAS que realizar si no las hace no "
                                                      "arrancara la aplicacion, ¿Desea hacerlas ahora?"),
                                       Boton::Si | Boton::No);
                if (b != Boton::Si) {
                    Fin_Programa();
                    return false;
                }
                lanzar();
            } else {
                MsgBox(
                    QStringLiteral("Tiene actualizaciones CRITICAS que realizar, hasta que no se instalen no puede ") +
                    "\r" + QStringLiteral(" arrancar la aplicación. Hable con su administrador de Velmo"));
                Fin_Programa();
            }
            return false;
        default:
            return false;
    }
}

}  // namespace login

bool Comprueba_Conexion_Usuario([[maybe_unused]] const QString& codigo, const QString& cuenta)
{
    Proceso p("Comprueba_Conexion_Usuario");
    const long long propia = G_Conexion.idSesion();
    for (;;) {
        long error = 0;
        Recordset rs = Dame_RADO_CONEX(G_Conexion, "SHOW PROCESSLIST", error);
        if (!rs.estaAbierto())
            return true;
        bool reiniciar = false;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QVariant usuario = rs.Fields("User");
            if (!usuario.isValid())
                continue;
            if (rs.Fields("Id").toLongLong() == propia ||
                rs.Fields("Info").toString().trimmed().toUpper() == "SHOW PROCESSLIST")
                continue;
            // A session already ended (killed, or closing after its quit) stays listed until the server
            // has cleaned it up; it is no other session to offer for ending.
            const QString orden = rs.Fields("Command").toString();
            if (orden.compare(QLatin1String("Killed"), Qt::CaseInsensitive) == 0 ||
                orden.compare(QLatin1String("Quit"), Qt::CaseInsensitive) == 0)
                continue;
            // Only sessions of this very account: another user's session is never offered for ending,
            // even to an account that can see the whole process list.
            if (usuario.toString() != cuenta)
                continue;
            QString texto = QStringLiteral(
                "Este usuario ya se encuentra conectado a la base de datos.\r\n\r\n"
                "No se permite establecer dos conexiones con el mismo usuario.\r\n\r\n"
                "Conexión actual: \r\n\r\n");
            if (rs.Fields("Host").isValid())
                texto += QStringLiteral("Máquina:") + rs.Fields("Host").toString() + "\r\n\r\n";
            texto += QStringLiteral("¿Desea entrar cerrando la otra sesión?");
            const Boton b = MsgBox(texto, Boton::Si | Boton::No, Icono::Critico, TITULO_VELMO, Boton::No);
            if (b != Boton::Si)
                return false;
            // A session that ended between the list and the KILL is no error: the check starts again
            // with a fresh list, as it does after any failure of the list or the KILL.
            try {
                G_Conexion.ejecuta("KILL " + QString::number(rs.Fields("Id").toLongLong()));
            } catch (const ErrorEjecucion&) {
                G_Conexion.limpiarErrores();
            }
            reiniciar = true;
            break;
        }
        if (!reiniciar)
            return true;
    }
}

void Lee_Parametros_Aplicacion()
{
    Proceso p("Lee_Parametros_Aplicacion");
    G_Tipo_Base_Datos.clear();
    G_Version_BD.clear();
    G_Modo_Funcionamiento = QStringLiteral("VELMO");
    Recordset rs = Consulta_Controlada("Select * from VELMO_PARAMETROS ");
    for (; rs.estaAbierto() && !rs.Eof(); rs.MoveNext()) {
        const QVariant prop = rs.Fields("PROPIEDAD");
        const QVariant valor = rs.Fields("VALOR");
        if (!prop.isValid() || !valor.isValid())
            continue;
        const QString clave = prop.toString().trimmed().toUpper();
        if (clave == "TIPO_BASE_DE_DATOS")
            G_Tipo_Base_Datos = valor.toString();
        else if (clave == "VERSION_BD")
            G_Version_BD = valor.toString();
        else if (clave == "MODO_FUNCIONAMIENTO" && (valor.toString() == "VELMO" || valor.toString() == "MODO_TALVIR"))
            G_Modo_Funcionamiento = valor.toString();
    }
}

void Limpia_Variable_G_Usuario()
{
    G_Usuario.CODIGO.clear();
    G_Usuario.Password.clear();
    G_Usuario.Password_Anterior.clear();
    G_Usuario.Nombre.clear();
    G_Usuario.Perfil.clear();
    G_Usuario.Base_Datos_Origen.clear();
    G_Usuario.NIVEL = 0;
}
