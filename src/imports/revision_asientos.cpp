#include "imports/revision_asientos.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/errores_usuario.h"
#include "core/progreso.h"
#include "core/recordset.h"
#include "core/sql_maestra.h"
#include "imports/asientos_pendientes.h"
#include "imports/resumen_diario.h"
#include "imports/versiones_datos.h"
#include "platform/decimal/decimal_value.h"
#include "platform/decimal/typed_amount.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <cstdlib>
#include <functional>
#include <set>
#include <tuple>

namespace revision_asientos {

namespace {

using importacion::ErrorImportacion;

Parametros_SQL parametros(const Version& v)
{
    Parametros_SQL p;
    p.PROYECTO_1 = QString::number(v.proyecto);
    p.AÑO_1 = v.agno;
    p.VERSION_1 = v.version;
    return p;
}

QString sentencia(const QString& codigo, const Parametros_SQL& p)
{
    int tipo = 0;
    bool marca = false;
    QString fecha;
    const QString texto = Dame_SQL_Maestra(codigo, tipo, marca, fecha, true);
    if (texto.trimmed().isEmpty())
        throw ErrorImportacion("No existe la sentencia " + codigo);
    return Reemplaza_Parametros(texto, p);
}

const QString kStaging = QStringLiteral("PRO_DATOS_ASIENTOS_IMPORTADOS");

// Where the version's imported lines wait for the commit: in the journal table, left out of its readers'
// view (a text or workbook import), or in the staging table (rows an earlier release loaded there).
QString lineasDe(Conexion& con, const Version& v)
{
    const auto p = asientos_pendientes::de(con, v.proyecto, v.agno, v.version, false);
    return p && p->vigentes ? asientos_pendientes::kVista : kStaging;
}

// A stored check on the version's imported lines, read where they wait.
QString comprobacion(Conexion& con, const Version& v, const QString& codigo, const Parametros_SQL& p)
{
    const QString tabla = lineasDe(con, v);
    QString texto = sentencia(codigo, p);
    return tabla == kStaging ? texto : texto.replace(kStaging, tabla, Qt::CaseInsensitive);
}

// An amount in a log line as the auditor reads it: decimal comma, no thousands separator, every digit the
// database gives (the DECIMAL text is exact, so only its separator changes).
QString numero(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

QVector<QVariant> claveVersion(const Version& v)
{
    return {v.proyecto, v.agno, v.version};
}

// The lines of the version's waiting load that the journal does not hold, with how many it holds: a load
// spread over several sessions whose program ended after its mark and before every part had committed.
// A load found whole is remembered by its mark (version, identifiers, count, register row): each check of
// one review asks again, and counting a million lines each time was most of the review's wait. A mark
// made again for the version differs in its identifiers and register row, so it is counted afresh; the
// commit's own statements still refuse lines that are not there.
std::optional<std::pair<qint64, qint64>> cargaIncompleta(Conexion& con, const Version& v)
{
    const auto p = asientos_pendientes::de(con, v.proyecto, v.agno, v.version, false);
    if (!p || !p->vigentes || p->entera)
        return std::nullopt;
    using Marca = std::tuple<QString, int, int, int, qint64, qint64, qint64, int>;
    static QMutex candado;
    static std::set<Marca> enteras;
    const auto donde = con.parametros();
    const QString base = donde ? donde->host + '|' + QString::number(donde->port) + '|' + donde->socket + '|' +
                                     donde->database
                               : QString();
    const Marca marca{base, v.proyecto, v.agno, v.version, p->desde, p->hasta, p->lineas, p->registro};
    {
        QMutexLocker l(&candado);
        if (enteras.count(marca))
            return std::nullopt;
    }
    // read where the review reads them: the journal's view leaves them out until the commit
    const qint64 hay = con.consulta("SELECT COUNT(*) FROM " + asientos_pendientes::kVista +
                                        " WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ? AND ID BETWEEN ? AND ?",
                                    claveVersion(v) + QVector<QVariant>{p->desde, p->hasta})
                           .Fields(0)
                           .toLongLong();
    if (hay == p->lineas) {
        QMutexLocker l(&candado);
        enteras.insert(marca);
        return std::nullopt;
    }
    return std::pair<qint64, qint64>{hay, p->lineas};
}

// The figures the load gathered for the version, when they hold for it: never for a load whose lines
// are not all in the journal (the checks then read the lines it holds).
resumen_diario::Vigente resumenDe(Conexion& con, const Version& v)
{
    if (cargaIncompleta(con, v))
        return {};
    return resumen_diario::vigente(con, v.proyecto, v.agno, v.version);
}

// A statement on the version's summary rows: its WHERE starts with the version and goes on with `resto`.
QString sobreResumen(const QString& columnas, const QString& resto)
{
    return "SELECT " + columnas + " FROM " + resumen_diario::kTabla +
           " WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ? " + resto;
}

// Why the server refused a step of the commit, in the user's words: the database's own refusal as it
// words it, a lock another user holds, a lost connection; otherwise the server's error number.
QString razonDelServidor(const ErrorEjecucion& err)
{
    const auto m = errores_usuario::motivo(err.error());
    if (m.clase != errores_usuario::Clase::Ninguna)
        return QString(m.texto).replace(QStringLiteral("\r\n\r\n"), QStringLiteral(" "));
    if (err.error().nativo() == 1205 || err.error().nativo() == 1213)
        return QStringLiteral("otro usuario tiene ocupadas estas líneas; inténtelo de nuevo dentro de un momento.");
    return QStringLiteral("el servidor de base de datos no lo ha admitido (error %1). No se ha cambiado nada.")
        .arg(err.error().nativo() ? err.error().nativo() : err.error().numero);
}


// A version the workbook import registered (ESTADO 0) waits for its commit out of use: that import asks
// nothing about the operative version, so the commit that makes its lines available also puts the
// version in use, the year's former operative version leaving the mark in the same transaction. A
// version of the text importer keeps the mark its user chose there. A later version the user made operative
// meanwhile keeps the mark: the commit of an older workbook never takes it back.
bool activaVersionDeLibro(Conexion& con, const Version& v)
{
    const Recordset rs = con.consulta(
        "SELECT ESTADO, OPERATIVA FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ? AND "
        "TIPO = 'DIARIO'",
        claveVersion(v));
    if (rs.Eof() || rs.Fields(0).isNull() || rs.Fields(0).toInt() != 0 || rs.Fields(1).toInt() == 1)
        return false;
    if (!con.consulta("SELECT 1 FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION > ? AND "
                      "TIPO = 'DIARIO' AND OPERATIVA = 1",
                      claveVersion(v))
             .Eof())
        return false;
    return versiones_datos::marcaOperativa(con, v.proyecto, v.agno, v.version);
}

}  // namespace

QHash<QString, CuentaPlan> leePlan(Conexion& con, int proyecto, const QString& plan, const QDate& fechaDatos)
{
    // The plan code goes into a stored statement as text: one with a quote cannot be a plan code.
    if (plan.contains('\'') || plan.contains('\\'))
        throw ErrorImportacion("No existe el plan : " + plan);
    Parametros_SQL p;
    p.PROYECTO_1 = QString::number(proyecto);
    p.PLAN_1 = plan;
    p.AÑO_1 = fechaDatos.year();
    p.FECHA_1 = fechaDatos.toString("dd/MM/yyyy");
    p.VERSION_1 = 1;
    Recordset planRs = con.consulta(sentencia("PLAN_PROYECTO", p));
    if (planRs.Eof())
        throw ErrorImportacion("No existe el plan : " + plan);
    QHash<QString, CuentaPlan> cuentas;
    for (; !planRs.Eof(); planRs.MoveNext()) {
        const QString codigo = planRs.Fields("CODIGO").toString();
        const QString clase = planRs.Fields("CLASE_CTA").toString();
        const auto it = cuentas.constFind(codigo);
        if (it != cuentas.constEnd() && it->clase == QLatin1String("A"))
            continue;
        cuentas.insert(
            codigo, {clase, planRs.Fields("DESCRIPCION"), planRs.Fields("TIPO_CTA"), planRs.Fields("SALDO_ESPERADO")});
    }
    return cuentas;
}

QString padreDe(const QHash<QString, CuentaPlan>& cuentas, const QString& codigo)
{
    for (int largo : {3, 4})
        if (codigo.size() >= largo && cuentas.contains(codigo.left(largo)))
            return codigo.left(largo);
    return {};
}

void altaSubcuenta(Conexion& con, int proyecto, const QString& plan, const QString& codigo, const QVariant& descripcion,
                   const QString& padre, QHash<QString, CuentaPlan>& cuentas)
{
    const CuentaPlan datos = cuentas.value(padre);
    if (datos.tipo.isNull() || datos.saldo.isNull())
        throw ErrorImportacion("La cuenta " + padre + " no tiene tipo o saldo esperado.");
    con.ejecuta(
        "INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, CODIGO, CLASE_CTA, DESCRIPCION, "
        "TIPO_CTA, SALDO_ESPERADO, CTA_PADRE, BLOQUEO_PROYECTO, BLOQUEO_SISTEMA) "
        "VALUES (?,?,?,'A',?,?,?,?,1,0)",
        {plan, proyecto, codigo, descripcion, datos.tipo, datos.saldo, padre});
    cuentas.insert(codigo, {QStringLiteral("A"), descripcion, datos.tipo, datos.saldo});
}

bool grabaPlanCuentas(Conexion& con, int proyecto, const QString& plan, const QDate& fechaDatos, QList<Linea>& log,
                      Progreso& progreso)
{
    if (!fechaDatos.isValid())
        throw ErrorImportacion("Seleccione la fecha de los datos.");
    QHash<QString, CuentaPlan> cuentas = leePlan(con, proyecto, plan, fechaDatos);

    Transaccion t(con);
    Recordset imp = con.consulta(
        "SELECT CUENTA, TITULO FROM PRO_DATOS_CUENTAS_IMPORTADAS WHERE ID_PROYECTO = ? "
        "AND VERSION = 1 AND AGNO = ? ORDER BY CUENTA",
        {proyecto, fechaDatos.year()});
    if (imp.Eof()) {
        log << Linea{"No se han localicado cuentas para actualizar", true};
        t.commit();
        return false;
    }
    const long total = imp.RecordCount();
    progreso.inicio("Actualizando el plan de cuentas", total);
    int rechazos = 0;
    long n = 0;
    for (; !imp.Eof(); imp.MoveNext()) {
        progreso.avanza(++n);
        if (imp.Fields("CUENTA").isNull())
            continue;
        const QString cuenta = imp.Fields("CUENTA").toString();
        const QVariant titulo = imp.Fields("TITULO");
        const QString num = "(" + QString::number(n) + ")";
        if (cuentas.contains(cuenta)) {
            con.ejecuta(
                "UPDATE PRO_CON_CUENTAS_CONTABLES SET CLASE_CTA = 'A', DESCRIPCION = ? "
                "WHERE ID_PROYECTO = ? AND COD_PLAN = ? AND CODIGO = ?",
                {titulo, proyecto, plan, cuenta});
            log << Linea{num + " Cuenta:" + cuenta + "  actualizada.", false};
            continue;
        }
        const QString mayor = padreDe(cuentas, cuenta);
        if (mayor.isEmpty()) {
            ++rechazos;
            log << Linea{num + " Cuenta sin padre asignado:" + cuenta + ". NO se grabará.", true};
            continue;
        }
        if (cuenta.size() < 5) {
            ++rechazos;
            log << Linea{num + " Cuenta auxiliar con menos de 5 dígitos:" + cuenta + ". NO se grabará.", true};
            continue;
        }
        altaSubcuenta(con, proyecto, plan, cuenta, titulo, mayor, cuentas);
        log << Linea{num + " Cuenta:" + cuenta + "  alta en el plan.", false};
    }
    t.commit();
    progreso.fin();
    return rechazos == 0;
}

Especiales Especiales::desdeTexto(const QString& apertura, const QString& regularizacion, const QString& cierre)
{
    const auto lee = [](const QString& s) -> std::optional<int> {
        bool ok = false;
        const int n = s.trimmed().toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    };
    return {lee(apertura), lee(regularizacion), lee(cierre)};
}

QString Especiales::lista() const
{
    QString s = "-1";
    if (regularizacion)
        s += "," + QString::number(*regularizacion);
    if (cierre)
        s += "," + QString::number(*cierre);
    return s;
}

bool validaCuentas(Conexion& con, const Version& v, QStringList& log, Progreso& progreso)
{
    Recordset pr = con.consulta("SELECT PLAN_CONTABLE_INICIAL FROM USU_PROYECTOS WHERE ID = ?", {v.proyecto});
    if (pr.Eof())
        throw ErrorImportacion("No existe el proyecto: " + QString::number(v.proyecto));
    if (pr.Fields(0).isNull())
        throw ErrorImportacion("No existe plan asociado al proyecto: " + QString::number(v.proyecto));
    const QString plan = pr.Fields(0).toString();
    if (plan.contains('\'') || plan.contains('\\'))
        throw ErrorImportacion("No existe el plan : " + plan);
    // the review passes only lines the journal holds
    if (const auto falta = cargaIncompleta(con, v))
        throw ErrorImportacion(kRevisionIncompleta.arg(v.version).arg(v.agno).arg(falta->first).arg(falta->second));
    Parametros_SQL p = parametros(v);
    p.PLAN_1 = plan;
    Recordset planRs = con.consulta(sentencia("PLAN_PROYECTO", p));
    if (planRs.Eof())
        throw ErrorImportacion("No existe el plan : " + plan);
    QSet<QString> codigos;
    for (; !planRs.Eof(); planRs.MoveNext())
        codigos.insert(planRs.Fields("CODIGO").toString());
    Recordset ctas =
        resumenDe(con, v).cuentas
            ? con.consulta(sobreResumen("DISTINCT CUENTA", "AND CLASE = 'C' ORDER BY CUENTA"), claveVersion(v))
            : con.consulta(comprobacion(con, v, "COMP_CUENTAS_ASIENTOS_AÑO_VERSION", p));
    if (ctas.Eof())
        throw ErrorImportacion("No existen asientos para el año: " + QString::number(v.agno) +
                               " y la version: " + QString::number(v.version));
    const long total = ctas.RecordCount();
    progreso.inicio("Comprobando cuentas...", total);
    // an account that fails both checks is one account wrong, not two
    long fallos = 0, n = 0;
    for (; !ctas.Eof(); ctas.MoveNext()) {
        progreso.avanza(++n);
        const QString c = ctas.Fields("CUENTA").toString();
        bool erronea = false;
        if (c.size() < 5) {
            log << "La cuenta :" + c + " es erronea. Tiene menos de 5 dígitos.";
            erronea = true;
        }
        if (!codigos.contains(c) && !codigos.contains(c.left(3)) && !codigos.contains(c.left(4))) {
            log << "La cuenta :" + c + " no se encuentra en el plan de cuentas.";
            erronea = true;
        }
        fallos += erronea ? 1 : 0;
    }
    const bool ok = fallos == 0;
    const long correctas = total - fallos;
    log << (correctas == 1 ? QStringLiteral("Se ha procesado 1 cuenta correctamente.")
                           : "Se han procesado " + decimal_value::formatCount(correctas) + " cuentas correctamente.");
    progreso.fin();
    return ok;
}

bool compruebaCuadreDiario(Conexion& con, const Version& v, QStringList& log)
{
    Recordset rs =
        resumenDe(con, v).asientos
            ? con.consulta(sobreResumen("NUMERO_ASIENTO, IMPORTE_DEBE - IMPORTE_HABER AS SALDO, SIN_IMPORTES",
                                        "AND CLASE = 'A' ORDER BY NUMERO_ASIENTO"),
                           claveVersion(v))
            : con.consulta(comprobacion(con, v, "COMP_CUADRE_ASIENTOS_CON_APE_Y_CIE", parametros(v)));
    bool ok = true;
    for (; !rs.Eof(); rs.MoveNext()) {
        ok = false;
        const QVariant num = rs.Fields("NUMERO_ASIENTO");
        if (rs.Fields("SIN_IMPORTES").toInt() == 1) {
            log << (num.isNull() ? QString("Asiento sin importes: Sin número de asiento")
                                 : "Asiento sin importes:" + num.toString());
            continue;
        }
        log << (num.isNull() ? QString("Asiento descuadrado: Sin número de asiento --> Saldo:")
                             : "Asiento descuadrado:" + num.toString() + " --> Saldo:") +
                   numero(rs.Fields("SALDO"));
    }
    return ok;
}

bool compruebaSaldoEsperado(Conexion& con, const Version& v, const Especiales& e, QStringList& log)
{
    Parametros_SQL p = parametros(v);
    QStringList lista;
    if (e.cierre)
        lista << QString::number(*e.cierre);
    if (e.regularizacion)
        lista << QString::number(*e.regularizacion);
    p.CUENTAS_1 = lista.isEmpty() ? QStringLiteral("-1") : lista.join(',');
    // With the load's account sums, only the lines of the left-out entries are read (through the entry
    // index) and taken off; the rest is the stored statement's own.
    Recordset rs =
        resumenDe(con, v).cuentas
            ? con.consulta(
                  "SELECT CASE WHEN (X.SALDO_ESPERADO = 1 AND X.SALDO < 0) OR (X.SALDO_ESPERADO = -1 AND X.SALDO > 0) "
                  "THEN 1 ELSE 0 END AS FALLO, X.CUENTA, X.SALDO, X.SALDO_ESPERADO FROM (SELECT S.CUENTA, S.SALDO, "
                  "COALESCE(P3.SALDO_ESPERADO, P4.SALDO_ESPERADO) AS SALDO_ESPERADO FROM (SELECT A.ID_PROYECTO, "
                  "A.CUENTA, SUM(A.SALDO) AS SALDO FROM (" +
                      sobreResumen("ID_PROYECTO, CUENTA, IMPORTE_DEBE - IMPORTE_HABER AS SALDO", "AND CLASE = 'C'") +
                      " UNION ALL SELECT ID_PROYECTO, CUENTA, COALESCE(IMPORTE_HABER, 0) - COALESCE(IMPORTE_DEBE, 0) "
                      "FROM " +
                      lineasDe(con, v) +
                      " WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ? AND "
                      "(NUMERO_ASIENTO IN (" +
                      p.CUENTAS_1 + ") OR (NUMERO_ASIENTO IS NULL AND -2 IN (" + p.CUENTAS_1 +
                      "))) ) A GROUP BY A.ID_PROYECTO, A.CUENTA) S JOIN USU_PROYECTOS U ON U.ID = S.ID_PROYECTO "
                      "LEFT JOIN PRO_CON_CUENTAS_CONTABLES P3 ON P3.ID_PROYECTO = S.ID_PROYECTO AND P3.COD_PLAN = "
                      "U.PLAN_CONTABLE_INICIAL AND P3.CODIGO = LEFT(S.CUENTA, 3) LEFT JOIN PRO_CON_CUENTAS_CONTABLES "
                      "P4 ON P4.ID_PROYECTO = S.ID_PROYECTO AND P4.COD_PLAN = U.PLAN_CONTABLE_INICIAL AND P4.CODIGO = "
                      "LEFT(S.CUENTA, 4)) X ORDER BY X.CUENTA",
                  claveVersion(v) + claveVersion(v))
            : con.consulta(comprobacion(con, v, "COMP_SALDO_ESPERADO_3_4_DIGITOS", p));
    bool ok = true;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs.Fields(0).toInt() == 0)
            continue;
        ok = false;
        const int esperado = rs.Fields("SALDO_ESPERADO").toInt();
        log << "La cuenta " + rs.Fields("CUENTA").toString() +
                   " tiene un saldo inesperado:" + numero(rs.Fields("SALDO")) + "." + "Saldo esperado:" +
                   (esperado == 1    ? "POSITIVO"
                    : esperado == -1 ? "NEGATIVO"
                                     : "");
    }
    return ok;
}

bool compruebaGrupos(Conexion& con, const Version& v, QStringList& log)
{
    Parametros_SQL p = parametros(v);
    p.CADENA_1 = QStringLiteral("1504,1505");
    Recordset rs = resumenDe(con, v).cuentas
                       ? con.consulta(sobreResumen("CASE WHEN LEFT(CUENTA, 1) BETWEEN '1' AND '5' THEN 1 ELSE 2 END "
                                                   "AS GRUPO, SUM(IMPORTE_DEBE) - SUM(IMPORTE_HABER) AS SALDO",
                                                   "AND CLASE = 'C' AND LEFT(CUENTA, 1) BETWEEN '1' AND '7' GROUP BY "
                                                   "GRUPO ORDER BY GRUPO"),
                                      claveVersion(v))
                       : con.consulta(comprobacion(con, v, "COMP_CUADRE_GRUPOS_1_a_5_VS_6_a_7", p));
    if (rs.Eof())
        return true;
    // Exact decimals: the sums are compared as the database gives them, in cents.
    const auto centimos = [](const QVariant& x) -> long long {
        return x.isNull() ? 0LL : decimal::scaledFromTyped(x.toString().replace('.', ','), 2).value_or(0);
    };
    long long g15 = 0, g67 = 0;
    for (; !rs.Eof(); rs.MoveNext())
        (rs.Fields("GRUPO").toInt() == 1 ? g15 : g67) = centimos(rs.Fields("SALDO"));
    if (g15 == 0 || std::llabs(g15) == std::llabs(g67))
        return true;
    log << "Grupos 1 a 5 vs 6 y 7 no cuadran";
    return false;
}

bool compruebaHuecos(Conexion& con, const Version& v, QStringList& log)
{
    Recordset rs = resumenDe(con, v).asientos
                       ? con.consulta(sobreResumen("FALTAN", "AND ORDEN < 2 AND CLASE = 'E'"), claveVersion(v))
                       : con.consulta(comprobacion(con, v, "COMP_HUECOS_EN_ASIENTOS", parametros(v)));
    bool ok = true;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs.Fields(0).toLongLong() == 0)
            continue;
        ok = false;
        log << "Faltan:" + rs.Fields(0).toString() + " asientos";
    }
    return ok;
}

namespace {

// One try of the commit (grabarAsientos), inside its transaction; nothing when the server chose it as a
// deadlock's victim (everything rolled back: the caller starts it over).
std::optional<bool> grabaUnaVez(Conexion& con, const Version& v, const Especiales& e, QList<Linea>& log,
                                qint64 noCriticos, std::optional<int> revisada)
{
    Parametros_SQL p = parametros(v);
    p.NUMERO_1 = e.apertura.value_or(-1);
    p.NUMERO_2 = e.regularizacion.value_or(-1);
    p.NUMERO_3 = e.cierre.value_or(-1);
    p.CADENA_1 = QStringLiteral("'DIARIO'");
    p.CADENA_2 = QStringLiteral("'SI'");
    p.ASIENTOS_1 = e.lista();
    log << Linea{QString(), false} << Linea{"ACTUALIZANDO REGISTROS...", false};
    // a count of lines is a whole number, grouped the Spanish way (1.234)
    const auto cuenta = [](long long n) { return decimal_value::formatCount(n); };
    const auto ejecuta = [&](const char* codigo) { return con.ejecuta(sentencia(codigo, p)); };
    Transaccion t(con);
    // One commit of a version at a time: the mark of its waiting lines (or the first of its staging rows)
    // stays locked until this one ends, and a commit that waited for another finds them gone and changes
    // nothing (the version's journal lines would otherwise be replaced by none).
    auto pendientes = asientos_pendientes::desmarca(con, v.proyecto, v.agno, v.version);
    // Another load of the version came after the review: its lines are not those the user reviewed. Nothing
    // is written (the transaction goes back, the mark with it).
    if (revisada && pendientes && pendientes->registro != *revisada) {
        const Recordset quien = con.consulta(
            "SELECT IMPORTADO_POR FROM PRO_IMPORT_EXPORT WHERE ID = ? UNION ALL SELECT IMPORTADO_POR FROM " +
                importacion::kRegistroEnEspera + " WHERE ID = ?",
            {pendientes->registro, pendientes->registro});
        log << Linea{kCargaNoRevisada.arg(quien.Eof() ? QString() : quien.Fields(0).toString().trimmed())
                         .arg(v.version)
                         .arg(v.agno),
                     true};
        return false;
    }
    // lines a later load of the version has replaced (its register row is another)
    if (pendientes && !pendientes->vigentes) {
        asientos_pendientes::quitaLineas(con, v.proyecto, v.agno, v.version, *pendientes);
        pendientes.reset();
    }
    // A load spread over several sessions commits its mark before its parts: the lock waits for the parts,
    // and a version whose load ended between the two has fewer lines than its mark says: it is refused and
    // its lines go (the version's committed lines stay).
    std::optional<asientos_pendientes::CerrojoVersion> cerrojo;
    bool deLaCarga = false;
    if (pendientes) {
        cerrojo.emplace(con, v.proyecto, v.agno, v.version, asientos_pendientes::kEsperaCerrojo);
        if (!cerrojo->tomado()) {
            log << Linea{asientos_pendientes::kVersionOcupada.arg(v.version).arg(v.agno), true};
            return false;
        }
        // A load that saw its lines all committed said so on its mark; lines that all carry their load are
        // all there; the count by the primary key only otherwise.
        deLaCarga = pendientes->entera || asientos_pendientes::lineasDeLaCarga(con, v.proyecto, v.agno, v.version,
                                                                               *pendientes) == pendientes->lineas;
        const qint64 hay = deLaCarga
                               ? pendientes->lineas
                               : asientos_pendientes::cuentaLineas(con, v.proyecto, v.agno, v.version, *pendientes);
        if (hay != pendientes->lineas) {
            asientos_pendientes::quitaLineas(con, v.proyecto, v.agno, v.version, *pendientes);
            asientos_pendientes::quitaRegistroEnEspera(con, v.proyecto, v.agno, v.version);
            resumen_diario::borra(con, v.proyecto, v.agno, v.version);
            t.commit();
            log << Linea{asientos_pendientes::kCargaIncompleta.arg(v.version).arg(v.agno).arg(
                             decimal_value::formatCount(hay), decimal_value::formatCount(pendientes->lineas)),
                         true};
            return false;
        }
    }
    if (!pendientes &&
        con.consulta("SELECT 1 FROM " + kStaging + " WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ? LIMIT 1 FOR UPDATE",
                     claveVersion(v))
            .Eof()) {
        log << Linea{kSinAsientosPorGrabar.arg(v.version).arg(v.agno), true};
        return false;
    }
    // The lines waiting in the journal are visible to this transaction from here on (the mark is off); to
    // the readers when it commits, together with the former lines' going.
    long long especiales = 0;
    long long retiradas = 0;  // former lines taken out of the version, deleted after the commit
    struct Paso {
        std::function<long long()> ejecuta;
        std::function<QString(long long)> bien;
        QString mal;
        bool copia = false;  // its rows count among the lines that must come from the import
    };
    const QVector<Paso> pasos = {
        // The version's former lines (every one numbered before the load's) leave the readers' view with
        // this transaction and are deleted after it, on a session of their own: the user does not wait for
        // a delete of every former line.
        {pendientes ? std::function<long long()>([&] {
             // counted on the journal's table by its key, as the readers see them (VELMO_LINEAS_ANTERIORES)
             const long long antes = con.consulta("CALL VELMO_LINEAS_ANTERIORES(?, ?, ?, ?)",
                                                  claveVersion(v) + QVector<QVariant>{pendientes->desde})
                                         .Fields(0)
                                         .toLongLong();
             if (antes > 0)
                 asientos_pendientes::retira(con, v.proyecto, v.agno, v.version, pendientes->desde - 1);
             // the load's lines are the version's from this commit on; the former ones carry another load
             asientos_pendientes::fijaTanda(con, v.proyecto, v.agno, v.version, *pendientes, deLaCarga);
             retiradas = antes;
             // none is numbered after the load's (no entry is written into a version waiting for its commit)
             return antes + asientos_pendientes::quitaTramo(con, v.proyecto, v.agno, v.version,
                                                            QStringLiteral(" AND ID > ?"), {pendientes->hasta});
         })
                    : [&] { return ejecuta("DEL_PRO_CON_DATOS_ASIENTOS"); },
         [&](long long n) {
             // said as it is: lines only taken out of the version are not deleted yet
             return retiradas > 0 ? kRetiradas.arg(cuenta(n))
                                  : "Se han eliminado " + cuenta(n) + " registros anteriores de la misma versión.";
         },
         "Error eliminado version anterior de asientos:"},
        {[&] { return ejecuta("DEL_PRO_CON_DATOS_ASIENTOS_ESPECIALES"); },
         [&](long long n) {
             return "Se han eliminado " + cuenta(n) + " registros especiales anteriores de la misma versión.";
         },
         "Error eliminado version anterior de asientos especiales:"},
        // The lines in the journal stay where they are; only the special entries' lines move to their table.
        {pendientes ? std::function<long long()>([&] {
             QString inserta = sentencia("INS_PRO_CON_DATOS_ASIENTOS_ESPECIALES", p);
             especiales = con.ejecuta(inserta.replace(kStaging, asientos_pendientes::kDiario, Qt::CaseInsensitive));
             const long long quitadas =
                 con.ejecuta("DELETE FROM " + asientos_pendientes::kDiario +
                                 " WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ? AND NUMERO_ASIENTO IN (" +
                                 p.ASIENTOS_1 + ")",
                             claveVersion(v));
             if (quitadas != especiales)
                 throw ErrorImportacion(QString::number(quitadas) + " / " + QString::number(especiales));
             return pendientes->lineas - especiales;
         })
                    : [&] { return ejecuta("INS_PRO_CON_DATOS_ASIENTOS"); },
         [&](long long n) { return "Se han insertado " + cuenta(n) + " registros."; }, "Error al insertar asientos :",
         true},
        {pendientes ? std::function<long long()>([&] { return especiales; })
                    : [&] { return ejecuta("INS_PRO_CON_DATOS_ASIENTOS_ESPECIALES"); },
         [&](long long n) { return "Se han insertado " + cuenta(n) + " registros especiales."; },
         "Error al insertar asientos :", true},
        // A load over a registered version left its register row waiting: it takes the version's row's
        // place with the lines it describes.
        {[&] {
             if (pendientes)
                 importacion::registraEnEspera(con, v.proyecto, v.agno, v.version, pendientes->registro);
             const long long n = ejecuta("UPD_PRO_IMPORT_EXPORT");
             if (noCriticos > 0)
                 con.ejecuta("UPDATE PRO_IMPORT_EXPORT SET NO_CRITICOS = COALESCE(NO_CRITICOS, 0) + ? WHERE "
                             "ID_PROYECTO = ? AND AGNO = ? AND VERSION = ? AND TIPO = 'DIARIO'",
                             QVector<QVariant>{noCriticos} + claveVersion(v));
             return n;
         },
         [](long long) { return QStringLiteral("Asientos especiales actualizados"); },
         "Error al actualizar asientos especiales:"},
        {[&] { return ejecuta("DEL_PRO_ASIENTOS_IMPORTADOS"); },
         [](long long) { return QStringLiteral("Asientos importados actualizados"); },
         "Error al actualizar asientos importados:"},
    };
    bool ok = true;
    long long copiados = 0, borrados = -1;
    for (const Paso& paso : pasos) {
        try {
            const long long n = paso.ejecuta();
            log << Linea{paso.bien(n), false};
            if (paso.copia)
                copiados += n;
            else if (&paso == &pasos.last())
                borrados = n;
        } catch (const ErrorEjecucion& err) {
            if (err.error().numero == errores::kReintento)
                return std::nullopt;
            ok = false;
            log << Linea{paso.mal + " " + razonDelServidor(err), true};
        } catch (const ErrorImportacion& err) {
            ok = false;
            log << Linea{paso.mal + err.texto(), true};
        }
    }
    // every imported line of the version became exactly one journal or special line
    const long long importadas = pendientes ? pendientes->lineas : borrados;
    if (ok && copiados != importadas) {
        ok = false;
        log << Linea{"Se han grabado " + cuenta(copiados) + " de " + cuenta(importadas) + " asientos importados.",
                     true};
    }
    if (ok && activaVersionDeLibro(con, v))
        log << Linea{kVersionActivada.arg(v.version).arg(v.agno), false};
    if (ok) {
        // the load's figures go with the imported lines
        resumen_diario::borra(con, v.proyecto, v.agno, v.version);
        log << Linea{"Proceso de grabación terminado correctamente", false};
        t.commit();
        asientos_pendientes::quitaRetiradasAparte(con, v.proyecto);
    } else {
        log << Linea{"ERROR en el proceso de grabación", true};
    }
    return ok;
}

}  // namespace

int cargaRevisada(Conexion& con, const Version& v)
{
    const auto p = asientos_pendientes::de(con, v.proyecto, v.agno, v.version, false);
    return p ? p->registro : 0;
}

bool grabarAsientos(Conexion& con, const Version& v, const Especiales& e, QList<Linea>& log, qint64 noCriticos,
                    Progreso* progreso, const QString& quien, std::optional<int> revisada)
{
    try {
        // No load of the project runs beside the commit (the project's import lock): a second import
        // of the project loads before or after it, told who holds the project meanwhile.
        const QString usuario =
            !quien.isEmpty() ? quien
                             : con.consulta("SELECT SUBSTRING_INDEX(SUBSTRING_INDEX(USER(), '@', 1), '$', 1)")
                                   .Fields(0)
                                   .toString();
        asientos_pendientes::ImportacionDeProyecto enCurso(con, v.proyecto, usuario,
                                                            progreso ? *progreso : sinProgreso());
        if (progreso)
            progreso->fin();
        // The commit locks no gap (READ COMMITTED): what it writes through the journal's view reads, and
        // locks, the version's own mark and retirement row alone (the version's lines and marks are its own,
        // under the locks above and the mark it takes), never another project's.
        asientos_pendientes::AislamientoDeCarga aislamiento(con);
        const qsizetype antes = log.size();
        for (int intento = 1;; ++intento) {
            std::optional<bool> hecho;
            try {
                hecho = grabaUnaVez(con, v, e, log, noCriticos, revisada);
            } catch (const ErrorEjecucion& err) {
                if (err.error().numero != errores::kReintento)
                    throw;
            }
            if (hecho)
                return *hecho;
            // a deadlock's victim: the server undid all of it, done again whole
            log.erase(log.begin() + antes, log.end());
            if (intento >= kIntentosGrabacion) {
                log << Linea{QStringLiteral("ACTUALIZANDO REGISTROS..."), false}
                    << Linea{"Error al grabar: " +
                                 QStringLiteral("otro usuario tiene ocupadas estas líneas; inténtelo de nuevo dentro "
                                                "de un momento."),
                             true}
                    << Linea{"ERROR en el proceso de grabación", true};
                return false;
            }
        }
    } catch (const ErrorImportacion& err) {
        log << Linea{err.texto(), true} << Linea{"ERROR en el proceso de grabación", true};
        return false;
    } catch (const Cancelado&) {
        log << Linea{QStringLiteral("Grabación cancelada por el usuario. No se ha cambiado nada."), true};
        return false;
    }
}

}  // namespace revision_asientos
