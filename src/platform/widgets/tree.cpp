#include "platform/widgets/tree.h"

#include "platform/widgets/widget_error.h"

#include <QDropEvent>
#include <QMouseEvent>
#include <QSet>

namespace {
enum Role {
    KeyRole = Qt::UserRole + 1,
    ImageRole,
    SelectedImageRole,
    TagRole,
    SecondTextRole,
};
}

Tree::Tree(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        if (before)
            showImage(before);
        if (now)
            showImage(now);
    });
}

void Tree::setImageList(const QList<QIcon>& images)
{
    images_ = images;
    for (QTreeWidgetItem* n : std::as_const(nodes_))
        showImage(n);
}

void Tree::showImage(QTreeWidgetItem* node)
{
    int i = image(node);
    if (node == currentItem() && selectedImage(node) > 0)
        i = selectedImage(node);
    node->setIcon(0, i >= 1 && i <= images_.size() ? images_[i - 1] : QIcon());
}

QTreeWidgetItem* Tree::addNode(const QString& parentKey, const QString& key, const QString& text, int image,
                               int selectedImage)
{
    QTreeWidgetItem* parent = nullptr;
    if (!parentKey.isEmpty()) {
        parent = node(parentKey);
        if (!parent)
            throw WidgetError(widget_errors::kElementNotFound,
                              QStringLiteral("No existe el nodo padre '%1' para el nodo '%2'").arg(parentKey, text));
    }
    return addNode(parent, key, text, image, selectedImage);
}

QTreeWidgetItem* Tree::addNode(QTreeWidgetItem* parent, const QString& key, const QString& text, int image,
                               int selectedImage)
{
    if (!key.isEmpty() && byKey_.contains(key))
        throw WidgetError(widget_errors::kKeyNotUnique, QStringLiteral("La clave '%1' ya existe en el árbol").arg(key));
    if (parent && parent->treeWidget() != this)
        throw WidgetError(widget_errors::kElementNotFound, QStringLiteral("El nodo padre no pertenece al árbol"));
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, KeyRole, key);
    item->setData(0, ImageRole, image);
    item->setData(0, SelectedImageRole, selectedImage);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    nodes_.append(item);
    if (!key.isEmpty())
        byKey_.insert(key, item);
    showImage(item);
    return item;
}

void Tree::forget(QTreeWidgetItem* node, QSet<QTreeWidgetItem*>& gone)
{
    for (int i = 0; i < node->childCount(); ++i)
        forget(node->child(i), gone);
    gone.insert(node);
    const QString k = key(node);
    if (!k.isEmpty() && byKey_.value(k) == node)
        byKey_.remove(k);
    if (dragged_ == node)
        dragged_ = nullptr;
    if (highlight_ == node)
        highlight_ = nullptr;
}

void Tree::removeNode(QTreeWidgetItem* node)
{
    if (!node || node->treeWidget() != this)
        return;
    QSet<QTreeWidgetItem*> gone;
    forget(node, gone);
    nodes_.removeIf([&gone](QTreeWidgetItem* n) { return gone.contains(n); });
    delete node;
}

void Tree::removeNode(const QString& k)
{
    QTreeWidgetItem* n = node(k);
    if (!n)
        throw WidgetError(widget_errors::kElementNotFound, QStringLiteral("No existe el nodo '%1'").arg(k));
    removeNode(n);
}

void Tree::clearNodes()
{
    nodes_.clear();
    byKey_.clear();
    dragged_ = nullptr;
    highlight_ = nullptr;
    clear();
}

QTreeWidgetItem* Tree::node(const QString& k) const
{
    return k.isEmpty() ? nullptr : byKey_.value(k, nullptr);
}

QTreeWidgetItem* Tree::nodeAt(int index) const
{
    if (index < 1 || index > nodes_.size())
        throw WidgetError(widget_errors::kOutOfRange, QStringLiteral("No existe el nodo %1 del árbol").arg(index));
    return nodes_[index - 1];
}

int Tree::nodeIndex(const QTreeWidgetItem* node) const
{
    return static_cast<int>(nodes_.indexOf(const_cast<QTreeWidgetItem*>(node))) + 1;
}

QString Tree::key(const QTreeWidgetItem* node)
{
    return node ? node->data(0, KeyRole).toString() : QString();
}

int Tree::level(const QTreeWidgetItem* node)
{
    int n = 0;
    for (; node; node = node->parent())
        ++n;
    return n;
}

int Tree::image(const QTreeWidgetItem* node)
{
    return node ? node->data(0, ImageRole).toInt() : 0;
}

int Tree::selectedImage(const QTreeWidgetItem* node)
{
    return node ? node->data(0, SelectedImageRole).toInt() : 0;
}

QString Tree::tag(const QTreeWidgetItem* node)
{
    return node ? node->data(0, TagRole).toString() : QString();
}

QString Tree::secondText(const QTreeWidgetItem* node)
{
    return node ? node->data(0, SecondTextRole).toString() : QString();
}

bool Tree::isBold(const QTreeWidgetItem* node)
{
    return node && node->font(0).bold();
}

bool Tree::isStruck(const QTreeWidgetItem* node)
{
    return node && node->font(0).strikeOut();
}

void Tree::setImage(QTreeWidgetItem* node, int i)
{
    node->setData(0, ImageRole, i);
    showImage(node);
}

void Tree::setSelectedImage(QTreeWidgetItem* node, int i)
{
    node->setData(0, SelectedImageRole, i);
    showImage(node);
}

void Tree::setTag(QTreeWidgetItem* node, const QString& t)
{
    node->setData(0, TagRole, t);
}

void Tree::setSecondText(QTreeWidgetItem* node, const QString& t)
{
    node->setData(0, SecondTextRole, t);
}

void Tree::setForeColor(QTreeWidgetItem* node, const QColor& color)
{
    node->setForeground(0, color);
}

void Tree::setBackColor(QTreeWidgetItem* node, const QColor& color)
{
    node->setBackground(0, color);
}

void Tree::setBold(QTreeWidgetItem* node, bool bold)
{
    QFont f = node->font(0);
    f.setBold(bold);
    node->setFont(0, f);
}

void Tree::setStruck(QTreeWidgetItem* node, bool struck)
{
    QFont f = node->font(0);
    f.setStrikeOut(struck);
    node->setFont(0, f);
}

void Tree::setNodeDragging(bool on)
{
    setDragEnabled(on);
    setAcceptDrops(on);
    setDropIndicatorShown(on);
    setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
}

void Tree::setDropHighlight(QTreeWidgetItem* node)
{
    if (highlight_ == node)
        return;
    if (highlight_)
        highlight_->setBackground(0, highlightSaved_);
    highlight_ = node;
    if (node) {
        highlightSaved_ = node->background(0);
        node->setBackground(0, palette().highlight());
    }
}

void Tree::mousePressEvent(QMouseEvent* e)
{
    QTreeWidgetItem* hit = itemAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton)
        dragged_ = hit;
    emit nodeMousePressed(hit, e->button());
    QTreeWidget::mousePressEvent(e);
}

void Tree::startDrag(Qt::DropActions actions)
{
    if (!dragged_)
        dragged_ = currentItem();
    QTreeWidget::startDrag(actions);
}

void Tree::dragMoveEvent(QDragMoveEvent* e)
{
    if (e->source() != this) {
        e->ignore();
        return;
    }
    setDropHighlight(itemAt(e->position().toPoint()));
    e->acceptProposedAction();
}

// The drop is only reported: letting QTreeWidget move the item would bypass the keys and positions
// kept here and the window's own rules for what may go where.
void Tree::dropEvent(QDropEvent* e)
{
    if (e->source() != this) {
        e->ignore();
        return;
    }
    QTreeWidgetItem* target = itemAt(e->position().toPoint());
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    emit nodeDropped(dragged_, target);
}
