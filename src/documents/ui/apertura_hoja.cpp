#include "documents/ui/apertura_hoja.h"

#include "core/documentos_abiertos.h"
#include "core/mensajes.h"
#include "core/ui/documentos_abiertos.h"
#include "core/tipos_documento.h"
#include "core/ui/servidor.h"
#include "platform/files/regular_file.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Why the working copy is no document the program opens, read from the copy as it is now (a pipe or a
// device in its place has no content); empty when it is one, or when it is missing (said later).
QString rechazoCopia(const QString& ruta, const QString& nombre)
{
    const files::RegularFile r = files::openRegular(ruta);
    if (r.fd < 0)
        return r.special ? tipos_documento::rechazo({}, nombre) : QString();
    QFile f;
    if (!f.open(r.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return tipos_documento::rechazo({}, nombre);
    return tipos_documento::rechazo(f.readAll(), nombre);
}

}  // namespace

bool AperturaHoja::registra(QWidget* ventana, int ID, const QString& rutaCopia)
{
    id = QString::number(ID);
    ruta = rutaCopia;
    nombre = QFileInfo(rutaCopia).fileName();
    if (const QString rechazo = rechazoCopia(ruta, nombre); !rechazo.isEmpty()) {
        MsgBox(rechazo, Boton::Aceptar, Icono::Exclamacion);
        return false;
    }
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
