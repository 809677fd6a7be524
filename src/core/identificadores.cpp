#include "core/identificadores.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/errores.h"
#include "core/proyecto.h"
#include "core/utilidades.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr long kArgumentoNoValido = 5;

struct Reserva {
    long long sesion;   // server session that holds the lock; a reopened connection has lost it
    QString ambito;     // table (and project) the identifier belongs to
    long long id;
    QDateTime desde;
};

// Reservations of each connection of this process. Guarded: tests allocate from several threads.
std::mutex& cerrojoReservas()
{
    static std::mutex m;
    return m;
}
std::map<const Conexion*, std::vector<Reserva>>& reservas()
{
    static std::map<const Conexion*, std::vector<Reserva>> r;
    return r;
}

// Lock names are server-wide and at most 64 characters: the database and the scope are hashed.
const QString kNombreBloqueo = QStringLiteral("CONCAT('vid:', MD5(CONCAT(DATABASE(), '/', ?)), ':', ?)");

Recordset consultar(Conexion& con, const QString& sql, const QVector<QVariant>& parametros)
{
    return con.consulta(sql, parametros);
}

void comprobarNombreTabla(const QString& tabla)
{
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identificador.match(tabla).hasMatch())
        throw ErrorEjecucion(kArgumentoNoValido, QStringLiteral("Nombre de tabla no válido: \"%1\"").arg(tabla));
}

QVariant proyectoComoValor(const QString& proyecto)
{
    bool ok = false;
    const long long n = proyecto.trimmed().toLongLong(&ok);
    if (!ok)
        throw ErrorEjecucion(errores::kTipoNoValido,
                             QStringLiteral("No hay un proyecto válido para numerar la tabla (\"%1\")").arg(proyecto));
    return n;
}

struct Consulta {
    QString sql;
    QVector<QVariant> parametros;
    QString ambito;
};

Consulta consultaMaximo(const QString& tabla, const QString& proyecto, bool conLimite)
{
    const QString t = tabla.trimmed().toUpper();
    const QString base = QStringLiteral("SELECT MAX(ID) + 1  AS MAX_ID FROM ") + tabla.trimmed();
    if (t == QLatin1String("PRO_FICHEROS"))
        return {base + QStringLiteral(" WHERE ID_PROYECTO = ?") + (conLimite ? QStringLiteral(" AND ID < 2000000 ") : QStringLiteral(" ")),
                {proyectoComoValor(proyecto)}, t + QLatin1Char('#') + proyecto.trimmed()};
    if (!conLimite)
        return {base, {}, t};
    if (t == QLatin1String("USU_USUARIO_MENU_PROYECTO"))
        return {QStringLiteral("SELECT MAX(ID_PROYECTO) + 1  AS MAX_ID FROM ") + tabla.trimmed(), {}, t};
    if (t == QLatin1String("PRO_CON_DATOS_ASIENTOS") || t == QLatin1String("PRO_CON_DATOS_ASIENTOS_ESPECIALES"))
        return {base + QStringLiteral(" WHERE ID_PROYECTO = ?"), {proyectoComoValor(proyecto)},
                t + QLatin1Char('#') + proyecto.trimmed()};
    return {base + QStringLiteral(" WHERE ID < 2000000"), {}, t};
}

// Releases the connection's reservations that no reader can need any more: none while its transaction
// is open; otherwise those older than the retention. Reservations of a closed session are simply dropped.
void liberarCaducadas(Conexion& con, long long sesion)
{
    std::vector<Reserva> aLiberar;
    {
        std::lock_guard<std::mutex> g(cerrojoReservas());
        auto& lista = reservas()[&con];
        const QDateTime limite =
            QDateTime::currentDateTimeUtc().addSecs(-identificadores::kRetencionReserva.count());
        std::vector<Reserva> quedan;
        for (auto& r : lista) {
            if (r.sesion != sesion)
                continue;
            if (!con.enTransaccion() && r.desde < limite)
                aLiberar.push_back(r);
            else
                quedan.push_back(r);
        }
        lista = std::move(quedan);
    }
    for (const auto& r : aLiberar)
        consultar(con, QStringLiteral("SELECT RELEASE_LOCK(") + kNombreBloqueo + QLatin1Char(')'), {r.ambito, r.id});
}

}  // namespace

namespace identificadores {

int siguienteId(Conexion& con, const QString& tabla, const QString& proyecto, bool conLimite)
{
    comprobarNombreTabla(tabla.trimmed());
    const Consulta c = consultaMaximo(tabla, proyecto, conLimite);
    const Recordset r = consultar(con, c.sql, c.parametros);
    long long candidato = 1;
    if (r.RecordCount() > 0 && !r.valor(0, 0).isNull())
        candidato = r.valor(0, 0).toLongLong();

    // Identifiers reserved by any session (this one included) are skipped; taking the lock with no wait
    // settles two sessions that try the same identifier at once.
    const QString reservar = QStringLiteral("SELECT IF(IS_USED_LOCK(") + kNombreBloqueo +
                             QStringLiteral(") IS NULL, GET_LOCK(") + kNombreBloqueo +
                             QStringLiteral(", 0), 0), CONNECTION_ID()");
    for (;; ++candidato) {
        if (candidato > std::numeric_limits<int>::max())
            throw ErrorEjecucion(6, QStringLiteral("Desbordamiento: no quedan identificadores en %1").arg(tabla));
        const Recordset g = consultar(con, reservar, {c.ambito, candidato, c.ambito, candidato});
        const long long sesion = g.valor(0, 1).toLongLong();
        if (g.valor(0, 0).toLongLong() != 1)
            continue;
        liberarCaducadas(con, sesion);
        {
            std::lock_guard<std::mutex> l(cerrojoReservas());
            reservas()[&con].push_back({sesion, c.ambito, candidato, QDateTime::currentDateTimeUtc()});
        }
        return static_cast<int>(candidato);
    }
}

void liberarReservas(Conexion& con)
{
    std::vector<Reserva> lista;
    {
        std::lock_guard<std::mutex> g(cerrojoReservas());
        lista = std::move(reservas()[&con]);
        reservas().erase(&con);
    }
    if (!con.abierta())
        return;
    for (const auto& r : lista)
        consultar(con, QStringLiteral("SELECT RELEASE_LOCK(") + kNombreBloqueo + QLatin1Char(')'), {r.ambito, r.id});
}

}  // namespace identificadores

int Dame_Max_Id(Conexion& con, const QString& tabla)
{
    Proceso p(QStringLiteral("Dame_Max_Id"));
    const auto id = trap([&] { return identificadores::siguienteId(con, tabla, G_Proyecto.ID, true); });
    return id ? *id : 0;
}

int Dame_Max_Id(const QString& tabla)
{
    return Dame_Max_Id(G_Conexion, tabla);
}

int Dame_Max_Id_Proyecto(Conexion& con, const QString& tabla, int proyecto)
{
    Proceso p(QStringLiteral("Dame_Max_Id_Proyecto"));
    const auto id = trap([&] { return identificadores::siguienteId(con, tabla, QString::number(proyecto), false); });
    return id ? *id : 0;
}

int Dame_Max_Id_Proyecto(const QString& tabla, int proyecto)
{
    return Dame_Max_Id_Proyecto(G_Conexion, tabla, proyecto);
}

QString Dame_Cadena_Usuario_BBDD(const QString& codigo)
{
    Proceso p(QStringLiteral("Dame_Cadena_Usuario_BBDD"));
    const QString c = codigo.trimmed().toUpper();
    if (c.isEmpty())
        return QStringLiteral("-999");
    const QString digitos = QString::number(c.front().unicode()) + QString::number(c.back().unicode());
    const auto sufijo = trap([&] {
        const QString texto = Lee_INI(SECCION_BASE_DATOS, QStringLiteral("DIVISOR_CUENTAS"),
                                      QString::fromLatin1(kDivisorCuentasDefecto), Ruta_Fichero_INI(), false);
        bool ok = false;
        const double divisor = texto.trimmed().toDouble(&ok);
        if (!ok || !(divisor > 0) || !std::isfinite(divisor))
            throw ErrorEjecucion(errores::kTipoNoValido,
                                 QStringLiteral("El divisor de las cuentas de usuario (BASE_DATOS, DIVISOR_CUENTAS) "
                                                "no es un número positivo: \"%1\"")
                                     .arg(texto));
        const double n = digitos.toDouble();
        return QStringLiteral("$") + QString::number(static_cast<long long>(std::floor(n / divisor)));
    });
    return sufijo ? *sufijo : QStringLiteral("-999");
}
