#include "ToolbarView.h"

#include <ui/controls/SkinImages.h>

#include <QPainter>

ToolbarView::ToolbarView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("toolbarView"));
}

void ToolbarView::customInit()
{
    m_backgroundImage =
        SkinImages::imageNamed(QStringLiteral("flat_tool_bar_bg"), devicePixelRatioF());
}

void ToolbarView::paintEvent(QPaintEvent *)
{
    if (m_backgroundImage.isNull())
        return;
    QPainter painter(this);
    // One image as both caps and the centre: the strip's gradient across the whole width.
    SkinImages::drawThreePartImage(&painter, rect(), m_backgroundImage, m_backgroundImage,
                                   m_backgroundImage);
}
