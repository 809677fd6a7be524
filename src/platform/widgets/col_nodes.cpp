#include "platform/widgets/col_nodes.h"

#include "platform/widgets/widget_error.h"

namespace {
QString fold(const QString& key)
{
    return key.toCaseFolded();
}
}  // namespace

CLS_Node& COL_Nodes::Add(const QString& Text, long Index, const QString& Tag, const QString& Parent, const QString& Key,
                         long Image, long Selectedimage, const QString& sKey)
{
    const QString folded = fold(sKey);
    if (!sKey.isEmpty() && byKey_.contains(folded))
        throw WidgetError(widget_errors::kDuplicateKey,
                          QStringLiteral("Esta clave ya está asociada a un elemento de esta colección"));
    auto node = std::make_unique<CLS_Node>();
    node->Text = Text;
    node->Index = Index;
    node->Tag = Tag;
    node->Parent = Parent;
    node->KEY = Key;
    node->Image = Image;
    node->Selectedimage = Selectedimage;
    CLS_Node* raw = node.get();
    nodes_.push_back(std::move(node));
    keys_.push_back(sKey.isEmpty() ? QString() : folded);
    if (!sKey.isEmpty())
        byKey_.insert(folded, raw);
    return *raw;
}

CLS_Node& COL_Nodes::Item(int position)
{
    if (position < 1 || position > Count())
        throw WidgetError(widget_errors::kOutOfRange, QStringLiteral("Subíndice fuera del intervalo"));
    return *nodes_[static_cast<size_t>(position - 1)];
}

CLS_Node& COL_Nodes::Item(const QString& key)
{
    CLS_Node* node = key.isEmpty() ? nullptr : byKey_.value(fold(key), nullptr);
    if (!node)
        throw WidgetError(widget_errors::kInvalidCall,
                          QStringLiteral("Llamada a procedimiento o argumento no válidos"));
    return *node;
}

int COL_Nodes::positionOf(const QString& key) const
{
    const QString folded = fold(key);
    for (size_t i = 0; i < keys_.size(); ++i)
        if (!keys_[i].isEmpty() && keys_[i] == folded)
            return static_cast<int>(i) + 1;
    return 0;
}

void COL_Nodes::Remove(int position)
{
    if (position < 1 || position > Count())
        throw WidgetError(widget_errors::kOutOfRange, QStringLiteral("Subíndice fuera del intervalo"));
    const size_t i = static_cast<size_t>(position - 1);
    if (!keys_[i].isEmpty())
        byKey_.remove(keys_[i]);
    nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(i));
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
}

void COL_Nodes::Remove(const QString& key)
{
    const int position = key.isEmpty() ? 0 : positionOf(key);
    if (position == 0)
        throw WidgetError(widget_errors::kInvalidCall,
                          QStringLiteral("Llamada a procedimiento o argumento no válidos"));
    Remove(position);
}
