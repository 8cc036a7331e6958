#pragma once
#include <ui/collection/AnimatedTableView.h>

class QAction;

/// What a layouts list asks of its row about context menus.
class LayoutsCollectionViewDelegate
{
public:
    virtual ~LayoutsCollectionViewDelegate() = default;
    /// Show the menu for the thumbnail at `index`; the index may lie outside the row.
    virtual void layoutsCollectionViewShowContextMenu(qint64 index) = 0;
    virtual void layoutsCollectionViewPressedMenuItem(QAction *item) = 0;
};

/// The list of a layouts row: transparent, reusing its thumbnails, with the context-menu
/// gesture (a right-button release, or a Control press) handed to its row. Main thread.
class LayoutsCollectionView final : public AnimatedTableView
{
    Q_OBJECT
public:
    explicit LayoutsCollectionView(QWidget *parent = nullptr);

    bool isNonExactMatchesTable() const { return m_isNonExactMatchesTable; }
    void setIsNonExactMatchesTable(bool value) { m_isNonExactMatchesTable = value; }
    void setCollectionDelegate(LayoutsCollectionViewDelegate *delegate)
    {
        m_collectionDelegate = delegate;
    }
    void onPopupMenu(QAction *item) override;
    void mouseDown(const TableMouseEvent &event) override;
    void mouseUp(const TableMouseEvent &event) override;
    void rightMouseUp(const TableMouseEvent &event) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isNonExactMatchesTable = false;
    LayoutsCollectionViewDelegate *m_collectionDelegate = nullptr; // not owned
};
