#pragma once
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

/// What the window system shows of the window: the screen's pixels where a display exists,
/// the window's own rendering on the offscreen platform.
inline QImage shownImage(QWidget *window)
{
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
    QTest::qWait(200);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (QScreen *screen = window->screen())
            return screen->grabWindow(window->winId()).toImage();
    }
    return window->grab().toImage();
}
