#include "schedules/saldos_sumaria.h"

#include "accounting/reglas_saldo.h"
#include "core/conexion.h"
#include "core/mensajes.h"
#include "core/sql_maestra.h"
#include "core/tanda_diario.h"
#include "core/utilidades.h"
#include "platform/decimal/decimal_value.h"
#include "schedules/fuentes_datos.h"

#include <QDate>
#include <QHash>
#include <QStringList>

namespace saldos_sumaria {

namespace {

const QString kSqlSaldos = QStringLiteral("SEL_SALDOS_CUENTAS_SUMARIAS_TODAS");

int enteroSaldos(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? 0 : v.toInt();
}

Fuente fuenteDe(const Recordset& rs, const char* proyecto, const char* agno, const char* version, const char* fecha)
{
    Fuente f;
    if (proyecto)
        f.proyecto = enteroSaldos(rs.Fields(QLatin1String(proyecto)));
    f.agno = fuentes_datos::textoDeCampo(rs.Fields(QLatin1String(agno)));
    f.version = enteroSaldos(rs.Fields(QLatin1String(version)));
    f.fechaCierre = fuentes_datos::textoDeCampo(rs.Fields(QLatin1String(fecha)));
    return f;
}

const Fuente& fuenteDeColumna(const Contexto& c, Columna col)
{
    switch (col) {
        case Columna::ACT:
        case Columna::AJU_ACT:
            return c.actual;
        case Columna::ANT:
            return c.anterior;
        case Columna::PRE_ACT:
            return c.preActual;
        case Columna::PRE_ANT:
            break;
    }
    return c.preAnterior;
}

// The rows of PRO_CON_SUMARIA_II_DET (under `d`) that a schedule code names, with the code bound three
// times: the lead-schedule documents are made per first-level schedule, so a code that has second-level
// schedules placed under it (PRO_CON_SUMARIA_DET) names their blocks; any other code names its own
// blocks as a second-level schedule. The shipped statement "SEL_SALDOS_CUENTAS_SUMARIAS_TODAS" holds the
// same condition with the code as "@CADENA_1".
QString condicionBloques(const QString& d)
{
    return QStringLiteral(
               "(EXISTS (SELECT 1 FROM PRO_CON_SUMARIA_DET T WHERE T.ID_PROYECTO = %1.ID_PROYECTO AND "
               "T.COD_PLAN = %1.COD_PLAN AND T.COD_GRUPO = %1.COD_GRUPO AND T.COD_SUM_I = ? AND "
               "T.COD_SUM_II = %1.CODIGO AND T.BLOQUE = %1.BLOQUE) OR (%1.CODIGO = ? AND NOT EXISTS (SELECT 1 FROM "
               "PRO_CON_SUMARIA_DET T WHERE T.ID_PROYECTO = %1.ID_PROYECTO AND T.COD_PLAN = %1.COD_PLAN AND "
               "T.COD_GRUPO = %1.COD_GRUPO AND T.COD_SUM_I = ?)))")
        .arg(d);
}

// The schedule's accounts as two lists of quoted literals, three-character accounts first ('-1' for an
// empty list, so the statement's IN () stays valid); returns the accounts themselves.
QStringList Dame_Cuentas_Sumaria(Conexion& con, const Contexto& c, Parametros_SQL& p)
{
    Recordset rs =
        con.consulta(QStringLiteral("SELECT DISTINCT D.CUENTA FROM PRO_CON_SUMARIA_II_DET D WHERE "
                                    "D.ID_PROYECTO = ? AND D.COD_PLAN = ? AND D.COD_GRUPO = ? AND ") +
                         condicionBloques(QStringLiteral("D")),
                     {c.Id_Proyecto, c.Cod_Plan, c.Cod_Grupo, c.Codigo_Sumaria, c.Codigo_Sumaria, c.Codigo_Sumaria});
    QStringList tres, otras, cuentas;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString cuenta = rs.Fields(0).toString();
        if (cuenta.isEmpty())
            continue;  // an empty code names no account (as a start it would take in the whole journal)
        (cuenta.size() == 3 ? tres : otras) << con.literal(cuenta);
        cuentas << cuenta;
    }
    const QString vacia = QStringLiteral("'-1'");
    p.CADENA_6 = tres.isEmpty() ? vacia : tres.join(QLatin1Char(','));
    p.CADENA_7 = otras.isEmpty() ? vacia : otras.join(QLatin1Char(','));
    return cuentas;
}

// The read of the source's entries as the statement's row source S (CUENTA, MARCA, SALDO): one grouped
// read per schedule account through the journal's account index (PRO_CON_DATOS_ASIENTOS_POR_CUENTA, the
// version's current load alone, `tanda`: core/tanda_diario.h; the
// journal's rows held to that index), each a plain range of the index grouped by mark alone, joined by
// UNION ALL. An entry is read by the longest schedule account that starts its
// code (the read of 430 leaves out the 4300... entries when 4300 is a schedule account too), so no entry
// is counted twice and the statement's match of each block's longest account holds. Every value is a
// number or a quoted literal of the connection.
QString lecturaPorCuenta(Conexion& con, const QStringList& cuentas, const Fuente& f, int agno, const QString& cierre,
                         qint64 tanda)
{
    if (cuentas.isEmpty())
        return QStringLiteral("SELECT '' AS CUENTA, '' AS MARCA, 0 AS SALDO FROM DUAL WHERE 1 = 0");
    const QString comun =
        QStringLiteral(
            "A.MARCA, SUM(A.IMPORTE_DEBE - A.IMPORTE_HABER) AS SALDO FROM PRO_CON_DATOS_ASIENTOS_POR_CUENTA A "
            "WHERE A.ID_PROYECTO = %1 AND A.AGNO = %2 AND A.VERSION = %3 AND A.TANDA = %5 "
            "AND COALESCE(A.NUMERO_ASIENTO, -2) NOT IN (%4) AND A.CUENTA LIKE ")
            .arg(f.proyecto)
            .arg(agno)
            .arg(f.version)
            .arg(cierre)
            .arg(tanda);
    const auto prefijo = [&con](const QString& cuenta) { return con.literal(Escapa_Like(cuenta) + QLatin1Char('%')); };
    QStringList plegadas;
    for (const QString& cuenta : cuentas)
        plegadas << Pliega_Texto(cuenta);
    QStringList partes;
    for (qsizetype i = 0; i < cuentas.size(); ++i) {
        QString parte = QStringLiteral("SELECT ") + con.literal(cuentas[i]) + QStringLiteral(" AS CUENTA, ") + comun +
                        prefijo(cuentas[i]);
        for (qsizetype j = 0; j < cuentas.size(); ++j)
            if (cuentas[j].size() > cuentas[i].size() && plegadas[j].startsWith(plegadas[i]))
                parte += QStringLiteral(" AND A.CUENTA NOT LIKE ") + prefijo(cuentas[j]);
        partes << parte + QStringLiteral(" GROUP BY A.MARCA");
    }
    return partes.join(QStringLiteral(" UNION ALL "));
}

// The source's regularisation and closing entry numbers ("r,c", 0 for a null one), "0" without import row.
QString Dame_Asientos_Cierre(Conexion& con, const Fuente& f, int agno)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT ASTO_REGULARIZACION, ASTO_CIERRE FROM PRO_IMPORT_EXPORT "
                                               "WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ?"),
                                {f.proyecto, agno, f.version});
    if (rs.Eof())
        return QStringLiteral("0");
    return QStringLiteral("%1,%2").arg(enteroSaldos(rs.Fields(0))).arg(enteroSaldos(rs.Fields(1)));
}

}  // namespace

bool cuentaEnColumna(Columna columna, const QVariant& marca)
{
    if (reglas_saldo::esPropuesta(marca))
        return false;
    switch (columna) {
        case Columna::ACT:
            return !reglas_saldo::esAjuste(marca);
        case Columna::AJU_ACT:
            return reglas_saldo::esAjuste(marca);
        case Columna::ANT:
        case Columna::PRE_ACT:
        case Columna::PRE_ANT:
            break;
    }
    return true;
}

QString Dame_Grupo_Plan(Conexion& con, int idProyecto, const QString& plan, bool avisar)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT CODIGO FROM PRO_CON_SUMARIA_GRUPOS WHERE COD_PLAN = ? AND "
                                               "ID_PROYECTO = ? AND POR_DEFECTO = 1 ORDER BY CODIGO"),
                                {plan, idProyecto});
    if (rs.Eof()) {
        if (avisar)
            MsgBox(QStringLiteral("No existe grupo activo de sumarias."));
        return {};
    }
    return fuentes_datos::textoDeCampo(rs.Fields(0));
}

bool Carga_Parametros_Balance(Conexion& con, Contexto& c, int idProyecto, const QString& plan, int auditor)
{
    c.Id_Proyecto = idProyecto;
    c.Cod_Plan = plan;
    c.Id_Auditor = auditor;
    c.Cod_Grupo = idProyecto > 0 ? Dame_Grupo_Plan(con, idProyecto, plan) : QString();
    c.actual = c.anterior = c.preActual = c.preAnterior = Fuente{};
    if (idProyecto > 0) {
        Recordset rs = con.consulta(QStringLiteral("SELECT * FROM PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS "
                                                   "WHERE ID_PROYECTO = ? AND TIPO = ? AND ACTIVO = 1"),
                                    {idProyecto, fuentes_datos::kTipoBTS});
        if (!rs.Eof()) {
            c.actual = fuenteDe(rs, nullptr, "AGNO_ACTUAL", "VERSION_ACTUAL", "FECHA_CIERRE_ACTUAL");
            c.actual.proyecto = idProyecto;
            c.anterior =
                fuenteDe(rs, "ID_PROYECTO_ANTERIOR", "AGNO_ANTERIOR", "VERSION_ANTERIOR", "FECHA_CIERRE_ANTERIOR");
            c.preActual = fuenteDe(rs, "ID_PROYECTO_PRE_ACTUAL", "AGNO_PRELIMINAR_ACTUAL", "VERSION_PRELIMINAR_ACTUAL",
                                   "FECHA_CIERRE_PRELIMINAR_ACTUAL");
            c.preAnterior = fuenteDe(rs, "ID_PROYECTO_PRE_ANTERIOR", "AGNO_PRELIMINAR_ANTERIOR",
                                     "VERSION_PRELIMINAR_ANTERIOR", "FECHA_CIERRE_PRELIMINAR_ANTERIOR");
        }
    }
    if (idProyecto <= 0 || c.actual.agno.isEmpty()) {
        MsgBox(QStringLiteral("No existe configuración de sumarias."));
        return false;
    }
    return true;
}

std::optional<std::vector<FilaFuente>> Dame_Datos_Sumaria(Conexion& con, const Contexto& c, Columna columna)
{
    const Fuente& f = fuenteDeColumna(c, columna);
    if (!f.usable())
        return std::nullopt;
    bool ok = false;
    const int agno = f.agno.toInt(&ok);
    if (!ok)
        throw ErrorEjecucion(errores::kTipoNoValido, QStringLiteral("Año no numérico: ") + f.agno);
    Parametros_SQL p;
    const QStringList cuentas = Dame_Cuentas_Sumaria(con, c, p);
    p.PROYECTO_1 = QString::number(f.proyecto);
    p.VERSION_1 = f.version;
    p.AÑO_1 = agno;
    p.PLAN_1 = con.literal(c.Cod_Plan);
    p.CADENA_1 = con.literal(c.Codigo_Sumaria);
    p.CADENA_2 = con.literal(c.Cod_Grupo);
    p.CADENA_4 = QString::number(c.Id_Proyecto);
    p.CUENTAS_1 = Dame_Asientos_Cierre(con, f, agno);
    const QString plantilla = Dame_SQL_Maestra(kSqlSaldos);
    if (plantilla.isEmpty())
        throw ErrorEjecucion(errores::kErrorProveedor, QStringLiteral("No existe la sentencia ") + kSqlSaldos);
    Recordset rs = tanda_diario::conActual(con, f.proyecto, agno, f.version, [&](qint64 tanda) {
        p.CADENA_8 = lecturaPorCuenta(con, cuentas, f, agno, p.CUENTAS_1, tanda);
        return con.consulta(Reemplaza_Parametros(plantilla, p));
    });
    std::vector<FilaFuente> filas;
    const int iCuenta = rs.FieldIndex(QStringLiteral("CUENTA"));
    const int iBloque = rs.FieldIndex(QStringLiteral("BLOQUE"));
    const int iMarca = rs.FieldIndex(QStringLiteral("MARCA"));
    const int iTotal = rs.FieldIndex(QStringLiteral("TOTAL_SALDO"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const std::optional<std::int64_t> total = decimal_value::toScaled(rs.Fields(iTotal), 2);
        filas.push_back(
            {rs.Fields(iCuenta).toString(), rs.Fields(iBloque).toInt(), rs.Fields(iMarca), total.value_or(0)});
    }
    return filas;
}

Importe Dame_Saldo_Anterior(const std::optional<std::vector<FilaFuente>>& filas, int bloque, const QString& cuenta,
                            Columna columna)
{
    if (!filas)
        return 0;
    Importe suma = 0;
    for (const FilaFuente& f : *filas)
        if (f.cuenta == cuenta && f.bloque == bloque && cuentaEnColumna(columna, f.marca))
            suma += f.total;
    return suma;
}

bool Carga_Array_Saldos(Conexion& con, const Contexto& c, std::vector<Linea_Sumaria>& lineas,
                        const std::function<void(int, int)>& progreso)
{
    lineas.clear();
    const auto act = Dame_Datos_Sumaria(con, c, Columna::ACT);
    const auto ant = Dame_Datos_Sumaria(con, c, Columna::ANT);
    const auto preAct = c.preActual.agno.isEmpty() ? std::nullopt : Dame_Datos_Sumaria(con, c, Columna::PRE_ACT);
    const auto preAnt = Dame_Datos_Sumaria(con, c, Columna::PRE_ANT);

    Recordset rs = con.consulta(
        QStringLiteral("SELECT a.CUENTA, a.BLOQUE, b.DESCRIPCION FROM PRO_CON_SUMARIA_II_DET a, "
                       "PRO_CON_CUENTAS_CONTABLES b WHERE a.CUENTA = b.CODIGO AND a.ID_PROYECTO = b.ID_PROYECTO AND "
                       "a.COD_PLAN = b.COD_PLAN AND a.ID_PROYECTO = ? AND a.COD_PLAN = ? AND a.COD_GRUPO = ? AND ") +
            condicionBloques(QStringLiteral("a")) + QStringLiteral(" ORDER BY a.CODIGO, a.BLOQUE, a.CUENTA"),
        {c.Id_Proyecto, c.Cod_Plan, c.Cod_Grupo, c.Codigo_Sumaria, c.Codigo_Sumaria, c.Codigo_Sumaria});
    const int total = static_cast<int>(rs.RecordCount());
    int hechas = 0;
    // An account listed twice in a block, or held twice in the plan, keeps one line: the lines come
    // sorted, so the duplicate follows its first line.
    QHash<QPair<int, QString>, size_t> vistas;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString cuenta = rs.Fields(0).toString();
        const int bloque = rs.Fields(1).toInt();
        const QString descripcion = fuentes_datos::textoDeCampo(rs.Fields(2));
        if (const auto v = vistas.constFind({bloque, cuenta}); v != vistas.constEnd()) {
            lineas[*v].Descripcion = descripcion;
        } else {
            Linea_Sumaria l;
            l.Sumaria = c.Codigo_Sumaria;
            l.Bloque = bloque;
            l.Cuenta = cuenta;
            l.Descripcion = descripcion;
            l.Saldo_Actual = Dame_Saldo_Anterior(act, bloque, cuenta, Columna::ACT);
            l.Ajustes = Dame_Saldo_Anterior(act, bloque, cuenta, Columna::AJU_ACT);
            l.Ajustado = l.Saldo_Actual + l.Ajustes;
            l.Saldo_Anterior = c.anterior.agno.isEmpty() ? 0 : Dame_Saldo_Anterior(ant, bloque, cuenta, Columna::ANT);
            l.Preliminar_Actual =
                c.preActual.agno.isEmpty() ? 0 : Dame_Saldo_Anterior(preAct, bloque, cuenta, Columna::PRE_ACT);
            l.Preliminar_Anterior =
                c.preAnterior.agno.isEmpty() ? 0 : Dame_Saldo_Anterior(preAnt, bloque, cuenta, Columna::PRE_ANT);
            if (l.Saldo_Actual || l.Ajustes || l.Saldo_Anterior || l.Preliminar_Actual || l.Preliminar_Anterior) {
                vistas.insert({bloque, cuenta}, lineas.size());
                lineas.push_back(std::move(l));
            }
        }
        ++hechas;
        if (progreso)
            progreso(hechas, total);
    }
    if (lineas.empty()) {
        MsgBox(QStringLiteral("El balance seleccionado no se encuentra definido o no presenta saldo."));
        return false;
    }
    return true;
}

}  // namespace saldos_sumaria
