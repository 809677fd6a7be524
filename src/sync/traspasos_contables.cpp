#include "sync/contable_sinc.h"
#include "sync/copia_filas.h"
#include "sync/documentos_sinc.h"
#include "sync/propiedad.h"
#include "sync/traspasos.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/identificadores.h"
#include "core/recordset.h"

#include <QHash>
#include <QSet>

namespace sinc {
namespace {

const QString kGrupoContable = QStringLiteral("GRUPO_CONTABLE");
const QString kPlanContable = QStringLiteral("PLAN_CONTABLE");
const QString kAsientos = QStringLiteral("ASIENTOS");
const QString kDelProyecto = QStringLiteral("ID_PROYECTO = ?");
const QString kDeLaVersion = QStringLiteral("ID_PROYECTO = ? AND AGNO = ? AND VERSION = ?");

bool destinoEsMaster(const Contexto& ctx, const EstadosElemento& e)
{
    return (ctx.importar ? e.esta : e.otra) == QLatin1String("M");
}

// The destination's rows that share the values of `clave` with a selected origin row replaced by the
// origin's selected rows; the destination's other rows stay.
void reemplazaPorClave(const Contexto& ctx, const QString& tabla, const QString& condicion, const QVector<QVariant>& p,
                       const QStringList& clave, const AjusteCopia& ajuste = {})
{
    columnasComunes(ctx, tabla, ajuste.opcionales);  // a table that cannot be copied keeps its rows
    const Recordset claves = ctx.origen->consulta(QStringLiteral("SELECT DISTINCT `%1` FROM `%2` WHERE %3")
                                                      .arg(clave.join(QStringLiteral("`, `")), tabla, condicion),
                                                  p);
    QString borra = QStringLiteral("DELETE FROM `%1` WHERE %2").arg(tabla, condicion);
    for (const QString& c : clave)
        borra += QStringLiteral(" AND `%1` = ?").arg(c);
    for (long i = 0; i < claves.RecordCount(); ++i) {
        QVector<QVariant> v = p;
        for (int j = 0; j < clave.size(); ++j)
            v << claves.valor(i, j);
        ctx.destino->ejecuta(borra, v);
    }
    copiaFilas(ctx, tabla, condicion, p, {}, ajuste);
}

// Journal registrations keep their identifier unless the destination gives it to another registration:
// then the row gets a new one there, so no other row is overwritten or refused.
void mueveRegistros(const Contexto& ctx, const QString& condicion, const QVector<QVariant>& p)
{
    const QString tabla = QStringLiteral("PRO_IMPORT_EXPORT");
    if (!hayEnOrigen(ctx, tabla, condicion, p))
        return;
    columnasComunes(ctx, tabla);
    ctx.destino->ejecuta(QStringLiteral("DELETE FROM PRO_IMPORT_EXPORT WHERE ") + condicion, p);
    const Recordset ids =
        ctx.origen->consulta(QStringLiteral("SELECT ID FROM PRO_IMPORT_EXPORT WHERE ") + condicion, p);
    QSet<int> deOrigen;
    for (long i = 0; i < ids.RecordCount(); ++i)
        deOrigen.insert(ids.valor(i, 0).toInt());
    QHash<int, int> nuevos;
    for (int id : std::as_const(deOrigen)) {
        if (ctx.destino->consulta(QStringLiteral("SELECT 1 FROM PRO_IMPORT_EXPORT WHERE ID = ?"), {id}).Eof())
            continue;
        int nuevo = Dame_Max_Id_Sinc(ctx, 'D', tabla);
        while (deOrigen.contains(nuevo))
            nuevo = Dame_Max_Id_Sinc(ctx, 'D', tabla);
        nuevos.insert(id, nuevo);
    }
    AjusteCopia ajuste;
    if (!nuevos.isEmpty())
        ajuste.ajustaFila = [&nuevos](const QStringList& columnas, QVector<QVariant>& fila) {
            for (qsizetype i = 0; i < columnas.size(); ++i) {
                if (columnas[i].compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
                    continue;
                const auto n = nuevos.constFind(fila[i].toInt());
                if (n != nuevos.constEnd())
                    fila[i] = *n;
            }
        };
    copiaFilas(ctx, tabla, condicion, p, {}, ajuste);
}

// The lines an import left waiting for their review: out of the journal's view, named by their mark (the
// version's row of PRO_ASIENTOS_PENDIENTES: a range of identifiers and the registration of the load).
struct Pendientes {
    qint64 desde = 0, hasta = 0, lineas = 0;
};

// The version's mark on `c`; with `vigente`, only while the registration of the load is still the version's
// (a later load made the lines of an older mark stale: no reader will ever see them).
std::optional<Pendientes> pendientesDe(Conexion& c, const QVector<QVariant>& p, bool vigente)
{
    const Recordset r = c.consulta(
        QStringLiteral("SELECT P.ID_DESDE, P.ID_HASTA, P.LINEAS FROM PRO_ASIENTOS_PENDIENTES P WHERE P.ID_PROYECTO = ? "
                       "AND P.AGNO = ? AND P.VERSION = ?") +
            (vigente ? QStringLiteral(" AND EXISTS (SELECT 1 FROM PRO_IMPORT_EXPORT R WHERE R.ID = P.ID_REGISTRO AND "
                                      "R.ID_PROYECTO = P.ID_PROYECTO AND R.AGNO = P.AGNO AND R.VERSION = P.VERSION AND "
                                      "R.TIPO = 'DIARIO')")
                     : QString()),
        p);
    if (r.Eof())
        return std::nullopt;
    return Pendientes{r.valor(0, 0).toLongLong(), r.valor(0, 1).toLongLong(), r.valor(0, 2).toLongLong()};
}

// The origin's waiting lines of the version copied to the destination under identifiers of the destination's
// own counter for the project (a line typed there later never falls inside the range), and the mark over
// them naming the destination's registration of the version: what the review and the commit need there.
void muevePendientes(const Contexto& ctx, const QVector<QVariant>& p, const Pendientes& o)
{
    const QString tabla = QStringLiteral("PRO_CON_DATOS_ASIENTOS");
    const QStringList columnas = columnasComunes(ctx, tabla);
    int id = -1;
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            id = i;
    const int cantidad = static_cast<int>(o.hasta - o.desde + 1);
    const qint64 desplazamiento =
        identificadores::reservaRango(*ctx.destino, tabla, p[0].toString(), true, cantidad) - o.desde;
    Recordset r = ctx.origen->consulta(QStringLiteral("SELECT `%1` FROM PRO_CON_DATOS_ASIENTOS_PENDIENTES WHERE ")
                                               .arg(columnas.join(QStringLiteral("`, `"))) +
                                           kDeLaVersion,
                                       p, Lectura::Avance);
    long long leidas = 0;
    const long long escritas = ctx.destino->cargaMasiva(tabla, columnas, [&](QVector<QVariant>& fila) {
        if (r.Eof())
            return false;
        for (int i = 0; i < columnas.size(); ++i)
            fila.push_back(i == id ? QVariant(r.Fields(i).toLongLong() + desplazamiento) : r.Fields(i));
        r.MoveNext();
        ++leidas;
        return true;
    });
    if (escritas != leidas || leidas != o.lineas)
        throw ErrorEjecucion(errores::kErrorProveedor,
                             QStringLiteral("La copia de los asientos pendientes de revisión ha escrito %1 de %2 filas")
                                 .arg(escritas)
                                 .arg(o.lineas));
    const Recordset registro = ctx.destino->consulta(
        QStringLiteral("SELECT ID FROM PRO_IMPORT_EXPORT WHERE ") + kDeLaVersion + QStringLiteral(" AND TIPO = 'DIARIO'"),
        p);
    if (registro.RecordCount() != 1)
        throw ErrorEjecucion(errores::kErrorProveedor,
                             QStringLiteral("Los asientos pendientes de revisión no tienen su importación en el destino"));
    ctx.destino->ejecuta(QStringLiteral("INSERT INTO PRO_ASIENTOS_PENDIENTES (ID_PROYECTO, AGNO, VERSION, ID_DESDE, "
                                        "ID_HASTA, LINEAS, ID_REGISTRO) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         p + QVector<QVariant>{o.desde + desplazamiento, o.hasta + desplazamiento, o.lineas,
                                               registro.valor(0, 0)});
}

// One journal version: entry lines, special entries and its registration. A table the origin holds no row
// of for the version keeps the destination's (entry lines and registration: nothing to load in their place).
// Lines waiting for their review go whole with their mark, never as committed lines; the destination's own
// go with the registration the origin's replaces.
void mueveVersion(const Contexto& ctx, int proyecto, int agno, int version)
{
    const QVector<QVariant> p{proyecto, agno, version};
    const auto pendientes = pendientesDe(*ctx.origen, p, true);
    if (hayEnOrigen(ctx, QStringLiteral("PRO_IMPORT_EXPORT"), kDeLaVersion + QStringLiteral(" AND TIPO = 'DIARIO'"), p))
        if (const auto propias = pendientesDe(*ctx.destino, p, false)) {
            ctx.destino->ejecuta(QStringLiteral("DELETE FROM PRO_ASIENTOS_PENDIENTES WHERE ") + kDeLaVersion, p);
            ctx.destino->ejecuta(QStringLiteral("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ") + kDeLaVersion +
                                     QStringLiteral(" AND ID BETWEEN ? AND ?"),
                                 p + QVector<QVariant>{propias->desde, propias->hasta});
        }
    if (pendientes || hayEnOrigen(ctx, QStringLiteral("PRO_CON_DATOS_ASIENTOS"), kDeLaVersion, p)) {
        // The destination's former lines of the version that a commit there took out (PRO_ASIENTOS_RETIRADOS:
        // out of every view until their deletion after that commit) go with the lines the origin's replace:
        // their mark off first, they are the version's again for this transaction and go with the rest. Left
        // there, they would hide every line copied in under their bound and keep identifiers the copy needs.
        ctx.destino->ejecuta(QStringLiteral("DELETE FROM PRO_ASIENTOS_RETIRADOS WHERE ") + kDeLaVersion, p);
        // The lines copied in are the version's whole: of load 0 there, the version's current one from now
        // (each line's trigger reads this row, written first, not the gap where it would stand).
        ctx.destino->ejecuta(QStringLiteral("INSERT INTO PRO_ASIENTOS_TANDAS (ID_PROYECTO, AGNO, VERSION, TANDA) "
                                            "VALUES (?, ?, ?, 0) ON DUPLICATE KEY UPDATE TANDA = 0"),
                             p);
        reemplazaFilas(ctx, QStringLiteral("PRO_CON_DATOS_ASIENTOS"), kDeLaVersion, p);
    }
    reemplazaFilas(ctx, QStringLiteral("PRO_CON_DATOS_ASIENTOS_ESPECIALES"), kDeLaVersion, p);
    mueveRegistros(ctx, kDeLaVersion + QStringLiteral(" AND TIPO = 'DIARIO'"), p);
    if (pendientes)
        muevePendientes(ctx, p, *pendientes);
}

// The ten tables of the plan. An origin without accounts has no plan to give: the destination keeps its own.
void muevePlan(const Contexto& ctx)
{
    const QVector<QVariant> p{ctx.proyecto};
    if (!hayEnOrigen(ctx, QStringLiteral("PRO_CON_CUENTAS_CONTABLES"), kDelProyecto, p))
        return;
    for (const char* t :
         {"PRO_CON_CUENTAS_CONTABLES", "PRO_CON_PLANES_CONTABLES", "PRO_CON_SUMARIA_CAB", "PRO_CON_SUMARIA_DET"})
        reemplazaFilas(ctx, QString::fromLatin1(t), kDelProyecto, p);
    reemplazaPorClave(ctx, QStringLiteral("PRO_CON_SUMARIA_GRUPOS"), kDelProyecto, p, {QStringLiteral("CODIGO")});
    for (const char* t : {"PRO_CON_SUMARIA_II_CAB", "PRO_CON_SUMARIA_II_DET"})
        reemplazaFilas(ctx, QString::fromLatin1(t), kDelProyecto, p);
    const QString bts = QStringLiteral("ID_PROYECTO = ? AND TIPO = 'BTS'");
    reemplazaPorClave(ctx, QStringLiteral("PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS"), bts, p,
                      {QStringLiteral("COD_BALANCE")});
    // Balance models of an older layout lack COMPRIMIDO: the column keeps the destination's default then.
    AjusteCopia comprimido;
    comprimido.opcionales = {QStringLiteral("COMPRIMIDO")};
    reemplazaPorClave(ctx, QStringLiteral("PRO_CON_BALANCES_CAB"), bts, p,
                      {QStringLiteral("CODIGO"), QStringLiteral("COD_GRUPO")}, comprimido);
    reemplazaPorClave(ctx, QStringLiteral("PRO_CON_BALANCES_DET"), kDelProyecto, p,
                      {QStringLiteral("COD_BALANCE"), QStringLiteral("COD_GRUPO")});
}

struct Version {
    int agno = 0;
    int version = 0;
};

// "2008$1" (a journal row's key): year and version, or nothing when the text is not two numbers.
std::optional<Version> versionDe(const QString& referencia)
{
    const QStringList partes = referencia.split(QLatin1Char('$'));
    if (partes.size() != 2)
        return std::nullopt;
    bool bienAgno = false;
    bool bienVersion = false;
    const Version v{partes[0].trimmed().toInt(&bienAgno), partes[1].trimmed().toInt(&bienVersion)};
    if (!bienAgno || !bienVersion)
        return std::nullopt;
    return v;
}

QString referenciaDe(int agno, int version)
{
    return QString::number(agno) + QLatin1Char('$') + QString::number(version);
}

// What a working balance and a lead schedule keep apart: their comment table and key column, and the
// kind of their cross-references.
struct Hoja {
    const char* comentarios;
    const char* columnaClave;
    const char* tipoReferencia;
    bool balance;
};

bool sincronizaHoja(Contexto& ctx, const FilaElemento& fila, MarcasEjecucion& marcas, const Hoja& h)
{
    // The REFERENCIA cell is the document's reference, "/" and its bis: the element's key is the reference,
    // whatever "/" it holds itself.
    const qsizetype barra = fila.referencia.lastIndexOf(QLatin1Char('/'));
    const QString clave = barra < 0 ? fila.referencia : fila.referencia.left(barra);
    const bool destinoMaster = destinoEsMaster(
        ctx, Dame_Estados_Elemento(ctx, {fila.grupoElemento, fila.codigoElemento, fila.grupos, fila.referencia}));
    Gestion_Documentos_Ficheros(ctx, fila, fila.referenciaFichero, h.balance ? fila.fecha : QString());
    // The plan and the data sets move once per run; every balance and lead schedule gets its own comments
    // and cross-references.
    Sincroniza_Plan_Contable(ctx, fila, marcas);
    Sincroniza_Juego_Datos_Asociado(ctx, fila, marcas);
    if (destinoMaster)
        return true;
    reemplazaPorClave(ctx, QString::fromLatin1(h.comentarios),
                      QStringLiteral("ID_PROYECTO = ? AND `%1` = ?").arg(QLatin1String(h.columnaClave)),
                      {ctx.proyecto, clave}, {QStringLiteral("COD_GRUPO")});
    reemplazaFilas(ctx, QStringLiteral("PRO_REFERENCIAS"),
                   QStringLiteral("ID_PROYECTO = ? AND TIPO_DOC = ? AND REF_DOC = ?"),
                   {ctx.proyecto, QString::fromLatin1(h.tipoReferencia), clave});
    return true;
}

}  // namespace

bool Sincroniza_Balances(Contexto& ctx, const FilaElemento& fila, MarcasEjecucion& marcas)
{
    return sincronizaHoja(ctx, fila, marcas, {"PRO_CON_BALANCES_COMENTARIOS", "COD_BALANCE", "BT", true});
}

bool Sincroniza_Sumarias(Contexto& ctx, const FilaElemento& fila, MarcasEjecucion& marcas)
{
    return sincronizaHoja(ctx, fila, marcas, {"PRO_CON_SUMARIAS_COMENTARIOS", "COD_SUM", "SUM", false});
}

bool Sincroniza_Plan_Contable(Contexto& ctx, const FilaElemento& fila, MarcasEjecucion& marcas)
{
    const ClaveElemento plan{kGrupoContable, kPlanContable, kPlanContable, kPlanContable};
    const bool propia = fila.codigoElemento == kPlanContable;
    if (!marcas.Sincro_Plan) {
        const EstadosElemento estados = Dame_Estados_Elemento(ctx, plan, true);
        if (destinoEsMaster(ctx, estados))
            return true;
        // Brought along by another element, a plan the origin holds only as a copy is not the one to give:
        // it would overwrite the plan it was copied from.
        if (propia || (ctx.importar ? estados.otra : estados.esta) != QLatin1String("C")) {
            muevePlan(ctx);
            marcas.Sincro_Plan = true;
        }
    }
    if (propia) {
        // The plan's own row ends as any element does: as asked, as a copy naming who holds its master, or
        // refused (the run then undoes the plan moved above).
        const DecisionPropiedad d = decidePropiedad(ctx, fila, estadosRegistrados(ctx, plan, true));
        if (d.decision == Decision::Rechazar)
            return rechaza(ctx, d);
        marcas.Sincro_Plan_Elemento = true;
        if (d.decision == Decision::Mover)
            registraMovido(ctx, d, {fila.grupoElemento, kPlanContable, kPlanContable, kPlanContable});
    } else if (!marcas.Sincro_Plan_Elemento && ctx.importar &&
               Dame_Estados_Elemento(ctx, plan, true).esta != QLatin1String("M")) {
        // Brought along by another element: this machine holds a copy of the server's plan.
        Actualiza_Estado(ctx, 'D', QStringLiteral("C"), plan, 0);
    }
    return true;
}

bool Sincroniza_Asientos(Contexto& ctx, const FilaElemento& fila, MarcasEjecucion& marcas)
{
    const auto v = versionDe(fila.referenciaFichero);
    if (!v)
        return false;
    Sincroniza_Plan_Contable(ctx, fila, marcas);
    const ClaveElemento clave{fila.grupoElemento, fila.codigoElemento, fila.grupos, fila.referenciaFichero};
    const DecisionPropiedad d = decidePropiedad(ctx, fila, estadosRegistrados(ctx, clave));
    if (d.decision == Decision::Rechazar)
        return rechaza(ctx, d);
    if (d.decision == Decision::Dejar)
        return true;
    mueveVersion(ctx, ctx.proyecto, v->agno, v->version);
    registraMovido(ctx, d,
                   {fila.grupoElemento, fila.codigoElemento, fila.grupos, referenciaDe(v->agno, v->version)});
    return true;
}

bool Sincroniza_Asientos_Ancestro(Contexto& ctx, int proyecto, const QString& agno, const QString& version)
{
    const auto v = versionDe(agno + QLatin1Char('$') + version);
    if (!v)
        return false;
    // A journal whose master is at the destination is that database's work: it stays.
    const Recordset master = ctx.destino->consulta(
        QStringLiteral("SELECT 1 FROM PRO_SINCRONIZACION WHERE ID_PROYECTO = ? AND COD_ELEMENTO = ? AND REFERENCIA = ? "
                       "AND (ESTADO = 'M' OR ESTADO IS NULL) LIMIT 1"),
        {proyecto, kAsientos, referenciaDe(v->agno, v->version)});
    if (!master.Eof())
        return true;
    mueveVersion(ctx, proyecto, v->agno, v->version);
    return true;
}

void Sincroniza_Juego_Datos_Asociado(Contexto& ctx, const FilaElemento& fila, MarcasEjecucion& marcas)
{
    if (marcas.Sincro_Juegos_Datos)
        return;
    const Recordset r = ctx.origen->consulta(
        QStringLiteral("SELECT AGNO_ACTUAL, VERSION_ACTUAL, ID_PROYECTO_ANTERIOR, AGNO_ANTERIOR, VERSION_ANTERIOR, "
                       "ID_PROYECTO_PRE_ACTUAL, AGNO_PRELIMINAR_ACTUAL, VERSION_PRELIMINAR_ACTUAL, "
                       "ID_PROYECTO_PRE_ANTERIOR, AGNO_PRELIMINAR_ANTERIOR, VERSION_PRELIMINAR_ANTERIOR "
                       "FROM PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS WHERE ID_PROYECTO = ? AND ACTIVO = 1 "
                       "ORDER BY TIPO, COD_BALANCE LIMIT 1"),
        {ctx.proyecto});
    if (!r.Eof()) {
        // The current set is the project's own; the other three name their project. Only the run's
        // project's sets are moved and recorded: a set of another project is not there to be recorded.
        std::vector<Version> juegos;
        for (int i = 0; i < 4; ++i) {
            const int base = i == 0 ? 0 : 3 * i - 1;
            const int proyecto = i == 0 ? ctx.proyecto : r.Fields(base).toInt();
            const Version v{r.Fields(i == 0 ? 0 : base + 1).toInt(), r.Fields(i == 0 ? 1 : base + 2).toInt()};
            if (proyecto != ctx.proyecto || v.agno == 0)
                continue;
            const ClaveElemento clave{kGrupoContable, kAsientos, {}, referenciaDe(v.agno, v.version)};
            if (destinoEsMaster(ctx, Dame_Estados_Elemento(ctx, clave)))
                continue;
            if (std::none_of(juegos.begin(), juegos.end(),
                             [&](const Version& j) { return j.agno == v.agno && j.version == v.version; }))
                juegos.push_back(v);
        }
        for (const Version& v : juegos) {
            mueveVersion(ctx, ctx.proyecto, v.agno, v.version);
            // Recorded under the name the journal's own row carries (its registration's description), so
            // the set and the journal element share one ownership record.
            const Recordset d =
                ctx.origen->consulta(QStringLiteral("SELECT DESCRIPCION FROM PRO_IMPORT_EXPORT WHERE ") + kDeLaVersion +
                                         QStringLiteral(" AND TIPO = 'DIARIO'"),
                                     {ctx.proyecto, v.agno, v.version});
            const QString nombre = d.Eof() ? QString() : d.Fields(0).toString();
            Actualiza_Estado(ctx, 'D', QStringLiteral("C"),
                             {kGrupoContable, kAsientos, nombre, referenciaDe(v.agno, v.version)}, 0, true,
                             fila.codigoElemento);
        }
    }
    marcas.Sincro_Juegos_Datos = true;
}

void registraTraspasosContables(Procedimientos& p)
{
    p.traspasos[kPlanContable] = Sincroniza_Plan_Contable;
    p.traspasos[kAsientos] = Sincroniza_Asientos;
    p.traspasos[QStringLiteral("BALANCES")] = Sincroniza_Balances;
    p.traspasos[QStringLiteral("SUMARIAS")] = Sincroniza_Sumarias;
    p.asientosAncestro = Sincroniza_Asientos_Ancestro;
}

}  // namespace sinc
