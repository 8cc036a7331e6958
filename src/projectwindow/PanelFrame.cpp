/*
 * Paints a plain panel with its title in the middle and lays grips over the edges chosen at
 * construction. Grips and edges sit in two lists with matching positions, filled only by the
 * constructor; lookup and placement both rely on that. Each resize places the grips again, and
 * setGripsDelegate connects them to a split view.
 */
#include "PanelFrame.h"

#include <foundation/LocalizedStrings.h>
#include <ui/controls/CustomSplitView.h>
#include <ui/controls/SpliterResizer.h>

#include <QPainter>

PanelFrame::PanelFrame(const char *titleKey, const QColor &background, Edges grips,
                       QWidget *parent)
    : QWidget(parent)
    , m_title(LocalizedStrings::text(QString::fromLatin1(titleKey)))
    , m_background(background)
{
    setMinimumSize(0, 0);
    for (const Edge edge : {TopEdge, BottomEdge, LeftEdge}) {
        if (!grips.testFlag(edge))
            continue;
        auto *grip = new SpliterResizer(this);
        grip->setObjectName(edge == TopEdge      ? QStringLiteral("topGrip")
                            : edge == BottomEdge ? QStringLiteral("bottomGrip")
                                                 : QStringLiteral("leftGrip"));
        grip->setShowVerticalResizeCursor(edge == LeftEdge);
        grip->customInit();
        m_grips.append(grip);
        m_gripEdges.append(edge);
    }
    placeGrips();
}

void PanelFrame::setGripsDelegate(CustomSplitView *splitView)
{
    for (SpliterResizer *grip : std::as_const(m_grips))
        grip->setDelegate(splitView);
}

// Gives null for an edge the frame was built without.
SpliterResizer *PanelFrame::grip(Edge edge) const
{
    const qsizetype position = m_gripEdges.indexOf(edge);
    return position < 0 ? nullptr : m_grips.at(position);
}

void PanelFrame::placeGrips()
{
    for (qsizetype i = 0; i < m_grips.size(); ++i) {
        switch (m_gripEdges.at(i)) {
        case TopEdge:
            m_grips.at(i)->setGeometry(0, 0, width(), kGripThickness);
            break;
        case BottomEdge:
            m_grips.at(i)->setGeometry(0, height() - kGripThickness, width(), kGripThickness);
            break;
        case LeftEdge:
            m_grips.at(i)->setGeometry(0, 0, kGripThickness, height());
            break;
        }
        // The grip placed later lies on top, so the left one gets the corners it shares with the
        // top and bottom grips.
        m_grips.at(i)->raise();
    }
}

void PanelFrame::resizeEvent(QResizeEvent *)
{
    placeGrips();
}

void PanelFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    // A hairline where the panel meets its neighbours.
    painter.setPen(m_background.darker(130));
    // A one pixel outline reaches one pixel beyond the rectangle's size; without the shrinking,
    // the right and bottom lines would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    QColor text = m_background.lightnessF() > 0.5 ? QColor(0, 0, 0) : QColor(255, 255, 255);
    text.setAlphaF(0.35f);
    painter.setPen(text);
    painter.drawText(rect(), Qt::AlignCenter, m_title);
}
