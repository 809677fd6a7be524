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
    const Recordset r = c.consulta(QStringLiteral("SELECT ESTADO, PROPIETARIO, FECHA_EXPORT_IMPORT, MAQUINA, PENDIENTE "
                                                  "FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ? ") +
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
    e.maquina = r.Fields(3).toString();
    e.pendiente = r.Fields(4).toString();
    return e;
}

// The holder of an element as the server's row says: the server itself unless the row is a copy. A copy
// written before rows named the machine names only the user who moved it.
Titular titularDe(const std::optional<EstadoOrigen>& servidor)
{
    if (!servidor || servidor->estado != QLatin1String("C"))
        return {};
    return {servidor->propietario, servidor->maquina.isEmpty() ? QStringLiteral("?") : servidor->maquina};
}

// The one way the grids and the messages name the firm's server as a holder.
const QString kServidorCentral = QStringLiteral("SERVIDOR CENTRAL");

const QString kPorNombre = QStringLiteral("AND GRUPO_ELEMENTO = ? AND COD_ELEMENTO = ? AND NOMBRE_ELEMENTO = ?");
const QString kPorReferencia = QStringLiteral("AND GRUPO_ELEMENTO = ? AND COD_ELEMENTO = ? AND REFERENCIA = ?");

bool esGrupoDeDocumentos(const QString& grupo)
{
    return grupo != QLatin1String("GRUPO_USUARIOS") && grupo != QLatin1String("GRUPO_CONTABLE") &&
           grupo != QLatin1String("GRUPO_TAREAS_PUNTOS");
}

}  // namespace

NombreMaquina partesMaquina(const QString& maquina)
{
    // "host/base#creada#identidad"; the host and the database may hold '#' themselves: split from the right.
    const qsizetype ultimo = maquina.lastIndexOf(QLatin1Char('#'));
    const qsizetype anterior = ultimo > 0 ? maquina.lastIndexOf(QLatin1Char('#'), ultimo - 1) : -1;
    if (anterior < 0)
        return {maquina, {}, {}};
    return {maquina.left(anterior), maquina.mid(anterior + 1, ultimo - anterior - 1), maquina.mid(ultimo + 1)};
}

bool mismaBase(const QString& a, const QString& b)
{
    const NombreMaquina x = partesMaquina(a);
    const NombreMaquina y = partesMaquina(b);
    if (x.identidad.isEmpty() || y.identidad.isEmpty())
        return x.legible == y.legible;
    return x.identidad == y.identidad;
}

QString nombreElemento(const FilaElemento& f)
{
    // The accounting plan's row carries its key as its name: the user knows it by its description.
    if (f.codigoElemento == QLatin1String("PLAN_CONTABLE"))
        return f.referencia.isEmpty() ? QStringLiteral("Plan contable del proyecto") : f.referencia;
    if (f.referencia.isEmpty() || f.referencia == f.grupos)
        return f.grupos;
    // A reference with its own parentheses (a version and its date) is not wrapped in another pair.
    if (f.referencia.contains(QLatin1Char('(')))
        return f.grupos + QStringLiteral(": ") + f.referencia;
    return f.grupos + QStringLiteral(" (") + f.referencia + QLatin1Char(')');
}

QString Titular::texto(const QString& propia) const
{
    if (esServidor())
        return QStringLiteral("el servidor central");
    const NombreMaquina n = partesMaquina(maquina);
    QString donde;
    if (maquina == QLatin1String("?"))
        donde = QStringLiteral("otra máquina");
    else if (!propia.isEmpty() && !n.identidad.isEmpty() && !mismaBase(maquina, propia) &&
             partesMaquina(propia).legible == n.legible)
        donde = QStringLiteral("una base anterior de esta máquina (") + n.legible +
                (n.creada.isEmpty() ? QString() : QStringLiteral(", creada el ") + n.creada) + QLatin1Char(')');
    else
        donde = QStringLiteral("la máquina ") + n.legible;
    return usuario.trimmed().isEmpty() ? donde : usuario.trimmed() + QStringLiteral(" en ") + donde;
}

QString maquinaDe(Conexion& c)
{
    // A database whose accounts were given their rights before it had an identity names itself as before.
    const auto soloNombre = [&c] {
        return c.consulta(QStringLiteral("SELECT CONCAT(@@hostname, '/', DATABASE())")).valor(0, 0).toString();
    };
    try {
        return c
        .consulta(QStringLiteral("SELECT CONCAT(@@hostname, '/', DATABASE(), COALESCE((SELECT CONCAT('#', "
                                 "DATE_FORMAT(CREADA, '%d/%m/%Y %H:%i'), '#', IDENTIDAD) FROM VELMO_IDENTIDAD_BASE "
                                 "WHERE ID = 1), ''))"))
            .valor(0, 0)
            .toString();
    } catch (const ErrorEjecucion&) {
        if (c.perdida())
            throw;
        return soloNombre();
    }
}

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
    e.titularServidor = titularDe(servidor);
    if (servidor && !servidor->pendiente.isEmpty()) {
        if (!ctx.xid.isEmpty() && servidor->pendiente == ctx.xid) {
            // Marked by this very run: the master it gives back to the server.
            e.servidor = QStringLiteral("M");
            e.titularServidor = {};
        } else {
            e.pendiente = true;
        }
    }
    return e;
}

bool comoCopia(const FilaElemento& fila)
{
    return fila.copia;
}

DecisionPropiedad decidePropiedad(const Contexto& ctx, const FilaElemento& fila, const EstadosRegistrados& e,
                                  bool copiaSiOtraMaquina)
{
    const QString nombre = nombreElemento(fila);
    const QString m = QStringLiteral("M");
    const QString titular = e.titularServidor.texto(ctx.maquina);
    // An export whose machine has not committed yet: the server's master stays with that machine until it has.
    const QString quien = e.titularServidor.usuario.trimmed().isEmpty() ? QStringLiteral("quien lo tiene")
                                                                        : e.titularServidor.usuario.trimmed();
    const QString sinConfirmar =
        QStringLiteral(
            "%1 lo ha exportado al servidor, pero esa exportación aún no está confirmada en su máquina: "
            "se confirmará la próxima vez que esa máquina se conecte con el servidor, y hasta entonces "
            "nadie puede tenerlo como master. Si esa máquina ya no existe, un administrador puede "
            "devolver el master al servidor con \"Actualizar servidor a master\".")
            .arg(quien);
    if (ctx.importar) {
        if (e.local == m)
            return {Decision::Dejar, {}};  // this machine holds the master: the server's copy brings nothing
        if (!comoCopia(fila) && e.servidor == QLatin1String("C")) {
            const QString remedio =
                e.pendiente
                    ? sinConfirmar + QStringLiteral(" Después podrá traerlo como master.")
                    : QStringLiteral(
                          "Para traerlo como master, %1 debe exportarlo antes al servidor; si esa máquina ya no "
                          "existe (se perdió, o se reinstaló o se creó de nuevo su base de datos), un "
                          "administrador puede devolver el master al servidor con \"Actualizar servidor a "
                          "master\" y después podrá traerlo como master.")
                          .arg(quien);
            if (!copiaSiOtraMaquina)
                return {Decision::Rechazar,
                        QStringLiteral("No se ha traído \"%1\": lo pidió como master y el master lo tiene %2.")
                                .arg(nombre, titular) +
                            kAntesDelRemedio + QStringLiteral("Puede traerlo como copia. ") + remedio};
            return {Decision::Mover,
                    QStringLiteral("\"%1\" se ha traído como copia, no como master: el master lo tiene %2.")
                            .arg(nombre, titular) +
                        kAntesDelRemedio + remedio,
                    true};
        }
        return {Decision::Mover, {}, comoCopia(fila)};
    }
    if (e.pendiente)
        return {
            Decision::Rechazar,
            QStringLiteral("No se ha exportado \"%1\": el master lo tiene %2.").arg(nombre, titular) +
                kAntesDelRemedio + sinConfirmar};
    // An element this machine never took from the server and the server has never recorded was made here.
    const bool masterAqui = e.local == m || (e.local.isEmpty() && e.servidor.isEmpty());
    if (!masterAqui)
        // The server holds the master when it records it so, or records nothing of it.
        return {Decision::Rechazar,
                QStringLiteral("No se ha exportado \"%1\": esta máquina no tiene su master (tiene una copia); el "
                               "master lo tiene %2.")
                        .arg(nombre, titular) +
                    kAntesDelRemedio +
                    QStringLiteral("Sus cambios no llegarían al servidor: tráigalo antes como master, o pida a quien "
                                   "lo tiene que lo exporte.")};
    if (e.servidor == m)
        return {Decision::Rechazar,
                QStringLiteral("No se ha exportado \"%1\": el servidor central también lo tiene como master.")
                        .arg(nombre) +
                    kAntesDelRemedio +
                    QStringLiteral("Un administrador puede devolver el master al servidor con \"Actualizar servidor "
                                   "a master\"; después tráigalo de nuevo.")};
    return {Decision::Mover, {}, comoCopia(fila)};
}

void registraMovido(const Contexto& ctx, const DecisionPropiedad& d, const ClaveElemento& clave)
{
    if (!d.motivo.isEmpty())
        ctx.comoCopia << d.motivo;
    if (d.copia) {
        Actualiza_Estado(ctx, 'D', QStringLiteral("C"), clave, 0);
        return;
    }
    // The server's row first: this machine's copy then names the holder the server records.
    const QChar servidor = ctx.importar ? QLatin1Char('O') : QLatin1Char('D');
    const QChar local = ctx.importar ? QLatin1Char('D') : QLatin1Char('O');
    Actualiza_Estado(ctx, servidor, ctx.importar ? QStringLiteral("C") : QStringLiteral("M"), clave, 0);
    Actualiza_Estado(ctx, local, ctx.importar ? QStringLiteral("M") : QStringLiteral("C"), clave, 0);
}

bool rechaza(const Contexto& ctx, const DecisionPropiedad& d)
{
    ctx.rechazos << d.motivo;
    return true;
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
    // The holder of the master once this row is written. This machine's copy names the holder the server
    // records, unless the server records this machine itself: then the master is on its way to the server.
    const bool enServidor = (l == QLatin1Char('O')) == ctx.importar;
    const Titular aqui{ctx.usuario, ctx.maquina.isEmpty() ? QStringLiteral("?") : ctx.maquina};
    // The master an export gives back stays this machine's on the server until this machine has committed.
    const bool pendiente = enServidor && !ctx.importar && estado == QLatin1String("M") && !ctx.xid.isEmpty();
    Titular titular;
    if (pendiente) {
        titular = aqui;
    } else if (estado == QLatin1String("M")) {
        if (!enServidor)
            titular = aqui;
    } else if (enServidor) {
        titular = aqui;
    } else {
        Conexion& servidor = ctx.importar ? *ctx.origen : *ctx.destino;
        titular = titularDe(leer(servidor, ctx.proyecto, kPorNombre + QStringLiteral(" AND REFERENCIA = ?"),
                                 {clave.grupo, clave.codigo, clave.nombre, clave.referencia}));
        if (mismaBase(titular.maquina, aqui.maquina) && titular.usuario.trimmed().toUpper() == aqui.usuario.trimmed().toUpper())
            titular = {};
    }
    // One statement on the row's key: an existing row keeps its folder.
    c.ejecuta(
        QStringLiteral("INSERT INTO PRO_SINCRONIZACION (ID_PROYECTO, GRUPO_ELEMENTO, COD_ELEMENTO, NOMBRE_ELEMENTO, "
                       "REFERENCIA, ESTADO, PROPIETARIO, MAQUINA, FECHA_EXPORT_IMPORT, CARPETA, PENDIENTE) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, CURDATE(), ?, ?) ON DUPLICATE KEY UPDATE "
                       "ESTADO = VALUES(ESTADO), PROPIETARIO = VALUES(PROPIETARIO), MAQUINA = VALUES(MAQUINA), "
                       "FECHA_EXPORT_IMPORT = VALUES(FECHA_EXPORT_IMPORT), PENDIENTE = VALUES(PENDIENTE)"),
        {ctx.proyecto, clave.grupo, clave.codigo, clave.nombre, clave.referencia,
         pendiente ? QStringLiteral("C") : estado, titular.esServidor() ? QVariant() : QVariant(titular.usuario),
         titular.esServidor() ? QVariant() : QVariant(titular.maquina), carpeta,
         pendiente ? QVariant(ctx.xid) : QVariant()});
    // A document prepared or reviewed keeps its sign-off state: only one not begun is marked as in progress.
    if (estado != QLatin1String("M") && esGrupoDeDocumentos(clave.grupo))
        c.ejecuta(QStringLiteral("UPDATE PRO_DOCUMENTOS_FICHEROS SET ESTADO = 1 WHERE ID_PROYECTO = ? "
                                 "AND CONCAT(CONCAT(REFERENCIA, '/'), BIS) = ? AND COALESCE(ESTADO, 0) = 0"),
                  {ctx.proyecto, clave.referencia});
}

int confirmaPendientes(Conexion& servidor, const QString& xid)
{
    return static_cast<int>(servidor.ejecuta(
        QStringLiteral("UPDATE PRO_SINCRONIZACION SET ESTADO = 'M', PROPIETARIO = NULL, MAQUINA = NULL, "
                       "PENDIENTE = NULL WHERE PENDIENTE = ?"),
        {xid}));
}

int Dame_Max_Id_Sinc(const Contexto& ctx, QChar l, const QString& tabla)
{
    // The counters number PRO_FICHEROS within the project named and every other table as a whole.
    return identificadores::siguienteId(lado(ctx, l), tabla, QString::number(ctx.proyecto), true);
}

void Carga_Estados(const Contexto& ctx, Filas& filas)
{
    // This machine's name, to tell a former database of it from another machine.
    QString propia = ctx.maquina;
    bool conPropia = !propia.isEmpty();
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
                f.propietario = kServidorCentral;
            continue;
        }
        const bool porClave = f.grupoElemento == QLatin1String("GRUPO_RIESGOS") ||
                              f.grupoElemento == QLatin1String("GRUPO_CONTROLES") ||
                              f.codigoElemento == QLatin1String("TAREAS_PUNTOS");
        const EstadoOrigen e =
            Es_Master(ctx, porClave ? f.referenciaFichero : f.grupos, f.grupoElemento, f.codigoElemento);
        f.estado = e.estado == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("M");
        if (f.estado == QLatin1String("C")) {
            // Who holds the master: on an import the server's row names it; this machine's copy names it too.
            const Titular t{e.propietario, e.maquina.isEmpty() && !e.propietario.isEmpty() && ctx.importar
                                               ? QStringLiteral("?")
                                               : e.maquina};
            if (!conPropia && !t.esServidor()) {
                propia = maquinaDe(ctx.importar ? *ctx.destino : *ctx.origen);
                conPropia = true;
            }
            f.propietario = t.esServidor() ? kServidorCentral : t.texto(propia);
            if (!e.pendiente.isEmpty())
                f.propietario += QStringLiteral(" (exportación sin confirmar)");
            f.fecha = e.fecha;
        }
    }
}

}  // namespace sinc
