// The borderless layouts popover window.
#include <app/LayoutsPopoverView.h>
#include <app/LayoutsPopoverWindow.h>
#include <app/LayoutsPopoverWindowController.h>

#include "WidgetImages.h"

#include <QTest>

#include <gtest/gtest.h>

// Builds popover windows from differing requested flags, checks that type, hints and geometry come
// out the same, then grabs one through its controller to check for plain white.
TEST(LayoutsPopoverWindowTest, AlwaysBorderlessWhiteAndOutOfTheWindowLists)
{
    const Qt::WindowFlags asked[] = {
        {},
        Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
        Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::CustomizeWindowHint,
    };
    for (Qt::WindowFlags flags : asked) {
        SCOPED_TRACE(int(flags));
        LayoutsPopoverWindow window(QRect(40, 50, 200, 120), flags);
        const Qt::WindowFlags given = window.windowFlags();
        EXPECT_TRUE(given.testFlag(Qt::FramelessWindowHint));
        EXPECT_FALSE(given.testFlag(Qt::WindowTitleHint));
        EXPECT_FALSE(given.testFlag(Qt::WindowCloseButtonHint));
        // Window types share bits, so the masked value is compared whole: a test for Qt::Window
        // would pass for Qt::Tool too.
        EXPECT_EQ(given & Qt::WindowType_Mask, Qt::Tool);
        EXPECT_EQ(window.geometry(), QRect(40, 50, 200, 120));
    }

    auto window = std::make_unique<LayoutsPopoverWindow>(QRect(0, 0, 160, 90),
                                                         Qt::Window | Qt::WindowTitleHint);
    // Parented before the move below, which leaves the local pointer null.
    auto *view = new LayoutsPopoverView(window.get());
    view->setGeometry(10, 10, 100, 50);
    LayoutsPopoverWindowController controller(std::move(window));
    const QImage image = controller.window()->grab().toImage();
    // The view spans x 10 to 109 and y 10 to 59: (50, 30) lies inside it, (150, 80) on bare
    // window.
    EXPECT_EQ(QColor(image.pixel(50, 30)), QColor(Qt::white)) << "the view paints nothing";
    EXPECT_EQ(QColor(image.pixel(150, 80)), QColor(Qt::white));
    EXPECT_FALSE(isDrawnImage(image));
}
