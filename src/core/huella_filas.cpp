#include "core/huella_filas.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/recordset.h"

#include <QCryptographicHash>
#include <QStringList>

QByteArray huellaFilas(const Recordset& r)
{
    return huellaFilas(r, {});
}

QByteArray huellaFilas(const Recordset& r, const QStringList& fuera)
{
    if (r.RecordCount() == 0)
        return {};
    QList<int> fueraIdx;
    for (const QString& n : fuera)
        fueraIdx << r.FieldIndex(n);
    QStringList lineas;
    for (long f = 0; f < r.RecordCount(); ++f) {
        QStringList celdas;
        for (int c = 0; c < r.FieldCount(); ++c)
            if (!fueraIdx.contains(c))
                celdas << (r.valor(f, c).isNull() ? QStringLiteral("\x1e") : r.valor(f, c).toString());
        lineas << celdas.join(QChar(0x1f));
    }
    lineas.sort();
    return QCryptographicHash::hash(lineas.join(u'\n').toUtf8(), QCryptographicHash::Sha256);
}

QString autorDelCambio(Conexion& con, const QVariant& usuario)
{
    const QString otro = QStringLiteral("Otro usuario");
    const QString codigo = usuario.toString().section(QLatin1Char('@'), 0, 0).section(QLatin1Char('$'), 0, 0);
    if (usuario.isNull() || codigo.trimmed().isEmpty())
        return otro;
    try {
        const Recordset rs = con.consulta(
            QStringLiteral("SELECT NOMBRE, APELLIDO1, CODIGO FROM USU_USUARIOS WHERE UPPER(TRIM(CODIGO)) = ? "
                           "ORDER BY FECHA_FIN DESC LIMIT 1"),
            {codigo.trimmed().toUpper()});
        if (rs.RecordCount() == 0)
            return otro;
        const QString nombre =
            (rs.valor(0, 0).toString().trimmed() + QLatin1Char(' ') + rs.valor(0, 1).toString().trimmed()).trimmed();
        return QStringLiteral("El usuario %1 (%2)").arg(nombre, rs.valor(0, 2).toString().trimmed());
    } catch (const ErrorEjecucion&) {
        // A refusal still goes out when the users cannot be read: it names nobody then.
        con.limpiarErrores();
        return otro;
    }
}

QString autorDeFila(Conexion& con, const Recordset& fila)
{
    const int c = fila.RecordCount() > 0 ? fila.FieldIndex(QString::fromLatin1(kColumnaAutor)) : -1;
    return autorDelCambio(con, c < 0 ? QVariant() : fila.valor(0, c));
}

std::optional<CambioAjeno> cambioAjeno(Conexion& con, const QString& select, const QVariantList& valores,
                                       const QByteArray& leida, const QStringList& fueraDeLaHuella)
{
    const Recordset ahora = con.consulta(select + QStringLiteral(" FOR UPDATE"), valores);
    if (huellaFilas(ahora, fueraDeLaHuella) == leida)
        return std::nullopt;
    CambioAjeno c;
    c.borrado = ahora.RecordCount() == 0;
    c.autor = c.borrado ? QStringLiteral("Otro usuario") : autorDeFila(con, ahora);
    return c;
}

QString textoCambioAjeno(const QString& registro, const CambioAjeno& cambio)
{
    if (cambio.borrado)
        return QStringLiteral(
                   "Otro usuario ha borrado %1 después de que usted abriera su ficha. No se ha grabado nada.")
            .arg(registro);
    return QStringLiteral(
               "%1 ha grabado cambios en %2 después de que usted abriera su ficha.\n\nNo se ha grabado "
               "nada, para no sustituir lo que grabó el otro usuario. Copie lo que necesite, vuelva a la lista y abra "
               "la ficha de nuevo para ver cómo ha quedado.")
        .arg(cambio.autor.isEmpty() ? QStringLiteral("Otro usuario") : cambio.autor, registro);
}

RegistroCambiado::RegistroCambiado(const QString& registro, CambioAjeno cambio)
    : std::runtime_error("registro cambiado por otra sesión")
    , registro_(registro)
    , cambio_(std::move(cambio))
{
}

QString RegistroCambiado::texto() const
{
    return textoCambioAjeno(registro_, cambio_);
}

QString citaIdentificador(const QString& nombre)
{
    QString n = nombre;
    n.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

bool codigoOcupado(Conexion& con, const QString& tabla, const QString& columna, const QVariant& valor,
                   const QVariantMap& ambito)
{
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(citaIdentificador(tabla), citaIdentificador(columna));
    QVariantList valores{valor};
    for (auto it = ambito.cbegin(); it != ambito.cend(); ++it) {
        sql += QStringLiteral(" AND %1 = ?").arg(citaIdentificador(it.key()));
        valores << it.value();
    }
    return con.consulta(sql + QStringLiteral(" LIMIT 1 FOR UPDATE"), valores).RecordCount() > 0;
}
