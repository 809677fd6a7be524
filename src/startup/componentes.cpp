#include "startup/componentes.h"

#include "core/errores.h"
#include "core/mensajes.h"
#include "platform/mariadb/client.h"

#include <QStandardPaths>

namespace componentes {

QStringList faltan(unsigned long versionCliente)
{
    QStringList f;
    const unsigned long version = versionCliente ? versionCliente : mariadb::clientVersion();
    if (version < kVersionClienteMinima)
        f << QStringLiteral(
                 "La biblioteca cliente de MariaDB %1.%2 o posterior (paquete libmariadb3); la instalada es %3.%4.%5")
                 .arg(kVersionClienteMinima / 10000)
                 .arg(kVersionClienteMinima / 100 % 100)
                 .arg(version / 10000)
                 .arg(version / 100 % 100)
                 .arg(version % 100);
    for (const char* herramienta : {"mariadb", "mariadb-dump"})
        if (QStandardPaths::findExecutable(herramienta).isEmpty())
            f << QStringLiteral("El programa %1 (paquete mariadb-client)").arg(herramienta);
    return f;
}

}  // namespace componentes

void Comprobar_MSINET(unsigned long versionCliente)
{
    const QStringList f = componentes::faltan(versionCliente);
    if (f.isEmpty())
        return;
    const bool sinDriver = f.front().startsWith(QStringLiteral("La biblioteca cliente"));
    MsgBox(QStringLiteral("Faltan en este equipo componentes que VELMO necesita:\r\n\r\n") + f.join("\r\n") +
               QStringLiteral("\r\n\r\nInstálelos antes de continuar (scripts/setup los instala)."),
           Boton::Aceptar, sinDriver ? Icono::Critico : Icono::Exclamacion);
    if (sinDriver)
        Fin_Programa();
}
