// The grid's current cell, selection, editing and key notifications.
#include "platform/widgets/grid.h"

#include "platform/widgets/grid_delegate.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

int keyForCharacter(int ch)
{
    switch (ch) {
        case 8:
            return Qt::Key_Backspace;
        case 9:
            return Qt::Key_Tab;
        case 13:
            return Qt::Key_Return;
        case 27:
            return Qt::Key_Escape;
        default:
            return QChar(ch).toUpper().unicode();
    }
}

void Grid::saveCurrent()
{
    savedOrdinal_ = savedRow_ = savedCol_ = -1;
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const int r = model_->modelRow(current.row());
    savedCol_ = current.column();
    savedOrdinal_ = model_->dataOrdinal(r);
    if (savedOrdinal_ < 0)
        savedRow_ = r;
}

// A reset (totals rebuilt while a handler recomputes them, for instance) would leave the grid without
// a current cell; the cell goes back to the same data row, without notifications.
void Grid::restoreCurrent()
{
    if (savedCol_ < 0)
        return;
    int r = savedOrdinal_ >= 0 ? model_->rowOfDataOrdinal(savedOrdinal_) : std::min(savedRow_, model_->rows() - 1);
    const int vr = model_->viewRow(r);
    savedOrdinal_ = savedRow_ = -1;
    const int c = std::exchange(savedCol_, -1);
    if (vr < 0 || c >= model_->cols())
        return;
    reverting_ = true;
    selectionModel()->setCurrentIndex(
        model_->index(vr, c),
        QItemSelectionModel::ClearAndSelect |
            (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    reverting_ = false;
}

// The view's current cell and selection are read once the model has told the view of its rows.
int Grid::row() const
{
    model_->settle();
    return apiRow(currentIndex());
}

int Grid::col() const
{
    model_->settle();
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void Grid::setCurrentCell(int r, int c)
{
    const QModelIndex index = viewIndex(r, c);
    if (index.isValid())
        setCurrentIndex(index);
}

void Grid::setRowSelection(bool on)
{
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> Grid::selectedRows() const
{
    QList<int> out;
    model_->settle();
    const QModelIndexList rows = selectionModel()->selectedRows();
    for (const QModelIndex& index : rows)
        out.append(apiRow(index));
    std::sort(out.begin(), out.end());
    return out;
}

void Grid::selectRows(int r1, int r2)
{
    if (r1 > r2)
        std::swap(r1, r2);
    QItemSelection selection;
    for (int r = r1; r <= r2; ++r) {
        const QModelIndex index = viewIndex(r, 0);
        if (index.isValid())
            selection.select(index, model_->index(index.row(), std::max(0, cols() - 1)));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void Grid::setEditable(bool on)
{
    model_->setEditable(on);
    setEditTriggers(
        on ? (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed)
           : QAbstractItemView::NoEditTriggers);
}

QString Grid::editText() const
{
    return isEditing() ? delegate_->editorText() : QString();
}

void Grid::selectEditText()
{
    QWidget* editor = delegate_->currentEditor();
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void Grid::finishEdit()
{
    QWidget* editor = delegate_->currentEditor();
    if (!isEditing() || !editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool Grid::commitEdit(const QModelIndex& index, QString text)
{
    const int r = apiRow(index);
    const int c = index.column();
    if (r < fixedRows_)
        return false;
    bool cancel = false;
    emit validateEdit(r, c, text, cancel);
    if (cancel)
        return false;
    model_->setValue(modelRow(r), c, text);
    emit afterEdit(r, c);
    return true;
}

// A move can be refused by the before-notification; the grid then goes back to the cell it left.
// A handler may move the current cell itself: the nested move is reported on its own and the outer
// one ends there.
void Grid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (reverting_)
        return;
    const int oldRow = apiRow(previous);
    const int oldCol = previous.isValid() ? previous.column() : -1;
    const int newRow = apiRow(current);
    const int newCol = current.isValid() ? current.column() : -1;
    if (oldRow == newRow && oldCol == newCol)
        return;
    bool cancel = false;
    emit beforeRowColChange(oldRow, oldCol, newRow, newCol, cancel);
    if (cancel && oldRow >= 0) {
        const QModelIndex back = viewIndex(oldRow, oldCol);
        if (back.isValid()) {
            reverting_ = true;
            revertedInPress_ = true;
            selectionModel()->setCurrentIndex(
                back,
                QItemSelectionModel::ClearAndSelect |
                    (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
            reverting_ = false;
        }
        return;
    }
    if (row() != newRow || col() != newCol)
        return;
    emit afterRowColChange(oldRow, oldCol, newRow, newCol);
}

bool Grid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool wanted = trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger);
    if (!wanted || state() == QAbstractItemView::EditingState || !index.isValid() ||
        !(model_->flags(index) & Qt::ItemIsEditable))
        return QTableView::edit(index, trigger, event);
    if (index != currentIndex())
        return false;
    bool cancel = false;
    emit beforeEdit(apiRow(index), index.column(), cancel);
    if (cancel)
        return false;
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened)
        emit startEdit(apiRow(index), index.column());
    return opened;
}

void Grid::keyPressEvent(QKeyEvent* e)
{
    int key = e->key();
    emit keyDown(key, e->modifiers());
    if (key == 0) {
        e->accept();
        return;
    }
    int ch = 0;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        ch = 13;
    else if (!e->text().isEmpty())
        ch = e->text().at(0).unicode();
    if (ch != 0) {
        const int original = ch;
        emit keyPress(ch);
        if (ch == 0) {
            e->accept();
            return;
        }
        if (ch != original) {
            QKeyEvent replaced(QEvent::KeyPress, keyForCharacter(ch), e->modifiers(), QString(QChar(ch)));
            QTableView::keyPressEvent(&replaced);
            e->setAccepted(replaced.isAccepted());
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

void Grid::mouseDoubleClickEvent(QMouseEvent* e)
{
    emit dblClick();
    QTableView::mouseDoubleClickEvent(e);
}

void Grid::mousePressEvent(QMouseEvent* e)
{
    revertedInPress_ = false;
    QTableView::mousePressEvent(e);
    // The press selected the cell it hit even though the move there was refused.
    if (revertedInPress_ && currentIndex().isValid())
        selectionModel()->select(
            currentIndex(),
            QItemSelectionModel::ClearAndSelect |
                (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    revertedInPress_ = false;
}

void Grid::focusOutEvent(QFocusEvent* e)
{
    QTableView::focusOutEvent(e);
    if (!isEditing())
        emit focusLeft();
}
