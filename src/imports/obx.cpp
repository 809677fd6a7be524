#include "imports/obx.h"

#include "core/access.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "core/identificadores.h"
#include "core/recordset.h"
#include "platform/decimal/decimal_value.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <numeric>

namespace obx {

QVector<int> columnasObx(const BaseAccess& bd, const QString& tabla, const QStringList& nombres)
{
    const QList<ColumnaAccess> cols = bd.columnas(tabla);
    QVector<int> r;
    for (const QString& n : nombres) {
        int i = 0;
        while (i < cols.size() && cols[i].nombre.compare(n, Qt::CaseInsensitive) != 0)
            ++i;
        if (i == cols.size())
            throw ErrorEjecucion(kErrorAccessTablaNoExiste,
                                 QStringLiteral("La tabla %1 de la base de datos Access %2 no tiene la columna %3.")
                                     .arg(tabla, bd.ruta(), n));
        r.append(i);
    }
    return r;
}

QString mensajeNoSeAbre(const QString& ruta, const QString& motivo)
{
    return QStringLiteral("Error al abrir la base de datos : ") + ruta +
           QStringLiteral(
               "\n\nVerifique que es una base de datos access.\nCompruebe que no está abierta por otra "
               "aplicación.\n\nSi el error persiste, Compactela y reitente la apertura.\n\n") +
           motivo;
}

QString mensajeIlegible(const QString& motivo)
{
    return QStringLiteral("La base de datos de OBX no se puede leer; puede estar dañada o incompleta.\n\n") + motivo;
}

namespace {

QString textoObx(const QVariant& v)
{
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString().trimmed();
}

std::optional<int> anioObx(const QVariant& v)
{
    bool ok = false;
    const int n = textoObx(v).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

bool menorCodigo(const QString& a, const QString& b)
{
    bool okA = false, okB = false;
    const qlonglong na = a.toLongLong(&okA), nb = b.toLongLong(&okB);
    if (okA && okB)
        return na < nb;
    return a < b;
}

QString importe(qint64 centimos)
{
    return decimal_value::formatCents(centimos);
}

QString ultimasTres(const QString& fichero)
{
    return fichero.right(3).toUpper();
}

}  // namespace

bool esFicheroAccess(const QString& ruta)
{
    return ruta.trimmed().right(4).toUpper() == QLatin1String(".MDB");
}

QList<ClienteAuditoria> clientes(const BaseAccess& bd)
{
    const QVector<int> cc = columnasObx(bd, QStringLiteral("CLIENTES"), {"CLINUM", "CLISOCRAZ", "CLICIF"});
    const QVector<int> ca = columnasObx(bd, QStringLiteral("AUDITORI"), {"CLINUM", "AUDANI", "AUDCIEFEC"});
    QHash<QString, QPair<QString, QString>> porCodigo;
    bd.recorrer(QStringLiteral("CLIENTES"), [&](const QVector<QVariant>& f) {
        const QString codigo = textoObx(f[cc[0]]);
        if (!codigo.isEmpty() && !porCodigo.contains(codigo))
            porCodigo.insert(codigo, {f[cc[1]].toString(), f[cc[2]].toString()});
        return true;
    });
    QList<ClienteAuditoria> r;
    bd.recorrer(QStringLiteral("AUDITORI"), [&](const QVector<QVariant>& f) {
        const QString codigo = textoObx(f[ca[0]]);
        const auto anio = anioObx(f[ca[1]]);
        const auto c = porCodigo.constFind(codigo);
        if (codigo.isEmpty() || !anio || *anio <= 2001 || c == porCodigo.cend())
            return true;
        const QDateTime cierre = f[ca[2]].toDateTime();
        r.append({codigo, c->first, c->second, *anio,
                  cierre.isValid() ? cierre.date().toString(QStringLiteral("dd/MM/yyyy")) : QString()});
        return true;
    });
    std::stable_sort(r.begin(), r.end(), [](const ClienteAuditoria& a, const ClienteAuditoria& b) {
        if (a.codigo != b.codigo)
            return menorCodigo(a.codigo, b.codigo);
        return a.anio < b.anio;
    });
    return r;
}

std::optional<qint64> importeObx(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    const QString texto =
        v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', kEscalaObx) : v.toString().trimmed();
    return decimal_value::toScaled(QStringView(texto), kEscalaObx);
}

namespace {

constexpr qint64 kPorCentimo = 10000;  // millionths in a cent

// Millionths to cents, half away from zero.
qint64 redondeaCentimos(qint64 millonesimas)
{
    const qint64 q = millonesimas / kPorCentimo, r = millonesimas % kPorCentimo;
    return q + (r >= kPorCentimo / 2 ? 1 : r <= -kPorCentimo / 2 ? -1 : 0);
}

}  // namespace

QList<qint64> enCentimos(const QList<qint64>& exactos)
{
    QList<qint64> c;
    qint64 suma = 0, escrita = 0;
    for (qint64 e : exactos) {
        c << redondeaCentimos(e);
        suma += e;
        escrita += c.back();
    }
    qint64 falta = redondeaCentimos(suma) - escrita;
    if (falta == 0)
        return c;
    // what rounding took from each amount (> 0: rounded down)
    const auto resto = [&](qsizetype i) { return exactos[i] - c[i] * kPorCentimo; };
    QList<qsizetype> orden(c.size());
    std::iota(orden.begin(), orden.end(), 0);
    std::stable_sort(orden.begin(), orden.end(),
                     [&](qsizetype a, qsizetype b) { return falta > 0 ? resto(a) > resto(b) : resto(a) < resto(b); });
    for (qsizetype k = 0; falta != 0 && k < orden.size(); ++k) {
        const qint64 paso = falta > 0 ? 1 : -1;
        c[orden[k]] += paso;
        falta -= paso;
    }
    return c;
}

QList<CuentaObx> cuentas(const BaseAccess& bd, const QString& cliente, int anio)
{
    const QVector<int> c = columnasObx(bd, QStringLiteral("CUENTAS"),
                                       {"CLINUM", "AUDANI", "CUENUM", "CUENOM", "CUESAL", "CUEAJUSAL", "CUEAUX"});
    QList<CuentaObx> r;
    bd.recorrer(QStringLiteral("CUENTAS"), [&](const QVector<QVariant>& f) {
        if (textoObx(f[c[0]]) != cliente || anioObx(f[c[1]]) != anio)
            return true;
        r.append({textoObx(f[c[2]]), f[c[3]], importeObx(f[c[4]]), importeObx(f[c[5]]),
                  f[c[6]].toString().trimmed() == QLatin1String("S")});
        return true;
    });
    std::stable_sort(r.begin(), r.end(), [](const CuentaObx& a, const CuentaObx& b) { return a.codigo < b.codigo; });
    return r;
}

QList<CuentaPlan> planCuentas(Conexion& con, const QString& plan, const QString& proyecto)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT CODIGO, DESCRIPCION, TIPO_CTA, SALDO_ESPERADO FROM "
                                               "PRO_CON_CUENTAS_CONTABLES WHERE COD_PLAN = ? AND ID_PROYECTO = ? "
                                               "ORDER BY CODIGO"),
                                {plan, proyecto.toLongLong()});
    QList<CuentaPlan> r;
    for (; !rs.Eof(); rs.MoveNext())
        r.append({rs.Fields(0).toString(), rs.Fields(1).toString(), rs.Fields(2), rs.Fields(3)});
    return r;
}

Comprobacion comprueba(const QList<CuentaObx>& cuentas, const QList<CuentaPlan>& plan, const OpcionesBalance& o,
                       bool escritura)
{
    // The first plan account of each code, as a search from the first row finds it.
    QHash<QString, const CuentaPlan*> enPlan;
    for (const CuentaPlan& p : plan)
        if (!enPlan.contains(p.codigo))
            enPlan.insert(p.codigo, &p);
    Comprobacion r;
    int niveles[4] = {0, 0, 0, 0};
    struct Clasificada {
        const CuentaObx* cuenta;
        const CuentaPlan* plan;  // the account itself or its parent; null for an erroneous one
        bool exacta;
        qint64 saldo;  // millionths
    };
    QList<Clasificada> clasificadas;
    QList<qint64> importables;
    qint64 sumaImportable = 0, sumaTotal = 0;
    for (const CuentaObx& c : cuentas) {
        ++r.registros;
        const int largo = int(c.codigo.size());
        if (largo >= 1)
            ++niveles[std::min(largo, 4) - 1];
        // A NULL balance counts as zero: there is nothing to post.
        const qint64 saldo = c.saldo.value_or(0) + (o.ajustes ? c.ajuste.value_or(0) : 0);
        if (largo < 3 || !c.auxiliar || saldo == 0) {
            ++r.noImportadas;
            continue;
        }
        const CuentaPlan* exacta = enPlan.value(c.codigo);
        const CuentaPlan* padre = exacta ? nullptr : enPlan.value(largo == 3 ? c.codigo : c.codigo.left(largo - 1));
        clasificadas.append({&c, exacta ? exacta : padre, exacta != nullptr, saldo});
        sumaTotal += saldo;
        if (!exacta && !padre)
            continue;
        sumaImportable += saldo;
        importables << saldo;
    }
    const QList<qint64> escritos = enCentimos(importables);
    qsizetype siguiente = 0;
    for (const Clasificada& k : clasificadas) {
        const CuentaObx& c = *k.cuenta;
        const qint64 centimos = k.plan ? escritos[siguiente++] : redondeaCentimos(k.saldo);
        const QString linea = c.codigo + '\t' + c.nombre.toString().trimmed() + '\t' + importe(centimos);
        if (!k.plan) {
            r.lineas.append({linea, kRojo});
            ++r.erroneas;
            continue;
        }
        const CuentaPlan& p = *k.plan;
        if (k.exacta) {
            if (o.verCuentas)
                r.lineas.append({linea, kVerdeAzulado});
        } else {
            if (o.verTruncadas)
                r.lineas.append({linea, kMarino});
            ++r.truncadas;
        }
        r.aImportar.append({c.codigo.left(5).leftJustified(5, u'0'), p.codigo,
                            c.nombre.isValid() && !c.nombre.isNull() ? c.nombre.toString() : p.descripcion, p.tipo,
                            p.saldoEsperado, centimos});
    }
    r.sumaImportable = redondeaCentimos(sumaImportable);
    r.sumaTotal = redondeaCentimos(sumaTotal);
    for (int n = 0; n < 4; ++n)
        r.lineas.append({QStringLiteral("\tTotal cuentas de nivel %1:\t%2").arg(n + 1).arg(niveles[n]), kMorado});
    r.lineas.append({QStringLiteral("\tTotal cuentas truncadas:\t%1").arg(r.truncadas), kMarino});
    r.lineas.append({QStringLiteral("\tTotal cuentas Erroneas:\t%1").arg(r.erroneas), kRojo});
    if (r.sumaImportable != 0)
        r.lineas.append({QStringLiteral("\tERROR EN ACUMULADO: El acumulado de las cuentas importables es <> 0: \t") +
                             importe(r.sumaImportable),
                         kRojo});
    if (r.sumaTotal != 0)
        r.lineas.append({QStringLiteral("\tERROR EN ACUMULADO: El acumulado de todas las cuentas es <> 0: \t") +
                             importe(r.sumaTotal),
                         kRojo});
    else
        r.lineas.append({QStringLiteral("\tACUMULADO OK: El acumulado de todas las cuentas es = 0: \t0"), kMarino});
    if (r.noImportadas != 0)
        r.lineas.append(
            {QStringLiteral("\tTotal cuentas no importadas por saldo cero y/o por ser cuentas de mayor: \t") +
                 importe(qint64(r.noImportadas) * 100),
             kMarino});
    r.importables = std::max(0, r.registros - r.noImportadas);
    r.lineas.append({(escritura ? QStringLiteral("\tFIN Grabando cuentas. TOTAL registros:\t")
                                : QStringLiteral("\tFIN Comprobando cuentas. TOTAL registros:\t")) +
                         decimal_value::formatCount(r.importables),
                     kMorado});
    return r;
}

namespace {

// A statement that must change exactly `filas` rows (at least one when `filas` is -1).
void compruebaFilas(long long cambiadas, long long filas, const QString& que)
{
    if ((filas < 0 && cambiadas < 1) || (filas >= 0 && cambiadas != filas))
        throw ErrorEjecucion(
            errores::kErrorProveedor,
            QStringLiteral("%1: se esperaban %2 filas y el servidor cambió %3.").arg(que).arg(filas).arg(cambiadas));
}

}  // namespace

VersionUno versionUno(Conexion& con, const QString& proyecto, int anio)
{
    VersionUno v;
    v.lineas = con.consulta(QStringLiteral("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND "
                                           "AGNO = ? AND VERSION = 1"),
                            {proyecto.toLongLong(), anio})
                   .valor(0, 0)
                   .toLongLong();
    const Recordset r = con.consulta(QStringLiteral("SELECT DESCRIPCION, IMPORTADO_POR, FECHA FROM PRO_IMPORT_EXPORT "
                                                    "WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = 1 AND "
                                                    "TIPO = 'DIARIO' ORDER BY ID DESC LIMIT 1"),
                                     {proyecto.toLongLong(), anio});
    if (r.RecordCount() > 0) {
        v.descripcion = r.valor(0, 0).toString().trimmed();
        v.importadoPor = r.valor(0, 1).toString().trimmed();
        v.fecha = r.valor(0, 2).toDate();
    }
    return v;
}

QString preguntaSustituir(const VersionUno& v, int anio)
{
    QString origen;
    if (!v.descripcion.isEmpty())
        origen += QStringLiteral(" «") + v.descripcion + QStringLiteral("»");
    if (!v.importadoPor.isEmpty())
        origen += QStringLiteral(", cargada por ") + v.importadoPor;
    if (v.fecha.isValid())
        origen += QStringLiteral(" el ") + v.fecha.toString(QStringLiteral("dd/MM/yyyy"));
    return QStringLiteral(
               "ATENCION:\n\nLa versión 1 del diario de %1%2 ya tiene %3 apuntes (el diario del cliente "
               "o los asientos de los auditores que se hayan grabado en ella).\n\nSi continúa, esos %3 "
               "apuntes se borran y el balance importado ocupa su lugar.\n\n¿Desea sustituir la versión 1 "
               "por el balance?")
        .arg(anio)
        .arg(origen)
        .arg(v.lineas);
}

void escribeBalance(Conexion& con, const DatosBalance& d, const QList<LineaBalance>& lineas)
{
    const qlonglong proyecto = d.proyecto.toLongLong();
    const QDate hoy = QDate::currentDate();
    Transaccion t(con);
    // Only what the user agreed to lose goes: the lines are counted again under lock.
    const long long hay =
        con.consulta(QStringLiteral("SELECT COUNT(*) FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = ? "
                                    "AND VERSION = 1 FOR UPDATE"),
                     {proyecto, d.anio})
            .valor(0, 0)
            .toLongLong();
    if (hay != d.sustituye)
        throw ErrorEjecucion(errores::kErrorProveedor,
                             QStringLiteral("La versión 1 del diario de %1 tiene %2 apuntes y se aceptó sustituir %3: "
                                            "ha cambiado desde la pregunta. No se ha importado nada; vuelva a "
                                            "importar el balance.")
                                 .arg(d.anio)
                                 .arg(hay)
                                 .arg(d.sustituye));
    con.ejecuta(QStringLiteral("DELETE FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = 1"),
                {proyecto, d.anio});
    con.ejecuta(QStringLiteral("DELETE FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = 1 AND "
                               "TIPO = 'DIARIO'"),
                {proyecto, d.anio});
    // One operative journal per project and year: the new version 1 takes the mark from the year's others.
    con.ejecuta(QStringLiteral("UPDATE PRO_IMPORT_EXPORT SET OPERATIVA = 0 WHERE ID_PROYECTO = ? AND AGNO = ? AND "
                               "TIPO = 'DIARIO' AND OPERATIVA <> 0"),
                {proyecto, d.anio});
    const int id = identificadores::siguienteId(con, QStringLiteral("PRO_IMPORT_EXPORT"), {}, false);
    const QDate cierre = QDate::fromString(d.cierre, QStringLiteral("dd/MM/yyyy"));
    compruebaFilas(con.ejecuta(QStringLiteral("INSERT INTO PRO_IMPORT_EXPORT (ID, ID_PROYECTO, IMPORTADO_POR, "
                                              "DESCRIPCION, TIPO, AGNO, FECHA, ESTADO, REGISTROS, ES, VERSION, "
                                              "OPERATIVA, REVISADO, FECHA_DATOS) VALUES (?, ?, ?, ?, 'DIARIO', ?, ?, "
                                              "1, ?, 'E', 1, 1, 'SI', ?)"),
                               {id, proyecto, d.usuario, d.descripcion, d.anio, hoy, d.registros,
                                cierre.isValid() ? QVariant(cierre) : QVariant()}),
                   1, QStringLiteral("Registro de la importación"));

    QSet<QString> auxiliares;
    Recordset rs = con.consulta(QStringLiteral("SELECT CODIGO FROM PRO_CON_CUENTAS_CONTABLES WHERE ID_PROYECTO = ? AND "
                                               "COD_PLAN = ? AND CLASE_CTA = 'A'"),
                                {proyecto, d.plan});
    for (; !rs.Eof(); rs.MoveNext())
        auxiliares.insert(rs.Fields(0).toString());
    for (const LineaBalance& l : lineas) {
        if (auxiliares.contains(l.cuenta))
            continue;
        compruebaFilas(
            con.ejecuta(QStringLiteral("INSERT INTO PRO_CON_CUENTAS_CONTABLES (COD_PLAN, ID_PROYECTO, "
                                       "CTA_PADRE, CODIGO, CLASE_CTA, DESCRIPCION, TIPO_CTA, SALDO_ESPERADO, "
                                       "BLOQUEO_USU_TODOS, BLOQUEO_PROYECTO, BLOQUEO_SISTEMA) VALUES (?, ?, "
                                       "?, ?, 'A', ?, ?, ?, 0, 0, 0)"),
                        {d.plan, proyecto, l.padre, l.cuenta, l.descripcion, l.tipo, l.saldoEsperado}),
            1, QStringLiteral("Cuenta auxiliar ") + l.cuenta);
        auxiliares.insert(l.cuenta);
    }
    if (!lineas.isEmpty()) {
        int linea = identificadores::reservaRango(con, QStringLiteral("PRO_CON_DATOS_ASIENTOS"), d.proyecto, true,
                                                  int(lineas.size()));
        for (const LineaBalance& l : lineas) {
            const QString cantidad = decimal_value::scaledToText(l.saldo < 0 ? -l.saldo : l.saldo, 2);
            compruebaFilas(
                con.ejecuta(QStringLiteral("INSERT INTO PRO_CON_DATOS_ASIENTOS (ID, ID_PROYECTO, VERSION, "
                                           "AGNO, NUMERO_ASIENTO, FECHA, CUENTA, CONCEPTO, IMPORTE_DEBE, "
                                           "IMPORTE_HABER, MANUAL) VALUES (?, ?, 1, ?, 1, ?, ?, "
                                           "'Acumulado cuenta', ?, ?, 'S')"),
                            {linea++, proyecto, d.anio, hoy, l.cuenta, l.saldo > 0 ? cantidad : QStringLiteral("0"),
                             l.saldo > 0 ? QStringLiteral("0") : cantidad}),
                1, QStringLiteral("Línea de la cuenta ") + l.cuenta);
        }
    }
    t.commit();
}

QString nombreFicheroNoValido(const QString& nombre)
{
    if (nombre.trimmed().isEmpty())
        return QStringLiteral("el índice no da nombre de fichero");
    if (nombre == QLatin1String(".") || nombre == QLatin1String("..") || nombre.contains(u'/') ||
        nombre.contains(u'\\'))
        return QStringLiteral("el nombre incluye una carpeta");
    for (QChar c : nombre)
        if (c.unicode() < 0x20 || c.isSurrogate())
            return QStringLiteral("el nombre tiene caracteres que un fichero no puede llevar");
    if (QFile::encodeName(nombre).size() > 255)
        return QStringLiteral("el nombre es más largo de lo que admite el disco");
    return {};
}

QString carpetaCliente(const QString& rutaBd, const QString& cliente, int anio, QString* motivo)
{
    const QString nombre = QStringLiteral("Cli%1Aud%2").arg(cliente).arg(anio);
    const QString problema = nombreFicheroNoValido(nombre);
    if (!problema.isEmpty()) {
        if (motivo)
            *motivo = QStringLiteral("El código de cliente %1 no da una carpeta válida junto a la base de datos: %2.")
                          .arg(cliente, problema);
        return {};
    }
    return QDir(QFileInfo(rutaBd).absolutePath()).filePath(nombre);
}

namespace {

// The paper's file, resolved through any link, when it is a regular file inside `carpeta`.
QString ficheroDentro(const QString& carpeta, const QString& nombre, QString* motivo)
{
    const QString problema = nombreFicheroNoValido(nombre);
    if (!problema.isEmpty()) {
        *motivo = QStringLiteral("Nombre de fichero no válido (%1)").arg(problema);
        return {};
    }
    const QFileInfo f(QDir(carpeta).filePath(nombre));
    const QString real = f.canonicalFilePath();
    const QString base = QFileInfo(carpeta).canonicalFilePath();
    if (real.isEmpty() || base.isEmpty() || !f.isFile()) {
        *motivo = QStringLiteral("No localizado");
        return {};
    }
    if (!real.startsWith(base + u'/')) {
        *motivo = QStringLiteral("El fichero está fuera de la carpeta del cliente");
        return {};
    }
    return real;
}

struct TipoFichero {
    QString nombre;
    int id = 0;
};

TipoFichero tipoFichero(Conexion& con, const QString& fichero)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT ID, TIPO FROM APP_TIPOS_FICHEROS WHERE EXTENSION = ?"),
                                {ultimasTres(fichero)});
    if (rs.Eof())
        return {QStringLiteral("VARIOS"), 0};
    return {rs.Fields(1).toString(), rs.Fields(0).toInt()};
}

}  // namespace

QList<Papel> papeles(const BaseAccess& bd, Conexion& con, const QString& cliente, int anio, const QString& carpeta,
                     const QString& problemaCarpeta)
{
    const QVector<int> c = columnasObx(bd, QStringLiteral("IGADET"),
                                       {"CLINUM", "AUDANI", "IGACABCOD", "IGADETNUM", "IGADETFIC", "IGADETDES"});
    QList<Papel> r;
    bd.recorrer(QStringLiteral("IGADET"), [&](const QVector<QVariant>& f) {
        if (textoObx(f[c[0]]) != cliente || anioObx(f[c[1]]) != anio)
            return true;
        Papel p;
        p.referencia = textoObx(f[c[2]]) + textoObx(f[c[3]]);
        p.fichero = f[c[4]].toString();
        p.descripcion = f[c[5]].toString();
        r.append(p);
        return true;
    });
    std::stable_sort(r.begin(), r.end(), [](const Papel& a, const Papel& b) { return a.descripcion < b.descripcion; });
    QHash<QString, TipoFichero> tipos;
    for (Papel& p : r) {
        const QString ext = ultimasTres(p.fichero);
        if (!tipos.contains(ext))
            tipos.insert(ext, tipoFichero(con, p.fichero));
        p.tipoNombre = tipos[ext].nombre;
        p.tipo = tipos[ext].id;
        if (carpeta.isEmpty())
            p.problema = problemaCarpeta;
        else
            ficheroDentro(carpeta, p.fichero, &p.problema);
    }
    return r;
}

std::optional<int> maximoBis(Conexion& con, const QString& proyecto, const QString& referencia)
{
    Recordset rs = con.consulta(
        QStringLiteral("SELECT MAX(BIS) FROM PRO_DOCUMENTOS_FICHEROS WHERE ID_PROYECTO = ? AND REFERENCIA = ?"),
        {proyecto.toLongLong(), referencia});
    if (rs.Eof() || !rs.Fields(0).isValid() || rs.Fields(0).isNull())
        return std::nullopt;
    return rs.Fields(0).toInt();
}

std::optional<int> carpetaSinClasificar(Conexion& con, const QString& proyecto, int sistemaReferencia)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT ID FROM PRO_DOCUMENTOS_CARPETAS WHERE NOMBRE = 'SIN CLASIFICAR' "
                                               "AND CODIGO_GRUPO = ? AND ID_PROYECTO = ? ORDER BY ID"),
                                {sistemaReferencia, proyecto.toLongLong()});
    if (rs.Eof())
        return std::nullopt;
    return rs.Fields(0).toInt();
}

void importaPapeles(Conexion& con, const QString& proyecto, int carpetaDestino, const QString& carpeta,
                    const QList<PapelAImportar>& lista, const std::function<void(int)>& avance)
{
    QList<QByteArray> contenidos;
    for (const PapelAImportar& p : lista) {
        QString motivo;
        const QString ruta = ficheroDentro(carpeta, p.papel.fichero, &motivo);
        QFile f(ruta);
        if (ruta.isEmpty() || !f.open(QIODevice::ReadOnly))
            throw ErrorEjecucion(errores::kFicheroNoEncontrado,
                                 QStringLiteral("No se puede leer el fichero %1 de la carpeta %2: %3.")
                                     .arg(p.papel.fichero, carpeta, motivo.isEmpty() ? f.errorString() : motivo));
        contenidos.append(f.readAll());
    }
    const qlonglong idProyecto = proyecto.toLongLong();
    Transaccion t(con);
    for (int i = 0; i < lista.size(); ++i) {
        const Papel& p = lista[i].papel;
        const int idFichero = identificadores::siguienteId(con, QStringLiteral("PRO_FICHEROS"), proyecto, true);
        compruebaFilas(con.ejecuta(QStringLiteral("INSERT INTO PRO_FICHEROS (ID, ID_PROYECTO, NOMBRE, FICHERO) VALUES "
                                                  "(?, ?, ?, ?)"),
                                   {idFichero, idProyecto, p.fichero, contenidos[i]}),
                       1, QStringLiteral("Fichero ") + p.fichero);
        const int idDocumento =
            identificadores::siguienteId(con, QStringLiteral("PRO_DOCUMENTOS_FICHEROS"), proyecto, true);
        compruebaFilas(
            con.ejecuta(QStringLiteral("INSERT INTO PRO_DOCUMENTOS_FICHEROS (ID, ID_PROYECTO, REFERENCIA, BIS, "
                                       "TIPO, NOMBRE, DETALLE, CARPETA, ESTADO, COLOR, CODIGO, "
                                       "COD_FICHERO_1, ORIGINAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, "
                                       "?, 0)"),
                        {idDocumento, idProyecto, p.referencia, lista[i].bis, p.tipo, p.fichero, p.descripcion,
                         carpetaDestino, idFichero}),
            1, QStringLiteral("Documento ") + p.referencia);
        if (avance)
            avance(i + 1);
    }
    t.commit();
}

}  // namespace obx
