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

QString problema(const QString& direccion)
{
    const QString d = direccion.trimmed();
    if (esLocal(d))
        return {};
    // A bare IPv6 address (hex digits, ':' and '.') carries no port.
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f.]*:[0-9A-Fa-f.]*:[0-9A-Fa-f:.]*$"));
    if (ipv6.match(d).hasMatch())
        return {};
    const int dos = static_cast<int>(d.indexOf(u':'));
    if (dos < 0)
        return {};
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,5}$"));
    const QString puerto = d.mid(dos + 1);
    if (numero.match(puerto).hasMatch()) {
        const int n = puerto.toInt();
        if (n >= 1 && n <= 65535 && dos > 0)
            return {};
    }
    return QStringLiteral("La dirección del servidor de base de datos no es válida: ") + d +
           QStringLiteral("\r\nDetrás de ':' solo puede ir el número de puerto (de 1 a 65535).");
}

void comprobar(const QString& direccion)
{
    const QString texto = problema(direccion);
    if (!texto.isEmpty())
        throw ErrorEjecucion(errores::kTipoNoValido, texto);
}

}  // namespace direccion_servidor
