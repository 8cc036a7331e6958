/*
 * Checks that a tab view is made 10 wider than its widest page, first as plain arithmetic and then
 * on a real QTabWidget.
 */
#include <foundation/FittedTabView.h>

#include <QTabWidget>

#include <gtest/gtest.h>

TEST(FittedTabViewTest, WidestFittingWidthPlusTen)
{
    // Fractions are cut, not rounded: 340.9 becomes 340 and gives 350. An empty list leaves just
    // the 10.
    const struct
    {
        QList<double> widths;
        int width;
    } cases[] = {
        {{212.7, 340.2, 180}, 350},
        {{340.9}, 350},
        {{180, 340.2, 212.7}, 350},
        {{}, 10},
        {{0.5}, 10},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FittedTabView::fittedTabViewWidth(c.widths), c.width);
}

TEST(FittedTabViewTest, TabWidgetTakesItsWidestPage)
{
    QTabWidget tabs;
    for (const int width : {212, 340, 180}) {
        auto *page = new QWidget;
        page->setMinimumWidth(width);
        tabs.addTab(page, QStringLiteral("Page %1").arg(width));
    }
    FittedTabView::fitTabView(&tabs);
    EXPECT_EQ(tabs.minimumWidth(), 350);
    EXPECT_EQ(tabs.maximumWidth(), 350);
    tabs.show();
    EXPECT_EQ(tabs.width(), 350);
    tabs.hide();
}
