#include "imports/ui/ventana_sobre.h"

#include <QScreen>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace ventana_sobre {

void muestra(QWidget* ventana, QWidget* llamante, const QSize& tamano)
{
    if (ventana->parentWidget() != llamante || !ventana->isWindow())
        ventana->setParent(llamante, Qt::Window);
    static const char* const kColocada = "ventanaSobreColocada";
    if (!ventana->property(kColocada).toBool()) {
        ventana->setProperty(kColocada, true);
        const QScreen* pantalla = llamante ? llamante->screen() : ventana->screen();
        const QRect area = pantalla->availableGeometry();
        // the title bar the window manager adds on top, which the window's own size leaves out
        const int titulo = ventana->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, ventana);
        const QRect sobre =
            llamante ? QRect(llamante->mapToGlobal(QPoint(0, 0)), llamante->size()).intersected(area) : area;
        // No larger than its opener where its fields allow, so that the main window's bars and menu stay in
        // sight; never larger than the screen's free area.
        const QSize menor = ventana->minimumSizeHint().expandedTo(ventana->minimumSize());
        QSize tam = tamano;
        if (!sobre.isEmpty())
            tam = tam.boundedTo(sobre.size() - QSize(0, titulo)).expandedTo(menor);
        tam = tam.boundedTo(area.size() - QSize(0, titulo));
        ventana->resize(tam);
        const QSize marco(tam.width(), tam.height() + titulo);
        QPoint en = (sobre.isEmpty() ? area : sobre).center() - QPoint(marco.width() / 2, marco.height() / 2);
        en.setX(std::clamp(en.x(), area.left(), std::max(area.left(), area.right() + 1 - marco.width())));
        en.setY(std::clamp(en.y(), area.top(), std::max(area.top(), area.bottom() + 1 - marco.height())));
        ventana->move(en);  // a window's place is its frame's
    }
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
}

}  // namespace ventana_sobre
