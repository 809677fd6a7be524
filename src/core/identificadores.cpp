#include "core/identificadores.h"

#include "core/conexion.h"
#include "core/configuracion.h"
#include "core/errores.h"
#include "core/proyecto.h"
#include "core/utilidades.h"

#include <QRegularExpression>
#include <cmath>
#include <algorithm>
#include <limits>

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

// The statement that reads the table's largest identifier plus one, and the counter it belongs to: one
// per table, per project for the per-project tables, and apart for the allocation with no bound.
struct ConsultaIdentificadores {
    QString sql;
    QVector<QVariant> parametros;
    QString ambito;
};

ConsultaIdentificadores consultaMaximo(const QString& tabla, const QString& proyecto, bool conLimite)
{
    const QString t = tabla.trimmed().toUpper();
    const QString base = QStringLiteral("SELECT MAX(ID) + 1  AS MAX_ID FROM ") + tabla.trimmed();
    const QString libre = conLimite ? t : t + QLatin1Char('*');
    if (t == QLatin1String("PRO_FICHEROS"))
        return {base + QStringLiteral(" WHERE ID_PROYECTO = ?") + (conLimite ? QStringLiteral(" AND ID < 2000000 ") : QStringLiteral(" ")),
                {proyectoComoValor(proyecto)}, libre + QLatin1Char('#') + proyecto.trimmed()};
    if (!conLimite)
        return {base, {}, libre};
    if (t == QLatin1String("USU_USUARIO_MENU_PROYECTO"))
        return {QStringLiteral("SELECT MAX(ID_PROYECTO) + 1  AS MAX_ID FROM ") + tabla.trimmed(), {}, t};
    if (t == QLatin1String("PRO_CON_DATOS_ASIENTOS") || t == QLatin1String("PRO_CON_DATOS_ASIENTOS_ESPECIALES"))
        return {base + QStringLiteral(" WHERE ID_PROYECTO = ?"), {proyectoComoValor(proyecto)},
                t + QLatin1Char('#') + proyecto.trimmed()};
    return {base + QStringLiteral(" WHERE ID < 2000000"), {}, t};
}

// Takes `n` consecutive identifiers and returns the first. The counter row moves in one statement on a
// table that is not part of the caller's transaction (see VELMO_CONTADORES_ID), so two sessions never
// get the same value, a rolled-back save does not hand its identifiers back, and nobody waits for another
// session's save to end. The table's own maximum is a floor: rows inserted with their identifiers (an
// import, a synchronisation) push the counter past them.
long long tomar(Conexion& con, const QString& tabla, const QString& proyecto, bool conLimite, long long n)
{
    comprobarNombreTabla(tabla.trimmed());
    if (n < 1)
        throw ErrorEjecucion(kArgumentoNoValido, QStringLiteral("Cantidad de identificadores no válida: %1").arg(n));
    const ConsultaIdentificadores c = consultaMaximo(tabla, proyecto, conLimite);
    const Recordset r = con.consulta(c.sql, c.parametros);
    long long suelo = 1;
    if (r.RecordCount() > 0 && !r.valor(0, 0).isNull())
        suelo = std::max(1LL, r.valor(0, 0).toLongLong());
    con.ejecuta(QStringLiteral("INSERT INTO VELMO_CONTADORES_ID (AMBITO, ULTIMO) VALUES (?, LAST_INSERT_ID(? + ? - 1)) "
                               "ON DUPLICATE KEY UPDATE ULTIMO = LAST_INSERT_ID(GREATEST(ULTIMO + ?, ? + ? - 1))"),
                {c.ambito, suelo, n, n, suelo, n});
    const long long ultimo = con.consulta(QStringLiteral("SELECT LAST_INSERT_ID()")).valor(0, 0).toLongLong();
    if (ultimo > std::numeric_limits<int>::max())
        throw ErrorEjecucion(6, QStringLiteral("Desbordamiento: no quedan identificadores en %1").arg(tabla));
    return ultimo - n + 1;
}

}  // namespace

namespace identificadores {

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
