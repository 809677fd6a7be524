#include "platform/widgets/grid_delegate.h"

#include "platform/widgets/grid.h"
#include "platform/widgets/grid_model.h"
#include "platform/widgets/multi_column_combo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

#include <algorithm>

ComboChoices parseComboList(const QString& list)
{
    ComboChoices choices;
    QString body = list;
    if (body.startsWith(u'|')) {
        choices.editable = true;
        body.remove(0, 1);
    }
    if (body.isEmpty())
        return choices;
    for (QString item : body.split(u'|')) {
        // "#data;text": the data part is not shown.
        if (item.startsWith(u'#')) {
            const qsizetype semi = item.indexOf(u';');
            if (semi >= 0)
                item.remove(0, semi + 1);
        }
        choices.items.append(item.split(u'\t'));
    }
    return choices;
}

GridDelegate::GridDelegate(Grid* grid)
    : QStyledItemDelegate(grid),
      grid_(grid)
{
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const GridColumn& column = grid_->gridModel()->column(index.column());
    QWidget* editor = nullptr;
    if (!column.comboList.isEmpty()) {
        const ComboChoices choices = parseComboList(column.comboList);
        auto* combo = new MultiColumnCombo(parent);
        combo->setEditable(choices.editable);
        for (const QStringList& item : choices.items)
            combo->addRow(item);
        combo->setFrame(false);
        // Picking from the list is the end of the edit.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            emit const_cast<GridDelegate*>(this)->commitData(combo);
            emit const_cast<GridDelegate*>(this)->closeEditor(combo);
        });
        editor = combo;
        if (choices.editable)
            connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, index](const QString& t) {
                emit grid_->editTextChanged(grid_->apiRow(index), index.column(), t);
            });
    } else {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        const int limit = grid_->editMaxLength() > 0 ? grid_->editMaxLength() : column.maxLength;
        if (limit > 0)
            line->setMaxLength(limit);
        connect(line, &QLineEdit::textEdited, this, [this, index](const QString& t) {
            emit grid_->editTextChanged(grid_->apiRow(index), index.column(), t);
        });
        editor = line;
    }
    editor->installEventFilter(const_cast<GridDelegate*>(this));
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(const_cast<GridDelegate*>(this));
    editor_ = editor;
    editing_ = index;
    connect(editor, &QObject::destroyed, this, [this, editor] {
        if (editor_ == editor)
            editor_ = nullptr;
    });
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<MultiColumnCombo*>(editor)) {
        int r = -1;
        for (int i = 0; i < combo->rows(); ++i)
            if (combo->cell(i, 0) == text)
                r = i;
        combo->setCurrentIndex(r);
        if (r < 0 && combo->isEditable())
            combo->setEditText(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(text);
    }
}

QString GridDelegate::editorText() const
{
    if (auto* combo = qobject_cast<MultiColumnCombo*>(editor_)) {
        const int r = combo->currentIndex();
        if (r >= 0 && (!combo->isEditable() || combo->currentText() == combo->itemText(r)))
            return combo->cell(r, 0);
        return combo->isEditable() ? combo->currentText() : QString();
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor_))
        return line->text();
    return {};
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    QWidget* keep = editor_;
    editor_ = editor;
    const QString text = editorText();
    editor_ = keep;
    grid_->commitEdit(index, text);
}

// Key notifications of the open editor come before the editor sees the key, so a handler can swallow
// it or type another character in its place.
bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    const bool isEditor = object == editor_;
    if (event->type() == QEvent::KeyPress && editing_.isValid() && !replaying_) {
        auto* e = static_cast<QKeyEvent*>(event);
        const int row = grid_->apiRow(editing_);
        const int col = editing_.column();
        int key = e->key();
        emit grid_->keyDownEdit(row, col, key, e->modifiers());
        if (key == 0)
            return true;
        int ch = 0;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            ch = 13;
        else if (!e->text().isEmpty())
            ch = e->text().at(0).unicode();
        if (ch != 0) {
            const int original = ch;
            emit grid_->keyPressEdit(row, col, ch);
            if (ch == 0)
                return true;
            if (ch != original) {
                QKeyEvent replaced(QEvent::KeyPress, keyForCharacter(ch), e->modifiers(), QString(QChar(ch)));
                replaying_ = true;
                QApplication::sendEvent(object, &replaced);
                replaying_ = false;
                return true;
            }
        }
    }
    // The line edit inside an editable drop-down is not the editor the view knows.
    return isEditor ? QStyledItemDelegate::eventFilter(object, event) : false;
}

QString GridDelegate::fittedFigure(const QString& text, const QFontMetricsF& metrics, qreal width)
{
    // widths as the text is laid out, in fractions of a pixel: whole-pixel advances would pass a text the
    // view then shortens
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    QString hashes(std::max(0, int(width / std::max(qreal(1), metrics.horizontalAdvance(u'#')))), u'#');
    while (!hashes.isEmpty() && metrics.horizontalAdvance(hashes) > width)
        hashes.chop(1);
    return hashes;
}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!option->rect.isValid() || !index.data(GridModel::FigureRole).toBool())
        return;
    const QWidget* w = option->widget;
    const QStyle* style = w ? w->style() : QApplication::style();
    // the cell's text margins, as the style leaves them on either side
    const int margin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1);
    option->textElideMode = Qt::ElideNone;
    option->text = fittedFigure(option->text, QFontMetricsF(option->font), option->rect.width() - margin);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int indent = grid_->outlineIndent(grid_->apiRow(index), index.column());
    if (indent <= 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell keeps its background across its whole width; its contents start at the row's level.
    const QVariant back = index.data(Qt::BackgroundRole);
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
    else if (back.canConvert<QBrush>())
        painter->fillRect(option.rect, back.value<QBrush>());
    QStyleOptionViewItem moved = option;
    moved.rect.setLeft(option.rect.left() + std::min(indent, option.rect.width()));
    QStyledItemDelegate::paint(painter, moved, index);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QStyleOptionViewItem moved = option;
    const int indent = grid_->outlineIndent(grid_->apiRow(index), index.column());
    moved.rect.setLeft(option.rect.left() + std::min(indent, option.rect.width()));
    QStyledItemDelegate::updateEditorGeometry(editor, moved, index);
}
