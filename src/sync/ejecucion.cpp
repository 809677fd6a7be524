#include "sync/ejecucion.h"

#include "sync/traspasos.h"

#include "core/conexion.h"
#include "core/cuentas_bd.h"
#include "core/errores.h"
#include "core/mensajes.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QThread>
#include <QUuid>

namespace sinc {
namespace {

struct Tipo {
    const char* progreso;
    const char* fallo;
    bool MarcasEjecucion::*marca;
};

// The kinds a run transfers, with their progress text, failure text and the per-run mark set on success.
const std::map<QString, Tipo>& tipos()
{
    static const std::map<QString, Tipo> t{
        {QStringLiteral("DOCUMENTOS_DINAMICOS"),
         {"Sincronizando DINAMICOS", "Error sincronizando archivos dinámicos.",
          &MarcasEjecucion::Referencias_RTF_Copiadas}},
        {QStringLiteral("DOCUMENTOS_FISICOS"),
         {"Sincronizando FISICOS", "Error sincronizando documentos físicos.", nullptr}},
        {QStringLiteral("ASIENTOS"), {"Sincronizando ASIENTOS", "Error sincronizando asientos.", nullptr}},
        {QStringLiteral("PLAN_CONTABLE"),
         {"Sincronizando PLAN CONTABLE", "Error sincronizando cuentas.", &MarcasEjecucion::Sincro_Plan}},
        {QStringLiteral("BALANCES"),
         {"Sincronizando BALANCES", "Error sincronizando balances.", &MarcasEjecucion::Sincro_Balances}},
        {QStringLiteral("SUMARIAS"), {"Sincronizando SUMARIAS", "Error sincronizando sumarias.", nullptr}},
        {QStringLiteral("TAREAS_PROGRAMAS"), {"Sincronizando PROGRAMAS", "Error sincronizando tareas.", nullptr}},
        {QStringLiteral("DOCUMENTOS_VINCULADOS"),
         {"Sincronizando VINCULADOS", "Error sincronizando documentos vinculados.", nullptr}},
        {QStringLiteral("TAREAS_PUNTOS"), {"Sincronizando TAREAS/PUNTOS", "Error sincronizando tareas.", nullptr}},
        {QStringLiteral("RIESGOS"), {"Sincronizando RIESGOS", "Error sincronizando riesgos.", nullptr}},
        {QStringLiteral("CONTROLES"), {"Sincronizando CONTROLES", "Error sincronizando controles.", nullptr}},
    };
    return t;
}

// The user answered No after a failed step.
struct Abandono {};

const QString kPrefijoXid = QStringLiteral("VELMO_SINC_");

bool sigue(const char* fallo)
{
    return MsgBox(QString::fromUtf8(fallo) + QStringLiteral("\r\n¿Continuar?"), Boton::Si | Boton::No) == Boton::Si;
}

// The ancestors of the project at the destination, parent first; a chain that loops ends where it
// meets a project already walked.
QList<int> ancestros(Conexion& destino, int proyecto)
{
    QList<int> lista;
    QSet<int> vistos{proyecto};
    int actual = proyecto;
    for (;;) {
        const Recordset r =
            destino.consulta(QStringLiteral("SELECT PROYECTO_PADRE FROM USU_PROYECTOS WHERE ID = ?"), {actual});
        if (r.Eof())
            break;
        const int padre = r.Fields(0).toInt();
        if (padre == 0 || vistos.contains(padre))
            break;
        vistos.insert(padre);
        lista << padre;
        actual = padre;
    }
    return lista;
}

// Whether the project and every ancestor exist at the destination.
bool cadenaCompleta(Conexion& destino, int proyecto)
{
    QSet<int> vistos;
    int actual = proyecto;
    while (actual != 0 && !vistos.contains(actual)) {
        vistos.insert(actual);
        const Recordset r =
            destino.consulta(QStringLiteral("SELECT PROYECTO_PADRE FROM USU_PROYECTOS WHERE ID = ?"), {actual});
        if (r.Eof())
            return false;
        actual = r.Fields(0).toInt();
    }
    return true;
}

bool sesionPresente(Conexion& c, long long id)
{
    return id < 0 ||
           c.consulta(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?"), {id})
                   .valor(0, 0)
                   .toLongLong() > 0;
}

QStringList preparadas(Conexion& c)
{
    QStringList v;
    const Recordset r = c.consulta(QStringLiteral("XA RECOVER"));
    for (long i = 0; i < r.RecordCount(); ++i) {
        const QString xid = r.valor(i, 3).toString();
        if (xid.startsWith(kPrefijoXid))
            v << xid;
    }
    return v;
}

// Whether the branch `xid` of this side was committed, read from the run's row it wrote: the origin's
// row set to 'C' and the destination's inserted as 'C' (rolled back, the origin's stays 'P' and the
// destination has none).
bool ramaConfirmada(Conexion& c, const QString& xid)
{
    const Recordset r = c.consulta(QStringLiteral("SELECT ESTADO FROM VELMO_SINC_EJECUCIONES WHERE XID = ?"), {xid});
    return !r.Eof() && r.Fields(0).toString() == QLatin1String("C");
}

// A branch left prepared is settled on a connection of its own when the run's is gone.
void settle(Conexion& c, const QString& xid, bool confirmar)
{
    const auto paso = [&](Conexion& con) { confirmar ? con.XA_Confirma(xid) : con.XA_Deshace(xid); };
    if (!c.perdida()) {
        try {
            paso(c);
            return;
        } catch (const ErrorEjecucion&) {
            if (!c.perdida())
                throw;
        }
    }
    // The branch stays with the session that went until the server has finished closing it; meanwhile
    // another session does not find it. Whether it is still to be settled is the server's list of
    // prepared branches: while it is there the step is tried again, at once when that session has left
    // the process list (the account sees its own sessions there), more and more seldom after. Gone from
    // the list, it was settled by that session before the link went or by a recovery, and its row says
    // how. A server that never lets it go ends the wait after a minute.
    long long ida = -1;  // unknown: waited for as if still there
    try {
        ida = c.idSesion();
    } catch (const ErrorEjecucion&) {
    }
    Conexion nueva = c.otra();
    QDeadlineTimer limite(60000);
    int pausa = 1;
    const auto espera = [&] {
        QThread::msleep(static_cast<unsigned long>(pausa));
        pausa = std::min(pausa * 2, 50);
    };
    for (;;) {
        bool hecho = false;
        try {
            paso(nueva);
            hecho = true;
        } catch (const ErrorEjecucion&) {
            if (nueva.perdida() || limite.hasExpired())
                throw;
        }
        if (hecho || !preparadas(nueva).contains(xid)) {
            // The server also reports a branch settled from here when it caught the closing session still
            // holding the branch's work, and then nothing was committed: the row tells.
            if (ramaConfirmada(nueva, xid) != confirmar)
                throw ErrorEjecucion(errores::kErrorProveedor,
                                     confirmar ? QStringLiteral("El servidor no ha confirmado la transacción pendiente")
                                               : QStringLiteral("El servidor ya había confirmado la transacción"));
            return;
        }
        if (sesionPresente(nueva, ida)) {
            while (!limite.hasExpired() && sesionPresente(nueva, ida))
                espera();
        } else {
            espera();
        }
    }
}

// One transaction over the two connections of a run. The origin's row of VELMO_SINC_EJECUCIONES is
// written before the branches open (so it says the run is this origin's) and marked confirmed inside the
// origin's branch: it is the decision that recuperaPendientes reads.
class DosFases {
public:
    DosFases(const Contexto& ctx, const QString& sentido)
        : ctx_(ctx),
          xid(kPrefijoXid + QString::number(ctx.proyecto) + QLatin1Char('_') +
              QUuid::createUuid().toString(QUuid::Id128))
    {
        const QString alta = QStringLiteral(
            "INSERT INTO VELMO_SINC_EJECUCIONES (XID, ID_PROYECTO, SENTIDO, USUARIO, ESTADO) "
            "VALUES (?, ?, ?, ?, ?)");
        ctx.origen->ejecuta(alta, {xid, ctx.proyecto, sentido, ctx.usuario, QStringLiteral("P")});
        pendiente_ = true;
        try {
            ctx.origen->XA_Inicia(xid);
            ctx.destino->XA_Inicia(xid);
            ctx.origen->ejecuta(QStringLiteral("UPDATE VELMO_SINC_EJECUCIONES SET ESTADO = 'C' WHERE XID = ?"), {xid});
            ctx.destino->ejecuta(alta, {xid, ctx.proyecto, sentido, ctx.usuario, QStringLiteral("C")});
        } catch (...) {
            deshaz();
            throw;
        }
    }
    ~DosFases()
    {
        if (!origenConfirmado_)
            deshaz();
    }
    DosFases(const DosFases&) = delete;
    DosFases& operator=(const DosFases&) = delete;

    // Prepares both branches, commits the origin's (the decision), then the destination's, each on a new
    // connection when the run's is gone; `paso` is told when both are prepared and between the commits.
    // A failure after the decision is raised with origenConfirmado() true: the branch left is committed
    // at the next recovery.
    void confirma(const std::function<void(Paso)>& paso)
    {
        ctx_.origen->XA_Prepara(xid);
        origenPreparado_ = true;
        ctx_.destino->XA_Prepara(xid);
        destinoPreparado_ = true;
        if (paso)
            paso(Paso::Preparadas);
        try {
            ctx_.origen->XA_Confirma(xid);
        } catch (const ErrorEjecucion&) {
            // The link went with the commit, before or after the server did it: the decision stands and
            // is finished (or found done) on a new connection.
            if (!ctx_.origen->perdida())
                throw;
            settle(*ctx_.origen, xid, true);
        }
        origenConfirmado_ = true;
        if (paso)
            paso(Paso::EntreConfirmaciones);
        settle(*ctx_.destino, xid, true);
    }
    bool origenConfirmado() const { return origenConfirmado_; }

    const Contexto ctx_;
    const QString xid;

private:
    // Undoes both branches and the origin's pending row; what cannot be reached now is undone by the
    // next recovery (the row still says pending).
    void deshaz() noexcept
    {
        for (auto [c, preparado] :
             {std::pair{ctx_.origen, origenPreparado_}, std::pair{ctx_.destino, destinoPreparado_}}) {
            if (!preparado) {
                c->XA_Abandona(xid);
                continue;
            }
            try {
                settle(*c, xid, false);
            } catch (const std::exception&) {
            }
        }
        if (!pendiente_)
            return;
        try {
            Conexion otra = ctx_.origen->perdida() ? ctx_.origen->otra() : Conexion();
            (otra.abierta() ? otra : *ctx_.origen)
                .ejecuta(QStringLiteral("DELETE FROM VELMO_SINC_EJECUCIONES WHERE XID = ? AND ESTADO = 'P'"), {xid});
        } catch (const std::exception&) {
        }
    }

    bool pendiente_ = false;
    bool origenPreparado_ = false;
    bool destinoPreparado_ = false;
    bool origenConfirmado_ = false;
};

}  // namespace

Procedimientos& procedimientosRegistrados()
{
    static Procedimientos p = [] {
        Procedimientos r;
        registraCopiaProyecto(r);
        registraTraspasosDocumentos(r);
        registraTraspasosContables(r);
        return r;
    }();
    return p;
}

int recuperaPendientes(Conexion& origen, Conexion& destino)
{
    int hechas = 0;
    const QStringList enOrigen = preparadas(origen);
    const QStringList enDestino = preparadas(destino);
    // A branch still attached to a live run of another session cannot be settled from here; that run
    // settles it itself. A commit counts once the row shows it (see settle).
    const auto intenta = [&](Conexion& c, const QString& xid, bool confirmar) {
        try {
            confirmar ? c.XA_Confirma(xid) : c.XA_Deshace(xid);
            if (!confirmar || ramaConfirmada(c, xid))
                ++hechas;
        } catch (const ErrorEjecucion&) {
        }
    };
    // Only the runs of this origin are settled here, known by their row in it (written before the branches
    // opened): the servers keep the branches of every database they hold, and a prepared branch of
    // another one may be the destination's half of a run whose origin has already committed. A prepared
    // origin branch was never committed: the run is undone. A destination branch is settled by the
    // origin's row: confirmed, or pending (never decided).
    const auto estado = [&](const QString& xid) {
        const Recordset r =
            origen.consulta(QStringLiteral("SELECT ESTADO FROM VELMO_SINC_EJECUCIONES WHERE XID = ?"), {xid});
        return r.Eof() ? QString() : r.Fields(0).toString();
    };
    for (const QString& xid : enOrigen)
        if (!estado(xid).isEmpty())
            intenta(origen, xid, false);
    for (const QString& xid : enDestino) {
        const QString e = estado(xid);
        if (!e.isEmpty())
            intenta(destino, xid, !enOrigen.contains(xid) && e == QLatin1String("C"));
    }
    return hechas;
}

void servidorMaster(const Contexto& ctx, Conexion& servidor, Conexion& local)
{
    const Recordset r = local.consulta(QStringLiteral("SELECT CURRENT_ROLE(), DATABASE()"));
    if (r.Fields(0).toString() != cuentas_bd::rol(r.Fields(1).toString(), true))
        throw ErrorEjecucion(errores::kErrorProveedor, QStringLiteral("Su perfil no permite esta operación."));
    DosFases t(ctx, QStringLiteral("S"));
    servidor.ejecuta(QStringLiteral("UPDATE PRO_SINCRONIZACION SET ESTADO = 'M' WHERE ID_PROYECTO = ?"),
                     {ctx.proyecto});
    local.ejecuta(QStringLiteral("DELETE FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ?"), {ctx.proyecto});
    servidor.ejecuta(
        QStringLiteral("UPDATE PRO_DOCUMENTOS_FICHEROS SET ESTADO = 0 WHERE ID_PROYECTO = ? AND ESTADO = 1"),
        {ctx.proyecto});
    t.confirma({});
}

Resultado Proceso_Sincronizar(Ejecucion& e, Filas& filas)
{
    Proceso p(QStringLiteral("Proceso_Sincronizar"));
    Contexto& ctx = e.ctx;
    const auto progreso = [&](int porcentaje, const QString& texto) {
        if (e.progreso)
            e.progreso(porcentaje, texto);
    };
    const auto paso = [&](Paso s) {
        if (e.observador)
            e.observador(s);
    };
    progreso(0, QString());
    MarcasEjecucion marcas;
    if (std::none_of(filas.begin(), filas.end(), [](const FilaElemento& f) { return f.marcada(); })) {
        MsgBox(QStringLiteral("No ha seleccionado nigún dato para sincronizar"), Boton::Aceptar, Icono::Informacion);
        return Resultado::SinSeleccion;
    }
    if (ctx.importar && !cadenaCompleta(*ctx.destino, ctx.proyecto)) {
        if (MsgBox(QStringLiteral("El proyecto se actualizará al sincronizar, ¿continuar?"), Boton::Si | Boton::No) !=
            Boton::Si)
            return Resultado::Rechazada;
        if (!e.procedimientos.copiaProyecto) {
            MsgBox(QStringLiteral("El proyecto no existe en esta máquina y todavía no se puede traer: "
                                  "la copia del proyecto no está disponible."),
                   Boton::Aceptar, Icono::Critico);
            return Resultado::Rechazada;
        }
        if (!e.procedimientos.copiaProyecto(ctx, e))
            return Resultado::Rechazada;
    }

    std::optional<DosFases> t;
    try {
        t.emplace(ctx, ctx.importar ? QStringLiteral("I") : QStringLiteral("E"));
        if (e.procedimientos.estructuraCarpetas && !e.procedimientos.estructuraCarpetas(ctx))
            throw ErrorEjecucion(errores::kErrorProveedor, QStringLiteral("Error creando la estructura de carpetas"));
        progreso(50, QString());
        paso(Paso::AntesDelBucle);

        if (ctx.importar && e.procedimientos.asientosAncestro) {
            for (int ancestro : ancestros(*ctx.destino, ctx.proyecto)) {
                const Recordset r = ctx.origen->consulta(
                    QStringLiteral("SELECT AGNO, VERSION FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ?"), {ancestro});
                progreso(50, QStringLiteral("Sincronizando ASIENTOS PROYECTOS PADRE"));
                for (long i = 0; i < r.RecordCount(); ++i)
                    if (!e.procedimientos.asientosAncestro(ctx, ancestro, r.valor(i, 0).toString(),
                                                           r.valor(i, 1).toString()) &&
                        !sigue("Error sincronizando asientos proyectos padre."))
                        throw Abandono();
            }
        }

        const int total = static_cast<int>(filas.size());
        for (int i = 0; i < total; ++i) {
            FilaElemento& f = filas[static_cast<size_t>(i)];
            if (f.marcada()) {
                const auto t = tipos().find(f.codigoElemento);
                if (t != tipos().end()) {
                    progreso(50 + i * 50 / std::max(total, 1), QString::fromUtf8(t->second.progreso));
                    const auto traspaso = e.procedimientos.traspasos.find(f.codigoElemento);
                    for (Conexion* c : {ctx.origen, ctx.destino})
                        c->ejecuta(QStringLiteral("SAVEPOINT VELMO_ELEMENTO"));
                    const bool hecho = traspaso != e.procedimientos.traspasos.end() && traspaso->second(ctx, f, marcas);
                    if (hecho) {
                        if (t->second.marca)
                            marcas.*(t->second.marca) = true;
                    } else {
                        // The failed element leaves nothing behind on either side, whatever the answer.
                        for (Conexion* c : {ctx.origen, ctx.destino})
                            c->ejecuta(QStringLiteral("ROLLBACK TO SAVEPOINT VELMO_ELEMENTO"));
                        if (!sigue(t->second.fallo))
                            throw Abandono();
                    }
                    paso(Paso::TrasElemento);
                }
                if (ctx.importar)
                    f.estado = f.copia ? QStringLiteral("C") : QStringLiteral("M");
                else if (f.copia)
                    f.estado = QStringLiteral("C");
                f.copia = f.master = false;
            }
            const int pct = (i + 1) * 50 / std::max(total, 1) + 50;
            if (pct < 100)
                progreso(pct, QString());
        }
        paso(Paso::TrasBucle);

        t->confirma(paso);
    } catch (...) {
        if (t && t->origenConfirmado()) {
            // The decision is taken: the destination's prepared branch is committed when it is next reached.
            progreso(100, QStringLiteral("Sincronización pendiente de confirmar en el destino."));
            MsgBox(QStringLiteral("La sincronización se ha grabado en el origen pero no se ha podido confirmar en el "
                                  "destino.\r\nSe completará la próxima vez que se conecten las dos bases de datos."),
                   Boton::Aceptar, Icono::Critico);
            return Resultado::Fallida;
        }
        t.reset();  // both branches undone
        try {
            throw;
        } catch (const Abandono&) {
            return Resultado::Abandonada;
        } catch (const ErrorEjecucion& err) {
            Pon_Error_Pendiente(err.error());
            Control_Errores(QStringLiteral("Proceso_Sincronizar"));
            return Resultado::Fallida;
        }
    }
    progreso(100, QStringLiteral("Sincronización finalizada."));
    paso(Paso::Confirmada);
    return Resultado::Confirmada;
}

}  // namespace sinc
