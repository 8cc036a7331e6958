// The image browser over 5,000 images with cached versions: first paint, a filter change
// (pipeline, reload, repaint) and one scroll frame, against a QListView in icon mode over the
// same thumbnails decoded beforehand. Prints times and ratios, and the decodes on the GUI
// thread (goal: none).
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <images/ImageResource.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/browser/ImageBrowserCollectionView.h>
#include <projectwindow/browser/ImageBrowserScrollView.h>
#include <projectwindow/browser/ImageBrowserView.h>
#include <projectwindow/browser/LabelsView.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Sets the size of both sides: the images in the project and the items in the anchor's model.
constexpr int kBrowserBenchImages = 5000;

double elapsedMs(QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1.0e6;
}

// The hue steps by 37 degrees, which shares no factor with 360, so 360 pictures pass before a hue
// returns: index 10 gives 370 % 360 = 10. The size keeps the 3:2 shape of the 6000 x 4000
// originals.
QImage browserBenchPicture(int index)
{
    QImage image(QSize(256, 171), QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 37) % 360, 160, 200));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(index));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication is constructed, which is when Qt chooses its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // Set before DefaultsCenter is first used, so the temporary home is in place when the settings
    // below are made.
    qputenv("FOLVARA_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    DefaultsCenter::sharedInstance().setShowImageNamesInImageBrowser(true);
    DefaultsCenter::sharedInstance().setZoomLevel(10);

    FVProjectDocument document;
    document.assignNewUUID();
    ImagesManager *images = document.imagesManager();
    const QString folder = home.filePath(QStringLiteral("versions"));
    QDir().mkpath(folder);
    // Kept for the anchor, which must not decode anything. At 4 bytes a pixel each picture takes
    // 175,104 bytes, about 875 MB for all 5,000.
    QList<QImage> decoded;
    for (int i = 0; i < kBrowserBenchImages; ++i) {
        auto image = std::make_shared<ImageResource>();
        // Padded to five digits, so 7 gives bench-00007 and text order equals number order.
        image->setUuid(QStringLiteral("bench-%1").arg(i, 5, 10, QLatin1Char('0')));
        image->setName(QStringLiteral("IMG_%1").arg(i));
        // Every fifth image, 1,000 of the 5,000, gets label type 2; the rest get 0.
        image->setLabelColorType(i % 5 == 0 ? 2 : 0);
        image->setRating(i % 6);
        // One minute apart, so no two images share a date.
        image->setDateCreated(QDateTime::fromSecsSinceEpoch(1600000000 + i * 60));
        // Only a path: no original is written there, just the small version saved below.
        image->setPathToOriginalFile(QStringLiteral("%1/IMG_%2.jpg").arg(folder).arg(i));
        image->setOriginalImageSize(QSizeF(6000, 4000));
        image->setPathToResourceFolder(folder);
        const QImage picture = browserBenchPicture(i);
        picture.save(image->pathToSmallImage(), "JPG", 85);
        decoded.append(picture);
        images->addImportedImage(image);
    }

    ProjectWindowPanels panels;
    panels.imageBrowserView = &ImageBrowserView::makePanel;
    // Declared after the document, so it is destroyed before it.
    FVProjectWindow window(panels);
    document.setDocwindow(&window);
    window.setDocument(&document);
    window.customInit();
    window.resize(1600, 1000);
    window.show();
    // Repainting a widget that is not visible does nothing, so the timings must wait until the
    // window is up.
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the project window was never shown\n");
        return 1;
    }
    auto *browser = dynamic_cast<ImageBrowserView *>(window.imageBrowserView());
    ImageBrowserCollectionView *grid = browser->imagesCollectionView();
    browser->resize(1200, 600);
    // Decodes caused by setting up and showing the window are left out; the count runs from here
    // to the end of the scrolling.
    ImageVersionLoader::resetCounters();

    QElapsedTimer timer;
    timer.start();
    browser->updateSubviews();
    // repaint() paints at once instead of queueing an update, which keeps the painting inside the
    // measured time.
    browser->repaint();
    const double firstPaint = elapsedMs(timer);
    // Untimed: the loader finishes, then a second repaint draws with its results, so the filter
    // runs do not start with this work pending.
    images->versionLoader().waitForIdle();
    browser->repaint();

    double filterTotal = 0;
    LabelButton *red = browser->labelsView()->findChild<LabelButton *>(QStringLiteral("labelSwatch2"));
    const int filterRuns = 10;
    for (int i = 0; i < filterRuns; ++i) {
        timer.restart();
        browser->labelsView()->onBtnLabel(red);
        browser->repaint();
        filterTotal += elapsedMs(timer);
        // Waits outside the timed part, so that decodes started by one pass do not slow the next.
        images->versionLoader().waitForIdle();
    }
    const double filterChange = filterTotal / filterRuns;

    QScrollBar *bar = browser->imagesScrollView()->verticalScrollBar();
    // Each frame scrolls a quarter of a row, rounded down: a cell height of 105 gives 26 pixels,
    // and 60 frames cover about 15 rows.
    const int row = int(grid->totalCellHeight());
    double scrollTotal = 0;
    const int frames = 60;
    for (int i = 0; i < frames; ++i) {
        timer.restart();
        bar->setValue(bar->value() + row / 4);
        // Events queued by the scroll are handled within the frame's time, so work put off to the
        // event loop is counted as well.
        QCoreApplication::processEvents();
        browser->repaint();
        scrollTotal += elapsedMs(timer);
    }
    const double scrollFrame = scrollTotal / frames;
    images->versionLoader().waitForIdle();
    // Read once the loader is idle and before the anchor is built, so the figures belong to the
    // browser alone.
    const ImageDecodeCounters counters = ImageVersionLoader::counters();

    // The anchor: Qt's own icon view over the same thumbnails, decoded beforehand.
    QStandardItemModel model;
    for (int i = 0; i < kBrowserBenchImages; ++i) {
        // The pixmaps are made from images in memory before the timer restarts, so the anchor's
        // first paint includes neither file reading nor this conversion.
        auto *item = new QStandardItem(QIcon(QPixmap::fromImage(decoded.at(i))), QStringLiteral("IMG_%1").arg(i));
        model.appendRow(item);
    }
    QListView anchor;
    anchor.setViewMode(QListView::IconMode);
    anchor.setIconSize(QSize(66, 66));
    anchor.setGridSize(QSize(80, 105));
    // Lets the view take one item's size for all instead of measuring 5,000, which makes for a
    // demanding anchor.
    anchor.setUniformItemSizes(true);
    anchor.setResizeMode(QListView::Adjust);
    anchor.resize(1200, 560);
    // This time includes showing the anchor, whereas the browser's window was already exposed when
    // its timer started.
    timer.restart();
    anchor.setModel(&model);
    anchor.show();
    anchor.repaint();
    const double anchorPaint = elapsedMs(timer);
    double anchorScrollTotal = 0;
    for (int i = 0; i < frames; ++i) {
        timer.restart();
        // 26 pixels is a quarter of the 105-pixel grid row, the same share of a row as in the
        // browser's scroll.
        anchor.verticalScrollBar()->setValue(anchor.verticalScrollBar()->value() + 26);
        QCoreApplication::processEvents();
        anchor.repaint();
        anchorScrollTotal += elapsedMs(timer);
    }
    const double anchorScroll = anchorScrollTotal / frames;

    std::printf("image browser, %d images with cached versions\n", kBrowserBenchImages);
    std::printf("  first paint (pipeline, reload, paint): %8.2f ms  (goal < 150)\n", firstPaint);
    std::printf("  filter change (pipeline, reload, paint): %6.2f ms  (goal < 30)\n", filterChange);
    std::printf("  scroll frame:                            %6.2f ms  (goal < 8)\n", scrollFrame);
    std::printf("  decodes: %lld, on the GUI thread: %lld  (goal 0)\n",
                static_cast<long long>(counters.decodes),
                static_cast<long long>(counters.decodesOnGUIThread));
    std::printf("anchor QListView icon mode, thumbnails decoded beforehand\n");
    std::printf("  first paint: %8.2f ms   ratio browser/anchor %.2f\n", anchorPaint,
                anchorPaint > 0 ? firstPaint / anchorPaint : 0.0);
    std::printf("  scroll frame: %7.2f ms   ratio browser/anchor %.2f\n", anchorScroll,
                anchorScroll > 0 ? scrollFrame / anchorScroll : 0.0);
    window.hide();
    return 0;
}
