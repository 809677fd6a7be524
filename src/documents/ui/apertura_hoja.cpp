#include "documents/ui/apertura_hoja.h"

#include "core/documentos_abiertos.h"
#include "core/mensajes.h"
#include "core/ui/documentos_abiertos.h"
#include "core/ui/servidor.h"

#include <QFile>
#include <QFileInfo>

bool AperturaHoja::registra(QWidget* ventana, int ID, const QString& rutaCopia)
{
    id = QString::number(ID);
    ruta = rutaCopia;
    nombre = QFileInfo(rutaCopia).fileName();
    G_Continuar_Apertura = true;
    Comprueba_Estado_Documento_Master(ventana, QStringLiteral("EXC"), ID, nombre, referencia, bis, false);
    Esta_Documento_Abierto(2, ventana, ID, referencia, bis, nombre);
    registrada = true;
    if (!G_Continuar_Apertura)
        return false;
    if (!QFile::exists(ruta)) {
        MsgBox(QStringLiteral("El archivo no existe en la ruta: ") + ruta,
               Boton::Abortar | Boton::Reintentar | Boton::Ignorar);
        return false;
    }
    return true;
}

void AperturaHoja::libera(QWidget* ventana) const
{
    if (!registrada)
        return;
    if (G_Continuar_Apertura && QFile::exists(ruta))
        QFile::remove(ruta);
    Esta_Documento_Abierto(3, ventana, id.toLongLong(), referencia, bis, nombre);
}
