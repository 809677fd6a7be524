#include "ledger/visor_versiones.h"

#include "core/conexion.h"
#include "core/recordset.h"

#include <QDate>
#include <QSet>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace visor_versiones {

namespace {

QString visorTextoFecha(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.canConvert<QDate>() && v.toDate().isValid())
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

QString visorTexto(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// The project and every ancestor, nearest first; a parent chain that loops ends at the repeated project.
QList<qint32> visorProyectosDeLaCadena(Conexion& con, qint32 proyecto, qint32 padre)
{
    QList<qint32> ids{proyecto};
    QSet<qint32> vistos{proyecto};
    qint32 p = padre;
    while (p != 0 && !vistos.contains(p)) {
        Recordset rs = con.consulta(QStringLiteral("SELECT ID, PROYECTO_PADRE FROM USU_PROYECTOS WHERE ID = ?"), {p});
        if (rs.Eof())
            break;
        ids << p;
        vistos.insert(p);
        p = rs.Fields(1).toInt();  // a null parent reads as 0 and ends the climb
    }
    return ids;
}

}  // namespace

QList<FilaVersion> lista(Conexion& con, qint32 proyecto, qint32 padre)
{
    const QList<qint32> ids = visorProyectosDeLaCadena(con, proyecto, padre);
    QStringList marcas;
    QVector<QVariant> parametros;
    for (qint32 id : ids) {
        marcas << QStringLiteral("?");
        parametros << id;
    }
    // Whether a version has lines is asked with EXISTS on the journal's (project, year, version) index:
    // one statement for the whole list instead of counting every version's lines.
    Recordset rs = con.consulta(
        QStringLiteral("SELECT E.DESCRIPCION, E.FICHERO, E.VERSION, E.FECHA_DATOS, E.REGISTROS, E.RECHAZADOS, "
                       "E.NO_CRITICOS, E.IMPORTADO_POR, E.REVISADO, E.OPERATIVA, E.ID_PROYECTO, "
                       "EXISTS (SELECT 1 FROM PRO_CON_DATOS_ASIENTOS D WHERE D.ID_PROYECTO = E.ID_PROYECTO "
                       "AND D.AGNO = E.AGNO AND D.VERSION = E.VERSION) AS CON_LINEAS "
                       "FROM PRO_IMPORT_EXPORT E WHERE E.TIPO = 'DIARIO' AND E.ID_PROYECTO IN (%1) "
                       "ORDER BY E.AGNO, E.FICHERO, E.VERSION")
            .arg(marcas.join(',')),
        parametros);
    QList<FilaVersion> filas;
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint32 duenyo = rs.Fields(QStringLiteral("ID_PROYECTO")).toInt();
        if (duenyo != proyecto && rs.Fields(QStringLiteral("CON_LINEAS")).toInt() == 0)
            continue;
        FilaVersion f;
        QString nombre = visorTexto(rs.Fields(QStringLiteral("DESCRIPCION")));
        if (rs.Fields(QStringLiteral("DESCRIPCION")).isNull())
            nombre = visorTexto(rs.Fields(QStringLiteral("FICHERO")));
        const QString version = visorTexto(rs.Fields(QStringLiteral("VERSION")));
        const QString fecha = visorTextoFecha(rs.Fields(QStringLiteral("FECHA_DATOS")));
        QString revisado = visorTexto(rs.Fields(QStringLiteral("REVISADO"))).trimmed();
        if (revisado.isEmpty())
            revisado = QStringLiteral("NO");
        f.celdas = {nombre,
                    version,
                    fecha,
                    visorTexto(rs.Fields(QStringLiteral("REGISTROS"))),
                    visorTexto(rs.Fields(QStringLiteral("RECHAZADOS"))),
                    visorTexto(rs.Fields(QStringLiteral("NO_CRITICOS"))),
                    visorTexto(rs.Fields(QStringLiteral("IMPORTADO_POR"))),
                    revisado,
                    nombre + version + fecha,
                    QString::number(duenyo)};
        f.operativa = rs.Fields(QStringLiteral("OPERATIVA")).toInt() == 1;
        filas << f;
    }
    return filas;
}

int filaOperativa(const QList<FilaVersion>& filas)
{
    int fila = -1;
    for (int i = 0; i < filas.size(); ++i)
        if (filas[i].operativa)
            fila = i;
    return fila;
}

bool esCopia(Conexion& con, const VersionVisor& v)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT DISTINCT NOMBRE_ELEMENTO FROM PRO_SINCRONIZACION "
                                               "WHERE ID_PROYECTO = ? AND COD_ELEMENTO = 'ASIENTOS' "
                                               "AND REFERENCIA = ? AND ESTADO = 'C'"),
                                {v.proyecto, QStringLiteral("%1$%2").arg(v.agno).arg(v.version)});
    return !rs.Eof();
}

std::optional<QString> nombreEnEspera(Conexion& con, const VersionVisor& v)
{
    Recordset rs = con.consulta(QStringLiteral("SELECT DESCRIPCION FROM PRO_IMPORT_EXPORT_EN_ESPERA WHERE "
                                               "ID_PROYECTO = ? AND TIPO = 'DIARIO' AND AGNO = ? AND VERSION = ?"),
                                {v.proyecto, v.agno, v.version});
    if (rs.Eof())
        return std::nullopt;
    return rs.Fields(0).toString();
}

qint32 totalAsientos(Conexion& con, const VersionVisor& v)
{
    Recordset rs =
        con.consulta(QStringLiteral("SELECT COUNT(DISTINCT NUMERO_ASIENTO) AS TOTAL FROM PRO_CON_DATOS_ASIENTOS "
                                    "WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ?"),
                     {v.proyecto, v.agno, v.version});
    return rs.Eof() ? 0 : rs.Fields(0).toInt();
}

AsientosEspeciales asientosEspeciales(Conexion& con, const VersionVisor& v)
{
    Recordset rs =
        con.consulta(QStringLiteral("SELECT ASTO_APERTURA, ASTO_REGULARIZACION, ASTO_CIERRE FROM PRO_IMPORT_EXPORT "
                                    "WHERE ID_PROYECTO = ? AND VERSION = ? AND AGNO = ? AND TIPO = 'DIARIO'"),
                     {v.proyecto, v.version, v.agno});
    AsientosEspeciales a;
    if (rs.Eof())
        return a;
    const auto numero = [&](int c) {
        const QVariant x = rs.Fields(c);
        return x.isNull() || x.toInt() == -1 ? QString() : QString::number(x.toInt());
    };
    a.apertura = numero(0);
    a.regularizacion = numero(1);
    a.cierre = numero(2);
    return a;
}

Descuadrados descuadrados(Conexion& con, const VersionVisor& v)
{
    // Each line's balance in whole cents (the amounts have two decimals, so this is exact), summed by entry
    // here as the lines stream in the primary key's order: the server's grouping of a large version by
    // entry read every line again through the entry index and took more than twice as long as this read.
    // The sums are 128-bit: no number of lines overflows them.
    std::unordered_map<qint32, __int128> porAsiento;
    __int128 sinNumero = 0;
    con.recorre(QStringLiteral("SELECT NUMERO_ASIENTO, CAST((IMPORTE_DEBE - IMPORTE_HABER) * 100 AS SIGNED) "
                               "FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ?"),
                {v.proyecto, v.agno, v.version}, 4096, [&](const mariadb::Result& r) {
                    for (size_t i = 0; i < r.rowCount(); ++i) {
                        const QVariant asiento = r.value(i, 0);
                        const qint64 centimos = r.value(i, 1).toLongLong();
                        if (asiento.isNull())
                            sinNumero += centimos;
                        else
                            porAsiento[asiento.toInt()] += centimos;
                    }
                    return true;
                });
    // in entry order, the lines without a number first (as the server orders a null)
    std::vector<qint32> descuadrados;
    for (const auto& [asiento, saldo] : porAsiento)
        if (saldo != 0)
            descuadrados.push_back(asiento);
    std::sort(descuadrados.begin(), descuadrados.end());
    Descuadrados d;
    d.asientos = static_cast<qint32>(porAsiento.size());
    d.numero = static_cast<qint32>(descuadrados.size()) + (sinNumero != 0 ? 1 : 0);
    if (d.numero > 20) {
        d.lista = QStringLiteral("Existen %1 descuadrados.").arg(d.numero);
        return d;
    }
    QStringList partes;
    if (sinNumero != 0)
        partes << QStringLiteral("# ");
    for (const qint32 asiento : descuadrados)
        partes << QStringLiteral("# ") + QString::number(asiento);
    d.lista = partes.join(',');
    return d;
}

std::optional<qint32> numeroAsiento(const QString& texto)
{
    bool ok = false;
    const qint32 n = texto.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

}  // namespace visor_versiones
