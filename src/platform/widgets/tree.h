#pragma once
// The tree: nodes found by key, with texts, images, colours, bold and struck-through fonts, levels
// from 1, expansion, and node positions from 1 in the order the nodes were added. Drag and drop only
// reports: the window decides what a drop means and rebuilds the nodes itself.
#include <QHash>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QTreeWidget>

class Tree : public QTreeWidget {
    Q_OBJECT
public:
    explicit Tree(QWidget* parent = nullptr);

    void setImageList(const QList<QIcon>& images);  // image numbers start at 1

    // Adds a node as the last child of the node with parentKey (a top-level node when parentKey is
    // empty). Throws WidgetError: a parent key the tree lacks, or a key already used. Several nodes may
    // have an empty key; they are found by position only.
    QTreeWidgetItem* addNode(const QString& parentKey, const QString& key, const QString& text, int image = 0,
                             int selectedImage = 0);
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text, int image = 0,
                             int selectedImage = 0);
    void removeNode(QTreeWidgetItem* node);  // with its subtree
    void removeNode(const QString& key);     // throws WidgetError when the key is missing
    void clearNodes();

    QTreeWidgetItem* node(const QString& key) const;   // nullptr when missing
    QTreeWidgetItem* nodeAt(int index) const;          // 1..nodeCount(); throws WidgetError outside
    int nodeIndex(const QTreeWidgetItem* node) const;  // 1-based; 0 when not a node of this tree
    int nodeCount() const { return nodes_.size(); }

    static QString key(const QTreeWidgetItem* node);
    static int level(const QTreeWidgetItem* node);  // 1 for top-level nodes
    static int image(const QTreeWidgetItem* node);
    static int selectedImage(const QTreeWidgetItem* node);
    static QString tag(const QTreeWidgetItem* node);
    static QString secondText(const QTreeWidgetItem* node);
    static bool isBold(const QTreeWidgetItem* node);
    static bool isStruck(const QTreeWidgetItem* node);

    void setImage(QTreeWidgetItem* node, int image);
    void setSelectedImage(QTreeWidgetItem* node, int image);
    static void setTag(QTreeWidgetItem* node, const QString& tag);
    static void setSecondText(QTreeWidgetItem* node, const QString& text);
    static void setForeColor(QTreeWidgetItem* node, const QColor& color);
    static void setBackColor(QTreeWidgetItem* node, const QColor& color);
    static void setBold(QTreeWidgetItem* node, bool bold);
    static void setStruck(QTreeWidgetItem* node, bool struck);

    // Drag and drop of nodes within the tree.
    void setNodeDragging(bool on);
    QTreeWidgetItem* draggedNode() const { return dragged_; }
    void setDropHighlight(QTreeWidgetItem* node);  // nullptr clears it
    QTreeWidgetItem* dropHighlight() const { return highlight_; }

signals:
    void nodeMousePressed(QTreeWidgetItem* node, Qt::MouseButton button);  // node may be nullptr
    // A node was dropped on another (target nullptr: on no node). Nothing has moved.
    void nodeDropped(QTreeWidgetItem* dragged, QTreeWidgetItem* target);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void startDrag(Qt::DropActions actions) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void forget(QTreeWidgetItem* node, QSet<QTreeWidgetItem*>& gone);
    void showImage(QTreeWidgetItem* node);

    QList<QIcon> images_;
    QList<QTreeWidgetItem*> nodes_;
    QHash<QString, QTreeWidgetItem*> byKey_;
    QTreeWidgetItem* dragged_ = nullptr;
    QTreeWidgetItem* highlight_ = nullptr;
    QBrush highlightSaved_;
};
