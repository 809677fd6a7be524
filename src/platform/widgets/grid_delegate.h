#pragma once
// Cell editors of the grid: a line edit with the grid's length limit, or a drop-down of the column's
// choice list. The list is written "a|b|c"; a leading "|" lets the user type a value that is not in
// the list; an item may carry columns separated by tabs, of which the first is written to the cell.
#include <QFontMetricsF>
#include <QStyledItemDelegate>

class Grid;

struct ComboChoices {
    bool editable = false;
    QList<QStringList> items;
};
ComboChoices parseComboList(const QString& list);

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(Grid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    QWidget* currentEditor() const { return editor_; }

    // A figure's text in `width` pixels: whole when it fits, else as many "#" as fit (never cut to its
    // last digits, nor shortened with an ellipsis, which would drop its sign or its first digits).
    static QString fittedFigure(const QString& text, const QFontMetricsF& metrics, qreal width);
    QString editorText() const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    Grid* grid_;
    mutable QWidget* editor_ = nullptr;
    mutable QPersistentModelIndex editing_;
    bool replaying_ = false;
};
