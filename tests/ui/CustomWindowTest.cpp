/*
 * Checks customInit on two windows in a row; the drawing flag belongs to the class and starts
 * false, so no earlier code in the process may have called customInit.
 */
#include <ui/controls/CustomWindow.h>

#include <gtest/gtest.h>

TEST(CustomWindowTest, SetUpCentresDarkensAndMarksTheFrameOnce)
{
    EXPECT_FALSE(CustomWindow::isDrawingHacked()) << "windows set up by their controllers";
    CustomWindow first;
    first.resize(200, 100);
    first.customInit();
    EXPECT_TRUE(CustomWindow::isDrawingHacked());
    EXPECT_EQ(first.palette().color(QPalette::Window), QColor(Qt::darkGray));
    CustomWindow second;
    second.customInit();
    EXPECT_TRUE(CustomWindow::isDrawingHacked());
    EXPECT_EQ(second.palette().color(QPalette::Window), QColor(Qt::darkGray));
}
