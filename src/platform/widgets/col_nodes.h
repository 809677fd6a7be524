#pragma once
// CLS_Node and COL_Nodes: plain records of tree nodes, used to carry a subtree while it is moved.
// The collection keeps insertion order, positions from 1 and optional keys; like the collections of
// the program, keys are compared without regard to case, and every failure (a key already present, a
// key or position that does not exist) raises WidgetError to the caller.
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

struct CLS_Node {
    QString KEY;
    QString Parent;  // the key of the parent node; "" for the first node of a copy
    long Index = 0;
    QString Text;
    QString Tag;
    long Image = 0;
    long Selectedimage = 0;
};

class COL_Nodes {
public:
    // The new node goes at the end, stored under sKey when it is not empty.
    CLS_Node& Add(const QString& Text, long Index, const QString& Tag, const QString& Parent, const QString& Key,
                  long Image, long Selectedimage, const QString& sKey = QString());
    CLS_Node& Item(int position);
    CLS_Node& Item(const QString& key);
    int Count() const { return static_cast<int>(nodes_.size()); }
    void Remove(int position);
    void Remove(const QString& key);

    // Enumeration in insertion order.
    class const_iterator {
    public:
        using Inner = std::vector<std::unique_ptr<CLS_Node>>::const_iterator;
        explicit const_iterator(Inner it)
            : it_(it)
        {
        }
        const CLS_Node& operator*() const { return **it_; }
        const CLS_Node* operator->() const { return it_->get(); }
        const_iterator& operator++()
        {
            ++it_;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return it_ != o.it_; }

    private:
        Inner it_;
    };
    const_iterator begin() const { return const_iterator(nodes_.cbegin()); }
    const_iterator end() const { return const_iterator(nodes_.cend()); }

private:
    int positionOf(const QString& key) const;

    std::vector<std::unique_ptr<CLS_Node>> nodes_;
    std::vector<QString> keys_;  // the stored key of each node, folded; "" for none
    QHash<QString, CLS_Node*> byKey_;
};
