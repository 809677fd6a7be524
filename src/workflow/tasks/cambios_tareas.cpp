#include "workflow/tasks/cambios_tareas.h"

#include "core/conexion.h"
#include "core/consultas_usuario.h"
#include "core/usuario.h"

namespace tareas {

namespace {

QString marcasDe(const QStringList& ids, QVector<QVariant>& p)
{
    QStringList marcas;
    for (const QString& id : ids) {
        marcas << QStringLiteral("?");
        p << id;
    }
    return marcas.join(QStringLiteral(", "));
}

// A column grants the row when it names the user or a user of a higher level number.
bool concede(const QVariant& valor, const CLS_USUARIO& usuario)
{
    if (valor.isNull())
        return false;
    const QString id = valor.toString().trimmed();
    if (!id.isEmpty() && id == usuario.ID.trimmed())
        return true;
    bool numero = false;
    const int nivel = Dame_Valor_Usuario(id, 3).toInt(&numero);
    return numero && usuario.NIVEL < nivel;
}

}  // namespace

QString codigoFuncion(Funcion f)
{
    switch (f) {
        case Funcion::Asignar:
            return QStringLiteral("ASIGNAR");
        case Funcion::ReabreRealizadas:
            return QStringLiteral("REABRE_REALIZADAS");
        case Funcion::ReabreCerradas:
            return QStringLiteral("REABRE_CERRADAS");
        case Funcion::MarcaRealizadas:
            return QStringLiteral("MARCA_REALIZADAS");
        case Funcion::MarcaCerradas:
            return QStringLiteral("MARCA_CERRADAS");
    }
    return {};
}

QStringList tareasPosibles(Conexion& con, const QString& proyecto, const QStringList& ids, Funcion f,
                           const CLS_USUARIO& usuario)
{
    if (ids.isEmpty())
        return {};
    if (usuario.NIVEL == 1 || f == Funcion::Asignar)
        return ids;
    QStringList columnas;
    switch (f) {
        case Funcion::ReabreRealizadas:
        case Funcion::MarcaCerradas:
            columnas = {QStringLiteral("CREADA_POR")};
            break;
        case Funcion::ReabreCerradas:
            columnas = {QStringLiteral("CERRADA_POR")};
            break;
        case Funcion::MarcaRealizadas:
            columnas = {QStringLiteral("ASIGNADA_A"), QStringLiteral("CREADA_POR")};
            break;
        case Funcion::Asignar:
            break;
    }
    QVector<QVariant> p{proyecto.trimmed().toLongLong()};
    const QString marcas = marcasDe(ids, p);
    Recordset rs = con.consulta(
        QStringLiteral("SELECT * FROM PRO_TAREAS WHERE PROYECTO = ? AND ID IN (") + marcas + QLatin1Char(')'), p);
    QStringList posibles;
    for (; !rs.Eof(); rs.MoveNext()) {
        for (const QString& c : columnas) {
            if (concede(rs.Fields(c), usuario)) {
                posibles << rs.Fields(QStringLiteral("ID")).toString();
                break;
            }
        }
    }
    return posibles;
}

long long aplicaFuncion(Conexion& con, const QString& proyecto, const QStringList& ids, Funcion f,
                        const QString& asignarA, const QDate& fecha, const QString& quien)
{
    if (ids.isEmpty())
        return 0;
    // Marking done or closed (`hastaFecha`) leaves a row opened after the date as it is: done and closed
    // never fall before the day the task was opened.
    const auto ejecuta = [&](const QString& set, QVector<QVariant> p, const QString& condicion,
                             bool hastaFecha = false) {
        p << proyecto.trimmed().toLongLong();
        QString sql = QStringLiteral("UPDATE PRO_TAREAS SET ") + set + QStringLiteral(" WHERE PROYECTO = ? AND ID IN (") +
                      marcasDe(ids, p) + QStringLiteral(") AND ") + condicion;
        if (hastaFecha) {
            sql += QStringLiteral(" AND (FECHA_APERTURA IS NULL OR DATE(FECHA_APERTURA) <= ?)");
            p << fecha;
        }
        return con.ejecuta(sql, p);
    };
    Transaccion t(con);
    long long n = 0;
    switch (f) {
        case Funcion::Asignar:
            n = ejecuta(QStringLiteral("ASIGNADA_A = ?"), {asignarA == kDesasignar ? QString() : asignarA},
                        QStringLiteral("ESTADO NOT IN ('R', 'C')"));
            break;
        case Funcion::ReabreRealizadas:
            n = ejecuta(QStringLiteral("ESTADO = 'A', FECHA_REALIZADA = NULL"), {}, QStringLiteral("ESTADO IN ('R')"));
            break;
        case Funcion::ReabreCerradas:
            n = ejecuta(QStringLiteral("ESTADO = 'A', FECHA_CIERRE = NULL, CERRADA_POR = ''"), {},
                        QStringLiteral("ESTADO IN ('C') AND FECHA_REALIZADA IS NULL"));
            n += ejecuta(QStringLiteral("ESTADO = 'R', FECHA_CIERRE = NULL, CERRADA_POR = ''"), {},
                         QStringLiteral("ESTADO IN ('C') AND FECHA_REALIZADA IS NOT NULL"));
            break;
        case Funcion::MarcaRealizadas:
            n = ejecuta(QStringLiteral("ESTADO = 'R', FECHA_REALIZADA = ?"), {fecha},
                        QStringLiteral("ESTADO IN ('A')"), true);
            break;
        case Funcion::MarcaCerradas:
            n = ejecuta(QStringLiteral("ESTADO = 'C', FECHA_CIERRE = ?, CERRADA_POR = ?"), {fecha, quien},
                        QStringLiteral("ESTADO IN ('A', 'R')"), true);
            break;
    }
    t.commit();
    return n;
}

QDate aperturaMasReciente(Conexion& con, const QString& proyecto, const QStringList& ids)
{
    if (ids.isEmpty())
        return {};
    QVector<QVariant> p{proyecto.trimmed().toLongLong()};
    const QString marcas = marcasDe(ids, p);
    const QVariant v = con.consulta(QStringLiteral("SELECT DATE(MAX(FECHA_APERTURA)) FROM PRO_TAREAS "
                                                   "WHERE PROYECTO = ? AND ID IN (") +
                                        marcas + QLatin1Char(')'),
                                    p)
                           .valor(0, 0);
    return v.isNull() ? QDate() : v.toDate();
}

QString avisoReasignar(const QVector<QPair<QString, int>>& asignaciones)
{
    const QString dos = QStringLiteral("\r\n\r\n");
    QString texto = QStringLiteral("Ha seleccionado tareas que ya están asignadas.") + dos +
                    QStringLiteral("Las tareas realizadas y/o cerradas no se reasignarán.") + dos +
                    QStringLiteral("La lista siguiente identifica las asignaciones actuales y el número de ellas.") +
                    dos;
    for (const auto& [quien, n] : asignaciones)
        texto += QLatin1Char('(') + QString::number(n) + QStringLiteral(") -->") + quien + QStringLiteral("\r\n");
    return texto + QStringLiteral("\r\n") + QStringLiteral("¿Está seguro de querer reasignar las tareas ya asignadas?");
}

}  // namespace tareas
