#include "core/direccion_servidor.h"

#include "core/errores.h"

#include <QRegularExpression>

namespace direccion_servidor {

bool esLocal(const QString& direccion)
{
    return direccion.trimmed().startsWith(u'/');
}

QString enPalabras(const QString& direccion)
{
    return esLocal(direccion) ? QStringLiteral("esta máquina") : direccion.trimmed();
}

std::optional<Partes> partes(const QString& direccion)
{
    const QString d = direccion.trimmed();
    if (d.isEmpty() || esLocal(d))
        return Partes{d, 0};
    // An IPv6 address (hex digits, ':' and '.'), bare without a port, or between brackets before one.
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f.]*:[0-9A-Fa-f.]*:[0-9A-Fa-f:.]*$"));
    static const QRegularExpression entreCorchetes(QStringLiteral("^\\[([0-9A-Fa-f:.]+)\\](?::(.*))?$"));
    QString maquina;
    QString puerto;
    bool conPuerto = false;
    if (ipv6.match(d).hasMatch()) {
        maquina = d;
    } else if (const QRegularExpressionMatch m = entreCorchetes.match(d); m.hasMatch()) {
        maquina = m.captured(1);
        if (!ipv6.match(maquina).hasMatch())
            return std::nullopt;
        conPuerto = m.capturedStart(2) >= 0;
        puerto = m.captured(2);
    } else {
        const qsizetype dos = d.indexOf(u':');
        maquina = dos < 0 ? d : d.left(dos);
        conPuerto = dos >= 0;
        puerto = d.mid(dos + 1);
        if (maquina.isEmpty() || maquina.contains(u'[') || maquina.contains(u']'))
            return std::nullopt;
    }
    if (!conPuerto)
        return Partes{maquina, 0};
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,5}$"));
    if (!numero.match(puerto).hasMatch())
        return std::nullopt;
    const unsigned n = puerto.toUInt();
    if (n < 1 || n > 65535)
        return std::nullopt;
    return Partes{maquina, n};
}

QString escrita(const QString& maquina, unsigned puerto)
{
    if (!puerto)
        return maquina;
    return (maquina.contains(u':') ? u'[' + maquina + u']' : maquina) + u':' + QString::number(puerto);
}

QString problema(const QString& direccion)
{
    if (partes(direccion))
        return {};
    return QStringLiteral("La dirección del servidor de base de datos no es válida: ") + direccion.trimmed() +
           QStringLiteral(
               "\r\nDetrás de ':' solo puede ir el número de puerto (de 1 a 65535); con una dirección "
               "IPv6, escriba la dirección entre corchetes delante del puerto: [dirección]:puerto.");
}

void comprobar(const QString& direccion)
{
    const QString texto = problema(direccion);
    if (!texto.isEmpty())
        throw ErrorEjecucion(errores::kTipoNoValido, texto);
}

}  // namespace direccion_servidor
