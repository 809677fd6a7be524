#include "core/ui/geometria.h"

#include "core/configuracion.h"
#include "core/errores.h"
#include "core/utilidades.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
const QString kSeccion = QStringLiteral("VENTANAS");

// The settings file may be unreadable or read-only; a window's place is not worth stopping for.
QString lee(const QString& clave)
{
    try {
        return Lee_INI(kSeccion, clave, QString(), Ruta_Fichero_INI(), false);
    } catch (const ErrorEjecucion&) {
        return {};
    }
}

void guarda(const QString& clave, const QString& valor)
{
    try {
        Escribe_INI(kSeccion, clave, valor, Ruta_Fichero_INI());
    } catch (const ErrorEjecucion&) {
        // The window opens maximised again next time.
    }
}
}  // namespace

void Restaura_Geometria(QWidget* w, const QString& clave)
{
    const QByteArray guardada = QByteArray::fromBase64(lee(clave).toLatin1());
    // restoreGeometry moves a place off every available screen back inside one.
    if (!guardada.isEmpty() && w->restoreGeometry(guardada))
        return;
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        w->setGeometry(pantalla->availableGeometry());
    w->setWindowState(w->windowState() | Qt::WindowMaximized);
}

void Guarda_Geometria(const QWidget* w, const QString& clave)
{
    guarda(clave, QString::fromLatin1(w->saveGeometry().toBase64()));
}

int Lee_Valor_Ventana(const QString& clave, int defecto)
{
    bool ok = false;
    const int v = lee(clave).toInt(&ok);
    return ok ? v : defecto;
}

void Guarda_Valor_Ventana(const QString& clave, int valor)
{
    guarda(clave, QString::number(valor));
}
