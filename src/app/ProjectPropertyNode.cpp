/*
 * Builds a tree of titled lines, each node owning its children, and presents it to Qt views as a
 * one-column item model. An index carries the raw pointer of its node, so the model holds nothing
 * but the root pointer. Views walk down through rowCount() and index(), and up through parent(),
 * which finds the row with indexInParent(). Since indexes point straight at nodes, nodes may be
 * removed only between beginTreeChange() and endTreeChange(), whose reset makes views drop their
 * old indexes.
 */
#include "ProjectPropertyNode.h"

ProjectPropertyNode *ProjectPropertyNode::addChildNode(std::unique_ptr<ProjectPropertyNode> node)
{
    // Must come before the move below, which leaves `node` null.
    node->m_parent = this;
    m_children.push_back(std::move(node));
    // The pointer stays valid as the list grows: the vector moves the owning pointers, not the
    // nodes.
    return m_children.back().get();
}

ProjectPropertyNode *ProjectPropertyNode::addChildNodeWithTitle(const QString &title)
{
    return addChildNode(std::make_unique<ProjectPropertyNode>(title));
}

ProjectPropertyNode *ProjectPropertyNode::childNodeWithTitle(const QString &title) const
{
    // Titles need not be unique; the child added first wins.
    for (const std::unique_ptr<ProjectPropertyNode> &child : m_children) {
        if (child->title() == title)
            return child.get();
    }
    return nullptr;
}

int ProjectPropertyNode::indexInParent() const
{
    if (!m_parent)
        return 0;
    const auto &siblings = m_parent->m_children;
    for (size_t index = 0; index < siblings.size(); ++index) {
        if (siblings[index].get() == this)
            return int(index);
    }
    return 0;
}

ProjectPropertyTreeModel::ProjectPropertyTreeModel(ProjectPropertyNode *root, QObject *parent)
    : QAbstractItemModel(parent)
    , m_root(root)
{
}

ProjectPropertyNode *ProjectPropertyTreeModel::nodeForIndex(const QModelIndex &index)
{
    return static_cast<ProjectPropertyNode *>(index.internalPointer());
}

QModelIndex ProjectPropertyTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0 || !m_root)
        return QModelIndex();
    // An invalid parent stands for the level above the root, which has a single row.
    if (!parent.isValid())
        return row == 0 ? createIndex(0, 0, m_root) : QModelIndex();
    const ProjectPropertyNode *node = nodeForIndex(parent);
    if (size_t(row) >= node->childNodes().size())
        return QModelIndex();
    return createIndex(row, 0, node->childNodes()[size_t(row)].get());
}

QModelIndex ProjectPropertyTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return QModelIndex();
    ProjectPropertyNode *parentNode = nodeForIndex(child)->parentNode();
    // The root has no parent node, and the invalid index makes it the top row.
    if (!parentNode)
        return QModelIndex();
    return createIndex(parentNode->indexInParent(), 0, parentNode);
}

int ProjectPropertyTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_root ? 1 : 0;
    if (parent.column() != 0)
        return 0;
    return int(nodeForIndex(parent)->childNodes().size());
}

int ProjectPropertyTreeModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent);
    return 1;
}

QVariant ProjectPropertyTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    return nodeForIndex(index)->title();
}

Qt::ItemFlags ProjectPropertyTreeModel::flags(const QModelIndex &index) const
{
    // Without the selectable and editable flags, rows can be read and expanded but not selected or
    // changed.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
