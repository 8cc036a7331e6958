/*
 * Renders a small widget, green on its left half and blue on its right, and checks the sizes,
 * format and colours of the images that come back. Each test builds its own view, so nothing
 * carries over between them.
 */
#include <foundation/ViewImage.h>

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A view painted in two colours so that a snapshot shows where each half went.
std::unique_ptr<QWidget> twoColourView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(400, 300);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, QColor(0, 128, 0));
    view->setPalette(palette);
    // The parent widget owns this child and deletes it, so the raw pointer needs no delete.
    auto *right = new QWidget(view.get());
    right->setGeometry(200, 0, 200, 300);
    right->setAutoFillBackground(true);
    palette.setColor(QPalette::Window, QColor(0, 0, 200));
    right->setPalette(palette);
    return view;
}

} // namespace

TEST(ViewImageTest, BitmapRepresentationScalesToTheOutputWidth)
{
    const auto view = twoColourView();
    const QImage bitmap = ViewImage::bitmapRepresentation(view.get(), 800);
    ASSERT_EQ(bitmap.size(), QSize(800, 600));
    EXPECT_EQ(bitmap.format(), QImage::Format_RGBA8888);
    EXPECT_EQ(bitmap.pixelColor(100, 300), QColor(0, 128, 0));
    EXPECT_EQ(bitmap.pixelColor(700, 300), QColor(0, 0, 200));

    // The height follows the view's own proportions: 300 * 100 / 400 = 75.
    EXPECT_EQ(ViewImage::bitmapRepresentation(view.get(), 100).size(), QSize(100, 75));
    EXPECT_TRUE(ViewImage::bitmapRepresentation(view.get(), 0).isNull());
    EXPECT_TRUE(ViewImage::bitmapRepresentation(nullptr, 100).isNull());
}

TEST(ViewImageTest, CachedImages)
{
    const auto view = twoColourView();
    const QImage whole = ViewImage::cacheImage(view.get());
    // The device-independent size leaves out the pixel ratio, which can make the bitmap itself
    // larger than 400 x 300.
    ASSERT_EQ(whole.deviceIndependentSize(), QSizeF(400, 300));
    EXPECT_EQ(whole.pixelColor(10, 10), QColor(0, 128, 0));
    EXPECT_EQ(ViewImage::cacheImageRepresentation(view.get()).size(), whole.size());

    // The strip covers x 150 to 250, across the colour change at 200: its x 10 is 160 in the view,
    // its x 90 is 240.
    const QImage part = ViewImage::cacheImageInRect(view.get(), QRect(150, 0, 100, 50));
    ASSERT_EQ(part.deviceIndependentSize(), QSizeF(100, 50));
    EXPECT_EQ(part.pixelColor(10, 10), QColor(0, 128, 0));
    EXPECT_EQ(part.pixelColor(90, 10), QColor(0, 0, 200));

    const QImage faded = ViewImage::cacheImageWithOpacity(view.get(), 0.5);
    ASSERT_EQ(faded.size(), whole.size());
    // 255 * 0.5 is 127.5, so the tolerance accepts rounding either way.
    EXPECT_NEAR(faded.pixelColor(10, 10).alpha(), 128, 1);
    EXPECT_NEAR(faded.pixelColor(10, 10).green(), 128, 2);
}
