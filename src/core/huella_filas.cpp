#include "core/huella_filas.h"

#include "core/conexion.h"
#include "core/errores.h"
#include "core/recordset.h"

#include <QCryptographicHash>
#include <QStringList>

QByteArray huellaFilas(const Recordset& r)
{
    if (r.RecordCount() == 0)
        return {};
    QStringList lineas;
    for (long f = 0; f < r.RecordCount(); ++f) {
        QStringList celdas;
        for (int c = 0; c < r.FieldCount(); ++c)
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
