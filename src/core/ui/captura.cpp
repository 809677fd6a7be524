#include "core/ui/captura.h"

#include "core/configuracion.h"
#include "core/errores.h"
#include "core/mensajes.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <optional>

namespace {
constexpr long kErrorCaptura = 481;  // a picture that cannot be obtained or saved

std::optional<QString>& programaFijado()
{
    static std::optional<QString> p;
    return p;
}

QPixmap capturar(QWidget* ventana)
{
    if (ventana)
        return ventana->window()->grab();
    QScreen* pantalla = QGuiApplication::primaryScreen();
    return pantalla ? pantalla->grabWindow(0) : QPixmap();
}
}  // namespace

namespace captura {

QString nombreFichero(const QDateTime& momento)
{
    return QStringLiteral("CAP_") + momento.toString(QStringLiteral("ddMMyy")) + QStringLiteral("_") +
           momento.toString(QStringLiteral("HHmm")) + QStringLiteral(".png");
}

QString avisoSinCorreo(const QString& fichero)
{
    const QString salto = QStringLiteral("\r\n");
    return QStringLiteral("Debe instalar Microsoft Outlook para disponer de esta utilidad. ") + salto + salto +
           QStringLiteral("No obstante, la aplicación ha creado un fichero con la captura de la pantalla ") +
           QStringLiteral("que ha sido guardada en : ") + salto + salto + fichero;
}

QString programaCorreo()
{
    if (programaFijado())
        return *programaFijado();
    return QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
}

void ponProgramaCorreo(const QString& programa)
{
    programaFijado() = programa;
}

}  // namespace captura

QString Captura_Screen(QWidget* ventana)
{
    Proceso p(QStringLiteral("Captura_Screen"));
    QString ruta;
    trap([&] {
        const QPixmap imagen = capturar(ventana);
        if (imagen.isNull())
            throw ErrorEjecucion(kErrorCaptura, QStringLiteral("No se ha podido capturar la pantalla."));
        const QString destino = QDir(G_Path_Exportacion).filePath(captura::nombreFichero(QDateTime::currentDateTime()));
        if (!imagen.save(destino, "PNG"))
            throw ErrorEjecucion(kErrorCaptura,
                                 QStringLiteral("No se ha podido guardar la captura en %1.").arg(destino));
        ruta = destino;
    });
    return ruta;
}

void OutLook_Captura(const QString& destinatario, QWidget* ventana)
{
    const QString fichero = Captura_Screen(ventana);
    if (fichero.isEmpty())
        return;  // the handler has already told the user why there is no capture
    const QString programa = captura::programaCorreo();
    QStringList argumentos{QStringLiteral("--subject"), QStringLiteral("Asunto del mensaje"),
                           QStringLiteral("--body"),    QStringLiteral("Cuerpo del mensaje"),
                           QStringLiteral("--attach"),  fichero};
    const QString para = destinatario.trimmed();
    if (!para.isEmpty())
        argumentos << QStringLiteral("--cc") << para << para;
    // The message stays open in the mail program under the user's control, so the program is not waited for.
    if (programa.isEmpty() || !QProcess::startDetached(programa, argumentos))
        MsgBox(captura::avisoSinCorreo(fichero), Boton::Aceptar, Icono::Informacion);
}
