/*
 * Keeps one child widget stretched over the whole row and paints the selection beneath it, as Qt
 * draws children over their parent. The setters only store state and schedule a repaint;
 * paintEvent() then decides whether there is anything to draw.
 */
#include "ProjectTableRowView.h"

#include <QPaintEvent>
#include <QPainter>

ProjectTableRowView::ProjectTableRowView(QWidget *parent)
    : QWidget(parent)
{
}

void ProjectTableRowView::setCellView(QWidget *cellView)
{
    // Without this check, setting the same view again would delete it and then use it.
    if (m_cellView == cellView)
        return;
    delete m_cellView;
    m_cellView = cellView;
    if (m_cellView) {
        m_cellView->setParent(this);
        m_cellView->setGeometry(rect());
        // Changing a widget's parent hides it, so it has to be shown again.
        m_cellView->show();
    }
}

void ProjectTableRowView::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void ProjectTableRowView::setSelectionHighlightStyle(int style)
{
    m_selectionHighlightStyle = style;
    update();
}

QColor ProjectTableRowView::selectionColor()
{
    return QColor::fromRgbF(252.0f / 255.0f, 240.0f / 255.0f, 182.0f / 255.0f, 1.0f);
}

void ProjectTableRowView::drawSelectionInRect(QPainter *painter, const QRectF &rect) const
{
    if (m_selectionHighlightStyle == NoHighlight)
        return;
    painter->setPen(selectionColor());
    painter->setBrush(selectionColor());
    painter->drawRect(rect);
    painter->fillRect(rect, selectionColor());
}

void ProjectTableRowView::paintEvent(QPaintEvent *event)
{
    if (!m_selected)
        return;
    QPainter painter(this);
    // Only the area being repainted is filled, not the whole row.
    drawSelectionInRect(&painter, QRectF(event->rect()));
}

void ProjectTableRowView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_cellView)
        m_cellView->setGeometry(rect());
}
