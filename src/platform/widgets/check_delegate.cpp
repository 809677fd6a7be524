#include "platform/widgets/check_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>

void CheckDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem fondo = option;
    initStyleOption(&fondo, index);
    fondo.text.clear();
    const QWidget* vista = option.widget;
    QStyle* estilo = vista ? vista->style() : QApplication::style();
    estilo->drawControl(QStyle::CE_ItemViewItem, &fondo, painter, vista);
    QStyleOptionButton casilla;
    if (vista)
        casilla.initFrom(vista);
    const QSize lado(estilo->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, vista),
                     estilo->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, vista));
    casilla.rect = QStyle::alignedRect(option.direction, Qt::AlignCenter, lado, option.rect);
    const int v = index.data(Qt::EditRole).toInt();
    casilla.state = QStyle::State_Enabled | (v == -1 || v == 1 ? QStyle::State_On : QStyle::State_Off);
    estilo->drawPrimitive(QStyle::PE_IndicatorCheckBox, &casilla, painter, vista);
}
