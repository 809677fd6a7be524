#include "imports/importacion.h"

#include "core/conexion.h"
#include "core/identificadores.h"
#include "core/progreso.h"
#include "core/recordset.h"
#include "platform/decimal/decimal_value.h"
#include "platform/decimal/typed_amount.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace importacion {

namespace {

const QString kLongFija = QStringLiteral("LONG_FIJA");
const QString kSepTab = QStringLiteral("SEP_TAB");

QString texto(const QVariant& v, const QString& siNulo = {})
{
    return v.isValid() && !v.isNull() ? v.toString() : siNulo;
}

QString cabeceraNoHallada(const QString& primera, const QString& tipo, const QString& codigo)
{
    return primera + "\r\n\r\nTipo   : " + tipo + "\r\nModelo : " + codigo + "\r\n";
}

}  // namespace

int Modelo::anchura() const
{
    int w = 0;
    for (const auto& c : campos)
        w += c.TAMAGNO;
    return w;
}

QString numeroExacto(const QString& valor, FormatoNumeros formato)
{
    QString v = valor.trimmed();
    // the euro sign before or after the amount
    if (v.endsWith(QChar(0x20AC)))
        v = v.chopped(1).trimmed();
    else if (v.startsWith(QChar(0x20AC)))
        v = v.mid(1).trimmed();
    // the sign written after the amount, or the amount in brackets, as ledgers printed by some accounting
    // programs show a negative one
    if (v.size() > 1 && v.endsWith('-') && v[0].isDigit())
        v = '-' + v.chopped(1).trimmed();
    else if (v.size() > 2 && v.startsWith('(') && v.endsWith(')') && v[1].isDigit())
        v = '-' + v.mid(1, v.size() - 2).trimmed();
    if (formato == FormatoNumeros::PuntoDecimal) {
        for (QChar& ch : v)
            ch = ch == '.' ? QChar(',') : ch == ',' ? QChar('.') : ch;
    }
    const auto plano = decimal::plainFromTyped(v);
    return plano ? *plano : QString();
}

QDate fechaSegunMascara(const QString& valor, const QString& mascara)
{
    const int y = mascara.indexOf("YYYY"), m = mascara.indexOf("MM"), d = mascara.indexOf("DD");
    if (y < 0 || m < 0 || d < 0)
        return {};
    const QString v = valor.trimmed();
    const auto num = [&](int desde, int largo, int& out) {
        const QString s = v.mid(desde, largo);
        bool ok = s.size() == largo;
        for (QChar ch : s)
            ok = ok && ch.isDigit();
        out = ok ? s.toInt() : -1;
        return ok;
    };
    int yy, mm, dd;
    if (!num(y, 4, yy) || !num(m, 2, mm) || !num(d, 2, dd))
        return {};
    return QDate(yy, mm, dd);
}

Modelo leeModelo(Conexion& con, const QString& tipo, const QString& codigo)
{
    Modelo m;
    m.codigo = codigo;
    Recordset cab = con.consulta("SELECT * FROM APP_MODELOS_IMPORTADOS_CAB WHERE CODIGO_MODULO = ?", {codigo});
    if (cab.Eof())
        throw ErrorImportacion(cabeceraNoHallada(
            "No se ha localizado la estructura en el fichero de cabecera de la importacion.", tipo, codigo));
    m.tipo = texto(cab.Fields("TIPO"));
    m.tablaDestino = texto(cab.Fields("TABLA_DESTINO")).trimmed().toUpper();
    m.tipoFichero = texto(cab.Fields("TIPO_FICHERO"));
    Recordset det =
        con.consulta("SELECT * FROM APP_MODELOS_IMPORTADOS_DET WHERE CODIGO_MODULO = ? ORDER BY N_ORDEN", {codigo});
    if (det.Eof())
        throw ErrorImportacion(cabeceraNoHallada(
            "No se ha localizado la estructura en el fichero de detalle de la importacion.", tipo, codigo));
    if (m.tipoFichero != kLongFija && m.tipoFichero != kSepTab)
        throw ErrorImportacion("Estructura de fichero no implementada: " + m.tipoFichero);
    // The load writes into a staging table only, whatever the model row says.
    if (m.tablaDestino != kTablaAsientos && m.tablaDestino != kTablaCuentas)
        throw ErrorImportacion("Datos de importacion incorrectos (TB)");
    for (int k = 1; !det.Eof(); det.MoveNext(), ++k) {
        CampoModelo c;
        c.DESCRIPCION = texto(det.Fields("DESCRIPCION"), "Sin descripción").trimmed();
        c.TIPO = texto(det.Fields("TIPO"), "Sin tipo");
        if (m.tipoFichero == kLongFija) {
            if (det.Fields("TAMAGNO").isNull())
                throw ErrorImportacion("Descripción erronea del campo en tabla de detalle.El campo: " +
                                       QString::number(k) + " no tiene descrito tamaño.");
            c.TAMAGNO = det.Fields("TAMAGNO").toInt();
        }
        c.DECIMALES = static_cast<short>(det.Fields("DECIMALES").toInt());
        c.OBLIGATORIO = det.Fields("OBLIGATORIO").toInt() == 1;
        c.RANGOS = texto(det.Fields("RANGOS"));
        c.VALORES_POSIBLES = texto(det.Fields("VALORES_POSIBLES"));
        c.CAMPO_DESTINO = texto(det.Fields("CAMPO_DESTINO"));
        if (c.TIPO == "FECHA" && !c.CAMPO_DESTINO.isEmpty() &&
            (!c.VALORES_POSIBLES.contains("YYYY") || !c.VALORES_POSIBLES.contains("MM") ||
             !c.VALORES_POSIBLES.contains("DD")))
            throw ErrorImportacion("Descripción erronea del campo en tabla de detalle.El campo: " + QString::number(k) +
                                   " no tiene máscara de fecha.");
        m.campos << c;
    }
    return m;
}

int reservaVersion(Conexion& con, int proyecto, const QString& tipo, int agno)
{
    // The versions of the year read one by one, in the key's order: a locking MAX() positions on the last
    // key at or before the year's and locks it before it knows whether it is the year's, so with no version
    // of that year yet it would lock (and wait for) another project's register row, which that project's
    // import holds until its load commits.
    Recordset rs = con.consulta(
        "SELECT VERSION FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? AND TIPO = ? AND AGNO = ? "
        "ORDER BY VERSION FOR UPDATE",
        {proyecto, tipo, agno});
    int ultima = 0;
    for (; !rs.Eof(); rs.MoveNext())
        ultima = std::max(ultima, rs.Fields(0).toInt());
    return ultima + 1;
}

namespace {
// The columns a load writes in the register, in the order registraVersion gives them.
const QString kColumnasRegistro = QStringLiteral(
    "ID, IMPORTADO_POR, DESCRIPCION, PATH, FICHERO, TIPO, AGNO, FECHA_DATOS, FECHA, ESTADO, TAMAGNO, REGISTROS, "
    "RECHAZADOS, NO_CRITICOS, FECHA_FICHERO, ES, VERSION, ID_PROYECTO, OPERATIVA");
const QString kDeLaVersion = QStringLiteral(" WHERE ID_PROYECTO = ? AND TIPO = ? AND AGNO = ? AND VERSION = ?");

void quitaOperativa(Conexion& con, int proyecto, const QString& tipo, int agno)
{
    con.ejecuta("UPDATE PRO_IMPORT_EXPORT SET OPERATIVA = 0 WHERE ID_PROYECTO = ? AND TIPO = ? AND AGNO = ? AND "
                "OPERATIVA = 1",
                {proyecto, tipo, agno});
}
}  // namespace

int registraVersion(Conexion& con, const RegistroVersion& r, bool enEspera)
{
    const QString tabla = enEspera ? kRegistroEnEspera : QStringLiteral("PRO_IMPORT_EXPORT");
    con.ejecuta("DELETE FROM " + tabla + kDeLaVersion, {r.proyecto, r.tipo, r.agno, r.version});
    if (!enEspera && r.operativa && r.tipo != QLatin1String("CUENTAS"))
        quitaOperativa(con, r.proyecto, r.tipo, r.agno);
    const QString desc = r.descripcion.trimmed();
    // numbered by the register's own counter while it waits, so that it keeps its identifier in the register
    const int id = identificadores::siguienteId(con, "PRO_IMPORT_EXPORT", QString(), true);
    con.ejecuta("INSERT INTO " + tabla + " (" + kColumnasRegistro +
                    ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,'E',?,?,?)",
                {id, r.importadoPor.left(20), desc.isEmpty() ? QVariant() : QVariant(desc), r.carpeta, r.fichero,
                 r.tipo, r.agno, r.fechaDatos, QDate::currentDate(), r.estado, r.tamagno, r.registros, r.noCriticos,
                 r.fechaFichero, r.version, r.proyecto, r.operativa ? 1 : 0});
    return id;
}

bool registraEnEspera(Conexion& con, int proyecto, int agno, int version, int registro)
{
    const QString tipo = QStringLiteral("DIARIO");
    const QVector<QVariant> clave{proyecto, tipo, agno, version};
    Recordset rs = con.consulta("SELECT OPERATIVA FROM " + kRegistroEnEspera + kDeLaVersion + " AND ID = ?",
                                clave + QVector<QVariant>{registro});
    if (rs.Eof())
        return false;
    if (rs.Fields(0).toInt() == 1)
        quitaOperativa(con, proyecto, tipo, agno);
    // the version's row takes the waiting one's values, its identifier included (a new row if it has gone)
    QStringList asigna;
    for (const QString& c : (kColumnasRegistro + ", REVISADO, ASTO_APERTURA, ASTO_REGULARIZACION, ASTO_CIERRE")
                                .split(QStringLiteral(", ")))
        asigna << "I." + c + " = E." + c;
    const QString dela = QStringLiteral(" WHERE I.ID_PROYECTO = ? AND I.TIPO = ? AND I.AGNO = ? AND I.VERSION = ?");
    if (con.ejecuta("UPDATE PRO_IMPORT_EXPORT I JOIN " + kRegistroEnEspera + " E ON E.ID = ? SET " +
                        asigna.join(QStringLiteral(", ")) + dela,
                    QVector<QVariant>{registro} + clave) == 0)
        con.ejecuta("INSERT INTO PRO_IMPORT_EXPORT (" + kColumnasRegistro + ") SELECT " + kColumnasRegistro +
                        " FROM " + kRegistroEnEspera + " WHERE ID = ?",
                    {registro});
    con.ejecuta("DELETE FROM " + kRegistroEnEspera + kDeLaVersion, clave);
    return true;
}

bool registrada(Conexion& con, int proyecto, int agno, int version)
{
    return !con.consulta("SELECT 1 FROM PRO_IMPORT_EXPORT" + kDeLaVersion, {proyecto, QStringLiteral("DIARIO"), agno,
                                                                             version})
                .Eof();
}

int ultimaVersion(Conexion& con, int proyecto, const QString& tipo, int agno)
{
    Recordset rs = con.consulta(
        "SELECT MAX(VERSION) AS VERSION FROM PRO_IMPORT_EXPORT "
        "WHERE ID_PROYECTO = ? AND TIPO = ? AND AGNO = ?",
        {proyecto, tipo, agno});
    return rs.Eof() ? 0 : rs.Fields("VERSION").toInt();
}

int versionOperativa(Conexion& con, int proyecto, const QString& tipo, int agno)
{
    Recordset rs = con.consulta(
        "SELECT MAX(VERSION) AS VERSION FROM PRO_IMPORT_EXPORT "
        "WHERE ID_PROYECTO = ? AND TIPO = ? AND AGNO = ? AND OPERATIVA = 1",
        {proyecto, tipo, agno});
    return rs.Eof() ? 0 : rs.Fields("VERSION").toInt();
}

QString erroresCriticos(qint64 n)
{
    if (n == 1)
        return QStringLiteral("Se ha producido 1 error crítico");
    return "Se han producido " + decimal_value::formatCount(n) + " errores críticos";
}

}  // namespace importacion
