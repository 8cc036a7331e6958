// The image views in a real window: photographs imported into a temporary project, shown in
// spread frames with crop, zoom, tilt, flip, strokes and bleed, with warning icons and image
// numbers; thumbnails fitted whole; the inspector's crop view dragged with the mouse under its
// overlay. Pictures come through the project's loader, never decoded on the GUI thread.
// Screenshots stay in test-output/image-views.
#include "ImagesTestSupport.h"

#include <WidgetImages.h>

#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>
#include <ui/controls/CustomImageView.h>
#include <ui/controls/ImageViewWithWarningIconAndImageNumber.h>
#include <ui/controls/OpenPageImageOverlayView.h>
#include <ui/controls/OpenPageImageView.h>
#include <ui/controls/SpreadViewStacking.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using ImagesTest::ProjectFixture;

QString harnessDensitySuffix()
{
    return qApp->devicePixelRatio() > 1.0 ? QStringLiteral("@2x") : QString();
}

QImage keepHarnessScreenshot(QWidget *window, const QString &name)
{
    QTest::qWait(100);
    QImage image;
    if (QGuiApplication::platformName() == QLatin1String("xcb") && window->screen())
        image = window->screen()->grabWindow(window->winId()).toImage();
    if (image.isNull())
        image = window->grab().toImage();
    const QString folder = QStringLiteral(FOLVARA_TEST_OUTPUT);
    QDir().mkpath(folder);
    const QString path = QStringLiteral("%1/%2%3-%4.png")
                             .arg(folder, name, harnessDensitySuffix(),
                                  QGuiApplication::platformName());
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    EXPECT_TRUE(isDrawnImage(image)) << name.toStdString();
    return image;
}

// A photograph of its own: sky-to-ground gradient, a grid of thirds and a sun, so crops, turns
// and flips show in the pictures.
QString writeFixturePhoto(const QString &path, QSize size, QColor tint)
{
    QImage photo(size, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, tint.lighter(150));
    sky.setColorAt(0.6, tint);
    sky.setColorAt(1, QColor(60, 90, 40));
    painter.fillRect(photo.rect(), sky);
    QRadialGradient sun(size.width() * 0.25, size.height() * 0.3, size.height() * 0.15);
    sun.setColorAt(0, QColor(255, 240, 120));
    sun.setColorAt(1, QColor(255, 160, 40, 0));
    painter.setBrush(sun);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(size.width() * 0.25, size.height() * 0.3), size.height() * 0.15,
                        size.height() * 0.15);
    painter.setPen(QPen(QColor(255, 255, 255, 160), size.width() / 200.0));
    for (int k = 1; k < 3; ++k) {
        painter.drawLine(QPointF(size.width() * k / 3.0, 0),
                         QPointF(size.width() * k / 3.0, size.height()));
        painter.drawLine(QPointF(0, size.height() * k / 3.0),
                         QPointF(size.width(), size.height() * k / 3.0));
    }
    QFont font;
    font.setPixelSize(size.height() / 6);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(photo.rect().adjusted(0, 0, -size.width() / 20, -size.height() / 20),
                     Qt::AlignRight | Qt::AlignBottom, QStringLiteral("F"));
    painter.end();
    EXPECT_TRUE(photo.save(path, "JPEG", 92));
    return path;
}

class SpreadCanvas : public QWidget, public SpreadViewStacking
{
public:
    QList<CustomImageView *> stack;
    using QWidget::QWidget;
    QList<CustomImageView *> zArrayImageViews() const override { return stack; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QColor(180, 180, 180));
        painter.drawLine(width() / 2, 0, width() / 2, height());
    }
};

class RecordingCropDelegate : public OpenPageImageViewDelegate
{
public:
    OpenPageImageView *view = nullptr;
    QList<QPointF> offsets;
    QList<QRectF> movingRects;
    void openPageImageViewDidChangeImage(OpenPageImageView *changed) override
    {
        offsets.append(changed->originOffset());
        movingRects.append(changed->geometryModel().movingAreaRect());
    }
};

struct ImportedPhotos
{
    ProjectFixture project;
    QStringList uuids;

    ImportedPhotos()
    {
        QDir().mkpath(project.path(QStringLiteral("photos")));
        const struct
        {
            const char *name;
            QSize size;
            QColor tint;
        } photos[] = {{"landscape.jpg", {1800, 1200}, QColor(70, 130, 200)},
                      {"portrait.jpg", {1000, 1500}, QColor(200, 120, 90)},
                      {"square.jpg", {1200, 1200}, QColor(120, 90, 200)}};
        for (const auto &photo : photos) {
            const QString path = writeFixturePhoto(
                project.path(QStringLiteral("photos/") + QLatin1String(photo.name)), photo.size,
                photo.tint);
            ImageResourcePtr image = project.addImage(path);
            EXPECT_EQ(image->createResources(), ImageResultCode::Success);
            uuids.append(image->uuid());
        }
    }
};

} // namespace

TEST(ImageViewsHarnessTest, PhotosInFramesAsTheyWillPrint)
{
    ImportedPhotos photos;
    ImagesManager &images = photos.project.images();
    ImageVersionLoader::resetCounters();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Image views"));
    window.resize(1000, 480);
    auto *spread = new SpreadCanvas(&window);
    spread->setGeometry(20, 20, 600, 300);

    struct Frame
    {
        QRect geometry;
        int photo;
        double zoom;
        QPointF offset;
        double angle;
        qint32 flip;
        double stroke;
        qint32 strokeType;
        QColor strokeColor;
        qint32 bleedSides;
        double opacity;
        bool warning;
    };
    const Frame frames[] = {
        // Left page bleeding off the left, top and bottom edges, zoomed and moved right, mirrored.
        {{0, 0, 290, 300}, 0, 1.3, {0.08, 0}, 0, 1, 6, 0, Qt::black, 1 | 2 | 4 | 16, 1.0, true},
        // Right page: tilted, a white stroke centred on the edge.
        {{330, 20, 250, 170}, 1, 1.0, {0, 0.1}, 0.15, 0, 4, 1, Qt::white, 1, 1.0, true},
        // Stacked above the second one, over its icon; half transparent.
        {{420, 130, 170, 150}, 2, 1.0, {0, 0}, 0, 2, 3, 0, QColor(40, 40, 40), 1, 0.85, false},
    };
    QList<ImageViewWithWarningIconAndImageNumber *> views;
    for (const Frame &f : frames) {
        auto *view = new ImageViewWithWarningIconAndImageNumber(spread);
        view->setGeometry(f.geometry);
        view->setImagesManager(&images);
        view->setOriginOffset(f.offset);
        view->setZoomScale(f.zoom);
        view->setRotateAngle(f.angle);
        view->setOpacity(f.opacity);
        view->setFlipType(f.flip);
        view->setParentFrame(QRectF(QPointF(0, 0), QSizeF(f.geometry.size())));
        view->setStrokeColor(f.strokeColor);
        view->setStrokeWidth(f.stroke);
        view->setStrokeType(f.strokeType);
        view->setHasBleeds(f.bleedSides != 1);
        view->setLayoutBleedSides(f.bleedSides);
        view->setSpreadView(spread);
        spread->stack.append(view);
        views.append(view);
    }
    for (int i = 0; i < views.size(); ++i) {
        views[i]->updateFromUUID(photos.uuids.at(frames[i].photo));
        views[i]->rearrangeWarningIconsViews();
        views[i]->rearrangeImageNumbersViews();
        views[i]->updateImageNumberCaption(QString::number(i + 1));
        if (frames[i].warning)
            views[i]->showWarningIcon(QStringLiteral("This photo would print upscaled"));
        else
            views[i]->hideWarningIcon();
    }
    views[0]->setSelected(true);

    // Thumbnails, the whole image fitted, as the image browser shows them.
    QList<CustomImageView *> thumbnails;
    for (int i = 0; i < 3; ++i) {
        auto *thumb = new CustomImageView(&window);
        thumb->setGeometry(650 + (i % 2) * 160, 20 + (i / 2) * 160, 140, 140);
        thumb->setDrawingMode(CustomImageCell::DrawingModeFit);
        thumb->setOpacity(1);
        thumb->setImagesManager(&images);
        thumb->updateFromUUID(photos.uuids.at(i));
        thumbnails.append(thumb);
    }
    thumbnails[2]->setOverlayColorWithAnimationDuration(QColor(255, 160, 0, 90), 0);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(images.versionLoader().waitForIdle());
    for (CustomImageView *view : views)
        EXPECT_FALSE(view->image().isNull());
    for (CustomImageView *thumb : thumbnails)
        EXPECT_FALSE(thumb->image().isNull());
    // The turned photograph is rendered once, at load.
    EXPECT_FALSE(views[1]->shouldDrawRotatedImage());
    EXPECT_GT(views[1]->image().width(), views[1]->originalImage().width());
    // Versions sized for this screen: the left page needs more than 256 pixels.
    EXPECT_GE(views[0]->originalImage().width(), 512);

    // The second frame's icon lies under the third frame: half opacity; the first is free.
    EXPECT_EQ(views[1]->warningIconAlpha(), 0.5);
    EXPECT_EQ(views[0]->warningIconAlpha(), 1.0);
    EXPECT_EQ(views[2]->imageNumberAlpha(), 1.0);
    // Icons and numbers lie above every image view of the spread.
    const QObjectList children = spread->children();
    const qsizetype lastView = children.indexOf(views.last());
    EXPECT_GT(children.indexOf(views[0]->warningIconImageView()), lastView);
    EXPECT_GT(children.indexOf(views[0]->imageNumberTextField()), lastView);

    // The frame bleeding at the left shows the photograph to the edge: no stroke there.
    const QImage spreadPicture = spread->grab().toImage();
    const qreal ratio = spreadPicture.devicePixelRatio();
    const QColor leftEdge = spreadPicture.pixelColor(QPoint(1, 150) * ratio);
    EXPECT_GT(leftEdge.red() + leftEdge.green() + leftEdge.blue(), 120) << "photo, not stroke";
    const QColor rightStroke = spreadPicture.pixelColor(QPoint(284, 150) * ratio);
    EXPECT_LT(rightStroke.red() + rightStroke.green() + rightStroke.blue(), 60) << "black stroke";
    keepHarnessScreenshot(&window, QStringLiteral("image-views-spread"));

    // Moving the upper frame away uncovers the icon.
    views[2]->move(420, 230);
    views[1]->updateWarningIconOpacityRecursive(true);
    EXPECT_EQ(views[1]->warningIconAlpha(), 1.0);
    keepHarnessScreenshot(&window, QStringLiteral("image-views-spread-uncovered"));
    EXPECT_EQ(ImageVersionLoader::counters().decodesOnGUIThread, 0);
    EXPECT_GT(ImageVersionLoader::counters().decodes, 0);
    for (CustomImageView *view : views)
        view->setImagesManager(nullptr);
    for (CustomImageView *thumb : thumbnails)
        thumb->setImagesManager(nullptr);
}

TEST(ImageViewsHarnessTest, CropViewDraggedWithTheMouseUnderItsOverlay)
{
    ImportedPhotos photos;
    ImagesManager &images = photos.project.images();
    ImageVersionLoader &loader = images.versionLoader();
    QImage big;
    loader.requestImage(photos.uuids.at(0), 1024, &images.versionLoader(),
                        [&big](const QImage &picture) { big = picture; });
    ASSERT_TRUE(loader.waitForIdle());
    ASSERT_FALSE(big.isNull());

    QWidget window;
    window.setWindowTitle(QStringLiteral("Crop view"));
    window.resize(420, 320);
    auto *crop = new OpenPageImageView(&window);
    crop->setGeometry(30, 30, 360, 260);
    auto *overlay = new OpenPageImageOverlayView(&window);
    overlay->setGeometry(crop->geometry());
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    RecordingCropDelegate delegate;
    crop->setContentDelegate(&delegate);
    crop->setShouldDrawImages(true);

    // The inspector's calling order for a new image in a portrait frame.
    const QRectF frame(100, 30, 160, 200);
    const QRectF margins(6, 6, 6, 6);
    crop->setMainImageDrawingRect({});
    crop->setInsidePrintTreemRect(margins);
    crop->setImage(big);
    crop->setMainImageDrawingRect(frame);
    crop->setInsidePrintTreemRect(margins);
    crop->setFlipType(0);
    crop->setOpacity(1);
    crop->setRotateAngle(0);
    crop->setImageScaleFactor(110);
    crop->setOriginOffset({0, 0});

    overlay->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 0.75f));
    overlay->setInsideColor(Qt::transparent);
    overlay->setInsideRectStrokeColor(QColor(255, 210, 3));
    overlay->setInsideRect(frame);
    overlay->setBleedPositions(LinePositions{frame.x() + 8, frame.y() + frame.height() - 8,
                                             frame.x() + frame.width() - 8, frame.y() + 8, 0, 0});
    overlay->setSafeZonePositions(LinePositions{frame.x() + 18, frame.y() + frame.height() - 18,
                                                frame.x() + frame.width() - 18, frame.y() + 18, 0,
                                                0});
    overlay->gridHideTimer()->setInterval(40);
    overlay->showGrid(false, false);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Drag left in steps: an offset after each step, the frame and margins never uncovered.
    const QPoint start = crop->rect().center();
    QTest::mousePress(crop, Qt::LeftButton, {}, start);
    overlay->showGrid(true, false);
    for (int step = 1; step <= 12; ++step) {
        QTest::mouseMove(crop, start + QPoint(-25 * step, 4 * step));
        ASSERT_EQ(delegate.offsets.size(), step) << "one report per step";
        const QRectF m = delegate.movingRects.last();
        EXPECT_LE(m.left(), frame.left() - margins.x() + 1e-6);
        EXPECT_GE(m.right(), frame.right() + margins.width() - 1e-6);
        EXPECT_LE(m.top(), frame.top() - margins.y() + 1e-6);
        EXPECT_GE(m.bottom(), frame.bottom() + margins.height() - 1e-6);
    }
    EXPECT_TRUE(overlay->isGridShown());
    keepHarnessScreenshot(&window, QStringLiteral("image-views-crop-dragging"));
    QTest::mouseRelease(crop, Qt::LeftButton, {}, start + QPoint(-300, 48));
    overlay->showGrid(true, true);
    EXPECT_FALSE(crop->isDragging());
    EXPECT_LT(delegate.offsets.last().x(), 0) << "the image moved left of the frame's centre";
    // A click without movement reports nothing.
    const qsizetype reports = delegate.offsets.size();
    QTest::mouseClick(crop, Qt::LeftButton, {}, start);
    EXPECT_EQ(delegate.offsets.size(), reports);
    // The grid hides after its delay.
    QTRY_VERIFY_WITH_TIMEOUT(!overlay->isGridShown(), 3000);

    // Tilted: the image covers the turned frame.
    crop->setRotateAngle(0.12);
    const QRectF box = crop->geometryModel().scaledActiveAreaRect();
    const QRectF m = crop->geometryModel().movingAreaRect();
    EXPECT_LE(m.left(), box.left() + 1e-6);
    EXPECT_GE(m.right(), box.right() - 1e-6);
    keepHarnessScreenshot(&window, QStringLiteral("image-views-crop-tilted"));
    // With the bleed and safe-zone lines drawn: the veil is outside the frame only.
    const QImage overlayPicture = overlay->renderOverlay(1);
    EXPECT_EQ(overlayPicture.pixelColor(10, 10).alpha(), 191);
    EXPECT_EQ(overlayPicture.pixelColor(180, 130).alpha(), 0);
    const QColor bleedLine = overlayPicture.pixelColor(int(frame.x() + 8 - 1), 130);
    EXPECT_GT(bleedLine.red(), 200);
    EXPECT_EQ(bleedLine.alpha(), 64);
}
