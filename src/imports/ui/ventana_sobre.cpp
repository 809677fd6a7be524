#include "imports/ui/ventana_sobre.h"

#include "core/mensajes.h"
#include "core/ui/centrado.h"
#include "platform/widgets/window_registry.h"
#include "platform/widgets/window_size.h"

#include <QScreen>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace ventana_sobre {

void coloca(QWidget* ventana, const QWidget* sobre, const QSize& tamano)
{
    static const char* const kColocada = "ventanaSobreColocada";
    if (ventana->property(kColocada).toBool())
        return;
    ventana->setProperty(kColocada, true);
    const QScreen* pantalla = sobre ? sobre->screen() : ventana->screen();
    const QRect area = pantalla->availableGeometry();
    // the title bar the window manager adds on top, which the window's own size leaves out
    const int titulo = ventana->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, ventana);
    const QRect encima = sobre ? QRect(sobre->mapToGlobal(QPoint(0, 0)), sobre->size()).intersected(area) : area;
    // No larger than its opener where its fields allow, so that the main window's bars and menu stay in
    // sight; never larger than the screen's free area.
    const QSize menor = ventana->minimumSizeHint().expandedTo(ventana->minimumSize());
    QSize tam = tamano;
    if (!encima.isEmpty())
        tam = tam.boundedTo(encima.size() - QSize(0, titulo)).expandedTo(menor);
    tam = tam.boundedTo(area.size() - QSize(0, titulo));
    ventana->resize(tam);
    Centra_En(ventana, encima.isEmpty() ? area : encima, area, QSize(tam.width(), tam.height() + titulo));
}

void muestra(QWidget* ventana, QWidget* llamante, const QSize& tamano)
{
    if (ventana->parentWidget() != llamante || !ventana->isWindow())
        ventana->setParent(llamante, Qt::Window);
    coloca(ventana, llamante, tamano);
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
}

QWidget* abreUnica(const QString& nombre, QWidget* llamante, const QString& funcion)
{
    WindowRegistry& r = WindowRegistry::instance();
    QWidget* w = r.findLoaded(nombre);
    if (!w) {
        w = r.create(nombre);
        if (!w) {
            MsgNoDisponible(funcion);
            return nullptr;
        }
        coloca(w, llamante, initialWindowSize(w, QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)));
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

}  // namespace ventana_sobre
