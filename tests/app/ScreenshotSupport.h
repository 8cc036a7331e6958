#pragma once
// Pictures of windows as a user sees them, kept under the build tree for review.
#include "WidgetImages.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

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

inline void keep(const QImage &image, const QString &name)
{
    const QString folder = QStringLiteral(FOLVARA_TEST_OUTPUT);
    QDir().mkpath(folder);
    // Pictures taken at twice the density (QT_SCALE_FACTOR=2) are kept beside the others.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const QString density = ratio > 1.0 ? QStringLiteral("@%1x").arg(ratio) : QString();
    const QString path = QStringLiteral("%1/%2-%3%4.png")
                             .arg(folder, name, QGuiApplication::platformName(), density);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

inline void expectDrawn(QWidget *window, const QString &name)
{
    const QImage image = shownImage(window);
    keep(image, name);
    EXPECT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_GE(image.width(), window->width() / 2);
    EXPECT_TRUE(isDrawnImage(image)) << name.toStdString() << " is blank";
}

/// For views that paint on their own time (web pages): waits until the window shows something
/// before the picture is kept and checked.
inline void expectDrawnOncePainted(QWidget *window, const QString &name)
{
    EXPECT_TRUE(QTest::qWaitFor([window] { return isDrawnImage(shownImage(window)); }, 20'000))
        << name.toStdString() << " was not painted within 20 s";
    expectDrawn(window, name);
}
