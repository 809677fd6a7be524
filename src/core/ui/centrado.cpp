#include "core/ui/centrado.h"

#include "platform/widgets/window_registry.h"
#include "platform/widgets/window_size.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

void Centra_Sobre_Principal(QWidget* ventana)
{
    if (!ventana->isWindow())
        return;
    const QWidget* principal = WindowRegistry::instance().findLoaded(QStringLiteral("NARO_FR_MENU"));
    if (principal && !principal->isVisible())
        principal = nullptr;
    const QScreen* pantalla = principal ? principal->screen() : ventana->screen();
    if (!pantalla)
        return;
    const QRect area = pantalla->availableGeometry();
    const QRect sobre = principal ? principal->frameGeometry().intersected(area) : area;
    const QSize tam = initialWindowSize(ventana, area.size() * 9 / 10);
    ventana->resize(tam);
    Centra_En(ventana, sobre, area, ventana->frameGeometry().size().expandedTo(tam));
}

void Centra_En(QWidget* ventana, const QRect& sobre, const QRect& area, const QSize& marco)
{
    QPoint en = sobre.center() - QPoint(marco.width() / 2, marco.height() / 2);
    en.setX(std::clamp(en.x(), area.left(), std::max(area.left(), area.right() + 1 - marco.width())));
    en.setY(std::clamp(en.y(), area.top(), std::max(area.top(), area.bottom() + 1 - marco.height())));
    ventana->move(en);  // a window's place is its frame's
}
