#include "sync/copia_proyecto.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/servidor.h"
#include "core/sesion.h"
#include "sync/conexiones_sinc.h"
#include "sync/confirmacion.h"
#include "sync/copia_filas.h"
#include "sync/elementos.h"
#include "sync/propiedad.h"
#include "sync/rol_bd.h"
#include "sync/traspasos.h"
#include "sync/usuarios_sinc.h"

#include <QHash>
#include <QSet>
#include <limits>

namespace sinc {
namespace {

const QString kCrlf = QStringLiteral("\r\n");
const QString kMenuProyecto = QStringLiteral("usu_usuario_menu_proyecto");

// What a table holds, in the words of the progress label.
QString nombreParaUsuario(const QString& tabla)
{
    static const QHash<QString, QString> nombres{
        {QStringLiteral("usu_auditores"), QStringLiteral("auditores")},
        {QStringLiteral("usu_auditores_comunicaciones"), QStringLiteral("comunicaciones de los auditores")},
        {QStringLiteral("usu_auditores_direcciones"), QStringLiteral("direcciones de los auditores")},
        {QStringLiteral("usu_auditores_logotipos"), QStringLiteral("logotipos de los auditores")},
        {QStringLiteral("usu_auditores_oficinas"), QStringLiteral("oficinas de los auditores")},
        {QStringLiteral("usu_categorias"), QStringLiteral("categorías")},
        {QStringLiteral("usu_centros"), QStringLiteral("centros")},
        {QStringLiteral("usu_clientes"), QStringLiteral("clientes")},
        {QStringLiteral("usu_clientes_contactos"), QStringLiteral("contactos de los clientes")},
        {QStringLiteral("usu_clientes_direcciones"), QStringLiteral("direcciones de los clientes")},
        {QStringLiteral("usu_clientes_tipos"), QStringLiteral("tipos de cliente")},
        {QStringLiteral("usu_departamentos"), QStringLiteral("departamentos")},
        {QStringLiteral("usu_documentos"), QStringLiteral("documentos")},
        {QStringLiteral("usu_documentos_carpetas"), QStringLiteral("carpetas de documentos")},
        {QStringLiteral("usu_documentos_sistemas"), QStringLiteral("documentos de los sistemas")},
        {QStringLiteral("usu_ficheros"), QStringLiteral("ficheros")},
        {QStringLiteral("usu_filtros_guardados"), QStringLiteral("filtros guardados")},
        {QStringLiteral("usu_impresion_configuracion"), QStringLiteral("configuración de impresión")},
        {QStringLiteral("usu_informes"), QStringLiteral("informes")},
        {QStringLiteral("usu_informes_grupos"), QStringLiteral("grupos de informes")},
        {QStringLiteral("usu_perfiles"), QStringLiteral("perfiles")},
        {QStringLiteral("usu_perfiles_menus"), QStringLiteral("menús de los perfiles")},
        {QStringLiteral("usu_programas"), QStringLiteral("programas de trabajo")},
        {QStringLiteral("usu_programas_grupos"), QStringLiteral("grupos de programas de trabajo")},
        {QStringLiteral("usu_provincias"), QStringLiteral("provincias")},
        {QStringLiteral("usu_proyectos"), QStringLiteral("proyectos")},
        {QStringLiteral("usu_sistemas_referencias"), QStringLiteral("referencias de los sistemas")},
        {QStringLiteral("usu_tipos_trabajo"), QStringLiteral("tipos de trabajo")},
        {QStringLiteral("usu_usuarios_coste"), QStringLiteral("coste de los usuarios")},
        {QStringLiteral("usu_usuarios_menus"), QStringLiteral("menús de los usuarios")},
        {QStringLiteral("usu_usuarios_parametros"), QStringLiteral("parámetros de los usuarios")},
        {QStringLiteral("usu_vinculos_contractuales"), QStringLiteral("vínculos contractuales")},
        {QStringLiteral("usu_usuario_menu_proyecto"), QStringLiteral("menús de los usuarios en los proyectos")},
        {QStringLiteral("usu_proyectos_horas_usuarios"), QStringLiteral("horas de los usuarios en los proyectos")},
        {QStringLiteral("usu_modelos_importacion_cab"), QStringLiteral("modelos de importación")},
        {QStringLiteral("usu_modelos_importacion_det"), QStringLiteral("detalle de los modelos de importación")},
        {QStringLiteral("usu_documentos_vinculados_cab"), QStringLiteral("documentos vinculados")},
        {QStringLiteral("usu_documentos_vinculados_det"), QStringLiteral("detalle de los documentos vinculados")},
        {QStringLiteral("pro_con_balances_cab"), QStringLiteral("balances")},
        {QStringLiteral("pro_con_balances_comentarios"), QStringLiteral("comentarios de los balances")},
        {QStringLiteral("pro_con_balances_det"), QStringLiteral("detalle de los balances")},
        {QStringLiteral("pro_con_balances_y_sumarias_parametros"), QStringLiteral("parámetros de balances y sumarias")},
        {QStringLiteral("pro_con_cuentas_contables"), QStringLiteral("cuentas contables")},
        {QStringLiteral("pro_con_datos_asientos"), QStringLiteral("asientos contables")},
        {QStringLiteral("pro_con_datos_asientos_especiales"), QStringLiteral("asientos especiales")},
        {QStringLiteral("pro_con_datos_cuentas"), QStringLiteral("saldos de las cuentas")},
        {QStringLiteral("pro_con_planes_contables"), QStringLiteral("planes contables")},
        {QStringLiteral("pro_con_sumaria_cab"), QStringLiteral("sumarias")},
        {QStringLiteral("pro_con_sumaria_det"), QStringLiteral("detalle de las sumarias")},
        {QStringLiteral("pro_con_sumaria_grupos"), QStringLiteral("grupos de las sumarias")},
        {QStringLiteral("pro_con_sumaria_ii_cab"), QStringLiteral("sumarias II")},
        {QStringLiteral("pro_con_sumaria_ii_det"), QStringLiteral("detalle de las sumarias II")},
        {QStringLiteral("pro_con_sumarias_comentarios"), QStringLiteral("comentarios de las sumarias")},
        {QStringLiteral("pro_controles"), QStringLiteral("controles")},
        {QStringLiteral("pro_datos_asientos_importados"), QStringLiteral("asientos importados")},
        {QStringLiteral("pro_datos_cuentas_importadas"), QStringLiteral("cuentas importadas")},
        {QStringLiteral("pro_datos_documentos_dinamicos"), QStringLiteral("datos de los documentos dinámicos")},
        {QStringLiteral("pro_documentos_abiertos"), QStringLiteral("documentos abiertos")},
        {QStringLiteral("pro_documentos_carpetas"), QStringLiteral("carpetas de documentos del proyecto")},
        {QStringLiteral("pro_documentos_ficheros"), QStringLiteral("papeles de trabajo")},
        {QStringLiteral("pro_enlaces_documentos"), QStringLiteral("enlaces entre documentos")},
        {QStringLiteral("pro_ficheros"), QStringLiteral("ficheros del proyecto")},
        {QStringLiteral("pro_import_export"), QStringLiteral("importaciones y exportaciones")},
        {QStringLiteral("pro_programas_sel"), QStringLiteral("programas de trabajo del proyecto")},
        {QStringLiteral("pro_referencias"), QStringLiteral("referencias")},
        {QStringLiteral("pro_riesgos"), QStringLiteral("riesgos")},
        {QStringLiteral("pro_riesgos_controles"), QStringLiteral("controles de los riesgos")},
        {QStringLiteral("pro_sincronizacion"), QStringLiteral("estado de la sincronización")},
        {QStringLiteral("pro_tareas"), QStringLiteral("tareas")},
    };
    return nombres.value(tabla, tabla.mid(4).replace(QLatin1Char('_'), QLatin1Char(' ')));
}

QString marcas(qsizetype n)
{
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

// The column that names the project in a master table kept per project ("id" for the project list);
// empty for the other tables.
QString columnaProyecto(const QString& tabla)
{
    const QString t = tabla.toLower();
    if (t == QLatin1String("usu_proyectos"))
        return QStringLiteral("id");
    if (t == kMenuProyecto || t == QLatin1String("usu_proyectos_horas_usuarios"))
        return QStringLiteral("id_proyecto");
    return {};
}

// "columna IN (?, ?...)" over `ids`, or a condition no row meets when there is none.
QString dentroDe(const QString& columna, qsizetype ids)
{
    return ids == 0 ? QStringLiteral("1 = 0") : columna + QStringLiteral(" IN (") + marcas(ids) + QLatin1Char(')');
}

// The rows of `tabla` the copy takes: the text after WHERE and its values; nullopt when none of the table
// may go to this machine at all.
struct Seleccion {
    QString condicion;
    QVector<QVariant> valores;
};
std::optional<Seleccion> seleccionCopia(const Contexto& ctx, const QString& tabla, bool soloProyecto,
                                        const Alcance& alcance)
{
    Seleccion s;
    if (soloProyecto) {
        s.condicion = QStringLiteral("id_proyecto = ?");
        s.valores = {ctx.proyecto};
    }
    if (alcance.todo)
        return s;
    if (tabla.toLower() == QLatin1String("usu_usuarios_coste"))
        return std::nullopt;
    const QString columna = columnaProyecto(tabla);
    if (columna.isEmpty())
        return s;
    const QString dentro = dentroDe(columna, alcance.proyectos.size());
    s.condicion = s.condicion.isEmpty() ? dentro : s.condicion + QStringLiteral(" AND ") + dentro;
    s.valores += alcance.proyectos;
    return s;
}

// The projects whose rows a copy sends: those the scope lists, or every project of the origin.
QVector<QVariant> proyectosEnviados(Conexion& origen, const Alcance& alcance)
{
    if (!alcance.todo)
        return alcance.proyectos;
    QVector<QVariant> v;
    const Recordset r = origen.consulta(QStringLiteral("SELECT ID FROM USU_PROYECTOS ORDER BY ID"));
    for (long i = 0; i < r.RecordCount(); ++i)
        v << r.valor(i, 0);
    return v;
}

// A refusal of the destination's server for the session's rights (a command denied, a trigger's refusal).
bool faltaDerecho(const ErrorEjecucion& e)
{
    const long n = e.error().nativo();
    return n == 1142 || n == 1143 || n == 1044 || n == 1227 || n == 1644;
}

// For a session that may not replace the project list and the project's menu rights at the destination:
// adds the origin's rows of the selection that the destination lacks (the project rows by their ID, the
// menu rights of the session's own user by user and menu), changing none it has.
void agregaFaltantes(const Contexto& ctx, const QString& tabla, const Seleccion& sel)
{
    const QStringList columnas = columnasComunes(ctx, tabla);
    const bool menu = tabla.toLower() == kMenuProyecto;
    QString condicion = sel.condicion.isEmpty() ? QStringLiteral("1 = 1") : sel.condicion;
    QVector<QVariant> valores = sel.valores;
    if (menu) {
        condicion += QStringLiteral(" AND ID_USUARIO IN (SELECT ID FROM USU_USUARIOS WHERE UPPER(TRIM(CODIGO)) = "
                                    "UPPER(TRIM(?)))");
        valores << ctx.usuario;
    }
    const QString clave = menu ? QStringLiteral("CONCAT(ID_USUARIO, '|', ID_PROYECTO, '|', ID_MENU)")
                               : QStringLiteral("CONCAT(ID)");
    const Recordset o = ctx.origen->consulta(QStringLiteral("SELECT %1, `%2` FROM %3 WHERE ")
                                                     .arg(clave, columnas.join(QStringLiteral("`, `")), tabla) +
                                                 condicion,
                                             valores);
    const Recordset d = ctx.destino->consulta(QStringLiteral("SELECT %1 FROM %2").arg(clave, tabla));
    QSet<QString> hay;
    for (long i = 0; i < d.RecordCount(); ++i)
        hay.insert(d.valor(i, 0).toString());
    const QString inserta = QStringLiteral("INSERT INTO %1 (`%2`) VALUES (%3)")
                                .arg(tabla, columnas.join(QStringLiteral("`, `")), marcas(columnas.size()));
    for (long i = 0; i < o.RecordCount(); ++i) {
        if (hay.contains(o.valor(i, 0).toString()))
            continue;
        QVector<QVariant> fila;
        for (int j = 1; j <= columnas.size(); ++j)
            fila << o.valor(i, j);
        try {
            ctx.destino->ejecuta(inserta, fila);
        } catch (const ErrorEjecucion& e) {
            // A menu right the user does not hold here at user level stays out, as the server says; a
            // project row refused here stops the copy (the project's rows could not be written after it).
            if (!menu || !faltaDerecho(e))
                throw;
        }
    }
}

// Rolls the copy back; a session that is gone has had its work undone by the server.
void deshaz(Conexion& c)
{
    if (!c.enTransaccion())
        return;
    try {
        c.RollbackTrans();
    } catch (const ErrorEjecucion&) {
        if (!c.perdida())
            throw;
    }
}

void avisa(const OpcionesCopia& o, int porcentaje, const QString& texto)
{
    if (o.progreso)
        o.progreso(porcentaje, texto);
}

}  // namespace

const QStringList& tablasMaestras()
{
    static const QStringList t{QStringLiteral("usu_auditores"),
                               QStringLiteral("usu_auditores_comunicaciones"),
                               QStringLiteral("usu_auditores_direcciones"),
                               QStringLiteral("usu_auditores_logotipos"),
                               QStringLiteral("usu_auditores_oficinas"),
                               QStringLiteral("usu_categorias"),
                               QStringLiteral("usu_centros"),
                               QStringLiteral("usu_clientes"),
                               QStringLiteral("usu_clientes_contactos"),
                               QStringLiteral("usu_clientes_direcciones"),
                               QStringLiteral("usu_clientes_tipos"),
                               QStringLiteral("usu_departamentos"),
                               QStringLiteral("usu_documentos"),
                               QStringLiteral("usu_documentos_carpetas"),
                               QStringLiteral("usu_documentos_sistemas"),
                               QStringLiteral("usu_ficheros"),
                               QStringLiteral("usu_filtros_guardados"),
                               QStringLiteral("usu_impresion_configuracion"),
                               QStringLiteral("usu_informes"),
                               QStringLiteral("usu_informes_grupos"),
                               QStringLiteral("usu_perfiles"),
                               QStringLiteral("usu_perfiles_menus"),
                               QStringLiteral("usu_programas"),
                               QStringLiteral("usu_programas_grupos"),
                               QStringLiteral("usu_provincias"),
                               QStringLiteral("usu_proyectos"),
                               QStringLiteral("usu_sistemas_referencias"),
                               QStringLiteral("usu_tipos_trabajo"),
                               QStringLiteral("usu_usuarios_coste"),
                               QStringLiteral("usu_usuarios_menus"),
                               QStringLiteral("usu_usuarios_parametros"),
                               QStringLiteral("usu_vinculos_contractuales"),
                               kMenuProyecto,
                               QStringLiteral("usu_proyectos_horas_usuarios"),
                               QStringLiteral("usu_modelos_importacion_cab"),
                               QStringLiteral("usu_modelos_importacion_det"),
                               QStringLiteral("usu_documentos_vinculados_cab"),
                               QStringLiteral("usu_documentos_vinculados_det")};
    return t;
}

const QStringList& tablasProyecto()
{
    static const QStringList t{QStringLiteral("pro_con_balances_cab"),
                               QStringLiteral("pro_con_balances_comentarios"),
                               QStringLiteral("pro_con_balances_det"),
                               QStringLiteral("pro_con_balances_y_sumarias_parametros"),
                               QStringLiteral("pro_con_cuentas_contables"),
                               QStringLiteral("pro_con_datos_asientos"),
                               QStringLiteral("pro_con_datos_asientos_especiales"),
                               QStringLiteral("pro_con_datos_cuentas"),
                               QStringLiteral("pro_con_planes_contables"),
                               QStringLiteral("pro_con_sumaria_cab"),
                               QStringLiteral("pro_con_sumaria_det"),
                               QStringLiteral("pro_con_sumaria_grupos"),
                               QStringLiteral("pro_con_sumaria_ii_cab"),
                               QStringLiteral("pro_con_sumaria_ii_det"),
                               QStringLiteral("pro_con_sumarias_comentarios"),
                               QStringLiteral("pro_controles"),
                               QStringLiteral("pro_datos_asientos_importados"),
                               QStringLiteral("pro_datos_cuentas_importadas"),
                               QStringLiteral("pro_datos_documentos_dinamicos"),
                               QStringLiteral("pro_documentos_abiertos"),
                               QStringLiteral("pro_documentos_carpetas"),
                               QStringLiteral("pro_documentos_ficheros"),
                               QStringLiteral("pro_enlaces_documentos"),
                               QStringLiteral("pro_ficheros"),
                               QStringLiteral("pro_import_export"),
                               QStringLiteral("pro_programas_sel"),
                               QStringLiteral("pro_referencias"),
                               QStringLiteral("pro_riesgos"),
                               QStringLiteral("pro_riesgos_controles"),
                               QStringLiteral("pro_sincronizacion"),
                               QStringLiteral("pro_tareas")};
    return t;
}

Alcance alcanceDe(Conexion& origen)
{
    // The server says which projects the session's own account may take (VELMO_SINC_ALCANCE).
    const Recordset r =
        origen.consulta(QStringLiteral("SELECT ID, ADMINISTRADOR, CUENTA_AJENA FROM VELMO_SINC_ALCANCE ORDER BY ID"));
    Alcance a;
    a.todo = !r.Eof() && r.valor(0, 1).toInt() != 0;
    a.cuentaAjena = !r.Eof() && r.valor(0, 2).toInt() != 0;
    if (a.todo)
        return a;
    for (long i = 0; i < r.RecordCount(); ++i)
        if (!r.valor(i, 0).isNull())
            a.proyectos << r.valor(i, 0).toInt();
    return a;
}

QString motivoCuentaAjena(Conexion& local, const QString& usuario)
{
    if (!alcanceDe(local).cuentaAjena)
        return {};
    return QStringLiteral(
               "No se puede sincronizar: la cuenta con la que el usuario %1 ha entrado en esta máquina no es de la "
               "base de datos de esta máquina. La hizo otra base de datos del mismo servidor de base de datos (por "
               "ejemplo, la que tenía esta máquina antes de crearla de nuevo), y aquí no tiene sus permisos. Nada se "
               "ha modificado.\r\n\r\nEl administrador de la firma debe lanzar en esta máquina la \"Sincronización "
               "inicial desde el servidor\", que da a cada usuario su cuenta de esta base de datos; si la cuenta de "
               "ese nombre sigue siendo de la otra base de datos, el administrador del servidor de base de datos de "
               "esta máquina ha de borrarla antes (la otra base de datos ya no se podrá usar con ella).")
        .arg(usuario);
}

QString motivoSinAdministrar(Conexion& local)
{
    if (alcanceDe(local).todo)
        return {};
    return QStringLiteral("No se ha realizado la sincronización inicial: su usuario no es administrador de la base de "
                          "datos de esta máquina, y la sincronización inicial sustituye en ella los usuarios, sus "
                          "permisos y los datos de todos los proyectos. Nada se ha modificado.") +
           kCrlf + kCrlf +
           QStringLiteral("La lanza el administrador de esta máquina (el usuario que se dio de alta en su primera "
                          "entrada), conectado al servidor central.");
}

long long Carga_Tabla_En_Destino(const Contexto& ctx, const QString& tabla, bool soloProyecto, const Alcance& alcance)
{
    const auto s = seleccionCopia(ctx, tabla, soloProyecto, alcance);
    return s ? copiaFilas(ctx, tabla, s->condicion, s->valores) : 0;
}

ResultadoCopia Crea_Proyecto_En_Destino(Contexto& ctx, const OpcionesCopia& o)
{
    const bool inicial = o.modo == ModoCopia::Inicial;
    if (inicial && o.servidorActivo != QLatin1String("SERVIDOR_CENTRAL") &&
        o.servidorActivo != QLatin1String("SERVIDOR_TEMPORAL")) {
        MsgBox(QStringLiteral("No se encuentra definido el servidor central.") + kCrlf + kCrlf +
                   QStringLiteral("Consulte con su administrador para que asigne correctamente el servidor central de "
                                  "su organización.(Opción definir modelo de base de datos)") +
                   kCrlf + kCrlf + QLatin1Char('\'') + o.servidorActivo + QLatin1Char('\''),
               Boton::Aceptar, Icono::Critico);
        return ResultadoCopia::Rechazada;
    }
    // One server at both ends would copy a database onto itself (or onto its neighbour's accounts): the
    // server instance is asked, not the text of an address.
    const Extremo origen = extremoDe(*ctx.origen);
    const Extremo destino = extremoDe(*ctx.destino);
    if (origen.maquina == destino.maquina) {
        MsgBox(QStringLiteral("No se permite la sincronización inicial cuando las dos máquinas son las mismas"),
               Boton::Aceptar, Icono::Critico);
        return ResultadoCopia::Rechazada;
    }
    // Nothing is written when the session cannot replace this machine's users and projects, or when the copy
    // of the users would leave this machine without its user's way in.
    if (inicial) {
        QString motivo = motivoSinAdministrar(*ctx.destino);
        if (motivo.isEmpty())
            motivo = motivoSinEntrada(ctx, alcanceDe(*ctx.origen).todo);
        if (!motivo.isEmpty()) {
            MsgBox(motivo, Boton::Aceptar, Icono::Critico);
            return ResultadoCopia::Rechazada;
        }
    }
    // The destination is this machine's own database.
    const QString texto = textoSincronizacion(
        origen, destino, true,
        o.conexionActual.toUpper() == QLatin1String("LOCAL") ? o.textoProyecto : QString());
    if (MsgBox(texto, Boton::Si | Boton::No, Icono::Pregunta, TITULO_VELMO, Boton::No) != Boton::Si)
        return ResultadoCopia::Rechazada;

    const Alcance alcance = alcanceDe(*ctx.origen);
    const QVector<QVariant> enviados = proyectosEnviados(*ctx.origen, alcance);
    // What this machine's server lets the session write: everything (an administrator here), or the tables
    // of the user role, the missing project rows and the user's own menu rights on them.
    const bool limitado = !alcanceDe(*ctx.destino).todo;
    const int total =
        static_cast<int>((o.sinMaestras ? 0 : tablasMaestras().size()) + (inicial ? tablasProyecto().size() : 0));
    int hechas = 0;
    const auto siguiente = [&](const QString& etiqueta) {
        ++hechas;
        avisa(o, std::min(49, hechas * 50 / std::max(total, 1)), etiqueta);
    };
    avisa(o, 0, QString());
    ResultadoCopia resultado = ResultadoCopia::Hecha;
    ctx.destino->BeginTrans();
    try {
        if (!o.sinMaestras) {
            for (const QString& tabla : tablasMaestras()) {
                siguiente(QStringLiteral("Sincronizando: ") + nombreParaUsuario(tabla));
                const bool soloProyecto = !inicial && tabla == kMenuProyecto;
                if (!seleccionCopia(ctx, tabla, soloProyecto, alcance))
                    continue;  // nothing of it may reach this machine: its rows here stay as they are
                const auto falloCopia = [&](const ErrorEjecucion& e) {
                    MsgBox(
                        QStringLiteral("Error sincronizando tabla: ") + tabla + kCrlf + kCrlf + enEspanol(e.error()).descripcion,
                        Boton::Aceptar, Icono::Critico);
                    resultado = ResultadoCopia::Fallida;
                };
                try {
                    // A table whose layouts differ is refused before its rows are touched.
                    columnasComunes(ctx, tabla);
                } catch (const ErrorEjecucion& e) {
                    falloCopia(e);
                    break;
                }
                const QString columna = columnaProyecto(tabla);
                if (limitado && (tabla == kMenuProyecto || tabla == QLatin1String("usu_proyectos"))) {
                    try {
                        agregaFaltantes(ctx, tabla, *seleccionCopia(ctx, tabla, soloProyecto, alcance));
                    } catch (const ErrorEjecucion& e) {
                        falloCopia(e);
                        break;
                    }
                    continue;
                }
                // A session that may not write a table here (the security tables, for a user who is no
                // administrator of this database) leaves it as it is.
                if (limitado)
                    ctx.destino->ejecuta(QStringLiteral("SAVEPOINT VELMO_MAESTRA"));
                try {
                    if (soloProyecto)
                        ctx.destino->ejecuta(
                            QStringLiteral("DELETE FROM ") + tabla + QStringLiteral(" WHERE id_proyecto = ?"),
                            {ctx.proyecto});
                    else if (!inicial && !columna.isEmpty())
                        // Only the projects the origin sends are replaced: a project that exists only
                        // here keeps its row, its menu rights and its hours.
                        ctx.destino->ejecuta(QStringLiteral("DELETE FROM ") + tabla + QStringLiteral(" WHERE ") +
                                                 dentroDe(columna, enviados.size()),
                                             enviados);
                    else
                        ctx.destino->ejecuta(QStringLiteral("DELETE FROM ") + tabla);
                } catch (const ErrorEjecucion& e) {
                    if (limitado && faltaDerecho(e)) {
                        ctx.destino->ejecuta(QStringLiteral("ROLLBACK TO SAVEPOINT VELMO_MAESTRA"));
                        continue;
                    }
                    MsgBox(QStringLiteral("Error borrando tabla: ") + tabla + kCrlf + kCrlf + enEspanol(e.error()).descripcion);
                    resultado = ResultadoCopia::Fallida;
                    break;
                }
                try {
                    Carga_Tabla_En_Destino(ctx, tabla, soloProyecto, alcance);
                } catch (const ErrorEjecucion& e) {
                    if (limitado && faltaDerecho(e)) {
                        ctx.destino->ejecuta(QStringLiteral("ROLLBACK TO SAVEPOINT VELMO_MAESTRA"));
                        continue;
                    }
                    falloCopia(e);
                    break;
                }
            }
        }
        if (inicial && resultado == ResultadoCopia::Hecha) {
            // Emptied row by row inside the transaction, never by TRUNCATE (which would commit everything
            // before it and could not be undone).
            for (const QString& tabla : tablasProyecto()) {
                siguiente(QStringLiteral("Limpiando: ") + nombreParaUsuario(tabla));
                try {
                    ctx.destino->ejecuta(QStringLiteral("DELETE FROM ") + tabla);
                } catch (const ErrorEjecucion& e) {
                    MsgBox(QStringLiteral("Error borrando tabla: ") + tabla + kCrlf + kCrlf + enEspanol(e.error()).descripcion);
                    resultado = ResultadoCopia::Fallida;
                    break;
                }
            }
            avisa(o, std::min(49, hechas * 50 / std::max(total, 1)), QString());
            // What the central server fills is this machine's own database: a laptop's.
            if (resultado == ResultadoCopia::Hecha && !limitado)
                rolDeCopiaInicial(*ctx.destino);
        }
        if (resultado == ResultadoCopia::Hecha)
            ctx.destino->CommitTrans();
        else
            deshaz(*ctx.destino);
    } catch (...) {
        try {
            deshaz(*ctx.destino);
        } catch (const std::exception&) {
        }
        throw;
    }
    // Users wherever this session administers the destination (a laptop's own user does); their accounts
    // and hashes only between administrators of both databases: no other user's password reaches anyone
    // else's machine.
    if (resultado == ResultadoCopia::Hecha && !limitado) {
        try {
            const CuentasCopiadas cuentas = Copia_Usuarios(ctx, alcance.todo);
            // Each user is told apart when not every account could simply be made: made, adopted from the
            // database this machine had before, or left without one, with the reason and the step to take.
            if (!cuentas.sinCuenta.isEmpty() || !cuentas.adoptadas.isEmpty() || !cuentas.sinConvertir.isEmpty()) {
                const QString sangria = kCrlf + QStringLiteral("   ");
                QString texto;
                if (!cuentas.hechas.isEmpty())
                    texto += QStringLiteral("Usuarios con su cuenta de esta base de datos, con la password del "
                                            "servidor central:") +
                             sangria + cuentas.hechas.join(sangria) + kCrlf + kCrlf;
                if (!cuentas.adoptadas.isEmpty())
                    texto += QStringLiteral("Usuarios cuya cuenta hizo otra base de datos de este servidor que ya no "
                                            "existe (la que tenía esta máquina antes, por ejemplo); abre con la misma "
                                            "password que en el servidor central y ahora es de esta base de datos:") +
                             sangria + cuentas.adoptadas.join(sangria) + kCrlf + kCrlf;
                if (!cuentas.sinCuenta.isEmpty())
                    texto += QStringLiteral(
                                 "Estos usuarios no tienen cuenta para entrar en esta máquina: el servidor "
                                 "de base de datos de esta máquina ya tiene una cuenta de su nombre que es de "
                                 "otra base de datos, y la sincronización no la toma ni la cambia:") +
                             sangria + cuentas.sinCuenta.join(sangria) + kCrlf + kCrlf + pasoSinCuenta() + kCrlf +
                             kCrlf;
                if (!cuentas.sinConvertir.isEmpty())
                    texto += QStringLiteral(
                                 "Estos usuarios no tienen cuenta para entrar en esta máquina: su password "
                                 "del servidor central es de una versión anterior de VELMO, que no se "
                                 "copia:") +
                             sangria + cuentas.sinConvertir.join(sangria) + kCrlf + kCrlf + pasoSinConvertir();
                const bool faltan = !cuentas.sinCuenta.isEmpty() || !cuentas.sinConvertir.isEmpty();
                MsgBox(texto.trimmed(), Boton::Aceptar, faltan ? Icono::Exclamacion : Icono::Informacion);
            }
        } catch (const ErrorEjecucion& e) {
            MsgBox(QStringLiteral("Error copiando la tabla de usuarios al sincronizar") + kCrlf + kCrlf +
                       enEspanol(e.error()).descripcion,
                   Boton::Aceptar, Icono::Critico);
            // Neither the users nor their accounts changed: an initial synchronisation did not bring them.
            if (inicial)
                resultado = ResultadoCopia::Fallida;
        }
    }
    // The initial synchronisation is the whole job: its bar ends full, or empty when nothing was kept. A
    // project run goes on with its elements from the middle of the bar.
    if (inicial && resultado == ResultadoCopia::Hecha)
        avisa(o, 100, QStringLiteral("Sincronización inicial finalizada."));
    else if (inicial)
        avisa(o, 0, QString());
    return resultado;
}

QStringList trabajoLocal(Conexion& local, Conexion& servidor)
{
    QStringList lineas;
    const Recordset p = local.consulta(QStringLiteral("SELECT ID, CODIGO, DESCRIPCION FROM USU_PROYECTOS ORDER BY ID"));
    for (long i = 0; i < p.RecordCount(); ++i) {
        // Read as an export of this machine would: an element this machine records as master, or that no
        // database records at all, exists only here.
        const Contexto ctx{&local, &servidor, p.valor(i, 0).toInt(), false, QString()};
        Filas filas = Construye_Arbol(ctx, std::numeric_limits<int>::min());
        Carga_Estados(ctx, filas);
        // The plan is listed for every project; it is work only when the project has accounts here.
        const bool conCuentas =
            !local
                 .consulta(QStringLiteral("SELECT 1 FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = ? LIMIT 1"),
                           {ctx.proyecto})
                 .Eof();
        QString grupo;
        for (const FilaElemento& f : filas) {
            if (f.tipo != TipoFila::Elemento) {
                grupo = f.referencia.isEmpty() ? f.grupos : f.referencia;
                continue;
            }
            if (f.codigoElemento == QLatin1String("PLAN_CONTABLE") && !conCuentas)
                continue;
            if (f.estado == QLatin1String("M"))
                lineas << p.valor(i, 1).toString() + QStringLiteral(" ") + p.valor(i, 2).toString() +
                              QStringLiteral(": ") + grupo + QStringLiteral(" - ") + f.grupos;
        }
    }
    return lineas;
}

void registraCopiaProyecto(Procedimientos& p)
{
    p.copiaProyecto = [](Contexto& ctx, const Ejecucion& e) {
        OpcionesCopia o;
        o.sinMaestras = e.sinMaestras;
        o.textoProyecto = e.textoProyecto;
        o.servidorActivo = G_Servidor_Activo;
        o.conexionActual = G_Conexion_Actual;
        o.progreso = e.progreso;
        return Crea_Proyecto_En_Destino(ctx, o) == ResultadoCopia::Hecha;
    };
}

}  // namespace sinc
