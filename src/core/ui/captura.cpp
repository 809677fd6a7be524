#include "core/ui/captura.h"

#include "core/configuracion.h"
#include "core/errores.h"
#include "core/mensajes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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
    if (programa.isEmpty() || !QFileInfo(programa).isExecutable()) {
        MsgBox(captura::avisoSinCorreo(fichero), Boton::Aceptar, Icono::Informacion);
        return;
    }
    // xdg-email hands the message to the desktop's mail program and ends; it ends with an error (3 when no
    // mail program is found) without showing anything, so its end is watched, not waited for: the message
    // may stay open under the user's control for as long as he likes.
    auto* proceso = new QProcess(QCoreApplication::instance());
    const auto avisa = [fichero] { MsgBox(captura::avisoSinCorreo(fichero), Boton::Aceptar, Icono::Informacion); };
    QObject::connect(proceso, &QProcess::finished, proceso, [proceso, avisa](int codigo, QProcess::ExitStatus estado) {
        proceso->deleteLater();
        if (estado != QProcess::NormalExit || codigo != 0)
            avisa();
    });
    QObject::connect(proceso, &QProcess::errorOccurred, proceso, [proceso, avisa](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;  // the end of the run follows, and says it
        proceso->deleteLater();
        avisa();
    });
    proceso->start(programa, argumentos);
}
