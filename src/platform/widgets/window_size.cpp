#include "platform/widgets/window_size.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kVisibleRows = 15;

// How much more room a table wants than its size hint gives it: all its columns, up to a screenful of
// rows.
QSize tableShortfall(const QTableView* t)
{
    const int frame = 2 * t->frameWidth();
    const int scroll = t->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, t);
    const QHeaderView* h = t->horizontalHeader();
    const QHeaderView* v = t->verticalHeader();
    const int width = h->length() + (v->isHidden() ? 0 : v->width()) + frame + scroll;
    const int rows = std::min(t->model() ? t->model()->rowCount() : 0, kVisibleRows);
    const int rowHeight = v->defaultSectionSize();
    const int height = (h->isHidden() ? 0 : h->sizeHint().height()) + std::max(rows, 3) * rowHeight + frame + scroll;
    const QSize hint = t->sizeHint();
    return {std::max(0, width - hint.width()), std::max(0, height - hint.height())};
}

}  // namespace

QSize initialWindowSize(const QWidget* window, const QSize& available)
{
    // The minimum a window set itself is kept as well as its layout's: a frame narrower than it would cut
    // the window's right-hand fields off.
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (window->testAttribute(Qt::WA_Resized))
        return window->size().expandedTo(minimum).boundedTo(available);
    QSize size = window->sizeHint().expandedTo(minimum);
    if (!size.isValid())
        size = window->size();
    // Tables side by side or one above the other: the widest and the tallest shortfall cover both cases
    // well enough without guessing the layout.
    QSize extra(0, 0);
    for (const QTableView* t : window->findChildren<QTableView*>()) {
        if (!t->isVisibleTo(window) || qobject_cast<const QTableView*>(t->parentWidget()))
            continue;
        extra = extra.expandedTo(tableShortfall(t));
    }
    return (size + extra).boundedTo(available);
}
