#include "imports/versiones_datos.h"

#include "core/conexion.h"
#include "core/identificadores.h"
#include "core/recordset.h"
#include "imports/asientos_pendientes.h"

namespace versiones_datos {

namespace {
const QString kVersion = QStringLiteral(" WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ?");
}

QList<FilaVersion> lista(Conexion& con, int proyecto)
{
    QList<FilaVersion> out;
    Recordset rs = con.consulta(
        "SELECT COALESCE(DESCRIPCION, FICHERO), AGNO, VERSION, OPERATIVA, REVISADO, REGISTROS "
        "FROM PRO_IMPORT_EXPORT WHERE ID_PROYECTO = ? AND TIPO = 'DIARIO' "
        "ORDER BY AGNO, FEULTMOD DESC, VERSION DESC",
        {proyecto});
    for (; !rs.Eof(); rs.MoveNext())
        out << FilaVersion{rs.Fields(0).toString(),   rs.Fields(1).toInt(),    rs.Fields(2).toInt(),
                           rs.Fields(3).toInt() == 1, rs.Fields(4).toString(), rs.Fields(5).toLongLong()};
    return out;
}

qint64 lineasDiario(Conexion& con, int proyecto, int agno, int version)
{
    qint64 n = 0;
    for (const char* t : {"PRO_CON_DATOS_ASIENTOS", "PRO_CON_DATOS_ASIENTOS_ESPECIALES"}) {
        Recordset rs =
            con.consulta(QString("SELECT COUNT(*) AS TOTAL FROM %1").arg(t) + kVersion, {proyecto, agno, version});
        n += rs.Fields("TOTAL").toLongLong();
    }
    return n;
}

qint64 lineasImportadas(Conexion& con, int proyecto, int agno, int version)
{
    return con
        .consulta("SELECT COUNT(*) AS TOTAL FROM PRO_DATOS_ASIENTOS_IMPORTADOS" + kVersion, {proyecto, agno, version})
        .Fields("TOTAL")
        .toLongLong();
}

void elimina(Conexion& con, int proyecto, int agno, int version)
{
    Transaccion t(con);
    // the lines an import left waiting for their commit are the version's too: with their mark off, the
    // journal's deletion below takes them
    asientos_pendientes::desmarca(con, proyecto, agno, version);
    asientos_pendientes::quitaTanda(con, proyecto, agno, version);
    for (const char* tabla :
         {"PRO_CON_DATOS_ASIENTOS", "PRO_CON_DATOS_ASIENTOS_ESPECIALES", "PRO_DATOS_ASIENTOS_IMPORTADOS",
          "PRO_RESUMEN_ASIENTOS_IMPORTADOS", "PRO_IMPORT_EXPORT_EN_ESPERA"})
        con.ejecuta(QString("DELETE FROM %1").arg(tabla) + kVersion, {proyecto, agno, version});
    con.ejecuta("DELETE FROM PRO_IMPORT_EXPORT" + kVersion + " AND TIPO = 'DIARIO'", {proyecto, agno, version});
    t.commit();
}

bool marcaOperativa(Conexion& con, int proyecto, int agno, int version)
{
    Transaccion t(con);
    con.ejecuta(
        "UPDATE PRO_IMPORT_EXPORT SET OPERATIVA = 0 WHERE ID_PROYECTO = ? AND TIPO = 'DIARIO' AND AGNO = ? "
        "AND OPERATIVA = 1",
        {proyecto, agno});
    if (con.ejecuta("UPDATE PRO_IMPORT_EXPORT SET OPERATIVA = 1" + kVersion + " AND TIPO = 'DIARIO'",
                    {proyecto, agno, version}) == 0)
        return false;  // rolled back: the former operative version keeps its mark
    t.commit();
    return true;
}

int alta(Conexion& con, int proyecto, const QDate& fechaDatos, const QString& descripcion, const QString& usuario,
         std::optional<int> confirmada)
{
    Transaccion t(con);
    Recordset rs = con.consulta(
        "SELECT MAX(VERSION) FROM PRO_IMPORT_EXPORT WHERE AGNO = ? AND ID_PROYECTO = ? "
        "FOR UPDATE",
        {fechaDatos.year(), proyecto});
    const int n = (rs.Eof() || rs.Fields(0).isNull() ? 0 : rs.Fields(0).toInt()) + 1;
    if (confirmada && *confirmada != n)
        throw VersionOcupada(errores::kTipoNoValido,
                             QStringLiteral("Otro usuario ha creado la versión %1 del año %2 mientras tanto: la nueva "
                                            "versión sería la %3.\r\n\r\nNo se ha creado ninguna versión.")
                                 .arg(*confirmada)
                                 .arg(fechaDatos.year())
                                 .arg(n));
    con.ejecuta(
        "INSERT INTO PRO_IMPORT_EXPORT (ID, IMPORTADO_POR, DESCRIPCION, TIPO, AGNO, FECHA, ESTADO, TAMAGNO, "
        "REGISTROS, RECHAZADOS, NO_CRITICOS, FECHA_FICHERO, ES, VERSION, ID_PROYECTO, OPERATIVA, REVISADO, "
        "ASTO_APERTURA, ASTO_REGULARIZACION, ASTO_CIERRE, FECHA_DATOS) "
        "VALUES (?, ?, ?, 'DIARIO', ?, ?, 1, 0, 0, 0, 0, ?, 'E', ?, ?, 0, 'SI', 0, 0, 0, ?)",
        {identificadores::siguienteId(con, "PRO_IMPORT_EXPORT", QString(), true), usuario, descripcion.trimmed(),
         fechaDatos.year(), QDate::currentDate(), QDateTime(fechaDatos, QTime()), n, proyecto, fechaDatos});
    t.commit();
    return n;
}

}  // namespace versiones_datos
