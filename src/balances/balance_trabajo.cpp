#include "balances/balance_trabajo.h"

#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/progreso.h"
#include "core/sql_maestra.h"
#include "platform/decimal/decimal_value.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>

#include <algorithm>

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
    p.preliminarActual = trabajoConjunto(con, rs, QStringLiteral("ID_PROYECTO_PRE_ACTUAL"),
                                         QStringLiteral("AGNO_PRELIMINAR_ACTUAL"),
                                         QStringLiteral("VERSION_PRELIMINAR_ACTUAL"),
                                         QStringLiteral("FECHA_CIERRE_PRELIMINAR_ACTUAL"), 0);
    p.preliminarAnterior = trabajoConjunto(con, rs, QStringLiteral("ID_PROYECTO_PRE_ANTERIOR"),
                                           QStringLiteral("AGNO_PRELIMINAR_ANTERIOR"),
                                           QStringLiteral("VERSION_PRELIMINAR_ANTERIOR"),
                                           QStringLiteral("FECHA_CIERRE_PRELIMINAR_ANTERIOR"), 0);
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

Sentencias Sentencias::cargar()
{
    return {Dame_SQL_Maestra(QStringLiteral("TOTAL_GRUPOS_1-5_6-7_REG_BAL"))};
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

// Debit minus credit of every account of one data set's version, in one grouped pass over the
// journal's account index (it holds the amounts: no row lookups, no sort).
QHash<QString, Importe> trabajoSaldosCuentas(Conexion& con, const ConjuntoDatos& d)
{
    QHash<QString, Importe> saldos;
    Recordset rs = con.consulta(QStringLiteral("SELECT CUENTA, SUM(IMPORTE_DEBE) - SUM(IMPORTE_HABER) "
                                               "FROM PRO_CON_DATOS_ASIENTOS "
                                               "WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ? GROUP BY CUENTA"),
                                {d.idProyecto, d.agno.toInt(), d.version});
    // Lines without account come as one null group, which no block names.
    for (; !rs.Eof(); rs.MoveNext())
        if (!rs.Fields(0).isNull())
            saldos[trabajoClave(rs.Fields(0).toString())] += trabajoImporte(rs.Fields(1));
    return saldos;
}

// One data set's block balances. A block's codes are the starts of the journal's account codes, as the
// lead schedules read them ("430" is every 430... account); an account reached by two codes of one
// block counts once. Every block is summed in one pass over the accounts, looking up each start of
// each account code.
class TrabajoSaldosBloques {
public:
    TrabajoSaldosBloques(Conexion& con, const ConjuntoDatos& d, const TrabajoBloques& bloques)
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
        const QHash<QString, Importe> cuentas = trabajoSaldosCuentas(con, d);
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
    progreso.inicio(QString(), n);
    // Every block of both years comes from one pass over each version's journal, read when the first
    // block line needs it; the result line keeps its own stored statement, run once per year.
    const TrabajoBloques bloques = trabajoBloques(con, p);
    std::optional<TrabajoSaldosBloques> bloquesActual, bloquesAnterior;
    std::optional<Importe> resultadoActual, resultadoAnterior;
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
            auto importe = [&](const ConjuntoDatos& d, std::optional<TrabajoSaldosBloques>& saldos,
                               std::optional<Importe>& resultadoAnio) {
                progreso.inicio(rotulo + QStringLiteral(" año: ") + d.agno, n);
                if (resultado) {
                    if (!resultadoAnio)
                        resultadoAnio = trabajoResultado(con, p, d, sql.totalGrupos);
                    return *resultadoAnio;
                }
                if (!saldos)
                    saldos.emplace(con, d, bloques);
                const Importe a = saldos->saldo(sumaria, numBloque);
                return lado.toInt() == 1 ? a : -a;
            };
            l.Saldo_Actual = importe(p.actual, bloquesActual, resultadoActual);
            l.Saldo_Anterior = importe(p.anterior, bloquesAnterior, resultadoAnterior);
        } else if (!formula.isEmpty()) {
            l.Saldo_Actual = modelos_balance::evaluaFormula(formula, actuales);
            l.Saldo_Anterior = modelos_balance::evaluaFormula(formula, anteriores);
        }
        // A formula names the first line of a code, as a scan from the start would find it.
        if (!actuales.contains(l.Concatenado)) {
            actuales.insert(l.Concatenado, {l.Saldo_Actual, l.Condicion});
            anteriores.insert(l.Concatenado, {l.Saldo_Anterior, l.Condicion});
        }
    }
    progreso.fin();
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
