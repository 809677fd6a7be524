#include "startup/alta_bbdd.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/cuentas_bd.h"
#include "core/direccion_servidor.h"
#include "core/errores.h"
#include "core/errores_usuario.h"
#include "core/esquema.h"
#include "core/mensajes.h"
#include "core/secretos.h"
#include "core/utilidades.h"
#include "startup/ajustes_ini.h"

namespace alta_bbdd {

namespace {
const QString kFinAltaBbdd = QStringLiteral("\r\n");
const QString kCuentaAdmin = QStringLiteral("Admin");

bool existeBase(Conexion& c, const QString& base)
{
    const Recordset r =
        c.consulta(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"), {base});
    return r.valor(0, 0).toInt() > 0;
}

// The shipped administrator gets the new database. An 'Admin' account the server already has (another
// VELMO database on the same server) keeps the databases it serves and, while it serves one, its password.
void cuentaAdmin(Conexion& c, const QString& base, bool nueva)
{
    if (nueva)
        cuentas_bd::crear(c, kCuentaAdmin, secretos::passwordAdminInicial(), base, true);
    else
        cuentas_bd::adoptar(c, base, secretos::passwordAdminInicial());
}

// Takes back what the set-up built on the server. Account statements and DDL commit at once, so this
// is done by hand; a failure here leaves the rest to the administrator, whom the message already tells.
void deshacer(Conexion& c, const QString& base, bool adminNueva)
{
    try {
        // The account first: the routine that drops it goes with the database.
        if (adminNueva)
            cuentas_bd::borrar(c, kCuentaAdmin);
    } catch (const ErrorEjecucion&) {
        c.limpiarErrores();
    }
    try {
        esquema::Borra_Base_Datos(c, base);
    } catch (const ErrorEjecucion&) {
        c.limpiarErrores();
    }
}
}  // namespace

bool minusculasCorrectas(Conexion& c)
{
    const Recordset r = c.consulta(QStringLiteral("SELECT @@lower_case_table_names"));
    return r.RecordCount() > 0 && r.valor(0, 0).toInt() == 1;
}

QString textoSinMinusculas()
{
    return QStringLiteral("El servidor de base de datos no está configurado con lower_case_table_names=1.") +
           kFinAltaBbdd + kFinAltaBbdd +
           QStringLiteral("VELMO no puede trabajar con este servidor. Consulte con su administrador.");
}

QString probarServidor(const QString& servidor, const QString& baseDatos)
{
    // The check knocks with the retired administrator's account, which the installation's own
    // administrator locked (or took out of the database): a server that refuses that account by name has
    // answered, and that is what the check asks. Only an unreachable server, or one that is not set up
    // for VELMO, fails it.
    try {
        Conexion c;
        c.abrir(Parametros_Conexion(servidor.trimmed(), {}, kCuentaAdmin, secretos::passwordAdminRetirado(),
                                    baseDatos.trimmed()));
        return minusculasCorrectas(c) ? QString() : textoSinMinusculas();
    } catch (const ErrorEjecucion& e) {
        if (errores_usuario::cuentaRechazada(e.error()))
            return {};
        return e.error().descripcion;
    }
}

EstadoLocal probarLocal(const QString& servidor, const QString& usuario, const QString& password,
                        const QString& baseDatos)
{
    EstadoLocal e;
    Conexion c = ajustes_ini::conectar(servidor, {}, usuario, password, e.motivo);
    if (e.motivo.isEmpty()) {
        try {
            e.existe = existeBase(c, baseDatos);
        } catch (const ErrorEjecucion& err) {
            e.motivo = err.error().descripcion;
        }
    }
    return e;
}

Resultado grabar(const QString& rutaIni, const Alta& alta, const std::function<void(int, int)>& progreso)
{
    Resultado r;
    const QString servidor = alta.servidor.trimmed();
    const QString local = alta.local.trimmed();
    if (servidor.isEmpty() || local.isEmpty()) {
        r.rechazo = QStringLiteral("Debe indicar el nombre del servidor y del localhost (equipo cliente)") + u'\r' +
                    QStringLiteral(" oblogatoriamente, los dos pueden referenciarse al mismo equipo.");
        return r;
    }
    for (const QString& direccion : {servidor, local}) {
        r.rechazo = direccion_servidor::problema(direccion);
        if (!r.rechazo.isEmpty())
            return r;
    }
    try {
        ajustes_ini::comprobarEscribible(rutaIni);
        r.baseDatos =
            Lee_INI(SECCION_BASE_DATOS, QStringLiteral("NOMBRE_BD_LOCAL"), QStringLiteral("VELMO_EXT"), rutaIni, false)
                .trimmed();
    } catch (const ErrorEjecucion& e) {
        r.rechazo = e.error().descripcion;
        return r;
    }
    if (!esquema::nombreValido(r.baseDatos)) {
        r.rechazo =
            QStringLiteral("El nombre de la base de datos local (NOMBRE_BD_LOCAL) no es válido: ") + r.baseDatos;
        return r;
    }

    QString motivo;
    Conexion c = ajustes_ini::conectar(local, {}, alta.usuarioAdmin, alta.passwordAdmin, motivo);
    if (!motivo.isEmpty()) {
        r.rechazo = (motivo == textoSinMinusculas())
                        ? motivo
                        : QStringLiteral("No se encuentra el servidor de BBDD local en el equipo indicado") +
                              kFinAltaBbdd + kFinAltaBbdd + motivo;
        return r;
    }
    bool adminNueva = false;
    try {
        // Checked first: a conversion that stopped half-way leaves the database without its register of
        // parameters, which is no reason to drop what it holds.
        if (existeBase(c, r.baseDatos) && esquema::pendienteDeConversion(c, r.baseDatos)) {
            const QString texto = esquema::textoPendienteDeConversion(r.baseDatos);
            if (MsgBox(texto + kFinAltaBbdd + kFinAltaBbdd +
                           QStringLiteral("¿Desea convertirla ahora? Nadie debe estar usándola mientras tanto."),
                       Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si) {
                r.rechazo = texto;
                return r;
            }
            try {
                esquema::Convierte_Base_Datos(c, r.baseDatos, esquema::carpeta(), progreso);
            } catch (const ErrorEjecucion& e) {
                r.rechazo = QStringLiteral("No se ha podido convertir la base de datos ") + r.baseDatos +
                            QStringLiteral(": ") + e.error().descripcion + kFinAltaBbdd + kFinAltaBbdd +
                            QStringLiteral(
                                "Sus datos siguen en el servidor: la conversión sigue donde se quedó la "
                                "próxima vez que se graba esta configuración.");
                return r;
            }
            r.baseConvertida = true;
        }
        // A database whose building stopped half-way is not an installation: it is built again only
        // when the user says so, since that drops whatever it holds.
        if (existeBase(c, r.baseDatos) && !esquema::instalacionCompleta(c, r.baseDatos)) {
            // Rows someone wrote (the mark lost, never the building cut short) are never dropped here.
            const QStringList propias = esquema::tablasConFilasPropias(c, r.baseDatos);
            if (!propias.isEmpty()) {
                r.rechazo = esquema::textoFilasPropias(r.baseDatos, propias);
                return r;
            }
            const QString texto = esquema::textoInstalacionIncompleta(r.baseDatos);
            if (MsgBox(texto + kFinAltaBbdd + kFinAltaBbdd +
                           QStringLiteral("¿Desea borrarla y construirla de nuevo ahora?"),
                       Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si) {
                r.rechazo = texto;
                return r;
            }
            esquema::Borra_Base_Datos(c, r.baseDatos);
        }
        // A complete database whose installation account, roles or views this server lacks (a copy restored
        // on another server, the account renamed or changed) gets them made again, every row kept; so do
        // the users' accounts it lists and the server lacks, with a password nobody knows.
        if (esquema::instalacionCompleta(c, r.baseDatos)) {
            try {
                if (!esquema::instalacionSana(c, r.baseDatos)) {
                    esquema::Rehace_Instalacion(c, r.baseDatos);
                    r.baseReparada = true;
                }
                r.cuentasRehechas = esquema::Rehace_Cuentas(c, r.baseDatos);
            } catch (const ErrorEjecucion& e) {
                r.rechazo = QStringLiteral(
                                "No se han podido hacer de nuevo la cuenta de instalación, los roles, las "
                                "vistas o las cuentas de usuario de la base de datos ") +
                            r.baseDatos + QStringLiteral(": ") + e.error().descripcion + kFinAltaBbdd + kFinAltaBbdd +
                            QStringLiteral("No se ha borrado nada. Corrija lo que dice el servidor y grabe de nuevo.");
                return r;
            }
        }
        if (!existeBase(c, r.baseDatos)) {
            adminNueva = !cuentas_bd::existe(c, kCuentaAdmin);
            esquema::Crea_Base_Datos(c, r.baseDatos, esquema::carpeta(), progreso);
            r.baseCreada = true;
            cuentaAdmin(c, r.baseDatos, adminNueva);
        }
    } catch (const std::exception& e) {
        const ErrorEjecucion* ee = dynamic_cast<const ErrorEjecucion*>(&e);
        if (r.baseCreada)
            deshacer(c, r.baseDatos, adminNueva);
        r.baseCreada = false;
        r.rechazo = QStringLiteral("No se ha podido crear la base de datos ") + r.baseDatos +
                    QStringLiteral(" en el equipo indicado:") + kFinAltaBbdd + kFinAltaBbdd +
                    (ee ? ee->error().descripcion : QString::fromUtf8(e.what()));
        return r;
    }

    const struct {
        const char* clave;
        QString valor;
    } claves[] = {{"DIRECCION_LOCAL", local},
                  {"IP_LOCAL", QStringLiteral("0.0.0.0")},
                  {"DIRECCION_SERVIDOR", servidor},
                  {"IP_SERVIDOR", QStringLiteral("0.0.0.0")}};
    QList<ajustes_ini::Entrada> entradas;
    try {
        for (const auto& k : claves) {
            const QString actual = Lee_INI(SECCION_BASE_DATOS, k.clave, QString(), rutaIni, false).trimmed();
            if (actual.isEmpty())
                entradas.push_back({SECCION_BASE_DATOS, k.clave, k.valor});
            else if (actual != k.valor)
                r.conservadas << QString::fromLatin1(k.clave) + QStringLiteral(" = ") + actual;
        }
        ajustes_ini::escribirClaves(rutaIni, entradas);
    } catch (const ErrorEjecucion& e) {
        if (r.baseCreada)
            deshacer(c, r.baseDatos, adminNueva);
        r.baseCreada = false;
        r.rechazo = e.error().descripcion;
        r.conservadas.clear();
    }
    return r;
}

}  // namespace alta_bbdd
