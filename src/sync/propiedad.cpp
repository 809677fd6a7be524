#include "sync/propiedad.h"

#include "core/conexion.h"
#include "core/identificadores.h"
#include "core/mensajes.h"

#include <QDate>

namespace sinc {
namespace {

Conexion& lado(const Contexto& ctx, QChar l)
{
    return l == QLatin1Char('O') ? *ctx.origen : *ctx.destino;
}

// The state recorded on one connection, or nothing when the element has no row there.
std::optional<EstadoOrigen> leer(Conexion& c, int proyecto, const QString& condicion, const QVector<QVariant>& valores)
{
    QVector<QVariant> p{proyecto};
    p += valores;
    const Recordset r =
        c.consulta(QStringLiteral("SELECT ESTADO, PROPIETARIO, FECHA_EXPORT_IMPORT FROM PRO_SINCRONIZACION "
                                  "WHERE ID_PROYECTO = ? ") +
                       condicion,
                   p);
    if (r.Eof())
        return std::nullopt;
    EstadoOrigen e;
    const QVariant estado = r.Fields(0);
    e.estado = estado.isNull() ? QStringLiteral("M") : estado.toString();
    e.propietario = r.Fields(1).toString();
    const QVariant fecha = r.Fields(2);
    e.fecha = fecha.isNull() ? QString() : fecha.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return e;
}

const QString kPorNombre = QStringLiteral("AND GRUPO_ELEMENTO = ? AND COD_ELEMENTO = ? AND NOMBRE_ELEMENTO = ?");
const QString kPorReferencia = QStringLiteral("AND GRUPO_ELEMENTO = ? AND COD_ELEMENTO = ? AND REFERENCIA = ?");

bool esGrupoDeDocumentos(const QString& grupo)
{
    return grupo != QLatin1String("GRUPO_USUARIOS") && grupo != QLatin1String("GRUPO_CONTABLE") &&
           grupo != QLatin1String("GRUPO_TAREAS_PUNTOS");
}

}  // namespace

EstadoOrigen Es_Master(const Contexto& ctx, const QString& nombre, const QString& grupo, const QString& codigo)
{
    const QVector<QVariant> v{grupo, codigo, nombre};
    if (auto e = leer(*ctx.origen, ctx.proyecto, kPorNombre, v))
        return *e;
    const auto otro = leer(*ctx.destino, ctx.proyecto, kPorNombre, v);
    EstadoOrigen e;
    if (!ctx.importar)
        e.estado = otro ? QStringLiteral("C") : QStringLiteral("M");
    else  // the server with no row is master, unless this machine already holds the master
        e.estado = (otro && otro->estado == QLatin1String("M")) ? QStringLiteral("C") : QStringLiteral("M");
    return e;
}

EstadosElemento Dame_Estados_Elemento(const Contexto& ctx, const ClaveElemento& clave, bool porNombre)
{
    const QString condicion = porNombre ? kPorNombre : kPorReferencia;
    const QVector<QVariant> v{clave.grupo, clave.codigo, porNombre ? clave.nombre : clave.referencia};
    const auto enOrigen = leer(*ctx.origen, ctx.proyecto, condicion, v);
    const auto enDestino = leer(*ctx.destino, ctx.proyecto, condicion, v);
    const auto estadoDe = [](const std::optional<EstadoOrigen>& e) { return e ? e->estado : QString(); };
    EstadosElemento r;
    if (ctx.importar) {
        r.esta = enDestino ? estadoDe(enDestino) : QStringLiteral("C");
        r.otra =
            enOrigen ? estadoDe(enOrigen) : (r.esta == QLatin1String("M") ? QStringLiteral("C") : QStringLiteral("M"));
    } else {
        r.otra = enDestino ? estadoDe(enDestino) : QStringLiteral("C");
        r.esta =
            enOrigen ? estadoDe(enOrigen) : (r.otra == QLatin1String("M") ? QStringLiteral("C") : QStringLiteral("M"));
    }
    return r;
}

EstadosRegistrados estadosRegistrados(const Contexto& ctx, const ClaveElemento& clave, bool porNombre)
{
    const QString condicion = porNombre ? kPorNombre : kPorReferencia;
    const QVector<QVariant> v{clave.grupo, clave.codigo, porNombre ? clave.nombre : clave.referencia};
    const auto enOrigen = leer(*ctx.origen, ctx.proyecto, condicion, v);
    const auto enDestino = leer(*ctx.destino, ctx.proyecto, condicion, v);
    const auto& servidor = ctx.importar ? enOrigen : enDestino;
    const auto& local = ctx.importar ? enDestino : enOrigen;
    EstadosRegistrados e;
    if (servidor)
        e.servidor = servidor->estado;
    if (local)
        e.local = local->estado;
    return e;
}

bool comoCopia(const FilaElemento& fila)
{
    // The grid lets the master be asked only of a row whose origin holds the master.
    return fila.copia || fila.estado == QLatin1String("C");
}

DecisionPropiedad decidePropiedad(const Contexto& ctx, const FilaElemento& fila, const EstadosRegistrados& e,
                                  bool copiaSiOtraMaquina)
{
    const QString nombre = fila.referencia.isEmpty() || fila.referencia == fila.grupos
                               ? fila.grupos
                               : fila.grupos + QStringLiteral(" (") + fila.referencia + QLatin1Char(')');
    const QString m = QStringLiteral("M");
    if (ctx.importar) {
        if (e.local == m)
            return {Decision::Dejar, {}};  // this machine holds the master: the server's copy brings nothing
        if (!comoCopia(fila) && e.servidor == QLatin1String("C")) {
            if (!copiaSiOtraMaquina)
                return {Decision::Rechazar,
                        QStringLiteral("No se puede traer \"%1\" como master: el servidor solo tiene una copia y el "
                                       "master lo tiene otra máquina. Puede traerlo como copia.")
                            .arg(nombre)};
            return {Decision::Mover,
                    QStringLiteral("\"%1\" se ha traído como copia, no como master: el servidor solo tiene una copia "
                                   "y el master lo tiene otra máquina. Si esa máquina era esta misma antes de "
                                   "reinstalarla o de crear de nuevo su base de datos, un administrador puede devolver "
                                   "el master al servidor con \"Actualizar servidor a master\".")
                        .arg(nombre),
                    true};
        }
        return {Decision::Mover, {}, comoCopia(fila)};
    }
    // An element this machine never took from the server and the server has never recorded was made here.
    const bool masterAqui = e.local == m || (e.local.isEmpty() && e.servidor.isEmpty());
    if (!masterAqui)
        // The server holds the master when it records it so, or records nothing of it.
        return {Decision::Rechazar,
                QStringLiteral("No se puede exportar \"%1\": esta máquina no tiene su master (tiene una copia). Sus "
                               "cambios no llegarían al servidor; el master lo tiene %2.")
                    .arg(nombre, e.servidor == m || e.servidor.isEmpty() ? QStringLiteral("el servidor")
                                                                         : QStringLiteral("otra máquina"))};
    if (e.servidor == m)
        return {Decision::Rechazar,
                QStringLiteral("No se puede exportar \"%1\": el servidor también lo tiene como master.").arg(nombre)};
    return {Decision::Mover, {}, comoCopia(fila)};
}

void registraMovido(const Contexto& ctx, const DecisionPropiedad& d, const ClaveElemento& clave)
{
    if (!d.motivo.isEmpty())
        MsgBox(d.motivo, Boton::Aceptar, Icono::Informacion);
    if (d.copia) {
        Actualiza_Estado(ctx, 'D', QStringLiteral("C"), clave, 0);
        return;
    }
    Actualiza_Estado(ctx, 'O', QStringLiteral("C"), clave, 0);
    Actualiza_Estado(ctx, 'D', QStringLiteral("M"), clave, 0);
}

bool rechaza(const DecisionPropiedad& d)
{
    MsgBox(d.motivo, Boton::Aceptar, Icono::Exclamacion);
    return false;
}

void Actualiza_Estado(const Contexto& ctx, QChar l, const QString& estado, const ClaveElemento& clave, int carpeta,
                      bool protegeMaster, const QString& codigoFila)
{
    Conexion& c = lado(ctx, l);
    if (protegeMaster && (codigoFila == QLatin1String("BALANCES") || codigoFila == QLatin1String("SUMARIAS"))) {
        const auto actual = leer(c, ctx.proyecto, kPorNombre + QStringLiteral(" AND REFERENCIA = ?"),
                                 {clave.grupo, clave.codigo, clave.nombre, clave.referencia});
        if (actual && actual->estado == QLatin1String("M"))
            return;
    }
    // One statement on the row's key: an existing row keeps its owner, date and folder.
    c.ejecuta(
        QStringLiteral("INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, NOMBRE_ELEMENTO, "
                       "REFERENCIA, ESTADO, PROPIETARIO, FECHA_EXPORT_IMPORT, CARPETA) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, CURDATE(), ?) ON DUPLICATE KEY UPDATE ESTADO = VALUES(ESTADO)"),
        {ctx.proyecto, clave.grupo, clave.codigo, clave.nombre, clave.referencia, estado, ctx.usuario, carpeta});
    // A document prepared or reviewed keeps its sign-off state: only one not begun is marked as in progress.
    if (estado != QLatin1String("M") && esGrupoDeDocumentos(clave.grupo))
        c.ejecuta(QStringLiteral("UPDATE PRO_DOCUMENTOS_FICHEROS SET ESTADO = 1 WHERE ID_PROYECTO = ? "
                                 "AND CONCAT(CONCAT(REFERENCIA, '/'), BIS) = ? AND COALESCE(ESTADO, 0) = 0"),
                  {ctx.proyecto, clave.referencia});
}

int Dame_Max_Id_Sinc(const Contexto& ctx, QChar l, const QString& tabla)
{
    // The counters number PRO_FICHEROS within the project named and every other table as a whole.
    return identificadores::siguienteId(lado(ctx, l), tabla, QString::number(ctx.proyecto), true);
}

void Carga_Estados(const Contexto& ctx, Filas& filas)
{
    for (FilaElemento& f : filas) {
        f.propietario.clear();
        f.fecha.clear();
        if (f.tipo == TipoFila::Grupo) {
            f.estado.clear();  // a group has no owner; a run's interim state does not stay on it
            continue;
        }
        if (f.tipo == TipoFila::Usuarios) {
            f.estado = ctx.importar ? QStringLiteral("M") : QStringLiteral("C");
            if (!ctx.importar)
                f.propietario = QStringLiteral("CENTRAL");
            continue;
        }
        const bool porClave =
            f.grupoElemento == QLatin1String("GRUPO_RIESGOS") || f.grupoElemento == QLatin1String("GRUPO_CONTROLES");
        const EstadoOrigen e =
            Es_Master(ctx, porClave ? f.referenciaFichero : f.grupos, f.grupoElemento, f.codigoElemento);
        f.estado = e.estado == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("M");
        if (f.estado == QLatin1String("C")) {
            f.propietario = ctx.importar ? e.propietario : QStringLiteral("CENTRAL");
            f.fecha = ctx.importar ? e.fecha : QString();
        }
    }
}

}  // namespace sinc
