#include "core/huella_filas.h"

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
