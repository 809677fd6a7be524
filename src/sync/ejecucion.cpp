#include "sync/ejecucion.h"

#include "sync/conexiones_sinc.h"
#include "sync/confirmacion.h"
#include "sync/copia_proyecto.h"
#include "sync/propiedad.h"
#include "sync/traspasos.h"

#include "core/conexion.h"
#include "core/cuentas_bd.h"
#include "core/errores.h"
#include "core/mensajes.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <optional>
#include <vector>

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

// Deletes the pending row of run `xid` when no transaction holds it, without waiting for one that does;
// says whether it went.
bool quitaPendienteLibre(Conexion& local, const QString& xid)
{
    Transaccion t(local);
    if (local.consulta(QStringLiteral("SELECT XID FROM VELMO_SINC_EJECUCIONES WHERE XID = ? AND ESTADO = 'P' "
                                      "FOR UPDATE SKIP LOCKED"),
                       {xid})
            .Eof())
        return false;
    local.ejecuta(QStringLiteral("DELETE FROM VELMO_SINC_EJECUCIONES WHERE XID = ? AND ESTADO = 'P'"), {xid});
    t.commit();
    return true;
}

// Where a connection's database lives, the same text from any session: server instance and database.
QString identidad(Conexion& c)
{
    return c.consulta(QStringLiteral("SELECT CONCAT(@@hostname, ':', @@port, '|', @@datadir, '|', DATABASE())"))
        .valor(0, 0)
        .toString();
}

// Whether the server committed the run `xid`: its decision row there (done, naming no server) is written
// inside the server's branch, so it exists exactly when that branch was committed.
bool confirmadaEnServidor(Conexion& servidor, const QString& xid)
{
    return !servidor
                .consulta(QStringLiteral("SELECT 1 FROM VELMO_SINC_EJECUCIONES WHERE XID = ? AND ESTADO = 'C' "
                                         "AND SERVIDOR IS NULL"),
                          {xid})
                .Eof();
}

// A new run's identifier, made by the server for this session: the run's row there, pending ('R') until the
// run sets it to its decision inside the server's branch, from this same session, which holds its token.
QString reserva(Conexion& servidor, int proyecto, const QString& sentido, const QString& usuario)
{
    const QString xid =
        servidor.consulta(QStringLiteral("CALL VELMO_SINC_RESERVA(?, ?, ?)"), {proyecto, sentido, usuario})
            .valor(0, 0)
            .toString();
    if (!xid.startsWith(kPrefijoXid))
        throw ErrorEjecucion(errores::kErrorProveedor,
                             QStringLiteral("El servidor no ha dado un identificador para la sincronización"));
    return xid;
}

// Waits until session `id` of the server of `c` has left the process list (the account sees its own
// sessions there), so that what it was doing is finished one way or the other; a minute at most.
void esperaSesion(Conexion& c, long long id)
{
    QDeadlineTimer limite(60000);
    int pausa = 1;
    while (!limite.hasExpired() && sesionPresente(c, id)) {
        QThread::msleep(static_cast<unsigned long>(pausa));
        pausa = std::min(pausa * 2, 50);
    }
}

// Whether the branch of run `xid` on this machine is settled: a branch holds this machine's row of the run
// (it set it to 'C') from its start until it is committed or undone, prepared or not, attached to a session
// or left by one. Empty while one holds it; once none does, whether the branch was committed.
std::optional<bool> ramaResuelta(Conexion& local, const QString& xid)
{
    Transaccion t(local);
    const Recordset r = local.consulta(
        QStringLiteral("SELECT ESTADO FROM VELMO_SINC_EJECUCIONES WHERE XID = ? FOR UPDATE SKIP LOCKED"), {xid});
    if (!r.Eof())
        return r.Fields(0).toString() == QLatin1String("C");
    if (local.consulta(QStringLiteral("SELECT 1 FROM VELMO_SINC_EJECUCIONES WHERE XID = ?"), {xid}).Eof())
        return false;  // no row: the run was undone and its pending row removed
    return std::nullopt;
}

// A branch of this machine left prepared is settled on a connection of its own when the run's is gone.
// The branch stays with the session that went until the server has finished closing it, which ends when
// the session leaves the process list: a step tried from elsewhere before then may be answered as done
// while the branch stays behind, out of the list of prepared branches and holding its rows until the
// server restarts. So the step waits for that session to go, and its answer is still checked: it is tried
// again until no transaction holds the run's row, and the row then says how the branch ended.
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
    long long ida = -1;  // unknown: waited for as if still there
    try {
        ida = c.idSesion();
    } catch (const ErrorEjecucion&) {
    }
    Conexion nueva = c.otra();
    esperaSesion(nueva, ida);
    QDeadlineTimer limite(60000);
    int pausa = 1;
    for (;;) {
        try {
            paso(nueva);
        } catch (const ErrorEjecucion&) {
            if (nueva.perdida())
                throw;
        }
        if (const std::optional<bool> confirmada = ramaResuelta(nueva, xid)) {
            if (*confirmada != confirmar)
                throw ErrorEjecucion(errores::kErrorProveedor,
                                     confirmar ? QStringLiteral("El servidor no ha confirmado la transacción pendiente")
                                               : QStringLiteral("El servidor ya había confirmado la transacción"));
            return;
        }
        if (limite.hasExpired())
            throw ErrorEjecucion(errores::kErrorProveedor,
                                 QStringLiteral("La transacción pendiente sigue retenida en el servidor"));
        QThread::msleep(static_cast<unsigned long>(pausa));
        pausa = std::min(pausa * 2, 50);
    }
}

// One transaction over the two connections of a run, decided by the server: this machine's branch is
// prepared, then the server's committed in one phase, then this machine's committed. The server never
// holds a prepared branch, so a laptop that goes away never leaves the central rows locked; what a run
// can leave is this machine's prepared branch, which recuperaPendientes settles by asking the server
// whether its decision (its row of the run, set to 'C' inside the server's branch) is there. The run's
// identifier is the server's own (reserva). This machine's row, written before the branches open, names
// the server and the session of the run, so a recovery knows which server decides and whether the run is
// still alive.
class DosFases {
    const Contexto ctx_;
    Conexion& servidor_;
    Conexion& local_;

public:
    const QString xid;

    DosFases(const Contexto& ctx, const QString& sentido)
        : ctx_(ctx),
          servidor_(ctx.importar ? *ctx.origen : *ctx.destino),
          local_(ctx.importar ? *ctx.destino : *ctx.origen),
          xid(reserva(servidor_, ctx.proyecto, sentido, ctx.usuario))
    {
        local_.ejecuta(QStringLiteral("CALL VELMO_SINC_PENDIENTE(?, ?, ?, ?, ?)"),
                       {xid, ctx.proyecto, sentido, ctx.usuario, identidad(servidor_)});
        pendiente_ = true;
        try {
            servidor_.XA_Inicia(xid);
            local_.XA_Inicia(xid);
            if (servidor_.ejecuta(QStringLiteral("UPDATE VELMO_SINC_EJECUCIONES SET ESTADO = 'C' WHERE XID = ? "
                                                 "AND ESTADO = 'R'"),
                                  {xid}) != 1)
                throw ErrorEjecucion(errores::kErrorProveedor,
                                     QStringLiteral("El servidor no tiene el identificador de la sincronización"));
            local_.ejecuta(QStringLiteral("UPDATE VELMO_SINC_EJECUCIONES SET ESTADO = 'C' WHERE XID = ?"), {xid});
        } catch (...) {
            deshaz();
            throw;
        }
    }
    ~DosFases()
    {
        if (!decidida_)
            deshaz();
    }
    DosFases(const DosFases&) = delete;
    DosFases& operator=(const DosFases&) = delete;

    // Prepares this machine's branch, commits the server's (the decision), then this machine's, on a new
    // connection when the run's is gone; `paso` is told when this machine's is prepared and between the
    // commits. A failure after the decision is raised with decidida() true: the branch left is committed
    // at the next recovery.
    void confirma(const std::function<void(Paso)>& paso)
    {
        local_.XA_Prepara(xid);
        localPreparado_ = true;
        if (paso)
            paso(Paso::Preparadas);
        try {
            servidor_.XA_ConfirmaUnaFase(xid);
        } catch (const ErrorEjecucion&) {
            // The link went with the commit, before or after the server did it: once the session has
            // left the server, its row there says which.
            if (!servidor_.perdida())
                throw;
            servidorAbierto_ = false;
            long long ida = -1;
            try {
                ida = servidor_.idSesion();
            } catch (const ErrorEjecucion&) {
            }
            Conexion nueva = servidor_.otra();
            esperaSesion(nueva, ida);
            if (!confirmadaEnServidor(nueva, xid))
                throw;
        }
        servidorAbierto_ = false;
        decidida_ = true;
        if (paso)
            paso(Paso::EntreConfirmaciones);
        settle(local_, xid, true);
        if (ctx_.importar)
            return;
        // Committed here too: what the export gave back is the server's master now. Left marked when the
        // server cannot be reached: this machine's next connection to it finishes it.
        if (paso)
            paso(Paso::LocalConfirmada);
        try {
            try {
                confirmaPendientes(servidor_, xid);
            } catch (const ErrorEjecucion&) {
                if (!servidor_.perdida())
                    throw;
                Conexion otra = servidor_.otra();
                confirmaPendientes(otra, xid);
            }
        } catch (const ErrorEjecucion&) {
        }
    }
    bool decidida() const { return decidida_; }

private:
    // Undoes both branches and this machine's pending row; what cannot be reached now is undone by the
    // next recovery (the row still says pending).
    void deshaz() noexcept
    {
        if (servidorAbierto_)
            servidor_.XA_Abandona(xid);
        try {
            // The run's identifier, never used now, goes from the server (a cut link leaves it: it decides
            // nothing).
            if (!servidor_.perdida())
                servidor_.ejecuta(QStringLiteral("DELETE FROM VELMO_SINC_EJECUCIONES WHERE XID = ? AND ESTADO = 'R'"),
                                  {xid});
        } catch (const std::exception&) {
        }
        bool localHecho = true;
        if (!localPreparado_) {
            local_.XA_Abandona(xid);
        } else {
            try {
                settle(local_, xid, false);
            } catch (const std::exception&) {
                localHecho = false;
            }
        }
        if (!pendiente_ || !localHecho)
            return;
        try {
            Conexion otra = local_.perdida() ? local_.otra() : Conexion();
            (otra.abierta() ? otra : local_)
                .ejecuta(QStringLiteral("DELETE FROM VELMO_SINC_EJECUCIONES WHERE XID = ? AND ESTADO = 'P'"), {xid});
        } catch (const std::exception&) {
        }
    }

    bool pendiente_ = false;
    bool servidorAbierto_ = true;
    bool localPreparado_ = false;
    bool decidida_ = false;
};

// The final message of a committed run in which not every element came as asked.
}  // namespace

QString detalleAvisos(const QStringList& avisos)
{
    // Lines the box may hold below its summary: an element's line may wrap once and a remedy takes up to
    // five, so that the box of any run stays within 768 pixels with its button.
    constexpr int kPresupuesto = 22;
    constexpr int kLineasElemento = 2;
    constexpr int kLineasRemedio = 5;
    struct Grupo {
        QString remedio;
        QStringList lineas;
    };
    std::vector<Grupo> grupos;
    for (const QString& aviso : avisos) {
        const qsizetype corte = aviso.indexOf(kAntesDelRemedio);
        const QString linea = corte < 0 ? aviso : aviso.left(corte);
        const QString remedio = corte < 0 ? QString() : aviso.mid(corte + kAntesDelRemedio.size());
        auto g = std::find_if(grupos.begin(), grupos.end(), [&](const Grupo& x) { return x.remedio == remedio; });
        if (g == grupos.end())
            g = grupos.insert(grupos.end(), Grupo{remedio, {}});
        g->lineas << linea;
    }
    // Lines are given out a round at a time, so that every holder's remedy is shown before a second
    // element of any one holder.
    std::vector<qsizetype> mostradosDe(grupos.size(), 0);
    int usadas = 0;
    for (bool otra = true; otra;) {
        otra = false;
        for (std::size_t i = 0; i < grupos.size(); ++i) {
            const Grupo& g = grupos[i];
            const int coste = kLineasElemento + (mostradosDe[i] == 0 && !g.remedio.isEmpty() ? kLineasRemedio : 0);
            if (mostradosDe[i] < g.lineas.size() && usadas + coste <= kPresupuesto) {
                ++mostradosDe[i];
                usadas += coste;
                otra = true;
            }
        }
    }
    QStringList partes;
    qsizetype mostrados = 0;
    for (std::size_t i = 0; i < grupos.size(); ++i) {
        if (mostradosDe[i] == 0)
            continue;
        QStringList bloque;
        for (qsizetype j = 0; j < mostradosDe[i]; ++j)
            bloque << QStringLiteral("- ") + grupos[i].lineas[j];
        mostrados += mostradosDe[i];
        if (!grupos[i].remedio.isEmpty())
            bloque << grupos[i].remedio;
        partes << bloque.join(QStringLiteral("\r\n"));
    }
    if (mostrados < avisos.size())
        partes << QStringLiteral("(y %1 avisos más)").arg(avisos.size() - mostrados);
    return partes.join(QStringLiteral("\r\n\r\n"));
}

namespace {

QString resumenParcial(bool importar, int traidos, int copias, int rechazados, int fallidos)
{
    const QString hecho = importar ? QStringLiteral("traído") : QStringLiteral("enviado");
    const auto n = [](int k, const QString& uno, const QString& varios) {
        return QString::number(k) + QLatin1Char(' ') + (k == 1 ? uno : varios);
    };
    QStringList partes{n(traidos, hecho + QStringLiteral(" como se pidió"),
                         hecho + QStringLiteral("s como se pidió")),
                       n(copias, hecho + QStringLiteral(" como copia"), hecho + QStringLiteral("s como copia")),
                       n(rechazados, QStringLiteral("rechazado"), QStringLiteral("rechazados"))};
    if (fallidos > 0)
        partes << n(fallidos, QStringLiteral("con error, no ") + hecho,
                    QStringLiteral("con error, no ") + hecho + QLatin1Char('s'));
    return QStringLiteral("Sincronización terminada sin %1 todo lo pedido: ")
               .arg(importar ? QStringLiteral("traer") : QStringLiteral("enviar")) +
           partes.join(QStringLiteral(", ")) + QLatin1Char('.');
}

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

int recuperaPendientes(Conexion& servidor, Conexion& local)
{
    int hechas = 0;
    const QStringList enLocal = preparadas(local);
    // The runs of this machine with that server, known by this machine's row (written before the branches
    // opened); the runs with another server are that server's to decide.
    const Recordset r = local.consulta(
        QStringLiteral("SELECT XID, SESION FROM VELMO_SINC_EJECUCIONES WHERE ESTADO = 'P' AND SERVIDOR = ?"),
        {identidad(servidor)});
    for (long i = 0; i < r.RecordCount(); ++i) {
        const QString xid = r.valor(i, 0).toString();
        const long long sesion = r.valor(i, 1).isNull() ? -1 : r.valor(i, 1).toLongLong();
        const bool confirmada = confirmadaEnServidor(servidor, xid);
        if (enLocal.contains(xid)) {
            // A branch whose session is still there (working, or being closed) is not touched: a step
            // from here while that session closes may be answered as done and leave the branch behind.
            // The run settles it, or the next recovery once the session has gone.
            if (sesion >= 0 && sesionPresente(local, sesion))
                continue;
            try {
                confirmada ? local.XA_Confirma(xid) : local.XA_Deshace(xid);
                ++hechas;
            } catch (const ErrorEjecucion&) {
                continue;
            }
        } else if (sesion < 0 || sesionPresente(local, sesion)) {
            continue;  // a run still working (or one whose session cannot be told): left to it
        } else {
            // The run's session has gone, but its branch may not be listed yet: the branch holds this row
            // (it set it to 'C') from its start until it is undone, and keeps it once prepared. A row no
            // branch holds belongs to a run that went before its prepare; a held one is left for the
            // recovery that sees its branch prepared.
            quitaPendienteLibre(local, xid);
            continue;
        }
        // Undone now: its pending row goes. A committed branch set its row to 'C' itself.
        local.ejecuta(QStringLiteral("DELETE FROM VELMO_SINC_EJECUCIONES WHERE XID = ? AND ESTADO = 'P'"), {xid});
    }
    // This machine's exports that the server still holds as marked: those committed here (their row here done,
    // held by no branch) give the server its masters; one still held, or unknown here (another database of
    // the same name, made again), is left.
    const QString propia = maquinaDe(local);
    const Recordset marcadas = servidor.consulta(
        QStringLiteral(
            "SELECT DISTINCT PENDIENTE FROM PRO_SINCRONIZACION WHERE PENDIENTE IS NOT NULL AND MAQUINA IN (?, ?)"),
        {propia, partesMaquina(propia).legible});
    for (long i = 0; i < marcadas.RecordCount(); ++i) {
        const QString xid = marcadas.valor(i, 0).toString();
        if (ramaResuelta(local, xid) == std::optional<bool>(true)) {
            try {
                confirmaPendientes(servidor, xid);
            } catch (const ErrorEjecucion&) {
            }
        }
    }
    // Marks of any machine that name no export decided on the server (its record gone, or never made by a
    // run): no machine will ever commit them, and meanwhile nobody can take those elements as master. The
    // copy they mark stays as it was.
    try {
        servidor.ejecuta(QStringLiteral("UPDATE PRO_SINCRONIZACION SET PENDIENTE = NULL WHERE PENDIENTE IS NOT NULL "
                                        "AND VELMO_SINC_MARCA_MUERTA(PENDIENTE, ID_PROYECTO, PROPIETARIO)"));
    } catch (const ErrorEjecucion&) {
    }
    return hechas;
}

DestinosRecuperacion destinosRecuperacion(const QString& rutaIni)
{
    DestinosRecuperacion d;
    d.local = G_Conexion.parametros();
    for (const ServidorSinc& s : Carga_BBDD(rutaIni))
        if (!s.direccion().isEmpty() && !s.nombreBD.trimmed().isEmpty())
            if (const auto p = G_Conexion.parametrosEn(s.direccion(), s.nombreBD.trimmed()))
                d.servidores.push_back(*p);
    return d;
}

int recuperaAlIniciar(const DestinosRecuperacion& destinos)
{
    if (!destinos.local)
        return 0;
    int hechas = 0;
    for (const ParametrosConexion& p : destinos.servidores) {
        try {
            Conexion servidor;
            servidor.abrir(p);
            Conexion local;
            local.abrir(*destinos.local);
            if (identidad(servidor) != identidad(local))
                hechas += recuperaPendientes(servidor, local);
        } catch (const ErrorEjecucion&) {
            // not reachable now: settled when it is
        }
    }
    return hechas;
}

void servidorMaster(const Contexto& ctx, Conexion& servidor, Conexion& local)
{
    const Recordset r = local.consulta(QStringLiteral("SELECT CURRENT_ROLE(), DATABASE()"));
    if (r.Fields(0).toString() != cuentas_bd::rol(r.Fields(1).toString(), true))
        throw ErrorEjecucion(errores::kErrorProveedor, QStringLiteral("Su perfil no permite esta operación."));
    DosFases t(ctx, QStringLiteral("S"));
    servidor.ejecuta(QStringLiteral("UPDATE PRO_SINCRONIZACION SET ESTADO = 'M', PROPIETARIO = NULL, MAQUINA = NULL, "
                                    "PENDIENTE = NULL WHERE ID_PROYECTO = ?"),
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
        MsgBox(QStringLiteral("No ha seleccionado ningún dato para sincronizar"), Boton::Aceptar, Icono::Informacion);
        return Resultado::SinSeleccion;
    }
    // An account of this machine's server that this machine's database did not make holds none of its
    // rights: told what to do, before anything is asked or written.
    if (const QString motivo = motivoCuentaAjena(ctx.importar ? *ctx.destino : *ctx.origen, ctx.usuario);
        !motivo.isEmpty()) {
        MsgBox(motivo, Boton::Aceptar, Icono::Critico);
        return Resultado::Rechazada;
    }
    // An export replaces the server's rows of what it sends: asked first, nothing written before.
    if (!ctx.importar && !confirmaExportacion(ctx, filas, e.textoProyecto))
        return Resultado::Rechazada;
    if (ctx.importar) {
        const bool completa = cadenaCompleta(*ctx.destino, ctx.proyecto);
        if (!completa && MsgBox(QStringLiteral("El proyecto se actualizará al sincronizar, ¿continuar?"),
                                Boton::Si | Boton::No) != Boton::Si)
            return Resultado::Rechazada;
        // Every import brings the master tables and the users, for a project this machine has as well:
        // new users, password changes and new clients reach it with any project.
        if (!e.procedimientos.copiaProyecto) {
            if (!completa) {
                MsgBox(QStringLiteral("El proyecto no existe en esta máquina y todavía no se puede traer: "
                                      "la copia del proyecto no está disponible."),
                       Boton::Aceptar, Icono::Critico);
                return Resultado::Rechazada;
            }
        } else if (!e.procedimientos.copiaProyecto(ctx, e)) {
            return Resultado::Rechazada;
        }
    }

    ctx.comoCopia.clear();
    ctx.rechazos.clear();
    ctx.xid.clear();
    int traidos = 0, copias = 0, rechazados = 0, fallidos = 0;
    std::optional<DosFases> t;
    try {
        if (ctx.maquina.isEmpty())
            ctx.maquina = maquinaDe(ctx.importar ? *ctx.destino : *ctx.origen);
        t.emplace(ctx, ctx.importar ? QStringLiteral("I") : QStringLiteral("E"));
        ctx.xid = t->xid;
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
                const qsizetype copiasAntes = ctx.comoCopia.size();
                const qsizetype rechazosAntes = ctx.rechazos.size();
                if (t != tipos().end()) {
                    progreso(50 + i * 50 / std::max(total, 1), QString::fromUtf8(t->second.progreso));
                    const auto traspaso = e.procedimientos.traspasos.find(f.codigoElemento);
                    for (Conexion* c : {ctx.origen, ctx.destino})
                        c->ejecuta(QStringLiteral("SAVEPOINT VELMO_ELEMENTO"));
                    const bool hecho = traspaso != e.procedimientos.traspasos.end() && traspaso->second(ctx, f, marcas);
                    const bool rechazado = ctx.rechazos.size() > rechazosAntes;
                    if (hecho && !rechazado) {
                        if (t->second.marca)
                            marcas.*(t->second.marca) = true;
                    } else {
                        // The failed or refused element leaves nothing behind on either side.
                        for (Conexion* c : {ctx.origen, ctx.destino})
                            c->ejecuta(QStringLiteral("ROLLBACK TO SAVEPOINT VELMO_ELEMENTO"));
                        if (!hecho && !sigue(t->second.fallo))
                            throw Abandono();
                    }
                    if (!hecho)
                        ++fallidos;
                    else if (rechazado)
                        ++rechazados;
                    else if (ctx.comoCopia.size() > copiasAntes)
                        ++copias;
                    else
                        ++traidos;
                    paso(Paso::TrasElemento);
                    if (hecho && !rechazado) {
                        const bool llegoComoCopia = f.copia || ctx.comoCopia.size() > copiasAntes;
                        if (ctx.importar)
                            f.estado = llegoComoCopia ? QStringLiteral("C") : QStringLiteral("M");
                        else if (f.copia)
                            f.estado = QStringLiteral("C");
                    }
                }
                f.copia = f.master = false;
            }
            const int pct = (i + 1) * 50 / std::max(total, 1) + 50;
            if (pct < 100)
                progreso(pct, QString());
        }
        paso(Paso::TrasBucle);

        t->confirma(paso);
    } catch (...) {
        if (t && t->decidida()) {
            // The server has it: this machine's prepared branch is committed at the next recovery (the next
            // run in either direction, or the program's next start).
            progreso(100, QStringLiteral("Sincronización pendiente de confirmar en esta máquina."));
            MsgBox(QStringLiteral("La sincronización se ha grabado en el servidor pero no se ha podido confirmar en "
                                  "esta máquina.\r\nSe completará la próxima vez que esta máquina se conecte con el "
                                  "servidor.%1")
                       .arg(ctx.importar ? QString()
                                         : QStringLiteral(" Hasta entonces lo enviado sigue a su nombre en el "
                                                          "servidor: nadie puede traerlo como master.")),
                   Boton::Aceptar, Icono::Critico);
            return Resultado::Fallida;
        }
        t.reset();  // both branches undone
        try {
            throw;
        } catch (const Abandono&) {
            return Resultado::Abandonada;
        } catch (const ErrorEjecucion& err) {
            Pon_Error_Pendiente(enEspanol(err.error()));
            Control_Errores(QStringLiteral("Proceso_Sincronizar"));
            return Resultado::Fallida;
        }
    }
    paso(Paso::Confirmada);
    if (copias == 0 && rechazados == 0 && fallidos == 0) {
        progreso(100, QStringLiteral("Sincronización finalizada."));
        return Resultado::Confirmada;
    }
    const QString resumen = resumenParcial(ctx.importar, traidos, copias, rechazados, fallidos);
    progreso(100, resumen);
    MsgBox(resumen + QStringLiteral("\r\n\r\n") + detalleAvisos(ctx.comoCopia + ctx.rechazos), Boton::Aceptar,
           rechazados + fallidos > 0 ? Icono::Exclamacion : Icono::Informacion);
    return Resultado::Parcial;
}

}  // namespace sinc
