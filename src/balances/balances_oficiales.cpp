#include "balances/balances_oficiales.h"

#include "balances/balance_trabajo.h"
#include "core/conexion.h"
#include "core/progreso.h"
#include "core/sql_maestra.h"
#include "platform/decimal/decimal_value.h"

#include <QMap>
#include <QVector>

namespace balances_oficiales {

namespace {

QString oficialTexto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

fichero_oficial::Centimos oficialCentimos(const QVariant& v)
{
    return decimal_value::toScaled(v, 2).value_or(0);
}

// One row per official code, in the order the source gives them, with its amount in cents.
struct SaldoCodigo {
    QString codigo;
    fichero_oficial::Centimos importe = 0;
};

QVector<SaldoCodigo> oficialSentencia(Conexion& con, Tipo tipo, int proyecto, const QString& plan, int agno,
                                      int version)
{
    const QString codigo = tipo == Tipo::Normal ? QStringLiteral("SEL_SALDOS_BALANCE_OFICIAL_NORMAL")
                                                : QStringLiteral("SEL_SALDOS_BALANCE_OFICIAL_ABREVIADO");
    Parametros_SQL p;
    p.PROYECTO_1 = QString::number(proyecto);
    p.PLAN_1 = balance_trabajo::textoEnSentencia(con, plan);
    p.AÑO_1 = agno;
    p.VERSION_1 = version;
    p.CADENA_1 = QStringLiteral("TODAS");
    // The version's regularisation and closing entries stay out of the figures, as in every balance.
    p.CUENTAS_1 = balance_trabajo::Dame_Asientos_Regularizacion(con, proyecto, agno, version);
    const QString sql = Reemplaza_Parametros(Dame_SQL_Maestra(codigo), p);
    if (sql.trimmed().isEmpty())
        throw ErrorEjecucion(errores::kErrorProveedor, QStringLiteral("Falta la sentencia %1").arg(codigo));
    QVector<SaldoCodigo> r;
    Recordset rs = con.consulta(sql);
    for (; !rs.Eof(); rs.MoveNext())
        r.push_back(
            {oficialTexto(rs.Fields(QStringLiteral("COD_DE"))), oficialCentimos(rs.Fields(QStringLiteral("SALDO")))});
    return r;
}

// Sums of the stored account balances per official code of the plan's accounts of `proyecto`. An account
// takes the code of the longest plan account that carries one and starts its code (its own when it has
// one: 4709 for the client account 47090001 booked under 470), else its ledger account's (CTA_PADRE), as
// the stored statements of the other two files do; an account held twice in the plan counts once.
QMap<QString, fichero_oficial::Centimos> oficialSumasCuentas(Conexion& con, int proyecto, const QString& plan,
                                                             int version)
{
    QMap<QString, fichero_oficial::Centimos> r;
    Recordset rs = con.consulta(
        QStringLiteral(
            "SELECT R.COD_DE, SUM(B.SALDO) AS SALDO FROM (SELECT A.CODIGO, COALESCE("
            "(SELECT F.COD_DE FROM PRO_CON_CUENTAS_CONTABLES F WHERE F.ID_PROYECTO = A.ID_PROYECTO "
            "AND F.COD_PLAN = A.COD_PLAN AND F.COD_DE <> '' AND F.CODIGO <> '' "
            "AND LEFT(A.CODIGO, CHAR_LENGTH(F.CODIGO)) = F.CODIGO ORDER BY CHAR_LENGTH(F.CODIGO) DESC, F.COD_DE "
            "LIMIT 1), "
            "(SELECT MAX(NULLIF(P.COD_DE, '')) FROM PRO_CON_CUENTAS_CONTABLES P JOIN PRO_CON_CUENTAS_CONTABLES H "
            "ON H.ID_PROYECTO = P.ID_PROYECTO AND H.COD_PLAN = P.COD_PLAN AND H.CTA_PADRE = P.CODIGO "
            "WHERE H.ID_PROYECTO = A.ID_PROYECTO AND H.COD_PLAN = A.COD_PLAN AND H.CODIGO = A.CODIGO)) AS COD_DE "
            "FROM PRO_CON_CUENTAS_CONTABLES A WHERE A.ID_PROYECTO = ? AND A.COD_PLAN = ? "
            "GROUP BY A.ID_PROYECTO, A.COD_PLAN, A.CODIGO) R "
            "JOIN PRO_CON_DATOS_CUENTAS B ON B.ID_PROYECTO = ? AND B.CUENTA = R.CODIGO "
            "WHERE B.VERSION = ? AND R.COD_DE IS NOT NULL GROUP BY R.COD_DE"),
        {proyecto, plan, proyecto, version});
    for (; !rs.Eof(); rs.MoveNext())
        r.insert(oficialTexto(rs.Fields(0)), oficialCentimos(rs.Fields(1)));
    return r;
}

}  // namespace

QString codigoProvincia(Conexion& con, const QString& provincia)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT CODIGO FROM USU_PROVINCIAS WHERE UPPER(PROVINCIA) = ?"),
                                {provincia.toUpper()});
    return rs.Eof() ? QStringLiteral("00") : oficialTexto(rs.Fields(0));
}

std::optional<fichero_oficial::Cliente> cliente(Conexion& con, int idProyecto)
{
    Recordset p = con.consulta(QStringLiteral("SELECT CLIENTE FROM USU_PROYECTOS WHERE ID = ?"), {idProyecto});
    const int idCliente = p.Eof() ? 0 : p.Fields(0).toInt();
    Recordset c = con.consulta(QStringLiteral("SELECT NIF, RAZON_SOCIAL FROM USU_CLIENTES WHERE ID = ?"), {idCliente});
    if (c.Eof())
        return std::nullopt;
    fichero_oficial::Cliente r;
    r.nif = oficialTexto(c.Fields(0));
    r.razonSocial = oficialTexto(c.Fields(1));
    Recordset d = con.consulta(
        QStringLiteral("SELECT PROVINCIA, MUNICIPIO, DOMICILIO, CP, TELEFONO FROM USU_CLIENTES_DIRECCIONES "
                       "WHERE ID = ? AND PROVINCIA IS NOT NULL ORDER BY ORDEN"),
        {idCliente});
    if (!d.Eof()) {
        r.codigoProvincia = codigoProvincia(con, oficialTexto(d.Fields(0)));
        r.municipio = oficialTexto(d.Fields(1));
        r.domicilio = oficialTexto(d.Fields(2));
        r.cp = oficialTexto(d.Fields(3));
        r.telefono = oficialTexto(d.Fields(4));
    }
    return r;
}

QString marcoDelPlan(Conexion& con, int idProyecto, const QString& plan)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT AGNO FROM PRO_CON_PLANES_CONTABLES WHERE ID_PROYECTO = ? AND "
                                               "CODIGO = ? ORDER BY AGNO"),
                                {idProyecto, plan});
    const QString agno = rs.Eof() ? QString() : oficialTexto(rs.Fields(0)).trimmed();
    return agno == QLatin1String("1990") || agno == QLatin1String("2007") ? agno : QString();
}

VersionPadre versionPadre(Conexion& con, int padre)
{
    VersionPadre r;
    if (padre == 0)
        return r;
    Recordset rs =
        con.consulta(QStringLiteral("SELECT P.PLAN_CONTABLE_INICIAL, I.AGNO, I.VERSION FROM PRO_IMPORT_EXPORT I "
                                    "JOIN USU_PROYECTOS P ON P.ID = I.ID_PROYECTO "
                                    "WHERE I.ID_PROYECTO = ? AND I.ES = 'E' AND I.TIPO = 'DIARIO' "
                                    "ORDER BY COALESCE(I.OPERATIVA, 0) DESC, I.AGNO DESC, I.VERSION DESC LIMIT 1"),
                     {padre});
    if (!rs.Eof()) {
        r.plan = oficialTexto(rs.Fields(0));
        r.agno = rs.Fields(1).toInt();
        r.version = rs.Fields(2).toInt();
    }
    return r;
}

Resultado generar(Conexion& con, const VersionElegida& v, Tipo tipo, const QString& pathLocal, const QDate& hoy,
                  Progreso& progreso)
{
    Resultado res;
    const auto cli = cliente(con, v.idProyecto);
    if (!cli) {
        res.sinCliente = true;
        return res;
    }
    const int agno = v.agno.toInt();
    const QString prefijo = tipo == Tipo::Normal      ? QStringLiteral("BO_NORMAL")
                            : tipo == Tipo::Abreviado ? QStringLiteral("BO_ABREVIADO")
                                                      : QStringLiteral("BOA");
    const QString extension = tipo == Tipo::Primero ? QStringLiteral(".txt") : QStringLiteral(".asc");
    res.ruta = fichero_oficial::carpeta(pathLocal) +
               fichero_oficial::nombre(prefijo, v.idProyecto, v.agno, v.plan, v.version, hoy, extension);

    const VersionPadre padre = versionPadre(con, v.padre);
    QVector<SaldoCodigo> actuales;
    QMap<QString, fichero_oficial::Centimos> anteriores;
    if (tipo == Tipo::Primero) {
        const auto sumas = oficialSumasCuentas(con, v.idProyecto, v.plan, v.version);
        for (auto it = sumas.cbegin(); it != sumas.cend(); ++it)
            actuales.push_back({it.key(), it.value()});
        if (v.padre != 0)
            anteriores = oficialSumasCuentas(con, v.padre, padre.plan, padre.version);
    } else {
        actuales = oficialSentencia(con, tipo, v.idProyecto, v.plan, agno, v.version);
        if (v.padre != 0)
            for (const auto& s : oficialSentencia(con, tipo, v.padre, padre.plan, padre.agno, padre.version))
                anteriores.insert(s.codigo, s.importe);
    }

    QStringList lineas{fichero_oficial::cabecera(*cli, agno)};
    progreso.inicio(QStringLiteral("Generando balance oficial"), actuales.size());
    qint64 hechos = 0;
    for (const auto& s : actuales) {
        if (fichero_oficial::campoCodigo(s.codigo) != QLatin1String("000000")) {
            lineas << fichero_oficial::detalle(*cli, agno, s.codigo, s.importe, anteriores.value(s.codigo, 0));
            ++res.detalles;
        }
        progreso.avanza(++hechos);
    }
    fichero_oficial::escribe(res.ruta, lineas);
    progreso.fin();
    return res;
}

}  // namespace balances_oficiales
