/*
 * Adds a context menu to the animated table, reached by a right click or by a left press with
 * Control alone. The view only finds the cell under the pointer; the delegate shows the menu and
 * handles the chosen item.
 */
#include "LayoutsCollectionView.h"

#include <platform/KeyMapping.h>


LayoutsCollectionView::LayoutsCollectionView(QWidget *parent)
    : AnimatedTableView(parent)
{
    setObjectName(QStringLiteral("layoutsCollectionView"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void LayoutsCollectionView::paintEvent(QPaintEvent *event)
{
    // Clear: the picker's background shows through.
    AnimatedTableView::paintEvent(event);
}

namespace {

bool layoutsMenuGesture(Qt::KeyboardModifiers mods)
{
    // Control together with Shift, for example, is no menu gesture and goes to the table as an
    // ordinary click.
    return KeyMapping::hasControl(mods) && !KeyMapping::hasCommand(mods)
           && !KeyMapping::hasOption(mods) && !KeyMapping::hasShift(mods);
}

} // namespace

void LayoutsCollectionView::mouseDown(const TableMouseEvent &event)
{
    // Control alone makes a left press the context-menu gesture.
    if (layoutsMenuGesture(event.modifiers)) {
        if (m_collectionDelegate)
            m_collectionDelegate->layoutsCollectionViewShowContextMenu(
                indexOfCellAtPoint(event.position));
        return;
    }
    AnimatedTableView::mouseDown(event);
}

void LayoutsCollectionView::mouseUp(const TableMouseEvent &event)
{
    // The base class never saw the press of a menu gesture, so its release is held back too.
    if (layoutsMenuGesture(event.modifiers))
        return;
    AnimatedTableView::mouseUp(event);
}

void LayoutsCollectionView::rightMouseUp(const TableMouseEvent &event)
{
    // The right button opens the menu on release, whatever modifiers are held.
    if (m_collectionDelegate)
        m_collectionDelegate->layoutsCollectionViewShowContextMenu(
            indexOfCellAtPoint(event.position));
}

void LayoutsCollectionView::onPopupMenu(QAction *item)
{
    if (m_collectionDelegate)
        m_collectionDelegate->layoutsCollectionViewPressedMenuItem(item);
}
