// What the designer benchmarks share: medians, turning the event loop until a condition holds,
// and the project window's picture answers through the shared version loader.
#pragma once

#include "BenchSupport.h"

#include <LandscapeTestAlbum.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVDesignerAreaScrollViewDelegate.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/model/DVDropManager.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVParameters.h>
#include <designer/tools/DVDesignerToolsFactory.h>
#include <document/FVProjectDocument.h>
#include <images/ImageResource.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>
#include <platform/FVError.h>
#include <platform/UndoManager.h>
#include <templates/LayoutFrame.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace designerbench {

// The vector comes by value, so sorting leaves the caller's samples in their order. With an even
// count the upper of the two middle values is taken: 200 steps give index 100, the 101st smallest,
// with no averaging. No samples give 0.
inline double benchMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values.at(values.size() / 2);
}

// The index is worked out in whole numbers after sorting: 1,000 samples give 1000 * 95 / 100 =
// 950, the 951st smallest. The empty check has to come first, since size() - 1 would wrap around
// on an unsigned zero.
inline double percentile95(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values.at(std::min(values.size() - 1, values.size() * 95 / 100));
}

// The condition is tested before the clock, so one that already holds returns true without
// handling an event, and one met during the last turn still counts. The deadline is looked at only
// between turns, so a slow event handler can overrun it.
inline bool turnUntil(const std::function<bool()> &condition, int timeoutMilliseconds = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMilliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The project window's answers the designer needs here: pictures through the shared loader.
class DesignerBenchWindow final : public DVDesignerAreaScrollViewDelegate
{
public:
    explicit DesignerBenchWindow(ImagesManager *images)
        : m_images(images)
    {
    }
    QImage returnImageForUUID(const QString &uuid, const QSizeF &viewSize, qreal ratio,
                              QObject *context, const ImageCallback &done) override
    {
        // Rounded up so that the picture asked for is not smaller than the device pixels it
        // covers: a view of 100.2 x 66.8 at ratio 2 needs 200.4 and asks for 201.
        const int longEdge = int(std::ceil(std::max(viewSize.width(), viewSize.height()) * ratio));
        ImageVersionLoader &loader = m_images->versionLoader();
        const QImage cached =
            loader.cachedImage(uuid, longEdge, ImageVersionLoader::Scaling::ToLongEdge);
        if (!cached.isNull())
            return cached;
        // On a miss the caller gets a null image now and hands over `done` for the answer. The
        // request names the same edge and scaling as the cache lookup above; keep the two in step.
        loader.requestImage(uuid, longEdge, context, done, ImageVersionLoader::Scaling::ToLongEdge);
        return QImage();
    }
    // The answer is width over height, not a size: 6000 x 4000 gives 1.5. An unknown identifier or
    // a size without extent gives 1.0, which also keeps the division away from zero.
    double returnRealImageSizeForUUID(const QString &uuid) override
    {
        const ImageResource *image = m_images->imageResourceWithUUID(uuid);
        const QSizeF size = image ? image->originalImageSize() : QSizeF();
        return size.width() > 0 && size.height() > 0 ? size.width() / size.height() : 1.0;
    }
    QImage designerAreaSpreadProxyImage() override { return proxy; }
    double outputScaleFactorForImageWithUUID(const QString &, const QSizeF &, double) override
    {
        return outputScale;
    }

    QImage proxy;
    /// How much every photo is enlarged in the output (-1: unknown, no warning).
    double outputScale = -1.0;

private:
    // Borrowed from the document, which has to outlive this object.
    ImagesManager *m_images;
};

/// `count` distinct camera-size photos in `folder` (made when missing), their versions built and
/// each added to `images`; their identifiers, empty when one could not be made.
inline QStringList addBenchPhotos(ImagesManager *images, const QString &folder, int count)
{
    QStringList photos;
    for (int i = 0; i < count; ++i) {
        const QString path =
            QStringLiteral("%1/DSC_%2.jpg").arg(folder).arg(i, 4, 10, QLatin1Char('0'));
        // A file already there is reused, so a folder kept between runs saves making the photos
        // again. The seed i + 1 differs for each photo.
        if (!QFileInfo::exists(path) && !BenchSupport::makeDistinctPhoto(path, i + 1)) {
            std::fprintf(stderr, "could not make %s\n", qPrintable(path));
            return {};
        }
        auto image = std::make_shared<ImageResource>();
        // The index as 32 hexadecimal digits padded with zeros, so photo 10 ends in "a" and the
        // same index has the same identifier in every run.
        image->setUuid(QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')));
        image->setPathToOriginalFile(path);
        image->setOriginalImageSize(QSizeF(6000, 4000));
        image->setIsLandscape(true);
        image->setPathToResourceFolder(folder);
        // Anything but 0 is a failure. The photo is added to `images` only after this succeeds,
        // but those from earlier turns stay there when the list comes back empty.
        if (image->createResources() != 0) {
            std::fprintf(stderr, "no versions of %s\n", qPrintable(path));
            return {};
        }
        images->addImportedImage(image);
        photos.append(image->uuid());
    }
    return photos;
}

// 24 frames in a grid of 6 x 4 over the left half of the spread, each holding one photo.
inline void placeBenchGrid(DVManager &manager, const QStringList &photos)
{
    DVTemplateLayout &layout = *manager.designerLayout();
    const QSizeF spread = layout.spreadSize();
    const double gap = spread.width() / 240.0;
    // Six frames and seven gaps, the outer two included, fill 45 % of the width. A spread 2,400
    // wide has a gap of 10 and frames of (1080 - 70) / 6, about 168.3. Rows use the same gap, with
    // four frames and five gaps in 60 % of the height.
    const double w = (spread.width() * 0.45 - 7 * gap) / 6.0;
    const double h = (spread.height() * 0.6 - 5 * gap) / 4.0;
    for (qsizetype i = 0; i < photos.size(); ++i) {
        auto layoutFrame = std::make_shared<LayoutFrame>();
        // Photos fill the grid row by row: index 8 lands in column 8 % 6 = 2 and row 8 / 6 = 1.
        // Past 24 photos a fifth row would begin below the planned area.
        layoutFrame->setFrame(QRectF(gap + (i % 6) * (w + gap), gap + (i / 6) * (h + gap), w, h));
        auto frame = std::make_shared<DVFrame>(layoutFrame);
        frame->setImageFrame(manager.dropManager()->createEmptyImageFrameWithUUID(photos.at(i)));
        layout.addFrame(frame);
    }
}

/// The designer open on the first spread of a Landscape album of `count` photos made in
/// `folder`, laid out in the bench grid, its entry finished. Members go in reverse order: the
/// visit's undo steps before the window that holds the designer, the document last.
struct OpenedBenchDesigner
{
    // Builds everything in one pass and stops with false at the first failure that it checks,
    // leaving the members set so far as they are. The pointers into the designer may be used only
    // after it returned true.
    bool open(const QString &folder, int count, QSize windowSize)
    {
        if (!useLandscapeTestAlbum(document, false)) {
            std::fprintf(stderr, "no template index\n");
            return false;
        }
        AlbumManager *album = document.albumManager();
        ImagesManager *images = document.imagesManager();
        photos = addBenchPhotos(images, folder, count);
        if (photos.isEmpty())
            return false;
        SpreadElementPtr spread = SpreadElement::createWithDocument(&document);
        spread->addUUIDs(photos);
        album->addSpreadToCurrentSpreads(spread, 0);
        album->updateTimelineForPublishingDestination();
        spread->updateLayout();

        window.resize(windowSize);
        window.show();
        turnUntil([this] { return window.isVisible(); });
        std::printf("device pixel ratio %.1f\n", window.devicePixelRatioF());
        delegate = std::make_unique<DesignerBenchWindow>(images);
        // 1200 x 450 pixels, twice the 600 x 225 frame from which the transition below starts.
        delegate->proxy = QImage(QSize(600, 225) * 2, QImage::Format_RGB32);
        delegate->proxy.fill(QColor(120, 150, 170));

        mainView = DVDesignerAreaMainView::loadDesignerAreaMainView(&window);
        mainView->setGeometry(window.rect());
        mainView->show();
        mainView->setParentWindow(delegate.get());
        FVError error;
        std::unique_ptr<DVParameters> parameters =
            DVParameters::createForSpreadAtIndex(document, 0, QStringLiteral("Bench Album"), &error);
        // The null test comes first because the parameters are moved into the designer by the
        // second call. Both steps report through the same `error`.
        if (!parameters
            || !mainView->initalizeDesignerViewWithParams(std::move(parameters),
                                                          designerToolsFactory(), &error)) {
            std::fprintf(stderr, "no designer: %s\n", qPrintable(error.message));
            return false;
        }
        manager = mainView->designerManager();
        placeBenchGrid(*manager, photos);
        // Set only after the grid is placed, so that `visitUndo` is not yet in use while the
        // frames are added. The drag benchmark reads canUndo() after a drag as proof that the drag
        // was recorded.
        manager->setUndoManager(&visitUndo);
        scroll = mainView->designerScrollView();
        scroll->setDelegate(delegate.get());
        canvas = scroll->designerContentView();
        const QRectF area(QPointF(0, 0), QSizeF(windowSize));
        mainView->beginTransitionWithSpreadViewFrame(QRectF(40, 60, 600, 225), area, area,
                                                     delegate->proxy, false);
        // All three must hold at once; the last keeps a canvas without objects from passing as
        // ready.
        if (!turnUntil([this] {
                return canvas->spreadLayer() && canvas->areAllPicturesShown()
                       && !canvas->designerViewObjects().isEmpty();
            })) {
            std::fprintf(stderr, "the canvas never showed its photos\n");
            return false;
        }
        scroll->postProcessTransition();
        scroll->setIsAllowDetectScrollersNotifications(true);
        turnUntil([this] { return mainView->hasFinishedOpening(); });
        return true;
    }

    FVProjectDocument document;
    QStringList photos;
    QWidget window;
    std::unique_ptr<DesignerBenchWindow> delegate;
    UndoManager visitUndo;
    DVDesignerAreaMainView *mainView = nullptr; // the window's child
    // This and the two pointers below are reached through `mainView` and not owned here. Don't use
    // them once it has been deleted.
    DVManager *manager = nullptr;
    DVDesignerAreaScrollView *scroll = nullptr;
    DVContentView *canvas = nullptr;
};

} // namespace designerbench
