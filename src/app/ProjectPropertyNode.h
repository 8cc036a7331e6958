#pragma once
#include <QAbstractItemModel>
#include <QString>

#include <memory>
#include <vector>

/// One line of the project-file debugger's tree: a title fixed when the node is made and the
/// nodes under it, which it owns.
class ProjectPropertyNode final
{
public:
    explicit ProjectPropertyNode(const QString &title)
        : m_title(title)
    {
    }
    ProjectPropertyNode(const ProjectPropertyNode &) = delete;
    ProjectPropertyNode &operator=(const ProjectPropertyNode &) = delete;

    QString title() const { return m_title; }
    ProjectPropertyNode *parentNode() const { return m_parent; }
    const std::vector<std::unique_ptr<ProjectPropertyNode>> &childNodes() const
    {
        return m_children;
    }
    /// Appends the node (owned from now on) and answers it.
    ProjectPropertyNode *addChildNode(std::unique_ptr<ProjectPropertyNode> node);
    ProjectPropertyNode *addChildNodeWithTitle(const QString &title);
    void removeAllChildNodes() { m_children.clear(); }
    /// The child with that title, or null.
    ProjectPropertyNode *childNodeWithTitle(const QString &title) const;
    /// The position among the parent's children; 0 without a parent.
    int indexInParent() const;

private:
    QString m_title;
    ProjectPropertyNode *m_parent = nullptr;
    std::vector<std::unique_ptr<ProjectPropertyNode>> m_children;
};

/// A tree of nodes as a one-column, read-only item model; the root node is the one top row.
/// Changes of the tree are made between beginTreeChange() and endTreeChange().
class ProjectPropertyTreeModel final : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit ProjectPropertyTreeModel(ProjectPropertyNode *root, QObject *parent = nullptr);

    void beginTreeChange() { beginResetModel(); }
    void endTreeChange() { endResetModel(); }
    static ProjectPropertyNode *nodeForIndex(const QModelIndex &index);

    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    ProjectPropertyNode *m_root; // not owned
};
