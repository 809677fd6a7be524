#include "ledger/asientos_especiales.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/identificadores.h"
#include "core/recordset.h"

#include <QRegularExpression>

namespace {

using asientos::Version;

std::optional<int> especialesNumero(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t.toInt();
}

QVector<QVariant> especialesClave(const Version& v, int numero)
{
    return {v.proyecto, v.version, v.agno, numero};
}

const QString kEspecialesDondeAsiento =
    QStringLiteral(" WHERE ID_PROYECTO = ? AND VERSION = ? AND AGNO = ? AND NUMERO_ASIENTO = ?");

void especialesPonRegistro(Conexion& con, const Version& v, const QString& columna, const QString& numero)
{
    con.ejecuta(QStringLiteral("UPDATE PRO_IMPORT_EXPORT SET %1 = ? WHERE AGNO = ? AND VERSION = ? AND "
                               "TIPO = 'DIARIO' AND ID_PROYECTO = ?")
                    .arg(columna),
                {especialesNumero(numero).value_or(-1), v.agno, v.version, v.proyecto});
}

void especialesMarca(Conexion& con, const QString& tabla, const Version& v, int numero, const QString& marca)
{
    con.ejecuta(QStringLiteral("UPDATE %1 SET MARCA = ?").arg(tabla) + kEspecialesDondeAsiento,
                QVector<QVariant>{marca} + especialesClave(v, numero));
}

// Moves the lines of one entry from `origen` to `destino` with identifiers of `destino`'s own counter
// and the mark `marca`; every other column is copied as it stands.
void especialesMueve(Conexion& con, const QString& origen, const QString& destino, const Version& v, int numero,
                     const QString& marca)
{
    const QVector<QVariant> clave = especialesClave(v, numero);
    const int lineas =
        con.consulta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(origen) + kEspecialesDondeAsiento, clave)
            .valor(0, 0)
            .toInt();
    if (lineas == 0)
        return;
    const int primero = identificadores::reservaRango(con, destino, QString::number(v.proyecto), true, lineas);
    QString columnas = asientos::columnasSinId();
    QString seleccion = columnas;
    seleccion.replace(QStringLiteral("MARCA,"), QStringLiteral("?,"));
    con.ejecuta(QStringLiteral("INSERT INTO %1 (ID, %2) SELECT ? + ROW_NUMBER() OVER (ORDER BY ID) - 1, %3 FROM %4")
                        .arg(destino, columnas, seleccion, origen) +
                    kEspecialesDondeAsiento,
                QVector<QVariant>{primero, marca} + clave);
    con.ejecuta(QStringLiteral("DELETE FROM %1").arg(origen) + kEspecialesDondeAsiento, clave);
}

// A regularisation or closing kind: the earlier entry goes back as NOR, the new one comes in with its
// mark (also when it is already there under another kind), and the register row takes the number.
void especialesTipoMovido(Conexion& con, const Version& v, const QString& nuevo, const QString& anterior,
                          const QString& marca, const QString& columna)
{
    if (const auto ant = especialesNumero(anterior))
        especialesMueve(con, asientos::kTablaEspeciales, asientos::kTablaAsientos, v, *ant, QStringLiteral("NOR"));
    if (const auto n = especialesNumero(nuevo)) {
        especialesMueve(con, asientos::kTablaAsientos, asientos::kTablaEspeciales, v, *n, marca);
        especialesMarca(con, asientos::kTablaEspeciales, v, *n, marca);
    }
    especialesPonRegistro(con, v, columna, nuevo);
}

// Within the designation's transaction, the version's register row locked: raises unless its designation is
// still `leidos`, the one the window showed; another session's designation is never undone unseen.
void especialesCompruebaLeidos(Conexion& con, const Version& v, const asientos_especiales::Numeros& leidos)
{
    const Recordset r = con.consulta(
        QStringLiteral("SELECT ASTO_APERTURA, ASTO_REGULARIZACION, ASTO_CIERRE FROM PRO_IMPORT_EXPORT WHERE AGNO = ? "
                       "AND VERSION = ? AND TIPO = 'DIARIO' AND ID_PROYECTO = ? FOR UPDATE"),
        {v.agno, v.version, v.proyecto});
    if (r.RecordCount() == 0)
        return;
    const auto guardado = [&](int c) -> std::optional<int> {
        const QVariant x = r.valor(0, c);
        if (x.isNull() || x.toInt() == -1)
            return std::nullopt;
        return x.toInt();
    };
    const auto texto = [](const std::optional<int>& n) { return n ? QString::number(*n) : QStringLiteral("ninguno"); };
    const std::optional<int> ahora[] = {guardado(0), guardado(1), guardado(2)};
    const QString* leido[] = {&leidos.apertura, &leidos.regularizacion, &leidos.cierre};
    for (int i = 0; i < 3; ++i)
        if (ahora[i] != especialesNumero(*leido[i]))
            throw asientos_especiales::DesignacionCambiada(
                errores::kTipoNoValido,
                QStringLiteral(
                    "Otro usuario ha cambiado los asientos especiales de esta versión después de que "
                    "usted abriera la ventana: ahora son apertura %1, regularización %2 y cierre %3.\r\n\r\n"
                    "No se ha grabado nada. Revise los números y, si aún quiere cambiarlos, vuelva a pulsar «Asignar».")
                    .arg(texto(ahora[0]), texto(ahora[1]), texto(ahora[2])));
}

// Within the designation's transaction: raises unless entry `numero` (a kind's new number, `tipo` naming the
// kind) has lines in the version, in the journal or among the special entries.
void especialesCompruebaExiste(Conexion& con, const Version& v, const QString& numero, const QString& tipo)
{
    const auto n = especialesNumero(numero);
    if (!n)
        return;
    const QVector<QVariant> clave = especialesClave(v, *n);
    const Recordset r =
        con.consulta(QStringLiteral("SELECT 1 FROM %1").arg(asientos::kTablaAsientos) + kEspecialesDondeAsiento +
                         QStringLiteral(" UNION ALL SELECT 1 FROM %1").arg(asientos::kTablaEspeciales) +
                         kEspecialesDondeAsiento + QStringLiteral(" LIMIT 1"),
                     clave + clave);
    if (r.RecordCount() == 0)
        throw asientos_especiales::AsientoInexistente(
            errores::kTipoNoValido,
            QStringLiteral(
                "No existe ningún asiento %1 en esta versión de datos para designarlo como asiento de %2.\r\n\r\n"
                "No se ha grabado nada.")
                .arg(QString::number(*n), tipo));
}

}  // namespace

namespace asientos_especiales {

bool numeroValido(const QString& texto)
{
    static const QRegularExpression entero(QStringLiteral("^[+-]?[0-9]{1,9}$"));
    const QString t = texto.trimmed();
    return t.isEmpty() || entero.match(t).hasMatch();
}

std::optional<QString> primeroNoValido(const Numeros& n)
{
    for (const QString* t : {&n.apertura, &n.regularizacion, &n.cierre})
        if (!numeroValido(*t))
            return *t;
    return std::nullopt;
}

void Asignar(Conexion& con, const Version& v, const Numeros& nuevos, const Numeros& anteriores)
{
    for (const Numeros* n : {&nuevos, &anteriores})
        if (const auto malo = primeroNoValido(*n))
            throw ErrorEjecucion(errores::kTipoNoValido,
                                 QStringLiteral("El número de asiento no es válido: \"%1\"").arg(*malo));
    const auto igual = [](const QString& a, const QString& b) { return a.trimmed() == b.trimmed(); };
    Reintenta_Transaccion(con, [&] {
        asientos::bloqueaVersion(con, v);
        especialesCompruebaLeidos(con, v, anteriores);
        const QString* numeros[] = {&nuevos.apertura, &nuevos.regularizacion, &nuevos.cierre};
        const QString* leidos[] = {&anteriores.apertura, &anteriores.regularizacion, &anteriores.cierre};
        const QString tipos[] = {QStringLiteral("apertura"), QStringLiteral("regularización"),
                                 QStringLiteral("cierre")};
        for (int i = 0; i < 3; ++i)
            if (!igual(*numeros[i], *leidos[i]))
                especialesCompruebaExiste(con, v, *numeros[i], tipos[i]);
        if (!igual(nuevos.apertura, anteriores.apertura)) {
            especialesPonRegistro(con, v, QStringLiteral("ASTO_APERTURA"), nuevos.apertura);
            if (const auto ant = especialesNumero(anteriores.apertura))
                especialesMarca(con, asientos::kTablaAsientos, v, *ant, QStringLiteral("NOR"));
            if (const auto n = especialesNumero(nuevos.apertura))
                especialesMarca(con, asientos::kTablaAsientos, v, *n, QStringLiteral("APE"));
        }
        if (!igual(nuevos.regularizacion, anteriores.regularizacion))
            especialesTipoMovido(con, v, nuevos.regularizacion, anteriores.regularizacion, QStringLiteral("REG"),
                                 QStringLiteral("ASTO_REGULARIZACION"));
        if (!igual(nuevos.cierre, anteriores.cierre))
            especialesTipoMovido(con, v, nuevos.cierre, anteriores.cierre, QStringLiteral("CIE"),
                                 QStringLiteral("ASTO_CIERRE"));
    });
}

QVector<Especial> busca(Conexion& con, const Version& v)
{
    const Recordset r = con.consulta(
        QStringLiteral("SELECT DISTINCT NUMERO_ASIENTO, MARCA FROM PRO_CON_DATOS_ASIENTOS WHERE ID_PROYECTO = ? AND "
                       "VERSION = ? AND AGNO = ? AND MARCA = 'APE' UNION ALL "
                       "SELECT DISTINCT NUMERO_ASIENTO, MARCA FROM PRO_CON_DATOS_ASIENTOS_ESPECIALES WHERE "
                       "ID_PROYECTO = ? AND VERSION = ? AND AGNO = ? ORDER BY NUMERO_ASIENTO"),
        {v.proyecto, v.version, v.agno, v.proyecto, v.version, v.agno});
    QVector<Especial> filas;
    for (long f = 0; f < r.RecordCount(); ++f)
        filas.append({r.valor(f, 0).toInt(), r.valor(f, 1).isNull() ? QString() : r.valor(f, 1).toString()});
    return filas;
}

QString nombreMarca(const QString& marca)
{
    if (marca == u"APE")
        return QStringLiteral("Apertura");
    if (marca == u"REG")
        return QStringLiteral("Regularización");
    if (marca == u"CIE")
        return QStringLiteral("Cierre");
    return marca;
}

}  // namespace asientos_especiales
