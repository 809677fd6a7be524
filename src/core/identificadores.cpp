#include "core/identificadores.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/errores.h"
#include "core/proyecto.h"
#include "core/usuario.h"
#include "core/utilidades.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr long kArgumentoNoValido = 5;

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

constexpr long long kBanda = 2000000;

// The statement that reads the table's largest identifier plus one, and the counter it belongs to: one
// per table, per project for the per-project tables. `banda`: the counter stays below 2,000,000.
struct ConsultaIdentificadores {
    QString sql;
    QVector<QVariant> parametros;
    QString ambito;
    bool banda = false;
};

// The allocation with the bound of Dame_Max_Id.
ConsultaIdentificadores consultaConLimite(const QString& tabla, const QString& proyecto)
{
    const QString t = tabla.trimmed().toUpper();
    const QString base = QStringLiteral("SELECT MAX(ID) + 1  AS MAX_ID FROM ") + tabla.trimmed();
    if (t == QLatin1String("PRO_FICHEROS"))
        return {base + QStringLiteral(" WHERE ID_PROYECTO = ? AND ID < 2000000 "),
                {proyectoComoValor(proyecto)},
                t + QLatin1Char('#') + proyecto.trimmed(),
                true};
    if (t == QLatin1String("USU_USUARIO_MENU_PROYECTO"))
        return {QStringLiteral("SELECT MAX(ID_PROYECTO) + 1  AS MAX_ID FROM ") + tabla.trimmed(), {}, t};
    // The journal's floor is the server's own: the project's largest line, read by the counter's routine
    // from the primary key (the table has no index by project and ID, and the views test each line).
    if (t == QLatin1String("PRO_CON_DATOS_ASIENTOS")) {
        proyectoComoValor(proyecto);
        return {QString(), {}, t + QLatin1Char('#') + proyecto.trimmed()};
    }
    // The special entries' view tests each line, so the server cannot take the maximum from the project's
    // identifier index: MAX(ID) would read every line of the project. Read from the largest identifier
    // down, the first line the view shows ends it.
    if (t == QLatin1String("PRO_CON_DATOS_ASIENTOS_ESPECIALES"))
        return {QStringLiteral("SELECT ID + 1 AS MAX_ID FROM ") + tabla.trimmed() +
                    QStringLiteral(" WHERE ID_PROYECTO = ? ORDER BY ID DESC LIMIT 1"),
                {proyectoComoValor(proyecto)},
                t + QLatin1Char('#') + proyecto.trimmed()};
    return {base + QStringLiteral(" WHERE ID < 2000000"), {}, t, true};
}

// Moves the counter by `n` from at least `suelo` and returns the last identifier taken.
long long mover(Conexion& con, const QString& ambito, long long suelo, long long n)
{
    // Through the database's routine: users may read the counters, not write them, and the server holds
    // the floor against the table's own rows.
    return con.consulta(QStringLiteral("CALL VELMO_RESERVA_IDS(?, ?, ?)"), {ambito, suelo, n}).valor(0, 0).toLongLong();
}

long long sueloDe(Conexion& con, const ConsultaIdentificadores& c)
{
    if (c.sql.isEmpty())
        return 1;
    const Recordset r = con.consulta(c.sql, c.parametros);
    if (r.RecordCount() > 0 && !r.valor(0, 0).isNull())
        return std::max(1LL, r.valor(0, 0).toLongLong());
    return 1;
}

ErrorEjecucion sinIdentificadores(const QString& tabla)
{
    return ErrorEjecucion(6, QStringLiteral("Desbordamiento: no quedan identificadores en %1").arg(tabla));
}

// The server's refusal when a counter's range holds no free run of the size asked for (its own signal,
// server error 1644, with this text).
bool esRangoLleno(const ErrorEjecucion& e)
{
    return e.error().nativo() == 1644 && e.error().descripcion.contains(QLatin1String("No quedan identificadores"));
}

// The server's refusal of an ordinary user's request past the share of the counter that the account's
// live sessions may hold (server error 1644, with this text).
bool esTopeDeCuenta(const ErrorEjecucion& e)
{
    return e.error().nativo() == 1644 && e.error().descripcion.contains(QStringLiteral("demasiados números"));
}

// Takes `n` consecutive identifiers and returns the first. The counter row moves in one statement on a
// table that is not part of the caller's transaction (see VELMO_CONTADORES_ID), so two sessions never
// get the same value, a rolled-back save does not hand its identifiers back, and nobody waits for another
// session's save to end. The table's own maximum is a floor: rows inserted with their identifiers (an
// import, a synchronisation) push the counter past them.
//
// A table with the 2,000,000 band has one counter below it, shared by both allocations, and one from it
// up: the allocation without the bound takes from the lower one while the table holds nothing at or above
// the band (it would give the same numbers), from the upper one otherwise, and when the lower band has no
// free run left. The server never hands out an identifier at or above the band from the lower counter,
// so the two never meet.
//
// Once a counter's range is used up, the server hands out runs no row and no live session holds (see
// VELMO_RESERVA_IDS); only a range really full is refused.
long long tomarEn(Conexion& con, const QString& tabla, const QString& proyecto, bool conLimite, long long n)
{
    comprobarNombreTabla(tabla.trimmed());
    if (n < 1)
        throw ErrorEjecucion(kArgumentoNoValido, QStringLiteral("Cantidad de identificadores no válida: %1").arg(n));
    const ConsultaIdentificadores limitada = consultaConLimite(tabla, proyecto);
    // Without the bound, a lower band that the user's account may not take more of is passed over as a
    // full one: the identifiers come from the band up.
    const auto bajoLaBanda = [&](long long suelo) -> std::optional<long long> {
        try {
            const long long ultimo = mover(con, limitada.ambito, suelo, n);
            if (ultimo >= kBanda)
                return std::nullopt;
            return ultimo;
        } catch (const ErrorEjecucion& e) {
            if (!esRangoLleno(e) && (conLimite || !esTopeDeCuenta(e)))
                throw;
            con.limpiarErrores();
            return std::nullopt;
        }
    };
    long long ultimo = 0;
    if (conLimite) {
        const long long suelo = sueloDe(con, limitada);
        if (!limitada.banda) {
            ultimo = mover(con, limitada.ambito, suelo, n);
        } else if (const auto u = bajoLaBanda(suelo)) {
            ultimo = *u;
        } else {
            throw sinIdentificadores(tabla);
        }
    } else {
        const QString t = tabla.trimmed().toUpper();
        const bool ficheros = t == QLatin1String("PRO_FICHEROS");
        ConsultaIdentificadores libre{
            QStringLiteral("SELECT MAX(ID) + 1  AS MAX_ID FROM ") + tabla.trimmed() +
                (ficheros ? QStringLiteral(" WHERE ID_PROYECTO = ? ") : QString()),
            ficheros ? QVector<QVariant>{proyectoComoValor(proyecto)} : QVector<QVariant>{},
            t + QLatin1Char('*') + (ficheros ? QLatin1Char('#') + proyecto.trimmed() : QString())};
        const long long suelo = sueloDe(con, libre);
        std::optional<long long> u;
        if (limitada.banda && suelo < kBanda)
            u = bajoLaBanda(suelo);
        ultimo = u ? *u : mover(con, libre.ambito, std::max(suelo, limitada.banda ? kBanda : 1LL), n);
    }
    if (ultimo > std::numeric_limits<int>::max())
        throw sinIdentificadores(tabla);
    return ultimo - n + 1;
}

long long tomar(Conexion& con, const QString& tabla, const QString& proyecto, bool conLimite, long long n)
{
    try {
        return tomarEn(con, tabla, proyecto, conLimite, n);
    } catch (const ErrorEjecucion& e) {
        if (!esRangoLleno(e))
            throw;
        con.limpiarErrores();
        throw sinIdentificadores(tabla);
    }
}

}  // namespace

namespace identificadores {

long long siguienteNumero(Conexion& con, const QString& ambito)
{
    static const QRegularExpression valido(QStringLiteral("^[A-Z_][A-Z0-9_]*(#-?[0-9]+)?$"));
    if (!valido.match(ambito).hasMatch())
        throw ErrorEjecucion(kArgumentoNoValido, QStringLiteral("Contador no válido: \"%1\"").arg(ambito));
    return mover(con, ambito, 1, 1);
}

int siguienteId(Conexion& con, const QString& tabla, const QString& proyecto, bool conLimite)
{
    return static_cast<int>(tomar(con, tabla, proyecto, conLimite, 1));
}

int reservaRango(Conexion& con, const QString& tabla, const QString& proyecto, bool conLimite, int cantidad)
{
    return static_cast<int>(tomar(con, tabla, proyecto, conLimite, cantidad));
}

void liberarReservas(Conexion&) {}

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

QString Nuevo_Id_Tarea(const QString& prefijo)
{
    Proceso p(QStringLiteral("Nuevo_Id_Tarea"));
    QString id = prefijo + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                 QStringLiteral("-U") + G_Usuario.ID.trimmed();
    const auto n = trap([&] {
        return identificadores::siguienteNumero(
            G_Conexion, QStringLiteral("PRO_TAREAS#") + proyectoComoValor(G_Proyecto.ID).toString());
    });
    if (n)
        id += QLatin1Char('-') + QString::number(*n);
    return id;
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
