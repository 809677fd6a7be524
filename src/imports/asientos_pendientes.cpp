#include "imports/asientos_pendientes.h"

#include "core/conexion.h"
#include "core/recordset.h"

#include <QThread>

#include <algorithm>

namespace asientos_pendientes {

namespace {
// Where a journal's load starts to be spread over several sessions, and over how many: the server writes
// each session's lines into the journal's indexes side by side. Four sessions took 0.74-0.81x one
// session's time at 100,000 lines and gained nothing at 30,000. On eight cores six sessions took a 1M-line
// journal's import to trial balance in 7.6 s (8.8 s with another version of that size in the table) and a
// 3M one in 23.2 s (28.2 s), where four took 9.1 (8.8) and 27.0-29.9 s (31.0-32.8 s); a machine with fewer
// cores gets one session per core. VELMO_CARGA_REPARTIDA_DESDE (records) and VELMO_CARGA_SESIONES set them
// for a run.
constexpr qint64 kRepartirDesde = 100000;
constexpr int kSesionesMaximas = 6;
const QString kClave = QStringLiteral(" WHERE ID_PROYECTO = ? AND AGNO = ? AND VERSION = ?");
}

std::optional<Pendientes> de(Conexion& con, int proyecto, int agno, int version, bool bloquear)
{
    Recordset rs = con.consulta(
        "SELECT P.ID_DESDE, P.ID_HASTA, P.LINEAS, P.ID_REGISTRO, (SELECT COUNT(*) FROM PRO_IMPORT_EXPORT R WHERE R.ID = "
        "P.ID_REGISTRO AND R.ID_PROYECTO = P.ID_PROYECTO AND R.AGNO = P.AGNO AND R.VERSION = P.VERSION AND R.TIPO = "
        "'DIARIO') FROM " +
            kTabla + " P WHERE P.ID_PROYECTO = ? AND P.AGNO = ? AND P.VERSION = ?" +
            (bloquear ? QStringLiteral(" FOR UPDATE") : QString()),
        {proyecto, agno, version});
    if (rs.Eof())
        return std::nullopt;
    return Pendientes{rs.Fields(0).toLongLong(), rs.Fields(1).toLongLong(), rs.Fields(2).toLongLong(),
                      rs.Fields(3).toInt(), rs.Fields(4).toInt() > 0};
}

void marca(Conexion& con, int proyecto, int agno, int version, const Pendientes& p)
{
    con.ejecuta("INSERT INTO " + kTabla +
                    " (ID_PROYECTO, AGNO, VERSION, ID_DESDE, ID_HASTA, LINEAS, ID_REGISTRO) VALUES (?, ?, ?, ?, ?, ?, ?)",
                {proyecto, agno, version, p.desde, p.hasta, p.lineas, p.registro});
}

std::optional<Pendientes> desmarca(Conexion& con, int proyecto, int agno, int version)
{
    const auto p = de(con, proyecto, agno, version, true);
    if (p)
        con.ejecuta("DELETE FROM " + kTabla + kClave, {proyecto, agno, version});
    return p;
}

void quitaLineas(Conexion& con, int proyecto, int agno, int version, const Pendientes& p)
{
    con.ejecuta("DELETE FROM " + kDiario + kClave + " AND ID BETWEEN ? AND ?", {proyecto, agno, version, p.desde, p.hasta});
}

int sesionesDeCarga(Conexion& con, qint64 registros)
{
    bool ok = false;
    qint64 desde = qEnvironmentVariableIntValue("VELMO_CARGA_REPARTIDA_DESDE", &ok);
    if (!ok || desde <= 0)
        desde = kRepartirDesde;
    int sesiones = qEnvironmentVariableIntValue("VELMO_CARGA_SESIONES", &ok);
    if (!ok || sesiones <= 0)
        sesiones = std::min(kSesionesMaximas, QThread::idealThreadCount());
    if (registros < desde || sesiones < 2)
        return 1;
    // The parts write in READ COMMITTED, which a server that logs statements (not rows) refuses.
    if (con.consulta("SELECT @@log_bin = 0 OR @@binlog_format <> 'STATEMENT'").Fields(0).toInt() != 1)
        return 1;
    return int(std::min<qint64>(sesiones, registros));
}

qint64 cuentaLineas(Conexion& con, int proyecto, int agno, int version, const Pendientes& p)
{
    return con.consulta("SELECT COUNT(*) FROM " + kDiario + kClave + " AND ID BETWEEN ? AND ?",
                        {proyecto, agno, version, p.desde, p.hasta})
        .Fields(0)
        .toLongLong();
}

CerrojoVersion::CerrojoVersion(Conexion& con, int proyecto, int agno, int version, int segundos)
    : con_(con)
{
    // the server's named locks are its own, across databases: the name carries the database
    Recordset rs = con.consulta(
        "SELECT CONCAT('velmo_diario_', MD5(CONCAT_WS('/', DATABASE(), ?, ?, ?))), "
        "GET_LOCK(CONCAT('velmo_diario_', MD5(CONCAT_WS('/', DATABASE(), ?, ?, ?))), ?)",
        {proyecto, agno, version, proyecto, agno, version, segundos});
    nombre_ = rs.Fields(0).toString();
    tomado_ = rs.Fields(1).toInt() == 1;
}

CerrojoVersion::~CerrojoVersion()
{
    if (!tomado_)
        return;
    try {
        con_.consulta("SELECT RELEASE_LOCK(?)", {nombre_});
    } catch (...) {
        // a connection lost lets the lock go with its session
    }
}

void descarta(Conexion& con, int proyecto, int agno, int version)
{
    if (const auto p = desmarca(con, proyecto, agno, version))
        quitaLineas(con, proyecto, agno, version, *p);
}

}  // namespace asientos_pendientes
