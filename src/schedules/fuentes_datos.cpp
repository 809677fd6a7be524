#include "schedules/fuentes_datos.h"

#include "core/conexion.h"

#include <QDate>

namespace fuentes_datos {

namespace {

// Columns of each source in the window's order: project, description, year, version, closing date. The
// descriptions of the current preliminary and previous final sources are stored crossed with respect to
// the column names; the stored rows of every installation follow that pairing.
struct ColumnasFuente {
    const char* proyecto;
    const char* descripcion;
    const char* agno;
    const char* version;
    const char* fecha;
};
const ColumnasFuente kColumnasFuente[4] = {
    {"ID_PROYECTO", "DESCRIPCION_ACTUAL", "AGNO_ACTUAL", "VERSION_ACTUAL", "FECHA_CIERRE_ACTUAL"},
    {"ID_PROYECTO_PRE_ACTUAL", "DESCRIPCION_ANTERIOR", "AGNO_PRELIMINAR_ACTUAL", "VERSION_PRELIMINAR_ACTUAL",
     "FECHA_CIERRE_PRELIMINAR_ACTUAL"},
    {"ID_PROYECTO_ANTERIOR", "DESCRIPCION_PRE_ACTUAL", "AGNO_ANTERIOR", "VERSION_ANTERIOR", "FECHA_CIERRE_ANTERIOR"},
    {"ID_PROYECTO_PRE_ANTERIOR", "DESCRIPCION_PRE_ANTERIOR", "AGNO_PRELIMINAR_ANTERIOR", "VERSION_PRELIMINAR_ANTERIOR",
     "FECHA_CIERRE_PRELIMINAR_ANTERIOR"},
};

QVariant entero(const QString& texto, const char* columna)
{
    if (texto.trimmed().isEmpty())
        return {};
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("Valor no numérico en %1: %2").arg(QLatin1String(columna), texto));
    return n;
}

QVariant fecha(const QString& texto, const char* columna)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid())
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("Fecha no válida en %1: %2").arg(QLatin1String(columna), texto));
    return d;
}

QVariant textoONulo(const QString& t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}

}  // namespace

QString textoDeCampo(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString().trimmed();
}

std::optional<Configuracion> leeActiva(Conexion& con, int proyecto)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT * FROM PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS "
                                               "WHERE ID_PROYECTO = ? AND TIPO = ? AND ACTIVO = 1"),
                                {proyecto, kTipoBTS});
    if (rs.Eof())
        return std::nullopt;
    Configuracion c;
    c.codBalance = textoDeCampo(rs.Fields(QStringLiteral("COD_BALANCE")));
    for (int i = 0; i < 4; ++i) {
        const ColumnasFuente& k = kColumnasFuente[i];
        Fuente& f = c.fuentes[i];
        f.proyecto = textoDeCampo(rs.Fields(QLatin1String(k.proyecto)));
        f.descripcion = textoDeCampo(rs.Fields(QLatin1String(k.descripcion)));
        f.agno = textoDeCampo(rs.Fields(QLatin1String(k.agno)));
        f.version = textoDeCampo(rs.Fields(QLatin1String(k.version)));
        f.fechaCierre = textoDeCampo(rs.Fields(QLatin1String(k.fecha)));
    }
    return c;
}

void guarda(Conexion& con, int proyecto, const QString& modelo, const Fuentes& fuentes)
{
    const bool almacena = !fuentes[kActualFinal].vacia();
    QVector<QVariant> valores;
    QStringList columnas;
    if (almacena) {
        if (entero(fuentes[kActualFinal].proyecto, "ID_PROYECTO").toInt() != proyecto)
            throw ErrorEjecucion(errores::kTipoNoValido,
                                 QStringLiteral("La fuente del año actual debe ser del proyecto actual."));
        columnas << QStringLiteral("TIPO") << QStringLiteral("ID_PROYECTO") << QStringLiteral("COD_BALANCE")
                 << QStringLiteral("ACTIVO");
        valores << kTipoBTS << proyecto << modelo << 1;
        for (int i = 0; i < 4; ++i) {
            const ColumnasFuente& k = kColumnasFuente[i];
            const Fuente& f = fuentes[i];
            if (i != kActualFinal) {
                columnas << QLatin1String(k.proyecto);
                valores << entero(f.proyecto, k.proyecto);
            }
            columnas << QLatin1String(k.descripcion) << QLatin1String(k.agno) << QLatin1String(k.version)
                     << QLatin1String(k.fecha);
            valores << textoONulo(f.descripcion) << entero(f.agno, k.agno) << entero(f.version, k.version)
                    << fecha(f.fechaCierre, k.fecha);
        }
    }
    Reintenta_Transaccion(con, [&] {
        con.ejecuta(QStringLiteral("DELETE FROM PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS "
                                   "WHERE ID_PROYECTO = ? AND TIPO = ? AND COD_BALANCE = ?"),
                    {proyecto, kTipoBTS, modelo});
        con.ejecuta(QStringLiteral("UPDATE PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS SET ACTIVO = 0 "
                                   "WHERE ID_PROYECTO = ? AND TIPO = ?"),
                    {proyecto, kTipoBTS});
        con.ejecuta(QStringLiteral("UPDATE PRO_CON_BALANCES_CAB SET ACTIVO = 0 WHERE ID_PROYECTO = ? AND TIPO = ?"),
                    {proyecto, kTipoBTS});
        con.ejecuta(QStringLiteral("UPDATE PRO_CON_BALANCES_CAB SET ACTIVO = 1 "
                                   "WHERE ID_PROYECTO = ? AND TIPO = ? AND CODIGO = ?"),
                    {proyecto, kTipoBTS, modelo});
        if (almacena) {
            QStringList marcas;
            for (qsizetype i = 0; i < columnas.size(); ++i)
                marcas << QStringLiteral("?");
            con.ejecuta(QStringLiteral("INSERT INTO PRO_CON_BALANCES_Y_SUMARIAS_PARAMETROS (%1) VALUES (%2)")
                            .arg(columnas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                        valores);
        }
    });
}

}  // namespace fuentes_datos
