/*
 * Checks that tiling lays the scroll bars of a scroll area over its content instead of beside it.
 * The area is first shown with Qt's own layout, then tiled once with a layout step passed in and
 * once with the default one, and measured each time. A style with a fixed bar width makes the
 * expected numbers exact.
 */
#include <foundation/ScrollViewScrollbar.h>

#include <QLabel>
#include <QProxyStyle>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

class FixedScrollerStyle : public QProxyStyle
{
public:
    explicit FixedScrollerStyle(int width)
        : QProxyStyle(QStringLiteral("Fusion"))
        , m_width(width)
    {
    }
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_ScrollBarExtent)
            return m_width;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int m_width;
};

// Qt keeps each scroll bar inside a container widget, so the climb stops at the widget lying
// directly in the area, whose geometry is in the area's coordinates. The bar must belong to the
// area.
QRect placedGeometry(QScrollBar *bar, QWidget *area)
{
    QWidget *widget = bar;
    while (widget->parentWidget() != area)
        widget = widget->parentWidget();
    return widget->geometry();
}

} // namespace

TEST(ScrollViewScrollbarTest, ScrollersFloatOverTheWholeContent)
{
    // Declared before the area so that it outlives it: setStyle does not take ownership.
    FixedScrollerStyle style(15);
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.setStyle(&style);
    // A style set on a widget does not pass to its children.
    area.verticalScrollBar()->setStyle(&style);
    area.horizontalScrollBar()->setStyle(&style);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new QLabel(QStringLiteral("content"));
    content->resize(1000, 1000);
    area.setWidget(content);
    area.resize(400, 300);
    area.show();

    // Qt's own layout keeps the scrollers beside the content.
    ASSERT_EQ(area.viewport()->geometry(), QRect(0, 0, 385, 285));

    int steps = 0;
    ScrollViewScrollbar::tileCustomScroller(&area, [&] { ++steps; });
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(area.viewport()->geometry(), QRect(0, 0, 400, 300));
    // The bar starts at 400 - 15 = 385 and runs the full height, crossing the other bar in the
    // corner.
    EXPECT_EQ(placedGeometry(area.verticalScrollBar(), &area), QRect(385, 0, 15, 300));
    EXPECT_EQ(placedGeometry(area.horizontalScrollBar(), &area), QRect(0, 285, 400, 15));
    EXPECT_EQ(area.verticalScrollBar()->size(), QSize(15, 300));

    // The default step lays the area out again before the scrollers float.
    area.resize(500, 200);
    ScrollViewScrollbar::tileCustomScroller(&area);
    EXPECT_EQ(area.viewport()->geometry(), QRect(0, 0, 500, 200));
    EXPECT_EQ(placedGeometry(area.verticalScrollBar(), &area), QRect(485, 0, 15, 200));
    EXPECT_EQ(placedGeometry(area.horizontalScrollBar(), &area), QRect(0, 185, 500, 15));
    area.hide();
}
