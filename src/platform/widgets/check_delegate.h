#pragma once
// A grid column whose values are ticks, drawn as check boxes: -1 and 1 read as ticked (the values the
// column keeps), anything else as not ticked. The cell's text is not drawn.
#include <QStyledItemDelegate>

class CheckDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
