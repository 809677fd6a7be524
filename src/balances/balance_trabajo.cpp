#include "balances/balance_trabajo.h"

#include "accounting/reglas_saldo.h"
#include "core/conexion.h"
#include "core/esquema.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "core/sql_maestra.h"
#include "core/tanda_diario.h"
#include "platform/decimal/decimal_value.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace balance_trabajo {

namespace {

QString trabajoTexto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

int trabajoEntero(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

QString trabajoFecha(const QVariant& v)
{
    if (v.isNull())
        return {};
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
}

Importe trabajoImporte(const QVariant& v)
{
    return decimal_value::toScaled(v, 2).value_or(0);
}

ConjuntoDatos trabajoConjunto(Conexion& con, const Recordset& rs, const QString& proyecto, const QString& agno,
                              const QString& version, const QString& fecha, int proyectoPorDefecto)
{
    ConjuntoDatos c;
    c.idProyecto = proyecto.isEmpty() ? proyectoPorDefecto : trabajoEntero(rs.Fields(proyecto));
    const QVariant a = rs.Fields(agno);
    c.agno = a.isNull() ? QStringLiteral("0") : a.toString();
    c.version = trabajoEntero(rs.Fields(version));
    c.fechaCierre = trabajoFecha(rs.Fields(fecha));
    c.asientos = Dame_Asientos_Regularizacion(con, c.idProyecto, c.agno.toInt(), c.version);
    return c;
}

}  // namespace

QString textoEnSentencia(Conexion& con, const QString& valor)
{
    const QString q = con.literal(valor);
    return q.mid(1, q.size() - 2);
}

QString Dame_Asientos_Regularizacion(Conexion& con, int idProyecto, int agno, int version)
{
    QString lista = QStringLiteral("-1");
    Recordset rs = con.consulta(QStringLiteral("SELECT ASTO_REGULARIZACION, ASTO_CIERRE FROM PRO_IMPORT_EXPORT "
                                               "WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ?"),
                                {idProyecto, agno, version});
    if (!rs.Eof()) {
        for (int i = 0; i < 2; ++i) {
            const QVariant v = rs.Fields(i);
            if (!v.isNull() && v.toLongLong() > -1)
                lista += QLatin1Char(',') + QString::number(v.toLongLong());
        }
    }
    return lista;
}

std::optional<QString> Dame_Grupo_Defecto(Conexion& con, const QString& plan, int idProyecto)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT CODIGO FROM PRO_CON_SUMARIA_GRUPOS "
                                               "WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND POR_DEFECTO = 1 "
                                               "ORDER BY CODIGO"),
                                {plan, idProyecto});
    if (rs.Eof())
        return std::nullopt;
    return trabajoTexto(rs.Fields(0));
}

std::optional<ParametrosBalance> Carga_Parametros_Balance(Conexion& con, int idProyecto, const QString& plan,
                                                          int idAuditor)
{
    ParametrosBalance p;
    p.idProyectoActual = idProyecto;
    p.codPlan = plan;
    const auto grupo = Dame_Grupo_Defecto(con, plan, idProyecto);
    if (!grupo)
        MsgBox(QStringLiteral("No existe grupo activo de sumarias."));
    p.codGrupo = grupo.value_or(QString());
    p.idAuditor = idAuditor;
    const bool conComprimido = modelos_balance::tieneComprimido(con, QStringLiteral("PRO_CON_BALANCES_CAB"));
    // The active parameters row first, so that a project with several 'BTS' rows gets one answer.
    Recordset rs = con.consulta(
        QStringLiteral("SELECT A.*, B.CODIGO AS CODIGO_MODELO%1 FROM PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS A "
                       "JOIN PRO_CON_BALANCES_CAB B ON A.ID_PROYECTO = B.ID_PROYECTO AND A.TIPO = B.TIPO "
                       "AND A.COD_BALANCE = B.CODIGO "
                       "WHERE A.TIPO = 'BTS' AND B.ACTIVO = 1 AND A.ID_PROYECTO = ? "
                       "ORDER BY COALESCE(A.ACTIVO, 0) DESC, A.COD_BALANCE LIMIT 1")
            .arg(conComprimido ? QStringLiteral(", B.COMPRIMIDO AS COMPRIMIDO_MODELO") : QString()),
        {idProyecto});
    if (idProyecto < 1 || rs.Eof()) {
        MsgBox(QStringLiteral("No existe configuración de balances."));
        return std::nullopt;
    }
    p.codBalance = trabajoTexto(rs.Fields(QStringLiteral("CODIGO_MODELO")));
    p.actual = trabajoConjunto(con, rs, {}, QStringLiteral("AGNO_ACTUAL"), QStringLiteral("VERSION_ACTUAL"),
                               QStringLiteral("FECHA_CIERRE_ACTUAL"), idProyecto);
    p.anterior = trabajoConjunto(con, rs, QStringLiteral("ID_PROYECTO_ANTERIOR"), QStringLiteral("AGNO_ANTERIOR"),
                                 QStringLiteral("VERSION_ANTERIOR"), QStringLiteral("FECHA_CIERRE_ANTERIOR"), 0);
    p.preliminarActual = trabajoConjunto(
        con, rs, QStringLiteral("ID_PROYECTO_PRE_ACTUAL"), QStringLiteral("AGNO_PRELIMINAR_ACTUAL"),
        QStringLiteral("VERSION_PRELIMINAR_ACTUAL"), QStringLiteral("FECHA_CIERRE_PRELIMINAR_ACTUAL"), 0);
    p.preliminarAnterior = trabajoConjunto(
        con, rs, QStringLiteral("ID_PROYECTO_PRE_ANTERIOR"), QStringLiteral("AGNO_PRELIMINAR_ANTERIOR"),
        QStringLiteral("VERSION_PRELIMINAR_ANTERIOR"), QStringLiteral("FECHA_CIERRE_PRELIMINAR_ANTERIOR"), 0);
    if (conComprimido) {
        const QVariant c = rs.Fields(QStringLiteral("COMPRIMIDO_MODELO"));
        p.comprimido = c.isNull() ? QStringLiteral("0") : c.toString();
    }
    return p;
}

std::optional<QString> modeloActivo(Conexion& con, int idProyecto)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT COD_BALANCE FROM PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS "
                                               "WHERE ID_PROYECTO = ? AND ACTIVO = 1 ORDER BY TIPO, COD_BALANCE"),
                                {idProyecto});
    if (rs.Eof())
        return std::nullopt;
    return trabajoTexto(rs.Fields(0));
}

namespace {

const QString kTrabajoCodigoResultado = QStringLiteral("TOTAL_GRUPOS_1-5_6-7_REG_BAL");

// The text of the stored statement `codigo` as the installation's data file ships it: the quoted text
// after its code in the rows of the INSERT of db/data/30_balances.sql. Empty when the file cannot be
// read or the text is not in the plain form written there (only '' inside the quotes): then nothing is
// taken as the shipped statement, and the stored one always runs.
QString trabajoTextoEnviado(const QString& codigo)
{
    QFile f(esquema::carpeta() + QStringLiteral("/data/30_balances.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString guion = QString::fromUtf8(f.readAll());
    const QString inicio = QStringLiteral("('") + codigo + QLatin1Char('\'');
    qsizetype i = guion.indexOf(inicio);
    if (i < 0)
        return {};
    i += inicio.size();
    auto saltaBlancos = [&] {
        while (i < guion.size() && guion.at(i).isSpace())
            ++i;
    };
    saltaBlancos();
    if (i >= guion.size() || guion.at(i) != QLatin1Char(','))
        return {};
    ++i;
    saltaBlancos();
    if (i >= guion.size() || guion.at(i) != QLatin1Char('\''))
        return {};
    QString texto;
    for (++i; i < guion.size(); ++i) {
        const QChar ch = guion.at(i);
        if (ch == QLatin1Char('\\'))
            return {};
        if (ch == QLatin1Char('\'')) {
            if (i + 1 < guion.size() && guion.at(i + 1) == QLatin1Char('\'')) {
                texto += ch;
                ++i;
                continue;
            }
            return texto;
        }
        texto += ch;
    }
    return {};
}

}  // namespace

Sentencias Sentencias::cargar()
{
    Sentencias s;
    s.totalGrupos = Dame_SQL_Maestra(kTrabajoCodigoResultado);
    static const QString enviado = trabajoTextoEnviado(kTrabajoCodigoResultado);
    s.totalGruposEnviado = !enviado.isEmpty() && s.totalGrupos == enviado;
    return s;
}

int lectoresPorDefecto()
{
    const int nucleos = QThread::idealThreadCount();
    return nucleos <= 1 ? 1 : std::min(nucleos, 4);
}

namespace {

// The statement's record for one data set; the open project's id goes into "@CADENA_9".
Parametros_SQL trabajoRegistro(Conexion& con, const ParametrosBalance& p, const ConjuntoDatos& d)
{
    Parametros_SQL r;
    r.AÑO_1 = d.agno.toInt();
    r.PROYECTO_1 = QString::number(d.idProyecto);
    r.VERSION_1 = d.version;
    r.PLAN_1 = textoEnSentencia(con, p.codPlan);
    r.CADENA_9 = QString::number(p.idProyectoActual);
    return r;
}

Importe trabajoResultado(Conexion& con, const ParametrosBalance& p, const ConjuntoDatos& d, const QString& sql)
{
    Parametros_SQL r = trabajoRegistro(con, p, d);
    r.CUENTAS_1 = d.asientos;
    Importe saldo = 0;
    Recordset rs = con.consulta(Reemplaza_Parametros(sql, r));
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs.Fields(QStringLiteral("GRUPO")).toInt() == 1) {
            const auto v = decimal_value::toScaled(rs.Fields(QStringLiteral("SALDO")), 2);
            if (!v)
                throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Saldo del resultado no numérico"));
            saldo = *v;
        }
    }
    return saldo;
}

// Account codes and schedule codes as the columns' collation compares them: case and trailing spaces
// do not count.
QString trabajoClave(const QString& codigo)
{
    qsizetype n = codigo.size();
    while (n > 0 && codigo.at(n - 1) == QLatin1Char(' '))
        --n;
    return codigo.left(n).toCaseFolded();
}

// The lead-schedule blocks of the open project's default group: (schedule, block) -> its distinct
// account codes. The block's accounts are always those of the open project, also for the previous year.
using TrabajoBloques = QHash<QPair<QString, int>, QSet<QString>>;

TrabajoBloques trabajoBloques(Conexion& con, const ParametrosBalance& p)
{
    TrabajoBloques bloques;
    Recordset rs = con.consulta(QStringLiteral("SELECT CODIGO, BLOQUE, CUENTA FROM PRO_CON_SUMARIA_II_DET "
                                               "WHERE COD_PLAN = ? AND ID_PROYECTO = ? AND COD_GRUPO = ?"),
                                {p.codPlan, p.idProyectoActual, p.codGrupo});
    for (; !rs.Eof(); rs.MoveNext())
        bloques[{trabajoClave(trabajoTexto(rs.Fields(0))), rs.Fields(1).toInt()}].insert(
            trabajoClave(rs.Fields(2).toString()));
    return bloques;
}

// The data set's excluded entries as a condition on the entry number (a line without number reads as
// -2, as the stored statements read it) with its bound values appended to `parametros`. The list is made
// of whole numbers by Dame_Asientos_Regularizacion; anything else in it is an error of the caller.
QString trabajoExcluidos(const ConjuntoDatos& d, QVector<QVariant>& parametros)
{
    QStringList marcas;
    for (const QString& t : d.asientos.split(QLatin1Char(','))) {
        bool ok = false;
        const long long numero = t.trimmed().toLongLong(&ok);
        if (!ok)
            throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Asiento excluido no numérico: ") + t);
        parametros << numero;
        marcas << QStringLiteral("?");
    }
    return QStringLiteral(" AND COALESCE(NUMERO_ASIENTO, -2) NOT IN (%1)").arg(marcas.join(QStringLiteral(", ")));
}

// One grouped read of a range of the version's accounts (the whole version without `condicion`),
// added into `s`: per account its balance under the balance rule (accounting/reglas_saldo.h: no proposed
// entries, no regularisation or closing entries), and whether it lies in the result's range.
void trabajoLeeCuentas(Conexion& con, const ConjuntoDatos& d, qint64 tanda, const QString& condicion,
                       const QVector<QVariant>& limites, SaldosVersion& s)
{
    // the load `tanda` alone, read from the account index (core/tanda_diario.h)
    QVector<QVariant> parametros{d.idProyecto, d.agno.toInt(), d.version, tanda};
    const QString excluidos = trabajoExcluidos(d, parametros);
    parametros += limites;
    con.recorre(QStringLiteral("SELECT CUENTA, SUM(IMPORTE_DEBE) - SUM(IMPORTE_HABER), CUENTA >= '6' AND CUENTA < '8' "
                               "FROM PRO_CON_DATOS_ASIENTOS_POR_CUENTA "
                               "WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ?") +
                    tanda_diario::kCondicion + QStringLiteral(" AND ") + reglas_saldo::condicionMarca() + excluidos +
                    condicion + QStringLiteral(" GROUP BY CUENTA"),
                parametros, 4096, [&](const mariadb::Result& r) {
                    for (size_t i = 0; i < r.rowCount(); ++i) {
                        const QVariant cuenta = r.value(i, 0);
                        const Importe saldo = trabajoImporte(r.value(i, 1));
                        if (cuenta.isNull()) {
                            s.sinCuenta += saldo;
                            continue;
                        }
                        s.cuentas[trabajoClave(cuenta.toString())] += saldo;
                        if (r.value(i, 2).toInt() == 1)
                            s.grupos67 += saldo;
                    }
                    return true;
                });
}

void trabajoSuma(SaldosVersion& a, const SaldosVersion& b)
{
    for (auto it = b.cuentas.cbegin(); it != b.cuentas.cend(); ++it)
        a.cuentas[it.key()] += it.value();
    a.sinCuenta += b.sinCuenta;
    a.grupos67 += b.grupos67;
}

// Ranges of the account order handed to each reader as it gets free, more ranges than readers: a few
// accounts (customers, the bank) hold far more lines than the rest.
constexpr int kTrabajoTrozosPorLector = 4;

}  // namespace

namespace {

// Lee_Saldos_Version of the version's load `tanda`.
SaldosVersion trabajoLeeTanda(Conexion& con, const ConjuntoDatos& d, int lectores, qint64 tanda)
{
    SaldosVersion total;
    // Other connections would not see the lines that an open transaction of `con` has written.
    if (con.enTransaccion())
        lectores = 1;
    // The load's distinct accounts, in the column's order, from the view that lists them: the server
    // jumps from account to account in the index instead of reading every line. They only bound the
    // readers' ranges, which cover every account whatever the bounds, so an account of a line the
    // balances' view leaves out changes no sum.
    QVector<QVariant> cuentas;
    if (lectores > 1) {
        Recordset rs = con.consulta(QStringLiteral("SELECT CUENTA FROM PRO_CON_DATOS_ASIENTOS_CUENTAS "
                                                   "WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ?") +
                                        tanda_diario::kCondicion + QStringLiteral(" ORDER BY CUENTA"),
                                    {d.idProyecto, d.agno.toInt(), d.version, tanda});
        if (rs.Eof())
            return total;  // a version without lines (an empty previous year)
        for (; !rs.Eof(); rs.MoveNext())
            if (!rs.Fields(0).isNull())
                cuentas.append(rs.Fields(0));
    }
    const int trozos = int(std::min<qsizetype>(qsizetype(lectores) * kTrabajoTrozosPorLector, cuentas.size()));
    if (lectores <= 1 || trozos < 2) {
        trabajoLeeCuentas(con, d, tanda, {}, {}, total);
        return total;
    }
    // Range i holds the accounts from its first bound up to the next range's; the lines without account
    // go with the first. The bounds are accounts of the version, compared by the column's collation,
    // so the accounts that the collation takes as one fall in one range.
    auto rango = [&](int i, QString& condicion, QVector<QVariant>& limites) {
        const QVariant desde = cuentas.at(qsizetype(i) * cuentas.size() / trozos);
        const QVariant hasta = i + 1 < trozos ? cuentas.at(qsizetype(i + 1) * cuentas.size() / trozos) : QVariant();
        if (i == 0) {
            condicion = QStringLiteral(" AND (CUENTA IS NULL OR CUENTA < ?)");
            limites = {hasta};
        } else if (i + 1 == trozos) {
            condicion = QStringLiteral(" AND CUENTA >= ?");
            limites = {desde};
        } else {
            condicion = QStringLiteral(" AND CUENTA >= ? AND CUENTA < ?");
            limites = {desde, hasta};
        }
    };
    // Every reader works on its own connection and touches nothing else of the program (no message, no
    // handler, no progress): a failure is kept and raised here once every reader has stopped.
    std::atomic<int> siguiente{0};
    std::atomic<bool> parar{false};
    std::atomic<int> abiertas{0};
    std::vector<SaldosVersion> parciales(lectores);
    std::vector<std::exception_ptr> fallos(lectores);
    {
        std::vector<std::jthread> hilos;
        hilos.reserve(lectores);
        for (int w = 0; w < lectores; ++w)
            hilos.emplace_back([&, w] {
                try {
                    Conexion propia;
                    try {
                        propia = con.otra();
                    } catch (const ErrorEjecucion&) {
                        // The server takes no more sessions of this account: the readers that opened
                        // one take this one's ranges, or the calling connection reads alone.
                        return;
                    }
                    ++abiertas;
                    while (!parar) {
                        const int i = siguiente++;
                        if (i >= trozos)
                            break;
                        QString condicion;
                        QVector<QVariant> limites;
                        rango(i, condicion, limites);
                        trabajoLeeCuentas(propia, d, tanda, condicion, limites, parciales[w]);
                    }
                } catch (...) {  // the thread's edge: whatever it raised goes to the calling thread
                    fallos[w] = std::current_exception();
                    parar = true;
                }
            });
    }  // every reader has stopped here
    for (const auto& f : fallos)
        if (f)
            std::rethrow_exception(f);
    if (abiertas == 0) {
        trabajoLeeCuentas(con, d, tanda, {}, {}, total);
        return total;
    }
    for (const auto& p : parciales)
        trabajoSuma(total, p);
    return total;
}

}  // namespace

SaldosVersion Lee_Saldos_Version(Conexion& con, const ConjuntoDatos& d, int lectores)
{
    return tanda_diario::conActual(con, d.idProyecto, d.agno.toInt(), d.version,
                                   [&](qint64 tanda) { return trabajoLeeTanda(con, d, lectores, tanda); });
}

namespace {

// One data set's block balances. A block's codes are the starts of the journal's account codes, as the
// lead schedules read them ("430" is every 430... account); an account reached by two codes of one
// block counts once. Every block is summed in one pass over the accounts, looking up each start of
// each account code.
class TrabajoSaldosBloques {
public:
    TrabajoSaldosBloques(const QHash<QString, Importe>& cuentas, const TrabajoBloques& bloques)
    {
        QHash<QString, QList<QPair<QString, int>>> porPrefijo;
        qsizetype largo = 0;
        for (auto b = bloques.cbegin(); b != bloques.cend(); ++b) {
            hechos_.insert(b.key(), 0);
            // An empty code would take in the whole journal: it names no account.
            for (const QString& codigo : b.value())
                if (!codigo.isEmpty()) {
                    porPrefijo[codigo].append(b.key());
                    largo = std::max(largo, codigo.size());
                }
        }
        QSet<QPair<QString, int>> alcanzados;
        for (auto c = cuentas.cbegin(); c != cuentas.cend(); ++c) {
            alcanzados.clear();
            for (qsizetype n = 1; n <= std::min(largo, c.key().size()); ++n) {
                const auto b = porPrefijo.constFind(c.key().left(n));
                if (b != porPrefijo.cend())
                    for (const auto& clave : *b)
                        alcanzados.insert(clave);
            }
            for (const auto& clave : std::as_const(alcanzados))
                hechos_[clave] += c.value();
        }
    }
    Importe saldo(const QString& sumaria, int bloque) const { return hechos_.value({trabajoClave(sumaria), bloque}); }

private:
    QHash<QPair<QString, int>, Importe> hechos_;
};

// The figure of the result statement as shipped, from the version's account balances: credit minus
// debit of the accounts from "6" up to "8" (excluded) under the same rule as the blocks.
Importe trabajoResultadoEnviado(const SaldosVersion& s)
{
    return -s.grupos67;
}

// One data set's amounts, read when a line first needs them: the version's account balances in one
// read (spread over several connections), the blocks summed from them, and the result line from
// them too while the installation keeps the shipped result statement (its own text runs otherwise).
class TrabajoAnio {
public:
    TrabajoAnio(Conexion& con, const ParametrosBalance& p, const ConjuntoDatos& d, const TrabajoBloques& bloques,
                const Sentencias& sql)
        : con_(con),
          p_(p),
          d_(d),
          bloques_(bloques),
          sql_(sql)
    {
    }
    Importe bloque(const QString& sumaria, int numero)
    {
        if (!bloquesLeidos_)
            bloquesLeidos_.emplace(saldos().cuentas, bloques_);
        return bloquesLeidos_->saldo(sumaria, numero);
    }
    Importe resultado()
    {
        if (!resultado_) {
            resultado_ = sql_.totalGruposEnviado ? trabajoResultadoEnviado(saldos())
                                                 : trabajoResultado(con_, p_, d_, sql_.totalGrupos);
        }
        return *resultado_;
    }

private:
    const SaldosVersion& saldos()
    {
        if (!saldos_)
            saldos_ = Lee_Saldos_Version(con_, d_, lectoresPorDefecto());
        return *saldos_;
    }

    Conexion& con_;
    const ParametrosBalance& p_;
    const ConjuntoDatos& d_;
    const TrabajoBloques& bloques_;
    const Sentencias& sql_;
    std::optional<SaldosVersion> saldos_;
    std::optional<TrabajoSaldosBloques> bloquesLeidos_;
    std::optional<Importe> resultado_;
};

}  // namespace

Saldos Carga_Array_Saldos(Conexion& con, const ParametrosBalance& p, const QString& codModelo, const Sentencias& sql,
                          Progreso& progreso)
{
    Saldos s;
    // Page, side and line as numbers: text order would put line 10 before line 2.
    Recordset rs = con.consulta(
        QStringLiteral("SELECT * FROM PRO_CON_BALANCES_DET WHERE COD_PLAN = ? AND COD_GRUPO = ? AND COD_BALANCE = ? "
                       "AND ID_PROYECTO = ? ORDER BY NIVEL DESC, PAGINA, LADO, CAST(LINEA AS SIGNED), CONCATENADO"),
        {p.codPlan, p.codGrupo, codModelo, p.idProyectoActual});
    if (rs.Eof()) {
        MsgBox(QStringLiteral("El balance seleccionado no se encuentra definido."));
        return s;
    }
    s.definido = true;
    const long n = rs.RecordCount();
    s.Lineas.resize(n);
    QMap<QString, modelos_balance::LineaCalculada> actuales, anteriores;
    QStringList formulasSinLinea;
    progreso.inicio(QString(), n);
    // Both years' amounts come from one read of each version's account balances, made when the first
    // level-3 line needs it.
    const TrabajoBloques bloques = trabajoBloques(con, p);
    TrabajoAnio actual(con, p, p.actual, bloques, sql), anterior(con, p, p.anterior, bloques, sql);
    for (long i = 0; !rs.Eof(); rs.MoveNext(), ++i) {
        if (!progreso.paso(i)) {
            s.detenido = true;
            break;
        }
        const QString sumaria = trabajoTexto(rs.Fields(QStringLiteral("SUMARIA_II")));
        const QString bloque = trabajoTexto(rs.Fields(QStringLiteral("BLOQUE")));
        const QString rotulo = sumaria + QStringLiteral(" bloque: ") + bloque;
        progreso.inicio(rotulo, n);
        const QVariant lado = rs.Fields(QStringLiteral("LADO"));
        Linea_Balance& l = s.Lineas[i];
        l.Concatenado = trabajoTexto(rs.Fields(QStringLiteral("CONCATENADO")));
        l.Nivel = trabajoEntero(rs.Fields(QStringLiteral("NIVEL")));
        l.Condicion = trabajoTexto(rs.Fields(QStringLiteral("CONDICION")));
        const QString formula = trabajoTexto(rs.Fields(QStringLiteral("FORMULA")));
        if (!rs.Fields(QStringLiteral("NIVEL")).isNull() && l.Nivel == 3) {
            if (lado.isNull())
                throw ErrorEjecucion(errores::kTipoNoValido,
                                     QStringLiteral("La línea %1 no tiene lado").arg(l.Concatenado));
            const bool resultado = trabajoEntero(rs.Fields(QStringLiteral("CTA_PYG"))) == 1;
            const int numBloque = trabajoEntero(rs.Fields(QStringLiteral("BLOQUE")));
            auto importe = [&](const ConjuntoDatos& d, TrabajoAnio& anio) {
                progreso.inicio(rotulo + QStringLiteral(" año: ") + d.agno, n);
                if (resultado)
                    return anio.resultado();
                const Importe a = anio.bloque(sumaria, numBloque);
                return lado.toInt() == 1 ? a : -a;
            };
            l.Saldo_Actual = importe(p.actual, actual);
            l.Saldo_Anterior = importe(p.anterior, anterior);
        } else if (!formula.isEmpty()) {
            l.Saldo_Actual = modelos_balance::evaluaFormula(formula, actuales);
            l.Saldo_Anterior = modelos_balance::evaluaFormula(formula, anteriores);
            const QStringList sin = modelos_balance::operandosSinLinea(formula, actuales);
            if (!sin.isEmpty())
                formulasSinLinea << l.Concatenado + QStringLiteral(": «") + sin.join(QStringLiteral("», «")) +
                                        QStringLiteral("»");
        }
        // A formula names the first line of a code, as a scan from the start would find it.
        if (!actuales.contains(l.Concatenado)) {
            actuales.insert(l.Concatenado, {l.Saldo_Actual, l.Condicion});
            anteriores.insert(l.Concatenado, {l.Saldo_Anterior, l.Condicion});
        }
    }
    progreso.fin();
    // A model saved before its formulas were checked may still name a missing line or one computed later:
    // its figure is shown as the formula gives it, and the user is told which operands counted 0.
    if (!s.detenido && !formulasSinLinea.isEmpty())
        MsgBox(QStringLiteral("Estas fórmulas nombran líneas que no existen en el balance o que se calculan "
                              "después de ellas, y las cuentan como 0 (línea: líneas nombradas):\r\n") +
               formulasSinLinea.join(QStringLiteral("\r\n")));
    return s;
}

Importe Dame_Saldo_Linea(const QVector<Linea_Balance>& lineas, const QString& codigo, bool actual)
{
    for (const auto& l : lineas) {
        if (l.Concatenado == codigo)
            return modelos_balance::aplicaCondicion(actual ? l.Saldo_Actual : l.Saldo_Anterior, l.Condicion);
    }
    return 0;
}

}  // namespace balance_trabajo
